// kalvo.exe's own command line, as a user starts it: the program is run with APPDATA pointing
// into a test folder, and its windows are read and answered from outside, as a user would.
//   --help       a box shows the usage and where the state lives; OK ends the program (0)
//   -save        the window's save box is ticked and greyed; Escape's close writes the file
//   -frobnicate  an unknown word is ignored: the save box is clear and can be ticked, and the
//                close writes nothing
//   command_line_check KALVO_EXE FOLDER   (prints each failed check; exit 1 when any failed)
#include "calc_view.h"
#include "win_text.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

struct Found {
    DWORD process;
    HWND window;
};

BOOL CALLBACK FindTopWindow(HWND window, LPARAM param) {
    auto* found = reinterpret_cast<Found*>(param);
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    if (process != found->process || ::IsWindowVisible(window) == 0) return TRUE;
    found->window = window;
    return FALSE;
}

// The process's first visible top-level window, waited for up to 30 seconds.
HWND WaitForWindow(DWORD process) {
    for (int tries = 0; tries < 300; ++tries) {
        Found found{process, nullptr};
        ::EnumWindows(FindTopWindow, reinterpret_cast<LPARAM>(&found));
        if (found.window != nullptr) return found.window;
        ::Sleep(100);
    }
    return nullptr;
}

std::wstring Text(HWND window) {
    wchar_t text[2048];
    const int length = ::GetWindowTextW(window, text, 2048);
    return std::wstring(text, static_cast<std::size_t>(length > 0 ? length : 0));
}

// The box's message: the text of its static controls.
std::wstring BoxText(HWND box) {
    std::wstring text;
    for (HWND child = ::GetWindow(box, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT))
        text += Text(child) + L"\n";
    return text;
}

int failures = 0;

void Check(bool ok, const char* what) {
    if (ok) return;
    ++failures;
    std::printf("command line: %s\n", what);
}

// Starts kalvo.exe with the arguments; the window it shows, or null.
PROCESS_INFORMATION Start(const std::wstring& exe, const std::wstring& arguments) {
    std::wstring line = L"\"" + exe + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (::CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                         &startup, &process) == 0)
        process.hProcess = nullptr;
    return process;
}

// Waits for the program's end; its exit status, or -1 when it did not end in 30 seconds.
int Finish(PROCESS_INFORMATION& process) {
    int status = -1;
    if (::WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0) {
        DWORD code = 0;
        ::GetExitCodeProcess(process.hProcess, &code);
        status = static_cast<int>(code);
    } else {
        ::TerminateProcess(process.hProcess, 9);
    }
    ::CloseHandle(process.hProcess);
    ::CloseHandle(process.hThread);
    return status;
}

bool Exists(const std::wstring& path) {
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: command_line_check KALVO_EXE FOLDER\n");
        return 2;
    }
    const std::wstring exe = argv[1];
    const std::wstring folder = argv[2];
    ::SetEnvironmentVariableW(L"APPDATA", folder.c_str());
    const std::wstring state = folder + L"\\KALVO\\kalvo.ini";

    {
        PROCESS_INFORMATION process = Start(exe, L"--help");
        Check(process.hProcess != nullptr, "--help: kalvo.exe did not start");
        if (process.hProcess != nullptr) {
            HWND box = WaitForWindow(process.dwProcessId);
            const std::wstring text = box != nullptr ? BoxText(box) : std::wstring();
            Check(text.find(L"Usage: kalvo.exe [-save]") != std::wstring::npos,
                  "--help: no usage box");
            Check(text.find(L"State file: " + state) != std::wstring::npos,
                  "--help: the box does not name the state file in APPDATA");
            if (box != nullptr) ::PostMessageW(box, WM_COMMAND, IDOK, 0);
            Check(Finish(process) == 0, "--help: OK did not end the program with status 0");
            Check(!Exists(state), "--help wrote a state file");
        }
    }

    struct Case {
        const wchar_t* arguments;
        bool saveLocked; ///< the save box ticked and greyed
    };
    for (const Case& test : {Case{L"-frobnicate", false}, Case{L"-save", true}}) {
        const std::string name = kalvo::WideToUtf8(test.arguments);
        PROCESS_INFORMATION process = Start(exe, test.arguments);
        if (process.hProcess == nullptr) {
            Check(false, (name + ": kalvo.exe did not start").c_str());
            continue;
        }
        HWND window = WaitForWindow(process.dwProcessId);
        Check(window != nullptr, (name + ": no window").c_str());
        if (window == nullptr) {
            Finish(process);
            continue;
        }
        HWND save = ::GetDlgItem(window, kalvo::IDC_SAVE);
        const bool ticked =
            ::SendMessageW(save, BM_GETCHECK, 0, 0) == static_cast<LRESULT>(BST_CHECKED);
        const bool enabled = ::IsWindowEnabled(save) != 0;
        Check(ticked == test.saveLocked, (name + ": the save box's tick").c_str());
        Check(enabled != test.saveLocked, (name + ": the save box's lock").c_str());
        ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); // Escape
        Check(Finish(process) == 0, (name + ": Escape did not end it with status 0").c_str());
        Check(Exists(state) == test.saveLocked,
              (name + (test.saveLocked ? ": the close wrote no state file"
                                       : ": the close wrote a state file"))
                  .c_str());
    }
    std::printf("command line checks: %d failed\n", failures);
    return failures == 0 ? 0 : 1;
}
