// The warning of a close that could not keep the state: the state file could not be written (or,
// with the save box clear, removed). It names the file and the system's reason and offers to
// close anyway or to stay open with the state still in memory, so that the user can fix the
// folder and close again. Where nobody can be asked (a signal ends the program), one line on
// standard error says the same.
#pragma once

#include "kalvo_strings.h" // the texts, CLOSE_ANYWAY_TEXT and STAY_OPEN_TEXT
#include "state_file.h"

#include <QString>

#include <functional>

class QMessageBox;
class QWidget;

namespace kalvo {

/// The box's text; `deleting` when the close was to remove the file.
QString SaveFailureText(const SaveOutcome& outcome, bool deleting);

/// Builds the warning over `parent` and has `run` run it (the window runs its boxes modally);
/// true when the button clicked was "close anyway". Escape and the default button stay open.
bool AskCloseAnyway(QWidget* parent, const SaveOutcome& outcome, bool deleting,
                    const std::function<void(QMessageBox&)>& run);

/// The warning as one line on standard error.
void ReportSaveFailure(const SaveOutcome& outcome, bool deleting);

} // namespace kalvo
