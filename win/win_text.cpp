/*
 * Converts text among UTF-8, UTF-16 and Latin-1. The UTF-8 and UTF-16 pair first ask the system
 * for the needed size with no buffer, then convert into a string of exactly that size; the Latin-1
 * pair map each code unit one to one.
 */
#include "win_text.h"

#include <windows.h>

namespace kalvo {

std::wstring Utf8ToWide(std::string_view text) {
    // An empty input returns at once, since a zero length is an error for the conversion call
    // rather than an empty result.
    if (text.empty()) return {};
    const int size =
        ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                          size);
    return wide;
}

std::string WideToUtf8(std::wstring_view text) {
    if (text.empty()) return {};
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(),
                          size, nullptr, nullptr);
    return narrow;
}

std::wstring Latin1ToWide(std::string_view text) {
    std::wstring wide;
    wide.reserve(text.size());
    // Each byte is read as unsigned first, so 0xE9 becomes U+00E9 and not a negative wchar_t.
    for (const char c : text)
        wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    return wide;
}

std::string WideToLatin1(std::wstring_view text) {
    std::string narrow;
    narrow.reserve(text.size());
    // One char per UTF-16 unit, so a character outside the basic plane (a surrogate pair) becomes
    // two '?'.
    for (const wchar_t c : text)
        narrow.push_back(c <= 0xFF ? static_cast<char>(c) : '?');
    return narrow;
}

} // namespace kalvo
