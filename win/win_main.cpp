// kalvo.exe: the calculator as a native Windows dialog. The command line is scanned for
// "-save" as the dialog program always did; the state file lives in %APPDATA%\KALVO, and one
// kept in the Windows folder by older versions is read while that one is missing.
#include "calc_session.h"
#include "calc_win_dlg.h"
#include "state_file.h"
#include "win_text.h"

#include <windows.h>

#include <commctrl.h>

#include <cstdlib>
#include <map>
#include <string>

namespace {

// The environment as UTF-8, whatever the code page; kept for the run.
const char* EnvironmentUtf8(const char* name) {
    static std::map<std::string, std::string> values;
    const wchar_t* value = _wgetenv(kalvo::Utf8ToWide(name).c_str());
    if (value == nullptr) return nullptr;
    return (values[name] = kalvo::WideToUtf8(value)).c_str();
}

// The command line after the program's name, as the "-save" scan reads it.
std::string ArgumentText() {
    const wchar_t* line = ::GetCommandLineW();
    // The program's name ends at the closing quote, or at the first blank.
    bool quoted = false;
    while (*line != L'\0' && (quoted || (*line != L' ' && *line != L'\t'))) {
        if (*line == L'"') quoted = !quoted;
        ++line;
    }
    return kalvo::WideToUtf8(line);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);

    kalvo::SessionOptions options;
    options.saveOption = kalvo::ScanSaveOption(ArgumentText());
    const kalvo::StateFileLocation location = kalvo::LocateWindowsStateFile(EnvironmentUtf8);
    options.useStateFile = true;
    options.statePath = location.statePath;
    options.fallbackPath = location.fallbackPath;

    kalvo::CWinCalcDlg dialog(options);
    HWND window = dialog.Create(instance);
    if (window == nullptr) return 1;
    ::ShowWindow(window, show);
    return dialog.Run();
}
