#include "calc_session.h"

namespace kalvo {

void InitCalculator(CCalcEngine& engine) {
    engine.Push(); // the dialog's own first exchange: every text empty, the box clear
    engine.InitDefaults();
    if (engine.state.saveOption < 0) {
        engine.saveChecked = 1;
        engine.View().EnableControl(IDC_SAVE, false); // locked: it can't be unticked
        engine.Push();
    }
    engine.Push();
    if (engine.state.decimalSeparator == 0) engine.SelectSeparatorLocale("French");
}

void CloseCalculator(CCalcEngine& engine) {
    engine.Pull(); // its result is not checked: a long display still closes
}

} // namespace kalvo
