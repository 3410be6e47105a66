#include "calc_session.h"

#include "ascii.h"

#include <array>

namespace kalvo {

int ScanSaveOption(std::string_view arguments) {
    // The copy holds 299 characters and the list 30 tokens; anything beyond is not looked at.
    constexpr std::size_t kCopyLimit = 299;
    constexpr int kTokenLimit = 30;
    const std::string_view copy = arguments.substr(0, kCopyLimit);
    const auto isSeparator = [](char c) { return c == ' ' || c == '\t' || c == '\n'; };
    const auto isSave = [](std::string_view token) { return EqualsNoCase(token, "-save"); };
    int saveOption = 0;
    int tokens = 0;
    std::size_t pos = 0;
    while (tokens < kTokenLimit) {
        while (pos < copy.size() && isSeparator(copy[pos]))
            ++pos;
        if (pos >= copy.size()) break;
        const std::size_t start = pos;
        while (pos < copy.size() && !isSeparator(copy[pos]))
            ++pos;
        ++tokens;
        if (isSave(copy.substr(start, pos - start))) saveOption = -1;
    }
    return saveOption;
}

void InitCalculator(CCalcEngine& engine, const SessionOptions& options,
                    StateFileRecord& stateFile) {
    engine.state.saveOption = options.saveOption;
    engine.Push(); // the dialog's own first exchange: every text empty, the box clear
    engine.InitDefaults();
    if (engine.state.saveOption < 0) {
        engine.saveChecked = 1;
        engine.View().EnableControl(IDC_SAVE, false); // locked: it can't be unticked
        engine.Push();
    }
    if (options.useStateFile) {
        stateFile.statePath = options.statePath;
        stateFile.fallbackPath = options.fallbackPath;
        LoadStateFile(engine, stateFile);
    }
    engine.Push();
    if (engine.state.decimalSeparator == 0) engine.SelectSeparatorLocale("French");
}

void InitCalculator(CCalcEngine& engine) {
    StateFileRecord unused;
    InitCalculator(engine, SessionOptions{}, unused);
}

SaveOutcome CloseCalculator(CCalcEngine& engine, const SessionOptions& options,
                            StateFileRecord& stateFile) {
    engine.Pull(); // its result is not checked: a long display still closes
    if (!options.useStateFile) return {};
    return SaveStateFile(engine, stateFile, options.clock);
}

SaveOutcome CloseCalculator(CCalcEngine& engine) {
    StateFileRecord unused;
    return CloseCalculator(engine, SessionOptions{}, unused);
}

} // namespace kalvo
