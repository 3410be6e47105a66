// Drives kalvo.exe's dialog (win/) as a user's clicks do and prints what it shows in the trace
// format of kalvo-keys --trace, so that a script can compare the two byte for byte. Each line of
// standard input is one run on a fresh window: every key token is a BM_CLICK on the button with
// the key's control number ("save" clicks the save box), and each line of output reads the
// controls' own texts. Beeps are counted and message boxes recorded through the window's
// MessageBeep and MessageBoxW calls, which a test build replaces.
//
// A token key:NAME presses a keyboard key instead ("key:F5", "key:Ctrl+S", "key:Alt+4",
// "key:7"): a named key or a Ctrl combination as its WM_KEYDOWN, a character as the WM_CHAR it
// types (WM_SYSCHAR with Alt), through the window's own message filter.
//
//   window_trace [--state FILE] [--close escape|box] [--shot FILE.bmp] [--keyboard on|off]
//                <KEY-LINES
// --state: each run starts on FILE and ends with the window's close flow, started by Escape
// (the default) or by the close box (--close box).
// A token menu:keyboard or menu:flash picks the right-click menu's setting; while the display
// flashes after a beep, a line "flash" comes before the key's line.
// --keyboard on|off: the keyboard keys for this run, over the settings file's choice.
// --shot: after the first line, the window's picture as a BMP.
#include "calc_win_dlg.h"
#include "clipboard_menu.h"
#include "key_runner.h"
#include "keys.h"
#include "program_console.h"
#include "text_codec.h"
#include "win_text.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

class CTraceDlg : public kalvo::CWinCalcDlg {
public:
    using CWinCalcDlg::CWinCalcDlg;
    int beeps = 0;
    std::vector<std::string> boxes;

protected:
    void Sound() override { ++beeps; }

    int RunMessageBox(const std::wstring& text, unsigned type) override {
        boxes.push_back(kalvo::WideToUtf8(text));
        return (type & MB_YESNO) == MB_YESNO ? 101 : IDOK; // "Stay open"
    }
};

// The clipboard's text as UTF-8; nullopt when it holds none.
std::optional<std::string> ClipboardText(HWND window) {
    std::optional<std::string> text;
    if (::OpenClipboard(window) == 0) return text;
    if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* wide = static_cast<const wchar_t*>(::GlobalLock(data))) {
            text = kalvo::WideToUtf8(wide);
            ::GlobalUnlock(data);
        }
    }
    ::CloseClipboard();
    return text;
}

// Puts text on the clipboard, or empties it for nullopt.
void SetClipboard(HWND window, const std::optional<std::wstring>& text) {
    if (::OpenClipboard(window) == 0) return;
    ::EmptyClipboard();
    if (text) {
        const std::size_t bytes = (text->size() + 1) * sizeof(wchar_t);
        HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
        std::memcpy(::GlobalLock(memory), text->c_str(), bytes);
        ::GlobalUnlock(memory);
        ::SetClipboardData(CF_UNICODETEXT, memory);
    }
    ::CloseClipboard();
}

std::string ControlText(HWND window, int id) {
    wchar_t text[512];
    const int length = ::GetDlgItemTextW(window, id, text, 512);
    return kalvo::WideToUtf8(std::wstring_view(text, static_cast<std::size_t>(length)));
}

// Lets the window handle what the clicks posted, through its own message loop's filter.
void Pump(kalvo::CWinCalcDlg& dialog) {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (dialog.PreTranslate(message)) continue;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

bool WriteShot(HWND window, const std::string& path) {
    RECT rect;
    ::GetWindowRect(window, &rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    // What the screen shows, once every control has painted.
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    ::BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    ::GdiFlush();
    const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3U;
    const DWORD size = stride * static_cast<DWORD>(height);
    BITMAPFILEHEADER header{
        0x4D42, static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + size), 0,
        0, sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)};
    FILE* file = std::fopen(path.c_str(), "wb");
    bool ok = file != nullptr;
    if (ok) {
        ok = std::fwrite(&header, sizeof header, 1, file) == 1 &&
             std::fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, file) == 1 &&
             std::fwrite(bits, 1, size, file) == size;
        ok = std::fclose(file) == 0 && ok;
    }
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return ok;
}

