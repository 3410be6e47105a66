// The engine's texts are Latin-1 bytes, one character per byte; the front ends that speak UTF-8
// (kalvo-keys, the tests, the Windows shell's conversions) convert through these, one strict
// UTF-8 reading for all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kalvo {

/// The length of the well-formed UTF-8 sequence that starts at text[i], with its code point in
/// code; 0 when the byte there starts none. Well-formed as RFC 3629 has it: no overlong form, no
/// surrogate, nothing above U+10FFFF, no lead byte C0, C1 or F5-FF, and no sequence cut short.
int DecodeUtf8(std::string_view text, std::size_t i, std::uint32_t& code);
/// Latin-1 bytes to UTF-8.
std::string Latin1ToUtf8(std::string_view text);
/// UTF-8 to Latin-1; a character outside Latin-1, or a malformed byte, becomes '?'. Malformed
/// are bytes that start no well-formed sequence: overlong forms, surrogates, code points above
/// U+10FFFF, lead bytes C0, C1 and F5-FF, stray continuation bytes and sequences cut short.
std::string Utf8ToLatin1(std::string_view text);
/// Any bytes as valid UTF-8: well-formed sequences kept, each malformed byte as '?'.
std::string ValidUtf8(std::string_view bytes);

} // namespace kalvo
