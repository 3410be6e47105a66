// kalvo.exe: the calculator as a native Windows dialog. The command line is scanned for
// "-save" as the dialog program always did; the state file lives in %APPDATA%\KALVO, and one
// kept in the Windows folder by older versions is read while that one is missing.
#include "calc_session.h"
#include "calc_win_dlg.h"
#include "kalvo_strings.h"
#include "state_file.h"
#include "win_text.h"

#include <windows.h>

#include <commctrl.h>

#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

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

// The help shown by "kalvo.exe --help" (or /?): a window program has no console to print to.
std::wstring Usage(const kalvo::StateFileLocation& location) {
    std::wstring usage = L"Usage: kalvo.exe [-save]\n"
                         L"       kalvo.exe --help | --version\n\n"
                         L"KALVO, a Reverse Polish Notation calculator for programmers.\n\n"
                         L"  -save\ttick and lock the save box: the state is kept at every close "
                         L"(any letter case)\n"
                         L"Other words on the command line are ignored.\n\nState file: ";
    usage += location.statePath.empty() ? L"unknown (APPDATA is not set)"
                                        : kalvo::Utf8ToWide(location.statePath);
    if (!location.fallbackPath.empty()) {
        usage += L"\n(while it does not exist, " + kalvo::Utf8ToWide(location.fallbackPath) +
                 L" is read, and left in place)";
    }
    return usage;
}

// The first word after the program's name, when it asks for the help or the version.
std::string_view InfoRequest(std::string_view arguments) {
    const std::size_t start = arguments.find_first_not_of(" \t");
    if (start == std::string_view::npos) return {};
    const std::string_view word =
        arguments.substr(start, arguments.find_first_of(" \t", start) - start);
    if (word == "--help" || word == "/?" || word == "-h") return "help";
    if (word == "--version") return "version";
    return {};
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);

    const std::string arguments = ArgumentText();
    const kalvo::StateFileLocation location = kalvo::LocateWindowsStateFile(EnvironmentUtf8);
    if (const std::string_view request = InfoRequest(arguments); !request.empty()) {
        const std::wstring text =
            request == "help" ? Usage(location) : kalvo::Utf8ToWide(kalvo::KALVO_VERSION);
        ::MessageBoxW(nullptr, text.c_str(), L"kalvo", MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    kalvo::SessionOptions options;
    options.saveOption = kalvo::ScanSaveOption(arguments);
    options.useStateFile = true;
    options.statePath = location.statePath;
    options.fallbackPath = location.fallbackPath;

    kalvo::CWinCalcDlg dialog(options);
    HWND window = dialog.Create(instance);
    if (window == nullptr) return 1;
    ::ShowWindow(window, show);
    return dialog.Run();
}
