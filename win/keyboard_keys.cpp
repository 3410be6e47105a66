#include "keyboard_keys.h"

#include "keyboard_map.h"
#include "keys.h"

#include <array>
#include <utility>

namespace kalvo {

namespace {

constexpr UINT_PTR kPressTimer = 0x4B00; // + the button's control number
constexpr UINT kPressMilliseconds = 100;

constexpr UINT NamedKey(std::string_view name) {
    if (name.size() == 1) {
        const char c = name[0];
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) return static_cast<UINT>(c);
        return 0;
    }
    constexpr std::array<std::pair<std::string_view, UINT>, 14> named{{
        {"Return", VK_RETURN},
        {"Enter", VK_RETURN},
        {"Tab", VK_TAB},
        {"Backspace", VK_BACK},
        {"Up", VK_UP},
        {"Down", VK_DOWN},
        {"PgDown", VK_NEXT},
        {"F3", VK_F3},
        {"F4", VK_F4},
        {"F5", VK_F5},
        {"F6", VK_F6},
        {"F7", VK_F7},
        {"F8", VK_F8},
        {"F9", VK_F9},
    }};
    for (const auto& [keyName, key] : named) {
        if (keyName == name) return key;
    }
    return 0;
}

constexpr bool EveryNamedKeyKnown() {
    for (const KeyboardBinding& binding : kKeyboardBindings) {
        if (!binding.printable && NamedKey(binding.key) == 0) return false;
        if (binding.printable && binding.key.size() != 1) return false;
    }
    return true;
}
static_assert(EveryNamedKeyKnown(), "a key name of the shared table has no Windows key");

bool Held(int key) {
    return (::GetKeyState(key) & 0x8000) != 0;
}

} // namespace

UINT VirtualKey(std::string_view name) {
    return NamedKey(name);
}

void CWinKeyboardKeys::AddMenuItem(HMENU menu) const {
    ::AppendMenuW(menu, MF_STRING | (on_ ? MF_CHECKED : MF_UNCHECKED), CMD_KEYBOARD_KEYS,
                  L"Keyboard keys");
}

bool CWinKeyboardKeys::InCharacterMode() const {
    return engine_.state.Mode() == MODE_CHAR;
}

bool CWinKeyboardKeys::Translate(const MSG& message) {
    if (!on_ || window_ == nullptr) return false;
    if (message.hwnd != window_ && ::IsChild(window_, message.hwnd) == 0) return false;
    HWND display = ::GetDlgItem(window_, IDC_DISPLAY);
    const bool ctrl = Held(VK_CONTROL);
    const bool alt = Held(VK_MENU);
    switch (message.message) {
    case WM_KEYDOWN: {
        // The named keys and the Ctrl combinations act in every mode.
        for (const KeyboardBinding& binding : kKeyboardBindings) {
            if (binding.printable || NamedKey(binding.key) != message.wParam) continue;
            if (!alt && ctrl == binding.ctrl) {
                Press(binding.token);
                return true;
            }
        }
        // Outside character mode no keystroke reaches the display as text; moving, selecting
        // and copying still work there, and Escape still closes.
        if (message.hwnd == display && !InCharacterMode()) {
            switch (message.wParam) {
            case VK_ESCAPE:
            case VK_LEFT:
            case VK_RIGHT:
            case VK_HOME:
            case VK_END: return false;
            default: break;
            }
            if (ctrl && (message.wParam == 'C' || message.wParam == 'A')) return false;
            ::TranslateMessage(&message); // its character, if any, comes back here
            return true;
        }
        return false;
    }
    case WM_CHAR: {
        const auto c = static_cast<wchar_t>(message.wParam);
        if (c < 0x20 || c == 0x7F) return false; // Ctrl's characters: the edit control's own
        const wchar_t upper = c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
        if (!InCharacterMode()) {
            for (const KeyboardBinding& binding : kKeyboardBindings) {
                if (binding.printable && static_cast<unsigned char>(binding.key[0]) == upper) {
                    Press(binding.token);
                    return true;
                }
            }
            return message.hwnd == display; // no text reaches the display
        }
        // In character mode a character typed anywhere else in the window goes to the display
        // and replaces what it shows, so that the keyboard alone can key a character.
        if (message.hwnd != display && !ctrl && !alt) {
            ::SetFocus(display);
            ::SendMessageW(display, EM_SETSEL, 0, -1);
            ::SendMessageW(display, WM_CHAR, message.wParam, message.lParam);
            return true;
        }
        return false;
    }
    case WM_SYSCHAR: {
        // Alt with a printable key is its keypad key in every mode.
        const auto c = static_cast<wchar_t>(message.wParam);
        const wchar_t upper = c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
        for (const KeyboardBinding& binding : kKeyboardBindings) {
            if (binding.printable && static_cast<unsigned char>(binding.key[0]) == upper) {
                Press(binding.token);
                return true;
            }
        }
        return false;
    }
    default: return false;
    }
}

void CWinKeyboardKeys::Press(std::string_view token) {
    const KeyDef* key = FindKey(token);
    if (key == nullptr) return;
    HWND button = ::GetDlgItem(window_, key->controlId);
    if (button == nullptr || ::IsWindowEnabled(button) == 0) return;
    // At once, so that fast typing keeps its order; the button shows pressed for a moment.
    ::SendMessageW(window_, WM_COMMAND, MAKEWPARAM(key->controlId, BN_CLICKED),
                   reinterpret_cast<LPARAM>(button));
    ::SendMessageW(button, BM_SETSTATE, TRUE, 0);
    ::SetTimer(window_, kPressTimer + static_cast<UINT_PTR>(key->controlId), kPressMilliseconds,
               nullptr);
}

bool CWinKeyboardKeys::OnTimer(UINT_PTR timer) {
    if (timer < kPressTimer || timer > kPressTimer + 0xFFFF) return false;
    ::KillTimer(window_, timer);
    if (HWND button = ::GetDlgItem(window_, static_cast<int>(timer - kPressTimer)))
        ::SendMessageW(button, BM_SETSTATE, FALSE, 0);
    return true;
}

} // namespace kalvo
