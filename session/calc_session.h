// The calculator's start and close as the dialog performs them, without any toolkit: what the
// dialog's initialisation and its cancel handling do to the engine, and the "-save" option
// scan. The Qt window and the headless key runner both call these, so both start and close
// alike.
#pragma once

#include "calc_engine.h"
#include "state_file.h"

#include <string>
#include <string_view>

namespace kalvo {

struct SessionOptions {
    int saveOption = 0;         ///< -1 when "-save" was given
    bool useStateFile = false;  ///< false: no file is read, written or deleted, and no message
    std::string statePath;      ///< the state file; empty when no folder is known
    std::string fallbackPath{}; ///< read while nothing is at statePath (StateFileRecord)
    Clock clock = SystemClock;  ///< stamps the file when it is saved
};

/// The "-save" scan of the program's argument text: the first 299 characters are split at
/// blanks, tabs and newlines into at most 30 tokens; a token equal to "-save" in any letter case
/// gives -1, otherwise 0. Quotes have no meaning and other tokens are ignored.
int ScanSaveOption(std::string_view arguments);

/// The dialog's initialisation: the first (empty) push, the defaults, "-save" ticking and
/// locking the save box, the state file (read into stateFile, which the close then takes), the
/// push, and the comma as the default separator.
void InitCalculator(CCalcEngine& engine, const SessionOptions& options, StateFileRecord& stateFile);
/// The initialisation of a run without a state file.
void InitCalculator(CCalcEngine& engine);

/// The cancel handling (Escape, the close box): the pull, then the state file written while the
/// save box is ticked or deleted while it is clear. Returns how the save or deletion went.
SaveOutcome CloseCalculator(CCalcEngine& engine, const SessionOptions& options,
                            StateFileRecord& stateFile);
/// The close of a run without a state file: the pull only.
SaveOutcome CloseCalculator(CCalcEngine& engine);

} // namespace kalvo
