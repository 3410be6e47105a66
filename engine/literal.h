// The reader of pasted numbers: one number literal as source code writes it (C, C++, Python,
// Rust) or as a person writes a decimal fraction. A pure function of the text; the current mode
// and separator play no part, so a text pastes the same in every mode.
#pragma once

#include "calc_state.h"

#include <optional>
#include <string_view>

namespace kalvo {

/// Reads the whole text as one number. Accepted, with white space around it:
/// - an optional sign, then an integer: "0x"/"0X" and hexadecimal digits (either case), "0b"/"0B"
///   and binary digits, "0o"/"0O" and octal digits, or decimal digits (a leading 0 stays
///   decimal); '_', '\'' and ' ' between two digits are ignored, and so is a C suffix: u, l or
///   ll with an optional u before or after, each letter in either case, ll never mixed ("lL").
///   It must fit in 64 bits: up to 2^64 - 1 without a minus sign (read as the two's-complement
///   pattern), down to -2^63 with one. F is B as a double;
/// - an optional sign, then a decimal number with '.' or ',' before its decimals and an
///   optional exponent, without separators: F is the nearest double, B the integer that a
///   float-mode commit gives (halves away from zero, modulo 2^64);
/// - "inf", "infinity" or "nan" in any case, with an optional sign: B is 0.
/// Anything else (empty, two numbers, a stray character, out of range) gives nullopt.
std::optional<DualValue> ReadLiteral(std::string_view text);

} // namespace kalvo
