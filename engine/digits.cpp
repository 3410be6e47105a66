// The digit keys with every prefix state, the prefix keys STO, RCL, f and g, and the € key.
#include "calc_engine.h"

namespace kalvo {

namespace {

// The longest entry text of each integer mode; an invalid mode stops at the display's limit.
std::size_t EntryLimit(std::uint32_t mode) {
    switch (mode) {
    case MODE_BIN: return 64;
    case MODE_OCT: return 32;
    case MODE_DEC: return 30;
    case MODE_HEX: return 16;
    case MODE_CHAR: return 0;
    default: return mode <= LAST_FLOAT_MODE ? 20 : DISPLAY_LIMIT;
    }
}

} // namespace

bool CCalcEngine::ModeAcceptsDigit(std::uint32_t mode, int d) const {
    if (mode <= LAST_FLOAT_MODE) return d == POINT_DIGIT || (d >= 0 && d <= 9);
    switch (mode) {
    case MODE_BIN: return d >= 0 && d <= 1;
    case MODE_OCT: return d >= 0 && d <= 7;
    case MODE_DEC: return d >= 0 && d <= 9;
    case MODE_CHAR: return false;      // characters are typed into the display instead
    default: return d >= 0 && d <= 15; // HEX, and an invalid mode
    }
}

void CCalcEngine::OnDigit(int d) {
    Pull();
    std::uint32_t& flags = state.flags;

    if (flags & DIGITS_PENDING) {
        if (d < 0 || d >= 10) {
            view_.Beep();
            flags &= KEEP_MODE_AND_ENTRY;
            return;
        }
        state.floatDigits = d;
        // FLO left a float mode, whose bits 4-7 are zero: the mask keeps the entry state.
        flags = (flags & 0xFF0) | static_cast<std::uint32_t>(d + 1);
        ShowX();
        return;
    }

    if (flags & (STO_PENDING | RCL_PENDING)) {
        const std::uint32_t pending = flags; // the commit clears the bits; this copy decides
        if (state.IsTyping()) CommitEntry();
        if (pending & STO_PENDING) {
            if (d >= 0 && d < REGISTER_COUNT) state.regs[static_cast<std::size_t>(d)] = state.X();
        } else {
            LiftStack(); // a recall always lifts, also right after ENTER
            if (d == EURO_DIGIT) {
                state.X() = {EURO_B, EURO_F};
            } else if (d >= 0 && d < REGISTER_COUNT) {
                state.X() = state.regs[static_cast<std::size_t>(d)];
            }
        }
        flags &= KEEP_MODE_AND_ENTRY;
        ShowX();
        return;
    }

    if (flags & F_PREFIX) {
        OnShiftedDigit(d);
        return;
    }
    if (flags & G_PREFIX) {
        ClearPrefix();
        view_.Beep();
        return;
    }

    // Plain entry.
    const std::uint32_t mode = state.Mode();
    // A key this mode never takes is refused before a new entry would begin, so that it
    // neither lifts the stack nor empties the entry behind the display's back.
    if (!state.IsTyping() && !ModeAcceptsDigit(mode, d)) {
        view_.Beep();
        return;
    }
    if (state.EntryState() == 1) LiftStack();
    if (!state.IsTyping()) {
        displayText.clear();
        flags &= KEEP_MODE;
    }
    // A lone zero is replaced by the next digit or the point; another 0 is appended to it. It
    // goes only once the key is taken: a refused key leaves the entry as the display shows it.
    const bool replaceZero = displayText == "0" && d != 0;
    const std::size_t length = replaceZero ? 0 : displayText.size();

    if (mode <= LAST_FLOAT_MODE && d == POINT_DIGIT && length < 20) {
        if (replaceZero) displayText.clear();
        // Either separator counts as already there, whichever one is in force.
        if (displayText.find_first_of(".,") != std::string::npos) {
            view_.Beep();
        } else {
            displayText += state.decimalSeparator;
        }
        Push();
        return;
    }
    if (length >= EntryLimit(mode) || !ModeAcceptsDigit(mode, d) || d < 0) {
        view_.Beep();
        return;
    }
    if (replaceZero) displayText.clear();
    displayText += "0123456789ABCDEF"[d];
    Push();
}

void CCalcEngine::OnStore() {
    state.flags = (state.flags & KEEP_MODE_AND_ENTRY) | STO_PENDING;
}

void CCalcEngine::OnRecall() {
    state.flags = (state.flags & KEEP_MODE_AND_ENTRY) | RCL_PENDING;
}

void CCalcEngine::OnPrefixF() {
    state.flags = (state.flags & KEEP_MODE_AND_ENTRY) | F_PREFIX;
    // assign(1, c) rather than = "f": g++ 12 at -O3 misreads the inlined copy of a short literal
    // as an overlapping memcpy (-Wrestrict, GCC bug 105329).
    prefixText.assign(1, 'f');
    Push();
}

void CCalcEngine::OnPrefixG() {
    state.flags = (state.flags & KEEP_MODE_AND_ENTRY) | G_PREFIX;
    prefixText.assign(1, 'g');
    Push();
}

void CCalcEngine::OnEuro() {
    Pull();
    if (state.flags & (F_PREFIX | G_PREFIX)) {
        ClearPrefix();
        view_.Beep();
        return;
    }
    OnRecall();
    OnDigit(EURO_DIGIT);
}

} // namespace kalvo