// Presses a keyboard key as the window's message loop receives it, with Ctrl or Alt held in
// the thread's key state for its while.
void PressKey(kalvo::CWinCalcDlg& dialog, std::string name) {
    HWND window = dialog.Window();
    int modifier = 0;
    if (name.starts_with("Ctrl+")) {
        modifier = VK_CONTROL;
        name.erase(0, 5);
    } else if (name.starts_with("Alt+")) {
        modifier = VK_MENU;
        name.erase(0, 4);
    }
    HWND target = ::GetFocus();
    if (target == nullptr || (target != window && ::IsChild(window, target) == 0))
        target = ::GetDlgItem(window, kalvo::IDC_ENTER);
    BYTE keys[256];
    ::GetKeyboardState(keys);
    if (modifier != 0) {
        keys[modifier] = 0x80;
        ::SetKeyboardState(keys);
    }
    if (name.size() == 1 && modifier != VK_CONTROL) {
        ::PostMessageW(target, modifier == VK_MENU ? WM_SYSCHAR : WM_CHAR,
                       static_cast<unsigned char>(name[0]), 1);
    } else {
        ::PostMessageW(target, WM_KEYDOWN, kalvo::VirtualKey(name), 1);
    }
    Pump(dialog);
    if (modifier != 0) {
        keys[modifier] = 0;
        ::SetKeyboardState(keys);
    }
}

} // namespace

