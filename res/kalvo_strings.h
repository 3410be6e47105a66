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

/// The warning of a close that could not keep the state: %1 is the state file, %2 the
/// system's reason. SAVE_FAILED_TEXT when the save box asked to save, REMOVE_FAILED_TEXT when it
/// asked to remove the file.
inline constexpr char SAVE_FAILED_TEXT[] =
    "The calculator's state could not be saved to %1: %2.\n\n"
    "Close anyway and lose it, or stay open and close again once the file can be written? "
    "The state stays in memory.";
inline constexpr char REMOVE_FAILED_TEXT[] =
    "The state file %1 could not be removed: %2.\n\n"
    "Close anyway and leave it in place, or stay open and try again?";

/// The warning's two answers, as its buttons say them.
inline constexpr char CLOSE_ANYWAY_TEXT[] = "Close anyway";
inline constexpr char STAY_OPEN_TEXT[] = "Stay open";

} // namespace kalvo
