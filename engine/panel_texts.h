// The stack panel's words, for every front end that shows one: the column heads of the levels,
// the names and tags of the rows, the titles that follow the mode, the character row and what
// the next key will do. They are built from a snapshot (snapshot.h), in UTF-8, so that the
// window and the page show the same texts.
#pragma once

#include "snapshot.h"

#include <array>
#include <cstddef>
#include <string>

namespace kalvo {

/// The heads of a level's three value columns: the integer part in the snapshot's base, the
/// integer part signed, the float part with the float decimals in force.
struct PanelHeads {
    std::string integer;  ///< "integer, hex"
    std::string decimal;  ///< "integer, signed"
    std::string floating; ///< "float, 2 places"
};
PanelHeads PanelColumnHeads(int integerBase, int floatDigits);

/// The stack levels' tags (as the rows show them) and names (as screen readers say them).
inline constexpr std::array<const char*, STACK_LEVELS> PANEL_LEVEL_TAGS{"X", "Y", "Z", "T", "5th"};
inline constexpr std::array<const char*, STACK_LEVELS> PANEL_LEVEL_NAMES{"X", "Y", "Z", "T",
                                                                         "fifth level"};
/// Register i's tag ("R3") and name ("register 3"), its number in hexadecimal.
std::string PanelRegisterTag(std::size_t i);
std::string PanelRegisterName(std::size_t i);
/// What a level's mark means when its two parts differ.
inline constexpr char PANEL_PARTS_DIFFER[] = "the two parts differ";

/// The rows of X in every base, in order: their tags and names.
inline constexpr std::size_t PANEL_BASE_ROWS = 8;
inline constexpr std::array<const char*, PANEL_BASE_ROWS> PANEL_BASE_TAGS{
    "HEX", "DEC", "UDEC", "OCT", "BIN", "CHAR", "F", "F bits"};
inline constexpr std::array<const char*, PANEL_BASE_ROWS> PANEL_BASE_NAMES{
    "hexadecimal", "signed decimal", "unsigned decimal", "octal", "binary",
    "character",   "float",          "float bits"};

/// The title of X in every base; it says when an entry is pending.
std::string PanelBaseTitle(const CalcSnapshot& snapshot);
/// The title of the bit field; it says whether a click flips a bit.
std::string PanelBitsTitle(const CalcSnapshot& snapshot);
/// The character row: the character as character mode shows it, the codes without a glyph by
/// their number.
std::string PanelCharacterText(int code);
/// What the next key will do: the entry not yet in X, the pending key, a line each; or empty.
std::string PanelNextKeyText(const CalcSnapshot& snapshot);

} // namespace kalvo
