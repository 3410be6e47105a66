// The state file: the whole calculator kept between runs in 24 text lines.
//
//   line 1    "%08X  -  DON'T ALTER THIS FILE": the time stamp, written last, compared with the
//             file's modification time when read (more than 3 seconds apart: not loaded)
//   line 2    floatDigits (one hex digit), decimalSeparator, the flags word (%08X), a blank,
//             then displayText
//   line 3    modeText
//   lines 4-8 stack levels 0-4, lines 9-24 registers 0-F: B as 16 hex digits, a blank, F with
//             16 decimals and the separator
//
// Saving writes a temporary file beside the real one and renames it over, so a crash or a full
// disk leaves either the old file or the new one; a symbolic link at the path stays and its
// target is replaced, with its permission bits. Texts are stored as Latin-1 bytes.
//
// Only a regular file is read. A file that is there but not loaded is never lost: one refused
// by its stamp is renamed to "kalvo.ini.bad" at once (replacing an older one), and one that
// cannot be read is never deleted and is renamed so by the save that replaces it.
#pragma once

#include "calc_engine.h"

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

/// Reads the state file at engine.state.statePath into the engine: ticks the save box when the
/// file opens; sets a file whose stamp is more than 3 seconds from its modification time aside
/// and shows the corrupted-file message; an empty path hides the save box and shows the
/// unknown-folder message. Anything but a regular file counts as unreadable, never blocking.
void LoadStateFile(CCalcEngine& engine);

/// Applies the text of a state file whose modification time is mtime, as LoadStateFile does
/// once the file is open: ticks the save box, checks the stamp, then loads.
void LoadStateText(CCalcEngine& engine, std::string_view text, std::int64_t mtime);

/// What became of a save or a deletion at the close.
struct SaveOutcome {
    bool ok = true;
    std::string path;   ///< the file that could not be written or removed
    std::string reason; ///< the system's text for the failure (strerror), or "Not a regular file"
};

/// Writes the state file while the save box is ticked (committing an entry being typed), or
/// deletes it (a regular file only) while the box is clear. A failure leaves the old file as it
/// was and is returned. Removes stale temporary files left by saves that were killed.
SaveOutcome SaveStateFile(CCalcEngine& engine, Clock clock = SystemClock);

/// The text SaveStateFile writes, with the given stamp.
std::string StateText(const CCalcEngine& engine, std::uint32_t stamp);

} // namespace kalvo
