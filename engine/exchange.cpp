// The exchange between the view fields and the controls, and the start-up settings.
#include "calc_engine.h"

#include "convert.h"

namespace kalvo {

namespace {

// The validation message in Latin-1 (0xE8 is the e with a grave accent).
std::string LimitMessage(int limit) {
    return "Tapez " + std::to_string(limit) + " caract\xE8res au maximum.";
}

// A pull met a text over its control's limit: the validation message, then the focus on it.
[[gnu::noinline]] bool RefuseLongText(CCalcView& view, int id, int limit) {
    view.MessageBox(LimitMessage(limit), BoxIcon::Warning);
    view.FocusControl(id);
    return false;
}

} // namespace

bool CCalcEngine::Pull() {
    // Runs before nearly every key, and most keys find the controls as the last push left them:
    // then nothing is read, and only the limits are checked, in the same order.
    const bool unchanged =
        view_.ControlsMatch({displayText, modeText, statusText, prefixText, saveChecked});
    const auto take = [&](int id, std::string& field, std::size_t limit) {
        if (!unchanged) field = view_.ControlText(id);
        return limit == 0 || field.size() <= limit;
    };
    // A long text is taken all the same; only the fields after it are skipped.
    if (!take(IDC_DISPLAY, displayText, DISPLAY_LIMIT)) {
        return RefuseLongText(view_, IDC_DISPLAY, DISPLAY_LIMIT);
    }
    if (!take(IDC_MODE, modeText, MODE_TEXT_LIMIT)) {
        return RefuseLongText(view_, IDC_MODE, MODE_TEXT_LIMIT);
    }
    if (!take(IDC_STATUS, statusText, STATUS_TEXT_LIMIT)) {
        return RefuseLongText(view_, IDC_STATUS, STATUS_TEXT_LIMIT);
    }
    take(IDC_PREFIX, prefixText, 0);
    if (!unchanged) saveChecked = view_.CheckState(IDC_SAVE);
    return true;
}

void CCalcEngine::Push() {
    // A check state outside 0-2 shows the box clear and is taken back as 0.
    if (saveChecked < 0 || saveChecked > 2) saveChecked = 0;
    view_.SetControls({displayText, modeText, statusText, prefixText, saveChecked}, DISPLAY_LIMIT);
}

void CCalcEngine::InitDefaults() {
    state.floatDigits = 2;
    state.flags = 3;
    modeText = "FLOT";
}

void CCalcEngine::SelectSeparatorLocale(std::string_view localeName) {
    // The two conventions are built in, so neither depends on which system locales exist.
    if (localeName == "French")
        localeSeparator = ',';
    else if (localeName == "English")
        localeSeparator = '.';
    // The separator is read back from the convention in force: 0.1 with one decimal.
    state.decimalSeparator = FormatFixed(0.1, 1, localeSeparator)[1];
}

void CCalcEngine::ClearPrefix() {
    prefixText.clear();
    Push();
    state.flags &= KEEP_MODE_AND_ENTRY;
}

} // namespace kalvo
