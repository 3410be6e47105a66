#include "literal.h"

#include "ascii.h"
#include "convert.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace kalvo {

namespace {

bool IsSeparator(char c) {
    return c == '_' || c == '\'' || c == ' ';
}

// The digits of `base` from pos on, with separators allowed only between two digits (and only
// where `separated` says so); the digits alone go to `out`. Returns the position after the last
// digit (pos when there is none).
std::size_t ScanDigits(std::string_view text, std::size_t pos, int base, bool separated,
                       std::string& out) {
    std::size_t end = pos;
    std::size_t i = pos;
    while (i < text.size()) {
        if (DigitValue(text[i]) < base) {
            out += text[i++];
            end = i;
            continue;
        }
        if (separated && end == i && end > pos && IsSeparator(text[i])) {
            // Separators count only when a digit follows them.
            std::size_t j = i;
            while (j < text.size() && IsSeparator(text[j]))
                ++j;
            if (j < text.size() && DigitValue(text[j]) < base) {
                i = j;
                continue;
            }
        }
        break;
    }
    return end;
}

// C's suffixes: u, l or ll, the l part with an optional u before or after it, each letter in
// either case; the two letters of ll are the same letter, so "lL" is no suffix.
bool IsIntegerSuffix(std::string_view suffix) {
    if (!suffix.empty() && AsciiLower(suffix.front()) == 'u') {
        suffix.remove_prefix(1);
    } else if (!suffix.empty() && AsciiLower(suffix.back()) == 'u') {
        suffix.remove_suffix(1);
    }
    return suffix.empty() || suffix == "l" || suffix == "L" || suffix == "ll" || suffix == "LL";
}

std::optional<DualValue> ReadInteger(std::string_view body, bool negative) {
    int base = 10;
    std::size_t pos = 0;
    if (body.size() >= 2 && body[0] == '0') {
        const char marker = AsciiLower(body[1]);
        base = marker == 'x' ? 16 : marker == 'b' ? 2 : marker == 'o' ? 8 : 10;
        if (base != 10) pos = 2;
    }
    std::string digits;
    const std::size_t end = ScanDigits(body, pos, base, true, digits);
    if (digits.empty() || !IsIntegerSuffix(body.substr(end))) return std::nullopt;

    std::uint64_t magnitude = 0;
    const auto [ptr, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
    if (error != std::errc() || ptr != digits.data() + digits.size()) return std::nullopt;
    // Unsigned, the whole 64-bit pattern; negated, no further than the smallest signed value.
    if (negative && magnitude > std::uint64_t{1} << 63) return std::nullopt;
    const std::uint64_t pattern = negative ? 0 - magnitude : magnitude;
    const auto b = static_cast<std::int64_t>(pattern);
    return DualValue{b, static_cast<double>(b)};
}

std::optional<DualValue> ReadDecimal(std::string_view body, bool negative) {
    // Digits, a separator and more digits (at least one digit in all), then an exponent. No
    // blank, '_' or '\'' inside: "0.1 2e3" is two numbers, not 120.
    std::string text(negative ? "-" : "");
    std::size_t pos = ScanDigits(body, 0, 10, false, text);
    bool anyDigit = text.size() > (negative ? 1U : 0U);
    if (pos < body.size() && (body[pos] == '.' || body[pos] == ',')) {
        text += '.';
        const std::size_t before = text.size();
        pos = ScanDigits(body, pos + 1, 10, false, text);
        anyDigit = anyDigit || text.size() > before;
    }
    if (!anyDigit) return std::nullopt;
    if (pos < body.size() && AsciiLower(body[pos]) == 'e') {
        text += 'e';
        ++pos;
        if (pos < body.size() && (body[pos] == '+' || body[pos] == '-')) text += body[pos++];
        const std::size_t before = text.size();
        while (pos < body.size() && body[pos] >= '0' && body[pos] <= '9')
            text += body[pos++];
        if (text.size() == before) return std::nullopt;
    }
    if (pos != body.size()) return std::nullopt;

    double f = 0.0;
    // Out of range either way (an infinity or a total underflow) is refused, not rounded.
    if (!ParseDoubleExact(text, f)) return std::nullopt;
    return DualValue{FloatToInt64(f), f};
}

} // namespace

std::optional<DualValue> ReadLiteral(std::string_view text) {
    while (!text.empty() && IsAsciiSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsAsciiSpace(text.back()))
        text.remove_suffix(1);

    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;

    if (EqualsNoCase(text, "inf") || EqualsNoCase(text, "infinity")) {
        const double inf = std::numeric_limits<double>::infinity();
        return DualValue{0, negative ? -inf : inf};
    }
    if (EqualsNoCase(text, "nan")) {
        return DualValue{0, std::numeric_limits<double>::quiet_NaN()};
    }
    // A base prefix makes it an integer, and so does the lack of a point, a comma and an
    // exponent: a decimal integer too big for 64 bits is refused, not read as a float.
    const bool prefixed =
        text.size() >= 2 && text[0] == '0' &&
        (AsciiLower(text[1]) == 'x' || AsciiLower(text[1]) == 'b' || AsciiLower(text[1]) == 'o');
    if (prefixed || text.find_first_of(".,eE") == std::string_view::npos) {
        return ReadInteger(text, negative);
    }
    return ReadDecimal(text, negative);
}

} // namespace kalvo
