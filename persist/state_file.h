// The state file: where it lives, reading it at the start and saving or deleting it at the close.
// Its text is state_format.h's; this module decides what to do with the file, and each
// platform's half (state_file_system.h, state_file_posix.cpp) does it.
//
// Saving writes a temporary file beside the real one and renames it over, so a crash or a full
// disk leaves either the old file or the new one; a symbolic link at the path stays and its
// target is replaced, with its permission bits.
//
// Only a regular file is read. A file that is there but not loaded is never lost: one refused
// by its stamp is renamed to "kalvo.ini.bad" at once (replacing an older one), and one that
// cannot be read is never deleted and is renamed so by the save that replaces it.
//
// What a run needs to know about its file between the start and the close (its path, and
// whether what is there was loaded) is a StateFileRecord, which the front end keeps and passes
// to both calls; the engine's CalcState holds the calculator only.
#pragma once

#include "calc_engine.h"
#include "state_format.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kalvo {

/// The file's name in its folder.
inline constexpr std::string_view STATE_FILE_NAME = "kalvo.ini";

/// Seconds since 1970-01-01 00:00 UTC.
using Clock = std::int64_t (*)();
std::int64_t SystemClock();

/// Reads an environment variable; null when unset.
using GetEnv = const char* (*)(const char*);

/// Where the state file lives: "kalvo.ini" in the folder named by windir; else
/// $XDG_CONFIG_HOME/kalvo/kalvo.ini; else ~/.config/kalvo/kalvo.ini. Empty when none of windir,
/// XDG_CONFIG_HOME and HOME is set (an empty value counts as unset).
std::string LocateStateFile(GetEnv getEnv);

/// Where the state file lives on Windows, where the Windows folder is not writable for ordinary
/// users: statePath is "%APPDATA%\KALVO\kalvo.ini" (its folder made by the first save); a state
/// kept in "%windir%\kalvo.ini" (fallbackPath) is read while nothing is at statePath, and left in
/// place. Each path is empty when its variable is unset or empty.
struct StateFileLocation {
    std::string statePath;
    std::string fallbackPath{};
};
StateFileLocation LocateWindowsStateFile(GetEnv getEnv);

/// One run's state file, from the start that reads it to the close that saves it.
struct StateFileRecord {
    std::string statePath; ///< empty when no folder for the state file is known
    /// Read instead of statePath while nothing is at statePath; never written, set aside or
    /// deleted (empty: none).
    std::string fallbackPath{};
    /// Something is at statePath that was not loaded (it could not be read, or its stamp failed
    /// and it could not be set aside): it is never deleted, and a save keeps it as
    /// "<file>.bad" first.
    bool stateFileUnread = false;
    /// The file was refused by its stamp and could not be set aside: the close tries again
    /// whatever the save box says, and reports it when it fails.
    bool stateFileRefused = false;
    /// The file was refused by its stamp and set aside: the save that replaces it gives the new
    /// file its permission bits and owner.
    bool stateFileSetAside = false;
};

/// Reads the state file at record.statePath into the engine: ticks the save box when the file
/// opens; sets a file whose stamp is more than 3 seconds from its modification time aside and
/// shows the corrupted-file message; an empty path hides the save box and shows the
/// unknown-folder message. Anything but a regular file counts as unreadable, never blocking.
/// While nothing is at statePath, a file at record.fallbackPath is read instead (a refused one
/// shows the message and stays where it is).
void LoadStateFile(CCalcEngine& engine, StateFileRecord& record);

/// What became of a save or a deletion at the close.
struct SaveOutcome {
    bool ok = true;
    std::string path;   ///< the file that could not be written or removed
    std::string reason; ///< the system's text for the failure (strerror), or "Not a regular file"
};

/// Writes the state file while the save box is ticked (committing an entry being typed), or
/// deletes it (a regular file only) while the box is clear. A failure leaves the old file as it
/// was and is returned. Removes stale temporary files left by saves that were killed. Never
/// deleted: a file that could not be read (also a link loop), and one refused by its stamp,
/// which goes aside as "<file>.bad" whatever the box says (a failure to do so is returned).
SaveOutcome SaveStateFile(CCalcEngine& engine, StateFileRecord& record, Clock clock = SystemClock);

} // namespace kalvo
