#include "state_file.h"

#include "state_file_system.h"
#include "state_format.h"

#include <ctime>
#include <filesystem>

namespace kalvo {

namespace {

constexpr std::string_view kUnknownFolder = "Unknown Windows directory (ENV \"WINDIR\" IS EMPTY)";

} // namespace

std::int64_t SystemClock() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

std::string LocateStateFile(GetEnv getEnv) {
    const auto value = [&](const char* name) -> std::string {
        const char* text = getEnv(name);
        return text != nullptr ? text : "";
    };
    const std::string windir = value("windir");
    if (!windir.empty()) return (std::filesystem::path(windir) / STATE_FILE_NAME).string();
    const std::string config = value("XDG_CONFIG_HOME");
    if (!config.empty())
        return (std::filesystem::path(config) / "kalvo" / STATE_FILE_NAME).string();
    const std::string home = value("HOME");
    if (!home.empty()) {
        return (std::filesystem::path(home) / ".config" / "kalvo" / STATE_FILE_NAME).string();
    }
    return {};
}

StateFileLocation LocateWindowsStateFile(GetEnv getEnv) {
    const auto inFolder = [&](const char* name, std::string_view rest) -> std::string {
        const char* folder = getEnv(name);
        if (folder == nullptr || *folder == '\0') return {};
        std::string path = folder;
        if (path.back() != '\\' && path.back() != '/') path += '\\';
        path += rest;
        return path;
    };
    return {inFolder("APPDATA", "KALVO\\kalvo.ini"), inFolder("windir", STATE_FILE_NAME)};
}

void LoadStateFile(CCalcEngine& engine, StateFileRecord& record) {
    const std::string& path = record.statePath;
    record.stateFileUnread = false;
    if (path.empty()) {
        engine.View().ShowControl(IDC_SAVE, false);
        engine.View().MessageBox(kUnknownFolder, BoxIcon::None);
        return;
    }
    std::string text;
    std::int64_t mtime = 0;
    switch (state_file_system::ReadFile(path, text, mtime)) {
    case state_file_system::ReadResult::Missing:
        // The older place is only read: whatever is found there, the save goes to statePath.
        if (!record.fallbackPath.empty() &&
            state_file_system::ReadFile(record.fallbackPath, text, mtime) ==
                state_file_system::ReadResult::Read) {
            LoadStateText(engine, text, mtime);
        }
        return;
    case state_file_system::ReadResult::Unreadable: // as if it did not open, but kept
        record.stateFileUnread = true;
        return;
    case state_file_system::ReadResult::Read: break;
    }
    // The refused file goes aside before the message, so that nothing, not even a close while
    // the message is up, can overwrite it.
    if (!StateStampMatches(text, mtime)) {
        const bool setAside = state_file_system::SetAside(path).ok;
        record.stateFileSetAside = setAside;
        record.stateFileRefused = !setAside;
        record.stateFileUnread = !setAside;
    }
    LoadStateText(engine, text, mtime);
}

SaveOutcome SaveStateFile(CCalcEngine& engine, StateFileRecord& record, Clock clock) {
    const std::string& path = record.statePath;
    if (path.empty()) return {}; // no folder is known, which the start has already said
    if (engine.saveChecked != 1) {
        // A refused file that is still in place goes aside now, or the close says why it
        // cannot, as a save that keeps it would.
        if (record.stateFileRefused) {
            SaveOutcome outcome = state_file_system::SetAside(path);
            if (outcome.ok) record.stateFileUnread = record.stateFileRefused = false;
            return outcome;
        }
        // A file that could not be read at start is not this program's to delete.
        if (record.stateFileUnread) return {};
        return state_file_system::RemoveFile(path);
    }
    std::string target;
    if (SaveOutcome linked = state_file_system::ResolveLinks(path, target); !linked.ok)
        return linked;
    const auto body = [&engine] {
        if (engine.state.IsTyping()) engine.CommitEntry();
        return StateText(engine, 0);
    };
    const auto stamp = [clock] { return StateStamp(static_cast<std::uint32_t>(clock())); };
    SaveOutcome outcome = state_file_system::ReplaceFile(target, record.stateFileUnread,
                                                         record.stateFileSetAside, body, stamp);
    if (outcome.ok)
        record.stateFileUnread = record.stateFileRefused = record.stateFileSetAside = false;
    return outcome;
}

} // namespace kalvo
