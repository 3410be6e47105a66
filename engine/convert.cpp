#include "convert.h"

#include "ascii.h"

// fmt as headers only (no libfmt at run time), and without std::locale: the engine never asks
// for a localized format, and the locale machinery would triple the WebAssembly module.
#define FMT_HEADER_ONLY
#define FMT_STATIC_THOUSANDS_SEPARATOR ','
#include <fast_float/fast_float.h>
#include <fmt/compile.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <system_error>

namespace kalvo {

namespace {

// The number of decimals that write v exactly: a double is M * 2^k with an odd integer M, and
// 2^-n needs exactly n decimals.
int ExactDecimals(double v) {
    if (v == 0.0) return 0;
    int exponent = 0;
    const double mantissa = std::frexp(std::fabs(v), &exponent); // in [0.5, 1)
    const auto bits = static_cast<std::uint64_t>(std::ldexp(mantissa, 53));
    const int lowestBit = exponent - 53 + std::countr_zero(bits);
    return lowestBit < 0 ? -lowestBit : 0;
}

// Adds one unit in the last place to a decimal text (sign and '.' left alone).
void IncrementDecimalText(std::string& text, std::size_t digitsStart) {
    for (std::size_t i = text.size(); i-- > digitsStart;) {
        if (text[i] == '.') continue;
        if (text[i] != '9') {
            ++text[i];
            return;
        }
        text[i] = '0';
    }
    text.insert(text.begin() + static_cast<std::ptrdiff_t>(digitsStart), '1');
}

// 10^places fits 64 bits up to 19 places; a 53-bit mantissa times it fits 117 bits.
constexpr int kShortPlaces = 19;
__extension__ using Uint128 = unsigned __int128; // GCC and Clang, wasm32 included

constexpr std::array<std::uint64_t, kShortPlaces + 1> kPowersOf10 = [] {
    std::array<std::uint64_t, kShortPlaces + 1> powers{};
    std::uint64_t power = 1;
    for (std::uint64_t& p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}();

void AppendUnsigned(std::string& out, std::uint64_t value) {
    std::array<char, 20> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), result.ptr);
}

// The common case in integer arithmetic, with no library: a finite v below 2^53 in magnitude is
// m / 2^shift exactly, with an integer part m >> shift and a fraction f / 2^shift. The decimals
// are round(f * 10^places / 2^shift), and the bits shifted out tell a tie exactly. False
// (nothing written) for larger values or more places; fmt writes those.
bool AppendShortFixed(std::string& out, double v, int places, char separator) {
    if (places > kShortPlaces) return false;
    int exponent = 0;
    const double mantissa = std::frexp(std::fabs(v), &exponent); // in [0.5, 1), or 0
    const int shift = 53 - exponent;
    if (shift <= 0) return false;
    const auto m = static_cast<std::uint64_t>(std::ldexp(mantissa, 53)); // exact
    std::uint64_t whole = shift < 64 ? m >> shift : 0;
    const std::uint64_t fraction = shift < 64 ? m & ((std::uint64_t{1} << shift) - 1) : m;

    // fraction * 10^places is below 2^117; above a shift of 127 it is below one half.
    std::uint64_t decimals = 0;
    if (shift < 128) {
        const Uint128 scaled = Uint128{fraction} * kPowersOf10[places];
        const Uint128 kept = scaled >> shift;
        const Uint128 dropped = scaled - (kept << shift);
        decimals = static_cast<std::uint64_t>(kept);
        if (dropped >= Uint128{1} << (shift - 1)) ++decimals; // halves away from zero
    }
    if (decimals == kPowersOf10[places]) { // 9.996 with two places: the carry reaches 10,00
        decimals = 0;
        ++whole;
    }

    if (std::signbit(v)) out += '-'; // -0.001 with two places reads "-0.00"
    AppendUnsigned(out, whole);
    if (places > 0) {
        out += separator;
        const std::size_t start = out.size();
        AppendUnsigned(out, decimals);
        out.insert(start, static_cast<std::size_t>(places) - (out.size() - start), '0');
    }
    return true;
}

} // namespace

