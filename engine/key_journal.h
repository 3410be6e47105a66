// What a front end keeps of the keys it performs: the undo history (undo_history.h) and the tape
// (tape_log.h), kept in step. Each key, paste, typed character and bit flip goes through Perform
// with its name; Undo and Redo take steps back and forth and mark the tape.
#pragma once

#include "tape_log.h"
#include "undo_history.h"

#include <string_view>

namespace kalvo {

class CKeyJournal {
public:
    explicit CKeyJournal(std::size_t steps = UNDO_STEPS, std::size_t lines = TAPE_LINES)
        : history_(steps), tape_(lines) {}

    /// Runs `action` as the key `key`: an undo step when it changes the machine, and a tape
    /// line in any case. True when it made a step.
    template <class Action>
    bool Perform(CCalcEngine& engine, std::string_view key, Action&& action) {
        const bool step = history_.Perform(engine, action);
        tape_.Add(key, engine.Machine(), step);
        return step;
    }
    /// Undo, marking the tape; the plain beep when there is nothing to undo.
    bool Undo(CCalcEngine& engine) {
        if (!history_.Undo(engine)) return false;
        tape_.MarkUndone();
        return true;
    }
    /// Redo, unmarking the tape; the plain beep when there is nothing to redo.
    bool Redo(CCalcEngine& engine) {
        if (!history_.Redo(engine)) return false;
        tape_.MarkRedone();
        return true;
    }

    const CUndoHistory& History() const { return history_; }
    const CTapeLog& Tape() const { return tape_; }

private:
    CUndoHistory history_;
    CTapeLog tape_;
};

} // namespace kalvo
