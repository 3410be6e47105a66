/*
 * Reads and writes the window's on/off settings. Each lookup tries this run's override first, then
 * either the INI file beside the state file or, with no state path, an in-memory map. The
 * constructor picks the file or the map once, and storing a value drops its override so the stored
 * value shows again.
 */
#include "window_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace kalvo {

namespace {

// QSettings reads the slash as a group path, so every key falls under the one
// WINDOW_SETTINGS_GROUP section of the file.
QString Key(const char* key) {
    return QLatin1String(WINDOW_SETTINGS_GROUP) + QLatin1Char('/') + QLatin1String(key);
}

} // namespace

CWindowSettings::CWindowSettings(const std::string& statePath) {
    if (statePath.empty()) return;
    const QFileInfo state(QString::fromStdString(statePath));
    const QString path = state.dir().filePath(QLatin1String(WINDOW_SETTINGS_FILE_NAME));
    file_ = std::make_unique<QSettings>(path, QSettings::IniFormat);
}

CWindowSettings::~CWindowSettings() = default;

bool CWindowSettings::Value(const char* key, bool fallback) const {
    if (const auto found = overrides_.find(key); found != overrides_.end()) return found->second;
    if (file_) return file_->value(Key(key), fallback).toBool();
    const auto found = memory_.find(key);
    return found != memory_.end() ? found->second : fallback;
}

void CWindowSettings::SetValue(const char* key, bool value) {
    overrides_.erase(key);
    if (file_) {
        file_->setValue(Key(key), value);
        file_->sync(); // the folder is created here if it is missing
    } else {
        memory_[key] = value;
    }
}

void CWindowSettings::Override(const char* key, bool value) {
    overrides_[key] = value;
}

QString CWindowSettings::FilePath() const {
    return file_ ? file_->fileName() : QString();
}

} // namespace kalvo
