// The bit field's key: a click on one of the 64 bits of X.B.
#include "calc_engine.h"

namespace kalvo {

void CCalcEngine::OnToggleBit(int bit) {
    Pull();
    // Only the integer modes that compute with B take a click; the float and character modes
    // show the bits but leave them alone.
    const std::uint32_t mode = state.Mode();
    if (mode < MODE_BIN || mode > MODE_HEX || bit < 0 || bit > 63) {
        view_.Beep();
        return;
    }
    if (state.flags & (F_PREFIX | G_PREFIX)) ClearPrefix();
    if (state.IsTyping()) CommitEntry(); // the entry is read in its own mode first
    // A pending STO, RCL or choice of decimals is dropped, as any other key would drop it.
    state.flags = (state.flags & KEEP_MODE) | ENTRY_RESULT;
    DualValue& x = state.X();
    x.B = static_cast<std::int64_t>(static_cast<std::uint64_t>(x.B) ^
                                    (static_cast<std::uint64_t>(1) << bit));
    x.F = static_cast<double>(x.B);
    ShowX();
}

} // namespace kalvo
