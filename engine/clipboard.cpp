// Copying X in the forms source code accepts, and pasting a number into X.
#include "calc_engine.h"

#include "convert.h"
#include "literal.h"

namespace kalvo {

std::optional<std::string> CCalcEngine::CopyText(std::optional<ValueForm> form) const {
    const std::uint32_t mode = state.Mode();
    std::optional<std::string> text;
    if (form) {
        // A named form copies X itself: an entry being typed is not X yet, so it is read
        // as the commit would read it, without committing.
        DualValue value = state.X();
        if (state.IsTyping()) {
            if (const auto b = ReadIntegerEntry(mode, displayText)) {
                value = {*b, static_cast<double>(*b)};
            } else if (mode <= LAST_FLOAT_MODE) {
                value.F = ParseDouble(displayText, localeSeparator);
                value.B = FloatToInt64(value.F);
            }
        }
        text = FormatValue(*form, value.B, value.F);
    } else if (mode <= LAST_FLOAT_MODE) {
        // A float mode copies what the display shows, with '.' whatever the separator.
        if (!displayText.empty()) {
            text = displayText;
            for (char& c : *text) {
                if (c == ',') c = '.';
            }
        }
    } else if (state.IsTyping()) {
        // A number being keyed is copied as the display shows it, after the mode's prefix, even
        // where its commit would wrap it to 64 bits (22 nines in DEC).
        if (!displayText.empty() && mode == MODE_CHAR) {
            text = displayText;
        } else if (!displayText.empty() && mode <= MODE_HEX) {
            const std::string_view prefix = mode == MODE_BIN   ? "0b"
                                            : mode == MODE_OCT ? "0o"
                                            : mode == MODE_HEX ? "0x"
                                                               : "";
            text = std::string(prefix) + displayText;
            // The hexadecimal form writes lower-case digits, as every other copy does.
            for (char& c : *text) {
                if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
            }
        }
    } else if (ReadIntegerEntry(mode, displayText)) {
        const ValueForm modeForm = mode == MODE_BIN   ? ValueForm::Bin
                                   : mode == MODE_OCT ? ValueForm::Oct
                                   : mode == MODE_DEC ? ValueForm::Dec
                                   : mode == MODE_HEX ? ValueForm::Hex
                                                      : ValueForm::Char;
        text = FormatValue(modeForm, state.X().B, 0.0);
    }
    return text;
}

std::optional<std::string> CCalcEngine::CopyX(std::optional<ValueForm> form) {
    std::optional<std::string> text = CopyText(form);
    if (!text) view_.Beep();
    return text;
}

void CCalcEngine::OnPaste(std::string_view text) {
    Pull();
    const std::optional<DualValue> value = ReadLiteral(text);
    if (!value) {
        view_.Beep();
        return;
    }
    // As RCL and the € key: the entry is committed, then the stack lifts, also after ENTER.
    if (state.IsTyping()) CommitEntry();
    LiftStack();
    state.X() = *value;
    state.flags &= KEEP_MODE_AND_ENTRY;
    prefixText.clear();
    ShowX();
}

} // namespace kalvo
