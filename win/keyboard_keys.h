// Keyboard keys for the Windows window: with the setting on, each keypad key has a key of the
// keyboard (the shared map of res/keyboard_map.h), and pressing it clicks the button through the
// same engine routine, the button showing pressed for a moment. Off (the default), the window
// takes keys as a dialog does.
//
// Named keys and Ctrl combinations are matched as virtual keys at WM_KEYDOWN; printable keys as
// the characters they type (WM_CHAR), so that + and * are found on any layout, and Alt with a
// printable key (WM_SYSCHAR) is its keypad key in every mode. In character mode a printable key
// types into the display instead.
#pragma once

#include "calc_engine.h"

#include <windows.h>

#include <string_view>

namespace kalvo {

/// The right-click menu's "Keyboard keys" command.
inline constexpr int CMD_KEYBOARD_KEYS = 40030;

class CWinKeyboardKeys {
public:
    CWinKeyboardKeys(CCalcEngine& engine, HWND& window) : engine_(engine), window_(window) {}

    bool IsOn() const { return on_; }
    void SetOn(bool on) { on_ = on; }

    /// Appends the checkable "Keyboard keys" item to the menu.
    void AddMenuItem(HMENU menu) const;
    /// Takes a message of the window's loop before the dialog sees it; true when it was used.
    bool Translate(const MSG& message);
    /// Lets a button shown pressed come up again; true when the timer was one of these.
    bool OnTimer(UINT_PTR timer);

private:
    bool InCharacterMode() const;
    void Press(std::string_view token);

    CCalcEngine& engine_;
    HWND& window_;
    bool on_ = false;
};

/// The virtual key of a key name of the shared map ("F5", "Tab", "S"); 0 for a printable
/// character other than a digit or letter, which is matched as the character it types.
UINT VirtualKey(std::string_view name);

} // namespace kalvo
