// Text between the engine (Latin-1), the program's own strings (UTF-8) and Windows (UTF-16).
#pragma once

#include <string>
#include <string_view>

namespace kalvo {

std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);
std::wstring Latin1ToWide(std::string_view text);
/// Characters beyond Latin-1 become '?' (the display's filter lets none in).
std::string WideToLatin1(std::wstring_view text);

} // namespace kalvo
