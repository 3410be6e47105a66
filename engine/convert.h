// Number <-> text conversions for the display, the entry commit, the register listing, the
// state file and the copied value forms. Doubles are written with exact integer arithmetic where
// it suffices and with fmt otherwise (fixed digits, shortest digits), and read with fast_float:
// header-only libraries from Debian (libfmt-dev, libfast-float-dev). Integers use std::to_chars.
// So the desktop and the WebAssembly build, whose C++ library has no floating-point to_chars or
// from_chars, share one code path. The decimal separator is an argument: nothing here depends on
// the C locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kalvo {

/// Fixed-point text of v with `places` decimals (0 or more), from v's exact binary value: every
/// integer digit is exact, halves round away from zero, a negative value keeps its minus sign
/// even when it rounds to zero. Infinities and NaN read "inf", "-inf" and "nan".
std::string FormatFixed(double v, int places, char separator);

/// Appends FormatFixed(v, places, separator) to out.
void AppendFixed(std::string& out, double v, int places, char separator);

/// v rounded to an integer (halves away from zero) and wrapped modulo 2^64 into the signed
/// range, as the zero-decimal text of v read back as a 64-bit integer. NaN and infinities give 0.
std::int64_t FloatToInt64(double v);

/// Reads a 64-bit integer in base 8, 10 or 16: leading white space, an optional sign, then the
/// base's digits (either case) up to the first other character. Wraps modulo 2^64; a text with
/// no digits gives 0.
std::int64_t ParseInt64(std::string_view text, int base);

/// Reads a double: optional white space and sign, digits, `separator` and more digits, an
/// optional exponent; or "inf"/"infinity"/"nan" in any case. Stops at the first other character;
/// a text with nothing readable gives 0.0. Overflow gives an infinity, underflow zero.
double ParseDouble(std::string_view text, char separator);

/// Reads the whole of text as a double: an optional '-', digits with an optional '.', an
/// optional exponent. False when anything else is in it, or when the value is out of the
/// double's range (an overflow, or digits that round to zero); value is then left as it was.
bool ParseDoubleExact(std::string_view text, double& value);

/// The shortest text that reads back as exactly v, with '.' as the separator whatever the
/// current one: "0.1", "1e+300", "-0"; "inf", "-inf" and "nan" for the others.
std::string FormatShortest(double v);

/// v in exponent form with `places` decimals in the mantissa: "2,00e+70"; rounded to nearest
/// from v's binary value. Infinities and NaN read "inf", "-inf" and "nan".
std::string FormatScientific(double v, int places, char separator);

/// Unsigned octal (base 8) or upper-case hexadecimal (base 16) digits of the 64-bit pattern of
/// v, or signed decimal (base 10); no padding, no prefix.
std::string FormatInt64(std::int64_t v, int base);

/// Signed decimal with at least `minDigits` digits, zero-padded after the sign.
std::string FormatDecimalPadded(std::int64_t v, int minDigits);

/// The binary display text of v: "0", the digits of a positive v without leading zeros, or the
/// full 64-digit two's-complement pattern of a negative v.
std::string FormatBinary(std::int64_t v);

} // namespace kalvo
