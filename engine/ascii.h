// ASCII character tests and letter case, as the C library's "C" locale has them but never
// reading the process's locale: the readers of typed, pasted and stored text and the command
// lines all use these, so a German or Turkish locale changes none of them.
#pragma once

#include <cstddef>
#include <string_view>

namespace kalvo {

/// What DigitValue gives a character that is no digit in any base up to 36.
inline constexpr int NOT_A_DIGIT = 99;

/// Blank, tab, line feed, vertical tab, form feed or carriage return (C's isspace).
constexpr bool IsAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

constexpr char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

/// 0-9 for '0'-'9', 10-35 for the letters in either case, NOT_A_DIGIT otherwise.
constexpr int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    const char l = AsciiLower(c);
    if (l >= 'a' && l <= 'z') return l - 'a' + 10;
    return NOT_A_DIGIT;
}

/// Whether text starts with word, the letters of text in either case (word is lower case).
constexpr bool StartsWithNoCase(std::string_view text, std::string_view word) {
    if (text.size() < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (AsciiLower(text[i]) != word[i]) return false;
    }
    return true;
}

/// Whether text is word, the letters of text in either case (word is lower case).
constexpr bool EqualsNoCase(std::string_view text, std::string_view word) {
    return text.size() == word.size() && StartsWithNoCase(text, word);
}

} // namespace kalvo
