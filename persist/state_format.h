// The state file's text: the whole calculator in 24 lines, read and written without touching any
// file, so that every platform's file handling (state_file.h) shares one format.
//
//   line 1    "%08X  -  DON'T ALTER THIS FILE": the time stamp, written last, compared with the
//             file's modification time when read (more than 3 seconds apart: not loaded)
//   line 2    floatDigits (one hex digit), decimalSeparator, the flags word (%08X), a blank,
//             then displayText
//   line 3    modeText
//   lines 4-8 stack levels 0-4, lines 9-24 registers 0-F: B as 16 hex digits, a blank, F with
//             16 decimals and the separator
//
// Texts are stored as Latin-1 bytes. A line ends at LF (a CR before it is dropped); lines past
// the 24th are ignored and a missing line reads as empty.
#pragma once

#include "calc_engine.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kalvo {

/// True when line 1's stamp is within 3 seconds of mtime (seconds since 1970).
bool StateStampMatches(std::string_view text, std::int64_t mtime);

/// Applies the text of a state file whose modification time is mtime, as the start-up does once
/// the file is open: ticks the save box, checks the stamp (a mismatch shows the corrupted-file
/// message and loads nothing), then loads.
void LoadStateText(CCalcEngine& engine, std::string_view text, std::int64_t mtime);

/// The whole text, with the given stamp.
std::string StateText(const CCalcEngine& engine, std::uint32_t stamp);

/// The 8 characters a save writes over the start of line 1 once the rest of the file is written,
/// so that the stamp matches the file's modification time.
std::string StateStamp(std::uint32_t stamp);

} // namespace kalvo
