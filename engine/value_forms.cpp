/*
 * Formats B and F in the copy forms and the readout forms, with every integer form working on B's
 * 64-bit pattern through one to_chars helper. The names are indexed by ValueForm's value, so
 * kFormNames must stay in the enum's order for ValueFormName and ValueFormByName to agree.
 */
#include "value_forms.h"

#include "ascii.h"
#include "convert.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstring>

namespace kalvo {

namespace {

constexpr std::array<std::string_view, 7> kFormNames{"hex",  "bin",   "oct", "dec",
                                                     "udec", "float", "char"};

std::string UnsignedDigits(std::uint64_t v, int base) {
    // 65 bytes hold the 64 binary digits of the longest pattern with one to spare; to_chars writes
    // no terminator.
    std::array<char, 65> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v, base);
    return {buffer.data(), result.ptr};
}

} // namespace

std::string_view ValueFormName(ValueForm form) {
    return kFormNames[static_cast<std::size_t>(form)];
}

std::optional<ValueForm> ValueFormByName(std::string_view name) {
    for (std::size_t i = 0; i < kFormNames.size(); ++i) {
        if (kFormNames[i] == name) return static_cast<ValueForm>(i);
    }
    return std::nullopt;
}

std::optional<std::string> FormatValue(ValueForm form, std::int64_t b, double f) {
    const auto pattern = static_cast<std::uint64_t>(b);
    switch (form) {
    case ValueForm::Hex: return "0x" + UnsignedDigits(pattern, 16); // to_chars writes lower case
    case ValueForm::Bin: return "0b" + UnsignedDigits(pattern, 2);
    case ValueForm::Oct: return "0o" + UnsignedDigits(pattern, 8);
    case ValueForm::Dec: return FormatInt64(b, 10);
    case ValueForm::UDec: return UnsignedDigits(pattern, 10);
    case ValueForm::Float: {
        std::string text = FormatShortest(f);
        // A whole number reads back as an integer in most languages: keep it a float.
        if (text.find_first_of(".eafn") == std::string::npos) text += ".0";
        return text;
    }
    case ValueForm::Char:
        if (b < 0 || b > 255) return std::nullopt;
        return std::string(1, static_cast<char>(b));
    }
    return std::nullopt;
}

std::string GroupedBinary(std::int64_t b) {
    const std::string digits = UnsignedDigits(static_cast<std::uint64_t>(b), 2);
    // Rounds the digit count up to a multiple of four: 5 is "101", 3 digits, padded to 4 and
    // written "0101".
    const std::size_t padded = (digits.size() + 3) / 4 * 4;
    std::string text;
    text.reserve(padded + padded / 4);
    for (std::size_t i = 0; i < padded; ++i) {
        if (i > 0 && i % 4 == 0) text += ' ';
        const std::size_t lead = padded - digits.size();
        text += i < lead ? '0' : digits[i - lead];
    }
    return text;
}

std::string DoubleBitsHex(double v) {
    // memcpy rather than std::bit_cast, which the WebAssembly build's C++ library lacks.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    std::string text = UnsignedDigits(bits, 16);
    for (char& c : text)
        c = AsciiUpper(c);
    // Left-pads to 16 digits, since to_chars drops leading zeros: 1.0 gives 3FF0000000000000 as it
    // is, and 0.0 gives sixteen zeros.
    return std::string(16 - text.size(), '0') + text;
}

} // namespace kalvo