void AppendFixed(std::string& out, double v, int places, char separator) {
    if (std::isnan(v)) {
        out += "nan";
        return;
    }
    if (std::isinf(v)) {
        out += v < 0 ? "-inf" : "inf";
        return;
    }
    if (places < 0) places = 0;
    if (AppendShortFixed(out, v, places, separator)) return;

    // A tie between two neighbours at `places` decimals exists only when the exact expansion
    // ends one digit further (and that digit is then always 5). fmt settles ties to even; the
    // display settles them away from zero, so that case is written exactly and rounded here.
    // Every other value has no tie and fmt rounds its exact expansion to the nearest already.
    const bool tie = ExactDecimals(v) == places + 1;
    const int precision = tie ? places + 1 : places;

    const std::size_t start = out.size();
    // Compiled at build time: only the double formatting is linked, and "f" without L never
    // looks at a locale: the point is always ".".
    fmt::format_to(std::back_inserter(out), FMT_COMPILE("{:.{}f}"), v, precision);

    if (tie) {
        out.pop_back();                  // the final 5
        if (places == 0) out.pop_back(); // and the point before it
        IncrementDecimalText(out, start + (out[start] == '-' ? 1 : 0));
    }
    if (places > 0) {
        const std::size_t point = out.find('.', start);
        if (point != std::string::npos) out[point] = separator;
    }
}

std::string FormatFixed(double v, int places, char separator) {
    std::string text;
    AppendFixed(text, v, places, separator);
    return text;
}

std::int64_t FloatToInt64(double v) {
    if (!std::isfinite(v)) return 0;
    // Halves away from zero. Not std::round: mingw-w64's adds 0.5 and floors, which takes
    // 0.49999999999999994 to 1. The fraction v - trunc(v) is exact.
    const double whole = std::trunc(v);
    const double rounded = std::fabs(v - whole) >= 0.5 ? whole + std::copysign(1.0, v) : whole;
    // fmod is exact, and every integer below 2^64 converts to uint64 exactly.
    const double magnitude = std::fmod(std::fabs(rounded), 18446744073709551616.0);
    auto bits = static_cast<std::uint64_t>(magnitude);
    if (rounded < 0) bits = 0 - bits;
    return static_cast<std::int64_t>(bits);
}

std::int64_t ParseInt64(std::string_view text, int base) {
    std::size_t i = 0;
    while (i < text.size() && IsAsciiSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Unsigned arithmetic: a text beyond the 64-bit range wraps instead of overflowing.
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const int digit = DigitValue(text[i]);
        if (digit >= base) break;
        value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    }
    if (negative) value = 0 - value;
    return static_cast<std::int64_t>(value);
}

double ParseDouble(std::string_view text, char separator) {
    std::size_t i = 0;
    while (i < text.size() && IsAsciiSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const double sign = negative ? -1.0 : 1.0;

    const std::string_view rest = text.substr(i);
    if (StartsWithNoCase(rest, "inf")) return sign * std::numeric_limits<double>::infinity();
    if (StartsWithNoCase(rest, "nan")) return std::numeric_limits<double>::quiet_NaN();

    // The longest prefix of the form digits [separator digits] [e [sign] digits], copied with
    // '.' as the point for fast_float.
    std::string number;
    std::size_t digits = 0;
    long long leadingExponent = 0; // decimal exponent of the first non-zero digit, for range
    bool seenNonZero = false;
    bool inFraction = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            ++digits;
            if (c != '0' && !seenNonZero) seenNonZero = true;
            if (!seenNonZero && inFraction) --leadingExponent;
            if (seenNonZero && !inFraction) ++leadingExponent;
            number += c;
        } else if (c == separator && !inFraction) {
            inFraction = true;
            number += '.';
        } else {
            break;
        }
    }
    if (digits == 0) return 0.0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent += text[j++];
        const std::size_t firstDigit = j;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9')
            exponent += text[j++];
        if (j > firstDigit) {
            number += exponent;
            long long e = 0;
            for (std::size_t k = firstDigit; k < j && e < 1'000'000'000; ++k)
                e = e * 10 + (text[k] - '0');
            leadingExponent += exponent[1] == '-' ? -e : e;
        }
    }

    double value = 0.0;
    // fast_float rounds to the nearest double from all the digits, whatever their count, and
    // never looks at the C locale. Some versions answer out of range with an infinity or zero,
    // others with result_out_of_range; both end as that infinity or zero.
    const auto result = fast_float::from_chars(number.data(), number.data() + number.size(), value,
                                               fast_float::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Out of range either way: beyond the largest double or below the smallest.
        value = seenNonZero && leadingExponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return sign * value;
}

bool ParseDoubleExact(std::string_view text, double& value) {
    double result = 0.0;
    const char* const end = text.data() + text.size();
    const auto [ptr, error] =
        fast_float::from_chars(text.data(), end, result, fast_float::chars_format::general);
    if (error != std::errc() || ptr != end) return false;
    // fast_float answers an overflow with an infinity and a total underflow with zero.
    if (std::isinf(result)) return false;
    if (result == 0.0 && text.find_first_of("123456789") < text.find_first_of("eE")) return false;
    value = result;
    return true;
}

