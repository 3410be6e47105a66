// The entry commit and the mode keys, and the editing of the entry text: the decimal point,
// backspace and the characters typed into the display.
#include "calc_engine.h"

#include "convert.h"

namespace kalvo {

std::optional<std::int64_t> ReadIntegerEntry(std::uint32_t mode, std::string_view text) {
    switch (mode) {
    case MODE_BIN: {
        // The binary digit loop reads at most 64 characters; '1' is a one bit, anything else a
        // zero bit. It wraps, so a 1 in the 64th place from the right gives a negative value.
        std::uint64_t value = 0;
        const std::size_t count = text.size() < 64 ? text.size() : 64;
        for (std::size_t i = 0; i < count; ++i)
            value = value * 2 + (text[i] == '1' ? 1 : 0);
        return static_cast<std::int64_t>(value);
    }
    case MODE_OCT: return ParseInt64(text, 8);
    case MODE_DEC: return ParseInt64(text, 10);
    case MODE_HEX: return ParseInt64(text, 16);
    case MODE_CHAR: return text.empty() ? 0 : static_cast<unsigned char>(text.front());
    default: return std::nullopt;
    }
}

std::int64_t CCalcEngine::ParseEntry(std::uint32_t mode) {
    if (const auto value = ReadIntegerEntry(mode, displayText)) return *value;
    view_.Beep(); // an invalid mode, only ever loaded from a state file
    return 0;
}

void CCalcEngine::SelectMode(int m) {
    Pull();
    std::uint32_t& flags = state.flags;

    // f HEX: character mode, but only for a value that is a character code.
    if ((flags & F_PREFIX) && m == static_cast<int>(MODE_HEX)) {
        flags &= ~F_PREFIX;
        prefixText.clear();
        Push();
        if (!(flags & ENTRY_RESULT)) CommitEntry();
        if (state.X().B < 0 || state.X().B > 255) {
            view_.Beep();
            return;
        }
        m = static_cast<int>(MODE_CHAR);
    }
    if (flags & (F_PREFIX | G_PREFIX)) ClearPrefix();

    // The text is read in the mode it was keyed in, not the one being switched to. Bit 8 alone
    // says whether an entry is pending.
    const std::uint32_t mode = flags & MODE_MASK;
    const bool typing = !(flags & ENTRY_RESULT);
    DualValue value = state.X();
    if (mode > LAST_FLOAT_MODE) {
        if (typing) value.B = ParseEntry(mode);
        // Leaving or committing in an integer mode always makes F the value of B.
        value.F = static_cast<double>(value.B);
    } else if (typing) {
        value.F = ParseDouble(displayText, localeSeparator);
        value.B = FloatToInt64(value.F);
    }
    state.X() = value;

    if (m < 0) {
        flags = (flags & KEEP_MODE) | ENTRY_RESULT;
        return;
    }
    flags = static_cast<std::uint32_t>(m) | ENTRY_RESULT;
    ShowX();
}

void CCalcEngine::OnFlo() {
    // Read before SelectMode clears it: f alone (not with g) asks for the decimals next.
    const bool chooseDigits = (state.flags & (F_PREFIX | G_PREFIX)) == F_PREFIX;
    SelectMode(state.floatDigits + 1);
    if (chooseDigits) state.flags |= DIGITS_PENDING;
}

void CCalcEngine::OnPoint() {
    Pull();
    if (!(state.flags & (F_PREFIX | G_PREFIX))) {
        state.flags &= KEEP_MODE_AND_ENTRY; // a pending STO, RCL or choice of decimals is dropped
        OnDigit(POINT_DIGIT);
        return;
    }
    if (!(state.flags & F_PREFIX)) {
        ClearPrefix();
        return;
    }
    // f ".": switch the separator; whatever the display shows keeps its digits.
    SelectSeparatorLocale(state.decimalSeparator == ',' ? "English" : "French");
    for (char& c : displayText) {
        if (c == '.' || c == ',') c = state.decimalSeparator;
    }
    ClearPrefix();
}

void CCalcEngine::OnBackspace() {
    Pull();
    if (state.flags & (F_PREFIX | G_PREFIX)) ClearPrefix();
    if (!state.IsTyping()) {
        // A new entry of "0", which replaces X when committed; X itself is untouched.
        displayText.assign(1, '0');
        Push();
        state.flags &= KEEP_MODE;
        return;
    }
    if (!displayText.empty()) displayText.pop_back();
    Push();
}

void CCalcEngine::OnDisplayUpdate() {
    if (state.Mode() != MODE_CHAR) {
        // Only character mode takes typing: put the text back and send the focus away.
        Push();
        view_.FocusPreviousTabStop();
        view_.Beep();
        return;
    }
    Pull();
    if (displayText.size() <= 1) {
        state.flags &= KEEP_MODE; // the typed character is the entry; the stack does not lift
        return;
    }
    displayText.resize(1);
    Push();
    view_.Beep();
}

} // namespace kalvo
