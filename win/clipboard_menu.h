// Copy X as and Paste for the Windows window, through the Windows clipboard (CF_UNICODETEXT):
// the engine gives the texts of X's forms (value_forms.h) and reads a pasted number (literal.h).
// The items go on the window's right-click menu; their commands also arrive as WM_COMMAND, the
// way the window's own accelerators and a test send them.
#pragma once

#include "calc_engine.h"

#include <windows.h>

#include <optional>
#include <string>

namespace kalvo {

/// Ctrl+C's copy: X in the plain form of the current mode.
inline constexpr int CMD_COPY_SHOWN = 40000;
/// Copy X as: CMD_COPY_FORM + the ValueForm's number.
inline constexpr int CMD_COPY_FORM = 40001;
inline constexpr int CMD_PASTE = 40020;

class CClipboardMenu {
public:
    /// Appends "Copy X as" (each form with what it would copy, greyed when there is nothing)
    /// and "Paste" to menu.
    static void AddMenuItems(HMENU menu, const CCalcEngine& engine);
    /// Runs a copy or paste command; false when the command is not one of these.
    static bool Run(int command, CCalcEngine& engine, HWND owner);

private:
    static void Copy(std::optional<ValueForm> form, CCalcEngine& engine, HWND owner);
    static void Paste(CCalcEngine& engine, HWND owner);
};

} // namespace kalvo
