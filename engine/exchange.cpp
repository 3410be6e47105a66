// The exchange between the view fields and the controls, and the start-up settings.
#include "calc_engine.h"

#include "convert.h"

namespace kalvo {

namespace {

// The validation message in Latin-1 (0xE8 is the e with a grave accent).
std::string LimitMessage(int limit) {
    return "Tapez " + std::to_string(limit) + " caract\xE8res au maximum.";
}

} // namespace

bool CCalcEngine::Pull() {
    struct Binding {
        std::string* field;
        int id;
        int limit; // 0: no limit
    };
    const Binding bindings[] = {
        {&displayText, IDC_DISPLAY, DISPLAY_LIMIT},
        {&modeText, IDC_MODE, MODE_TEXT_LIMIT},
        {&statusText, IDC_STATUS, STATUS_TEXT_LIMIT},
        {&prefixText, IDC_PREFIX, 0},
    };
    for (const Binding& binding : bindings) {
        *binding.field = view_.ControlText(binding.id);
        // The long text is taken all the same; only the fields after it are skipped.
        if (binding.limit > 0 && static_cast<int>(binding.field->size()) > binding.limit) {
            view_.MessageBox(LimitMessage(binding.limit), BoxIcon::Warning);
            view_.FocusControl(binding.id);
            return false;
        }
    }
    saveChecked = view_.CheckState(IDC_SAVE);
    return true;
}

void CCalcEngine::Push() {
    view_.SetControlText(IDC_DISPLAY, displayText);
    view_.LimitText(IDC_DISPLAY, DISPLAY_LIMIT);
    view_.SetControlText(IDC_MODE, modeText);
    view_.SetControlText(IDC_STATUS, statusText);
    view_.SetControlText(IDC_PREFIX, prefixText);
    // A check state outside 0-2 shows the box clear and is taken back as 0.
    if (saveChecked < 0 || saveChecked > 2) saveChecked = 0;
    view_.SetCheckState(IDC_SAVE, saveChecked);
}

void CCalcEngine::InitDefaults() {
    state.floatDigits = 2;
    state.flags = 3;
    modeText = "FLOT";
}

void CCalcEngine::SelectSeparatorLocale(std::string_view localeName) {
    // The two conventions are built in, so neither depends on which system locales exist.
    if (localeName == "French")
        localeSeparator_ = ',';
    else if (localeName == "English")
        localeSeparator_ = '.';
    // The separator is read back from the convention in force: 0.1 with one decimal.
    state.decimalSeparator = FormatFixed(0.1, 1, localeSeparator_)[1];
}

void CCalcEngine::ClearPrefix() {
    prefixText.clear();
    Push();
    state.flags &= KEEP_MODE_AND_ENTRY;
}

} // namespace kalvo