int main(int argc, char** argv) {
    kalvo::PrepareStandardStreams();
    const std::vector<std::string> args = kalvo::ProgramArguments(argc, argv);
    kalvo::SessionOptions options;
    std::string shot;
    bool closeBox = false;
    std::optional<bool> keyboard; // else the settings file's
    for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == "--state") {
            options.useStateFile = true;
            options.statePath = args[i + 1];
        } else if (args[i] == "--close") {
            closeBox = args[i + 1] == "box";
        } else if (args[i] == "--keyboard") {
            keyboard = args[i + 1] == "on";
        } else if (args[i] == "--shot") {
            shot = args[i + 1];
        }
    }
    std::string line;
    int status = 0;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        CTraceDlg dialog(options);
        HWND window = dialog.Create(::GetModuleHandleW(nullptr));
        if (window == nullptr) {
            std::fprintf(stderr, "window_trace: the dialog could not be created\n");
            return 2;
        }
        if (keyboard) dialog.KeyboardKeys().SetOn(*keyboard);
        // Shown only for the picture: without a window manager, wine waits on the X server
        // for every window that is shown, and clicks need no visible window.
        if (!shot.empty()) {
            ::ShowWindow(window, SW_SHOW);
            ::UpdateWindow(window);
        }
        Pump(dialog);
        std::string out;
        std::size_t shown = 0;
        const auto flushBoxes = [&] {
            for (; shown < dialog.boxes.size(); ++shown) {
                out += "message\t" + kalvo::EscapeField(dialog.boxes[shown]) + "\n";
            }
        };
        flushBoxes();
        std::size_t start = 0;
        while (start < line.size()) {
            const std::size_t end = std::min(line.find(' ', start), line.size());
            const std::string token = line.substr(start, end - start);
            start = end + 1;
            if (token.empty()) continue;
            int id = 0;
            const int before = dialog.beeps;
            HWND display = ::GetDlgItem(window, kalvo::IDC_DISPLAY);
            if (token == "menu:keyboard" || token == "menu:flash") {
                // The right-click menu's settings, as their commands.
                const int command =
                    token == "menu:keyboard" ? kalvo::CMD_KEYBOARD_KEYS : kalvo::CMD_FLASH;
                ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(command, 0), 0);
            } else if (token.starts_with("key:")) {
                PressKey(dialog, token.substr(4));
            } else if (token.starts_with("copy:") || token.starts_with("paste:")) {
                // The right-click menu's commands (and Ctrl+C's), through the clipboard.
                int command = kalvo::CMD_PASTE;
                if (token.starts_with("copy:")) {
                    const std::string form = token.substr(5);
                    const auto known = kalvo::ValueFormByName(form);
                    command = form == "shown" ? kalvo::CMD_COPY_SHOWN
                                              : kalvo::CMD_COPY_FORM + static_cast<int>(*known);
                    SetClipboard(window, std::nullopt);
                } else {
                    SetClipboard(window, kalvo::Utf8ToWide(token.substr(6)));
                }
                ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(command, 0), 0);
                Pump(dialog);
                if (command != kalvo::CMD_PASTE) {
                    if (const auto copied = ClipboardText(window))
                        out += "copy\t" + kalvo::EscapeField(*copied) + "\n";
                }
            } else if (token.starts_with("type:") || token == "erase") {
                // Typing as a user does, at the end of the display or over the whole text
                // when a refused pull selected it; erase selects everything and deletes it.
                const int length = ::GetWindowTextLengthW(display);
                DWORD first = 0;
                DWORD last = 0;
                ::SendMessageW(display, EM_GETSEL, reinterpret_cast<WPARAM>(&first),
                               reinterpret_cast<LPARAM>(&last));
                const bool allSelected =
                    length > 0 && first == 0 && last == static_cast<DWORD>(length);
                if (token == "erase") {
                    ::SendMessageW(display, EM_SETSEL, 0, -1);
                    ::SendMessageW(display, WM_CLEAR, 0, 0);
                } else {
                    if (!allSelected)
                        ::SendMessageW(display, EM_SETSEL, static_cast<WPARAM>(length), length);
                    for (const wchar_t c : kalvo::Utf8ToWide(token.substr(5)))
                        ::SendMessageW(display, WM_CHAR, c, 0);
                }
            } else if (token == "save") {
                id = kalvo::IDC_SAVE;
            } else if (const kalvo::KeyDef* key = kalvo::FindKey(token)) {
                id = key->controlId;
            } else if (token == "/" || token == "*" || token == "EUR") {
                id = kalvo::FindKey(token == "/"   ? "\u00F7"
                                    : token == "*" ? "X"
                                                   : "\u20AC")
                         ->controlId;
            } else {
                std::fprintf(stderr, "window_trace: not a button: %s\n", token.c_str());
                return 2;
            }
            if (id != 0) ::SendDlgItemMessageW(window, id, BM_CLICK, 0, 0);
            Pump(dialog);
            flushBoxes();
            if (dialog.Flash().Flashing()) out += "flash\n"; // only while its setting is on
            out += kalvo::EscapeToken(token) + "\t" +
                   kalvo::EscapeField(ControlText(window, kalvo::IDC_DISPLAY)) + "\t" +
                   kalvo::EscapeField(ControlText(window, kalvo::IDC_MODE)) + "\t" +
                   kalvo::EscapeField(ControlText(window, kalvo::IDC_PREFIX)) + "\t" +
                   std::to_string(dialog.beeps - before) + "\n";
        }
        if (!shot.empty()) {
            if (!WriteShot(window, shot)) status = 3;
            shot.clear();
        }
        if (options.useStateFile) {
            // Escape is the dialog's cancel command; the close box is the system menu's close.
            if (closeBox)
                ::SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
            else
                ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            Pump(dialog);
            flushBoxes();
            if (!dialog.Closed()) out += "open\n";
        }
        std::fwrite(out.data(), 1, out.size(), stdout);
        std::fflush(stdout);
    }
    return status;
}
