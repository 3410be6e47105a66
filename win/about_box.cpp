/*
 * Shows the About box as a modal dialog built in memory from the shared About template. Its text,
 * composed of the notice, the version and the build date, is set when the dialog initialises, and
 * OK, Cancel or the close box ends it.
 */
#include "about_box.h"

#include "dialog_template.h"
#include "dialog_templates.h"
#include "kalvo_strings.h"
#include "win_text.h"

#include <cstdio>

namespace kalvo {

namespace {

// Returning FALSE for unhandled messages leaves them to the dialog manager's default handling. The
// box's result is the command that ended it.
INT_PTR CALLBACK AboutProc(HWND box, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
    switch (message) {
    case WM_INITDIALOG: ::SetDlgItemTextW(box, IDC_ABOUT_TEXT, AboutText().c_str()); return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) ::EndDialog(box, LOWORD(wParam));
        return TRUE;
    case WM_CLOSE: ::EndDialog(box, IDCANCEL); return TRUE;
    default: return FALSE;
    }
}

} // namespace

std::wstring AboutText() {
    // The version numbers are printed in hexadecimal: minor 0x22 reads 22.
    char version[32];
    std::snprintf(version, sizeof version, "%x.%02x", ABOUT_VERSION_MAJOR, ABOUT_VERSION_MINOR);
    return L"KALVO   " + Utf8ToWide(KALVO_NOTICE) + L"\n\nVersion  " + Utf8ToWide(version) +
           L"  du " + Utf8ToWide(ABOUT_BUILD_DATE);
}

// The call blocks until the box is dismissed, and the template bytes live in the local vector for
// that whole time.
void RunAboutBox(HINSTANCE instance, HWND owner) {
    const auto bytes =
        BuildDialogTemplate(kAboutTemplate, kAboutControls,
                            WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER);
    ::DialogBoxIndirectParamW(instance, reinterpret_cast<const DLGTEMPLATE*>(bytes.data()), owner,
                              AboutProc, 0);
}

} // namespace kalvo
