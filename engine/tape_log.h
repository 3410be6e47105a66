// The tape: the keys of this session, each with X as the display showed it after the key, newest
// last, in a ring of a fixed number of lines (the oldest goes first). A key that made an undo
// step can later be marked undone, and unmarked by a redo; a front end shows the lines, the
// marks included, as text. It knows no toolkit; CKeyJournal (key_journal.h) keeps it in step
// with the undo history.
#pragma once

#include "calc_engine.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace kalvo {

/// The lines a tape keeps unless told otherwise.
inline constexpr std::size_t TAPE_LINES = 1000;

struct TapeLine {
    std::string key;     ///< the key's label or token, UTF-8 ("÷", "paste", "bit:5")
    std::string display; ///< the display's text after the key, UTF-8
    std::string mode;    ///< the mode indicator after the key
    bool step = false;   ///< the key changed the machine: an undo can take it back
    bool undone = false; ///< taken back by an undo (and not redone)
};

class CTapeLog {
public:
    /// A tape of at most `lines` lines (at least one).
    explicit CTapeLog(std::size_t lines = TAPE_LINES);

    /// Adds a line for `key` with the display and mode of `after`. A step makes the undone
    /// lines before it final: a redo can no longer reach them.
    void Add(std::string_view key, const CalcMachine& after, bool step);
    /// Marks the newest step line that is not undone as undone (an undo went back over it).
    void MarkUndone();
    /// Unmarks the line the last MarkUndone marked (a redo went forward over it).
    void MarkRedone();

    std::size_t Size() const { return size_; }
    std::size_t Capacity() const { return ring_.size(); }
    /// Line i, 0 the oldest kept.
    const TapeLine& Line(std::size_t i) const { return ring_[(first_ + i) % ring_.size()]; }
    /// How many lines were ever added: the newest line is number Added() - 1.
    std::uint64_t Added() const { return added_; }
    /// Grows by one with every change of a mark, so that a view knows to draw the lines again.
    std::uint64_t MarkChanges() const { return markChanges_; }

private:
    TapeLine* LineBySerial(std::uint64_t serial);

    std::vector<TapeLine> ring_;
    std::size_t first_ = 0;
    std::size_t size_ = 0;
    std::uint64_t added_ = 0;
    std::uint64_t markChanges_ = 0;
    /// The serial numbers of the step lines an undo can mark, the newest last, and of the lines
    /// marked undone that a redo can unmark, the last marked last.
    std::deque<std::uint64_t> undoable_;
    std::vector<std::uint64_t> redoable_;
};

/// One line of the tape as the pane shows it and a copy of it gives: the key, the display and
/// the mode apart by tabs (the pane sets its columns by tab stops); an undone line ends in a
/// fourth field, "(undone)".
std::string TapeLineText(const TapeLine& line);

} // namespace kalvo
