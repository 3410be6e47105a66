// The Windows window's own settings (keyboard keys, the flash on refusal) in kalvo-window.conf
// beside the state file (%APPDATA%\KALVO): the same file name, [window] group, keys and
// true/false values as the Linux window's file (window_setting_keys.h), through the system's
// profile calls. Without a state file they live in memory for the run.
#pragma once

#include <map>
#include <string>

namespace kalvo {

class CWinWindowSettings {
public:
    /// Settings kept beside statePath (UTF-8); an empty path keeps them in memory only.
    explicit CWinWindowSettings(const std::string& statePath);

    /// The stored value, else the fallback.
    bool Value(const char* key, bool fallback) const;
    /// Stores the value at once, creating the folder when it is missing.
    void SetValue(const char* key, bool value);

    /// The file the settings are kept in; empty when they live in memory.
    const std::wstring& FilePath() const { return path_; }

private:
    std::wstring path_;
    std::map<std::string, bool> memory_;
};

} // namespace kalvo
