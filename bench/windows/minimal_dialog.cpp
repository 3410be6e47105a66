// The yardstick of kalvo.exe's start-up: the least a Win32 dialog program does, one in-memory
// template with a caption and one button, shown and run until closed. startup_ratio.sh times
// both from launch to the window on the screen.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

INT_PTR CALLBACK MinimalProc(HWND window, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        ::DestroyWindow(window);
        ::PostQuitMessage(0);
        return TRUE;
    }
    if (message == WM_CLOSE) {
        ::DestroyWindow(window);
        ::PostQuitMessage(0);
        return TRUE;
    }
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

void Add(std::vector<std::uint16_t>& words, const wchar_t* text) {
    for (; *text != L'\0'; ++text)
        words.push_back(static_cast<std::uint16_t>(*text));
    words.push_back(0);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    // DLGTEMPLATE (the plain form): style, exStyle, one item, position and size, no menu, the
    // dialog class, the caption, then the font.
    std::vector<std::uint16_t> words;
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT | DS_MODALFRAME | DS_CENTER;
    words = {LOWORD(style), HIWORD(style), 0, 0, 1, 0, 0, 120, 60, 0, 0};
    Add(words, L"Minimal dialog");
    words.push_back(8);
    Add(words, L"MS Shell Dlg");
    if (words.size() % 2 != 0) words.push_back(0);
    const DWORD buttonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON;
    const std::uint16_t item[] = {
        LOWORD(buttonStyle), HIWORD(buttonStyle), 0, 0, 35, 20, 50, 14, IDOK, 0xFFFF, 0x0080};
    words.insert(words.end(), std::begin(item), std::end(item));
    Add(words, L"OK");
    words.push_back(0);
    HWND window = ::CreateDialogIndirectParamW(
        instance, reinterpret_cast<const DLGTEMPLATE*>(words.data()), nullptr, MinimalProc, 0);
    if (window == nullptr) return 1;
    ::ShowWindow(window, show);
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (!::IsDialogMessageW(window, &message)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }
    return 0;
}
