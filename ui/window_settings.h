// The window's own settings: choices of the window that the calculator's state does not hold
// (keyboard keys, the panel, the flash on refusal, the tape, keeping above other windows). They are
// kept in kalvo-window.conf, an INI file beside the state file, so kalvo.ini keeps its format.
// Without a state file folder (tests, an unknown home) they live in memory for the session only.
#pragma once

#include "window_setting_keys.h" // the file name and the keys

#include <QString>

#include <map>
#include <memory>
#include <string>

class QSettings;

namespace kalvo {

/// What the command line switches on for one run, without remembering it.
struct WindowOptions {
    bool keyboard = false; ///< --keyboard
    bool panel = false;    ///< --panel
};

class CWindowSettings {
public:
    /// Settings kept beside statePath; an empty path keeps them in memory only.
    explicit CWindowSettings(const std::string& statePath);
    ~CWindowSettings();
    CWindowSettings(const CWindowSettings&) = delete;
    CWindowSettings& operator=(const CWindowSettings&) = delete;

    /// The setting's value: this run's override, else the stored value, else the fallback.
    bool Value(const char* key, bool fallback) const;
    /// Stores the value (written at once) and drops this run's override of it.
    void SetValue(const char* key, bool value);
    /// Gives the setting a value for this run only (a command-line option).
    void Override(const char* key, bool value);

    /// The file the settings are kept in; empty when they live in memory.
    QString FilePath() const;

private:
    std::unique_ptr<QSettings> file_;
    std::map<std::string, bool> memory_;    ///< without a file
    std::map<std::string, bool> overrides_; ///< this run's command-line options
};

} // namespace kalvo
