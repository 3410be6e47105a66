/*
 * Converts between the engine's Latin-1 bytes and UTF-8 around one strict decoder. DecodeUtf8
 * reads a single sequence, and both Utf8ToLatin1 and ValidUtf8 walk their input with it. Each byte
 * that starts no well-formed sequence becomes '?', and the walk steps one byte past it, so
 * decoding picks up again at the next byte. Latin1ToUtf8 needs no decoder, since every Latin-1
 * byte is its own code point.
 */
#include "text_codec.h"

namespace kalvo {

int DecodeUtf8(std::string_view text, std::size_t i, std::uint32_t& code) {
    const auto byteAt = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byteAt(i);
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    // The second byte's range is where the overlong forms, the surrogates and the code points
    // above U+10FFFF are ruled out; later bytes are any continuation byte.
    int length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;  // below U+0800: overlong
        if (lead == 0xED) high = 0x9F; // U+D800-U+DFFF: surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;  // below U+10000: overlong
        if (lead == 0xF4) high = 0x8F; // above U+10FFFF
    } else {
        return 0;
    }
    // Checked before any continuation byte is read, so a sequence cut off by the end returns 0
    // instead of reading past text.
    if (text.size() - i < static_cast<std::size_t>(length)) return 0;
    // The lead byte's payload keeps its low 7 - length bits, 0x1F for a 2-byte lead, so C3 A9
    // gives 0x03 << 6 | 0x29 = 0xE9.
    std::uint32_t value = lead & (0x7FU >> length);
    for (int k = 1; k < length; ++k) {
        const unsigned char next = byteAt(i + static_cast<std::size_t>(k));
        const bool fits = k == 1 ? next >= low && next <= high : (next & 0xC0) == 0x80;
        if (!fits) return 0;
        value = (value << 6) | (next & 0x3FU);
    }
    code = value;
    return length;
}

std::string Latin1ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
        } else {
            // Bytes 80-FF become a C2 or C3 lead and one continuation byte: 0xE9 gives C3 A9.
            out += static_cast<char>(0xC0 | (byte >> 6));
            out += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return out;
}

std::string Utf8ToLatin1(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t code = 0;
        const int length = DecodeUtf8(text, i, code);
        if (length == 0) {
            out += '?';
            ++i;
            continue;
        }
        out += code <= 0xFF ? static_cast<char>(code) : '?';
        i += static_cast<std::size_t>(length);
    }
    return out;
}

std::string ValidUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        std::uint32_t code = 0;
        const int length = DecodeUtf8(bytes, i, code);
        if (length == 0) {
            out += '?';
            ++i;
            continue;
        }
        out.append(bytes.substr(i, static_cast<std::size_t>(length)));
        i += static_cast<std::size_t>(length);
    }
    return out;
}

} // namespace kalvo
