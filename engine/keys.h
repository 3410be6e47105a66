// The keypad as data: each key's label as printed, its control number, the engine operation its
// click performs and whether it can be clicked at all (the g key cannot). The dialog wires its
// buttons from this table in one loop, and the headless runner looks its tokens up in it, so both
// route every key the same way.
#pragma once

#include <span>
#include <string_view>

namespace kalvo {

class CCalcEngine;

struct KeyDef {
    std::string_view label;        ///< the token and accessible name (UTF-8): "7", "÷", "x<>y"
    int controlId;                 ///< the dialog control number
    void (*click)(CCalcEngine&);   ///< what a click does
    std::string_view shiftedLabel; ///< the function after f as printed above the key, or empty
    bool enabled = true;           ///< false: the key is shown greyed and its click never arrives
};

inline constexpr int IDC_ENTER = 1; ///< the ENTER key, the dialog's default button
inline constexpr int IDC_G_KEY = 1037;

/// All 39 keys, ENTER included, in control-number order.
std::span<const KeyDef> Keypad();

/// The key with this label, or nullptr.
const KeyDef* FindKey(std::string_view label);
/// The key with this control number, or nullptr.
const KeyDef* FindKeyById(int controlId);

} // namespace kalvo
