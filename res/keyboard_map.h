// The keyboard keys of the keypad keys as data, for every front end that takes the keyboard: the
// window turns each key name into its toolkit's key code, the page into the browser's key value,
// so both read this one list, and the docs print it.
//
// A key name is a printable ASCII character ("7", "A", "+": the key that types it; a letter
// stands for either case) or a named key as the docs print it: "Return", "Enter" (the numpad's),
// "Tab", "Backspace", "Up", "Down", "PgDown", "F3" to "F9".
#pragma once

#include <array>
#include <string_view>

namespace kalvo {

/// The hint a front end shows while the keyboard keys are off and a person types a keypad
/// character: what it says, and its button that turns them on.
inline constexpr char KEYBOARD_HINT_TEXT[] =
    "Typing is off: the keypad's keys are not on the keyboard.";
inline constexpr char KEYBOARD_HINT_BUTTON[] = "Turn keyboard keys on";

/// One keyboard key of a keypad key.
struct KeyboardBinding {
    std::string_view token; ///< the keypad key's label, its kalvo-keys token ("7", "÷", "x<>y")
    std::string_view key;   ///< the keyboard key's name, as above
    bool ctrl;              ///< needs Ctrl held
    bool printable;         ///< types a character: in character mode it goes to the display
};

// Printable keys type in character mode; the others act in every mode. The function keys of
// the mode keys are those of other programmers' calculators (F5 HEX, F6 DEC, F7 OCT, F8 BIN,
// F9 the sign); the rest are mnemonic: Up and Down step X, PageDown rolls the stack down, Tab
// swaps x and y, Ctrl+S stores, Ctrl+R recalls, Ctrl+L lists, Ctrl+F is the prefix f (the
// letter F alone is the hex digit). Alt with a printable key is its keypad key in every mode.
// A keypad key may have more than one keyboard key; the numpad's digits are the same keys.
inline constexpr std::array<KeyboardBinding, 41> kKeyboardBindings{{
    {"ENTER", "Return", false, false},
    {"ENTER", "Enter", false, false},
    {"0", "0", false, true},
    {"1", "1", false, true},
    {"2", "2", false, true},
    {"3", "3", false, true},
    {"4", "4", false, true},
    {"5", "5", false, true},
    {"6", "6", false, true},
    {"7", "7", false, true},
    {"8", "8", false, true},
    {"9", "9", false, true},
    {"A", "A", false, true},
    {"B", "B", false, true},
    {"C", "C", false, true},
    {"D", "D", false, true},
    {"E", "E", false, true},
    {"F", "F", false, true},
    {".", ".", false, true},
    {".", ",", false, true}, // European numpads type the comma
    {"CHS", "F9", false, false},
    {"-", "-", false, true},
    {"X", "*", false, true},
    {"\u00F7", "/", false, true},
    {"+", "+", false, true},
    {"BIN", "F8", false, false},
    {"DEC", "F6", false, false},
    {"OCT", "F7", false, false},
    {"\u20AC", "F3", false, false},
    {"FLO", "F4", false, false},
    {"HEX", "F5", false, false},
    {"x<>y", "Tab", false, false},
    {"BSP", "Backspace", false, false},
    {"++", "Up", false, false},
    {"--", "Down", false, false},
    {"Rv", "PgDown", false, false},
    {"STO", "S", true, false},
    {"RCL", "R", true, false},
    {"ON", "L", true, false},
    {"f", "F", true, false},
    {"g", "G", true, false}, // the g key is disabled: like its click, it does nothing
}};

} // namespace kalvo
