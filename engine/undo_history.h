// The undo and redo of keys: whole machines (CalcMachine) as they were before each key, paste,
// typed character and bit flip, in a ring of a fixed number of steps, and the machines an undo
// went back from, for redo. It knows no front end: a front end runs each operation between
// Begin and Commit (or through Perform), and calls Undo and Redo for its own commands.
//
// The save box and the "-save" lock are not steps and an undo never restores them: they decide
// what happens to the state file, which undo and redo never write or change. Nothing here is
// kept across runs.
#pragma once

#include "calc_engine.h"

#include <cstddef>
#include <vector>

namespace kalvo {

/// The steps an undo history keeps unless told otherwise.
inline constexpr std::size_t UNDO_STEPS = 100;

/// Whether two machines are the same calculator: every field but the save box and the save
/// option, the doubles compared bit for bit (so a NaN equals itself).
bool SameMachine(const CalcMachine& a, const CalcMachine& b);

class CUndoHistory {
public:
    /// A history of at most `steps` undo steps (at least one); the oldest goes first.
    explicit CUndoHistory(std::size_t steps = UNDO_STEPS);

    /// Keeps the machine as it is before an operation.
    void Begin(const CCalcEngine& engine);
    /// After the operation: when it changed the machine, the one Begin kept becomes an undo step
    /// and every redo step is dropped. True when a step was kept.
    bool Commit(const CCalcEngine& engine);
    /// Begin, the action, Commit.
    template <class Action> bool Perform(CCalcEngine& engine, Action&& action) {
        Begin(engine);
        action(engine);
        return Commit(engine);
    }

    /// Goes back one step: the machine and the display as they were before the last operation,
    /// the save box left as it is. With nothing to undo, the plain beep. True when it went back.
    bool Undo(CCalcEngine& engine);
    /// Goes forward again over the last undo; with nothing to redo, the plain beep.
    bool Redo(CCalcEngine& engine);

    std::size_t UndoSteps() const { return undoCount_; }
    std::size_t RedoSteps() const { return redo_.size(); }
    std::size_t Capacity() const { return capacity_; }
    /// Drops every step.
    void Clear();

private:
    /// Makes `machine` the engine's, keeping the engine's save box and save option, and shows it.
    static void Restore(CCalcEngine& engine, CalcMachine& machine);
    /// Adds an undo step (swapped in from `machine`), dropping the oldest when full.
    void PushUndo(CalcMachine& machine);

    std::size_t capacity_;
    /// The undo steps, a ring: the oldest at oldest_, undoCount_ of them.
    std::vector<CalcMachine> ring_;
    std::size_t oldest_ = 0;
    std::size_t undoCount_ = 0;
    /// The redo steps, the next one last. Never more than capacity_: each came from an undo.
    std::vector<CalcMachine> redo_;
    /// What Begin kept; swapped into the ring so that a step costs no allocation once warm.
    CalcMachine before_;
};

} // namespace kalvo
