/*
 * Keeps the tape in a fixed ring of reused TapeLine slots. Add writes the newest line and, for a
 * step, records its serial as undoable and drops every redo mark; MarkUndone and MarkRedone move
 * the newest serial between the two mark lists. A serial is the count of lines added before that
 * line, and LineBySerial maps it to a slot through first_ and size_.
 */
#include "tape_log.h"

#include "text_codec.h"

#include <algorithm>

namespace kalvo {

CTapeLog::CTapeLog(std::size_t lines) : ring_(std::max<std::size_t>(lines, 1)) {}

TapeLine* CTapeLog::LineBySerial(std::uint64_t serial) {
    // The kept lines hold serials oldest to added_ - 1: with 5 lines added to a ring of 3, oldest
    // is 2, and serial 3 sits one slot past first_.
    const std::uint64_t oldest = added_ - size_;
    if (serial < oldest || serial >= added_) return nullptr; // gone from the tape
    return &ring_[(first_ + static_cast<std::size_t>(serial - oldest)) % ring_.size()];
}

void CTapeLog::Add(std::string_view key, const CalcMachine& after, bool step) {
    std::size_t slot = 0;
    if (size_ < ring_.size()) {
        slot = (first_ + size_) % ring_.size();
        ++size_;
    } else {
        // The storage is reused, so every field is assigned below, undone included.
        slot = first_; // full: the oldest line makes room, its storage reused
        first_ = (first_ + 1) % ring_.size();
    }
    TapeLine& line = ring_[slot];
    line.key.assign(key);
    line.display = Latin1ToUtf8(after.displayText);
    line.mode = Latin1ToUtf8(after.modeText);
    line.step = step;
    line.undone = false;
    if (step) {
        undoable_.push_back(added_);
        // More marks than lines could only name lines that are gone.
        if (undoable_.size() > ring_.size()) undoable_.pop_front();
        redoable_.clear();
    }
    ++added_;
}

void CTapeLog::MarkUndone() {
    if (undoable_.empty()) return;
    const std::uint64_t serial = undoable_.back();
    undoable_.pop_back();
    redoable_.push_back(serial);
    // The mark moves even when the line has left the ring; only the flag needs a kept line.
    if (TapeLine* line = LineBySerial(serial)) line->undone = true;
    ++markChanges_;
}

void CTapeLog::MarkRedone() {
    if (redoable_.empty()) return;
    const std::uint64_t serial = redoable_.back();
    redoable_.pop_back();
    undoable_.push_back(serial);
    if (TapeLine* line = LineBySerial(serial)) line->undone = false;
    ++markChanges_;
}

std::string TapeLineText(const TapeLine& line) {
    std::string text = line.key;
    text += '\t';
    text += line.display;
    text += '\t';
    text += line.mode;
    if (line.undone) text += "\t(undone)";
    return text;
}

} // namespace kalvo
