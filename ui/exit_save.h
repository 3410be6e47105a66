// Keeps the state when the toolkit ends the process while the window runs. When its connection
// to the display server breaks, Qt 6.4 ends the process without a close event and without
// returning from the event loop:
//   X11      "The X11 connection broke ..." on the GUI thread, then exit(1);
//   Wayland  "The Wayland connection broke ..." on Qt's Wayland event thread, then _exit(1), which
//            runs no exit handlers.
// CExitSave watches Qt's messages for those texts and has the GUI thread write (or, with the save
// box clear, delete) the state file from the engine's memory, as a close would, before the
// message returns; an exit handler does the same for any other exit() on the GUI thread. Nothing
// touches the display: the engine's view fields hold what the controls showed at the last
// exchange, and the state file code uses no toolkit at all. From another thread the GUI thread is
// asked and waited for a short while only, so that a GUI thread that is stuck cannot keep the
// process alive; the save itself is atomic, so an exit in the middle leaves the old file whole.
#pragma once

#include "calc_engine.h"
#include "calc_session.h"

#include <QString>

namespace kalvo {

class CExitSave {
public:
    /// Watches for the toolkit's end while this object lives (one at a time); make it on the GUI
    /// thread.
    CExitSave(CCalcEngine& engine, SessionOptions options, StateFileRecord& stateFile);
    ~CExitSave();

    CExitSave(const CExitSave&) = delete;
    CExitSave& operator=(const CExitSave&) = delete;

    /// The state file step of the close, without the pull; once only. Runs on the GUI thread
    /// and does nothing elsewhere or when nothing is watched.
    static void SaveNow();
    /// True for a Qt message that announces the end of the process by a broken display
    /// connection.
    static bool IsConnectionLoss(const QString& message);
};

} // namespace kalvo
