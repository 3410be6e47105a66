// A value's texts outside the display: the forms in which X is copied for source code, and the
// forms a reader of the whole machine wants (every base, the float's bits). Pure functions of
// the value; the current mode and separator play no part, so a copied text means the same
// wherever it is pasted.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kalvo {

/// The forms X can be copied in.
enum class ValueForm {
    Hex,   ///< "0x" and the lower-case digits of the 64-bit pattern: -1 is 0xffffffffffffffff
    Bin,   ///< "0b" and the digits of the pattern, without leading zeros
    Oct,   ///< "0o" and the digits of the pattern, without leading zeros
    Dec,   ///< signed decimal
    UDec,  ///< the pattern as an unsigned decimal
    Float, ///< F, shortest round-trip text with '.'; a whole number keeps a ".0"
    Char,  ///< the character of a B in 0-255 (Latin-1); nothing otherwise
};

/// The form's name as kalvo-keys spells it ("hex", "bin", ...), and back.
std::string_view ValueFormName(ValueForm form);
std::optional<ValueForm> ValueFormByName(std::string_view name);

/// A form as a "Copy X as" menu lists it.
struct ValueFormItem {
    ValueForm form;
    const char* title;
};
/// The "Copy X as" menu of every front end: each form once, in the menu's order, with its words.
inline constexpr std::array<ValueFormItem, 7> COPY_FORM_ITEMS{{
    {ValueForm::Hex, "Hexadecimal"},
    {ValueForm::Bin, "Binary"},
    {ValueForm::Oct, "Octal"},
    {ValueForm::Dec, "Decimal"},
    {ValueForm::UDec, "Unsigned decimal"},
    {ValueForm::Float, "Float"},
    {ValueForm::Char, "Character"},
}};

/// The text of one form: B for the integer forms, F for Float. Char gives nullopt for a B
/// outside 0-255; the character is one Latin-1 byte (a front end converts it).
std::optional<std::string> FormatValue(ValueForm form, std::int64_t b, double f);

/// The binary digits of B's 64-bit pattern in groups of four, separated by blanks: leading
/// zeros dropped down to whole groups ("0101" for 5, "0000" for 0), all sixteen groups for a
/// negative B.
std::string GroupedBinary(std::int64_t b);

/// The 64-bit IEEE-754 pattern of v as 16 upper-case hexadecimal digits.
std::string DoubleBitsHex(double v);

} // namespace kalvo