std::string FormatShortest(double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    if (v == 0) return std::signbit(v) ? "-0" : "0";
    // fmt's "{}" writes the shortest digits that read back (Dragonbox), in a layout of its own
    // ("100000", "1e+16", "0.0001"). Its digits and decimal exponent are taken from that text,
    // then written both ways, fixed and scientific, and the shorter is returned, fixed on a tie:
    // the layout std::to_chars gives without a format.
    std::string text;
    fmt::format_to(std::back_inserter(text), FMT_COMPILE("{}"), v);
    const bool negative = text[0] == '-';
    const std::size_t e = std::min(text.find('e'), text.size());
    const std::string_view mantissa =
        std::string_view(text).substr(negative ? 1 : 0, e - (negative ? 1 : 0));
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    std::string digits;
    for (const char c : mantissa) {
        if (c != '.') digits += c;
    }
    const std::size_t leadingZeros = digits.find_first_not_of('0');
    digits.erase(0, leadingZeros);
    digits.erase(digits.find_last_not_of('0') + 1);
    int exponent = static_cast<int>(point) - 1 - static_cast<int>(leadingZeros);
    if (e < text.size())
        exponent += static_cast<int>(ParseInt64(std::string_view(text).substr(e + 1), 10));
    const int count = static_cast<int>(digits.size());

    std::string fixed = negative ? "-" : "";
    std::string scientific = fixed;
    if (exponent >= count - 1) {
        // An integer: written fixed, it shows every digit of its exact value, as "%.0f" would
        // (2^60 reads 1152921504606846976), which takes as many characters as the padded digits.
        fixed.clear();
        AppendFixed(fixed, v, 0, '.');
    } else if (exponent >= 0) {
        fixed.append(digits, 0, static_cast<std::size_t>(exponent) + 1);
        fixed += '.';
        fixed.append(digits, static_cast<std::size_t>(exponent) + 1);
    } else {
        fixed += "0.";
        fixed.append(static_cast<std::size_t>(-exponent - 1), '0');
        fixed += digits;
    }
    scientific += digits[0];
    if (count > 1) {
        scientific += '.';
        scientific.append(digits, 1);
    }
    scientific += exponent < 0 ? "e-" : "e+";
    const int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude < 10) scientific += '0';
    scientific += std::to_string(magnitude);
    return fixed.size() <= scientific.size() ? fixed : scientific;
}

std::string FormatScientific(double v, int places, char separator) {
    if (std::isnan(v) || std::isinf(v)) return FormatShortest(v);
    std::string text;
    fmt::format_to(std::back_inserter(text), FMT_COMPILE("{:.{}e}"), v, places);
    for (char& c : text) {
        if (c == '.') c = separator;
    }
    return text;
}

std::string FormatInt64(std::int64_t v, int base) {
    std::array<char, 24> buffer{};
    const auto result = base == 10 ? std::to_chars(buffer.data(), buffer.data() + buffer.size(), v)
                                   : std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                                   static_cast<std::uint64_t>(v), base);
    std::string text(buffer.data(), result.ptr);
    if (base == 16) {
        for (char& c : text)
            c = AsciiUpper(c);
    }
    return text;
}

std::string FormatDecimalPadded(std::int64_t v, int minDigits) {
    // The magnitude in unsigned arithmetic: -(-2^63) does not fit the signed type.
    const std::uint64_t magnitude =
        v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    std::array<char, 24> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude);
    const std::string digits(buffer.data(), result.ptr);
    std::string text = v < 0 ? "-" : "";
    if (static_cast<int>(digits.size()) < minDigits) {
        text.append(static_cast<std::size_t>(minDigits) - digits.size(), '0');
    }
    return text + digits;
}

std::string FormatBinary(std::int64_t v) {
    if (v == 0) return "0";
    const auto bits = static_cast<std::uint64_t>(v);
    // A negative value shows all 64 bits of its pattern; a positive one from its highest one.
    const int count = 64 - std::countl_zero(bits);
    std::string text(static_cast<std::size_t>(count), '0');
    for (int i = 0; i < count; ++i) {
        if ((bits >> i) & 1U) text[static_cast<std::size_t>(count - 1 - i)] = '1';
    }
    return text;
}

} // namespace kalvo
