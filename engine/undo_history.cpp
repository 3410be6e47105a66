#include "undo_history.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace kalvo {

namespace {

// The double's bits; memcpy rather than std::bit_cast, which the WebAssembly build's C++ library
// lacks.
std::uint64_t Bits(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

bool SameValue(const DualValue& a, const DualValue& b) {
    return a.B == b.B && Bits(a.F) == Bits(b.F);
}

template <std::size_t N>
bool SameValues(const std::array<DualValue, N>& a, const std::array<DualValue, N>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), SameValue);
}

} // namespace

bool SameMachine(const CalcMachine& a, const CalcMachine& b) {
    return a.state.flags == b.state.flags && SameValues(a.state.stack, b.state.stack) &&
           SameValues(a.state.regs, b.state.regs) && a.state.floatDigits == b.state.floatDigits &&
           a.state.decimalSeparator == b.state.decimalSeparator &&
           a.localeSeparator == b.localeSeparator && a.displayText == b.displayText &&
           a.modeText == b.modeText && a.statusText == b.statusText && a.prefixText == b.prefixText;
}

CUndoHistory::CUndoHistory(std::size_t steps) : capacity_(std::max<std::size_t>(steps, 1)) {}

void CUndoHistory::Begin(const CCalcEngine& engine) {
    before_ = engine.Machine(); // string assignments reuse the storage of the last step's
}

bool CUndoHistory::Commit(const CCalcEngine& engine) {
    if (SameMachine(before_, engine.Machine())) return false; // a refusal is no step
    PushUndo(before_);
    redo_.clear();
    return true;
}

void CUndoHistory::PushUndo(CalcMachine& machine) {
    if (ring_.size() < capacity_) {
        if (ring_.empty()) ring_.reserve(capacity_); // the ring never grows past it
        // Still filling: the ring is in order from index 0.
        ring_.emplace_back();
        std::swap(ring_.back(), machine);
        ++undoCount_;
        return;
    }
    std::size_t slot = 0;
    if (undoCount_ == capacity_) {
        slot = oldest_; // full: the oldest step makes room
        oldest_ = (oldest_ + 1) % capacity_;
    } else {
        slot = (oldest_ + undoCount_) % capacity_;
        ++undoCount_;
    }
    std::swap(ring_[slot], machine);
}

void CUndoHistory::Restore(CCalcEngine& engine, CalcMachine& machine) {
    // The save box and the "-save" lock stay as they are: they belong to the state file.
    const int saveChecked = engine.saveChecked;
    const int saveOption = engine.state.saveOption;
    std::swap(engine.Machine(), machine);
    engine.saveChecked = saveChecked;
    engine.state.saveOption = saveOption;
    engine.Push();
}

bool CUndoHistory::Undo(CCalcEngine& engine) {
    if (undoCount_ == 0) {
        engine.View().Beep();
        return false;
    }
    const std::size_t slot = (oldest_ + undoCount_ - 1) % capacity_;
    --undoCount_;
    // The machine undone from becomes the next redo step; the step's storage goes with it.
    redo_.emplace_back();
    std::swap(redo_.back(), ring_[slot]);
    Restore(engine, redo_.back());
    if (ring_.size() < capacity_) ring_.pop_back(); // still filling: in order from index 0
    return true;
}

bool CUndoHistory::Redo(CCalcEngine& engine) {
    if (redo_.empty()) {
        engine.View().Beep();
        return false;
    }
    CalcMachine next = std::move(redo_.back());
    redo_.pop_back();
    Restore(engine, next); // next now holds the machine redone from
    PushUndo(next);
    return true;
}

void CUndoHistory::Clear() {
    ring_.clear();
    redo_.clear();
    oldest_ = 0;
    undoCount_ = 0;
}

} // namespace kalvo
