// The window's own settings file, as every window front end keeps it: kalvo-window.conf beside
// the state file, an INI file whose [window] group holds one true/false value per setting.
#pragma once

namespace kalvo {

/// The settings file's name, beside kalvo.ini.
inline constexpr char WINDOW_SETTINGS_FILE_NAME[] = "kalvo-window.conf";
/// The group that holds the settings.
inline constexpr char WINDOW_SETTINGS_GROUP[] = "window";

/// The keys of the settings; each value is written "true" or "false".
inline constexpr char SETTING_KEYBOARD[] = "keyboardKeys";
inline constexpr char SETTING_PANEL[] = "showPanel";
inline constexpr char SETTING_FLASH[] = "flashOnRefusal";
inline constexpr char SETTING_TAPE[] = "showTape";
inline constexpr char SETTING_ON_TOP[] = "keepAbove";

} // namespace kalvo
