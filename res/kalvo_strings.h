// The program's own texts that the window shows outside the engine.
#pragma once

#include <string_view>

namespace kalvo {

/// String 101: the About item of the window's menu.
inline constexpr std::string_view IDS_ABOUTBOX = "&About KALVO...";

/// The version of the program, as its version resource has it.
inline constexpr std::string_view KALVO_VERSION = "1.0.0.1";

/// The About box's first line: the maker's notice.
inline constexpr std::string_view KALVO_NOTICE = "\u00A9 the KALVO authors";

/// The version and date the About box shows: major 1, minor 0x22, printed in hexadecimal.
inline constexpr int ABOUT_VERSION_MAJOR = 1;
inline constexpr int ABOUT_VERSION_MINOR = 0x22;
inline constexpr std::string_view ABOUT_BUILD_DATE = "06/01/2003";

} // namespace kalvo
