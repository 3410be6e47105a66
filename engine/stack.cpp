// Stack movements and the three keys that only move the stack: ENTER, Rv and x<>y.
#include "calc_engine.h"

#include <utility>

namespace kalvo {

void CCalcEngine::LiftStack() {
    state.flags |= ENTRY_RESULT;
    auto& s = state.stack;
    s[4] = s[3];
    s[3] = s[2];
    s[2] = s[1];
    s[1] = s[0];
    ShowX();
}

void CCalcEngine::DropStack(int form) {
    state.flags |= ENTRY_RESULT;
    auto& s = state.stack;
    // A binary drop keeps level 3 as the top of the working stack; a roll brings X round.
    const DualValue refill = form != 0 ? s[3] : s[0];
    s[0] = s[1];
    s[1] = s[2];
    s[2] = s[3];
    s[3] = refill;
    s[4] = refill;
    ShowX();
}

void CCalcEngine::OnOK() {
    Pull();
    if (state.flags & (F_PREFIX | G_PREFIX)) ClearPrefix();
    // Passing the whole word commits the entry and re-renders in the same mode, keeping a
    // pending STO, RCL or choice of decimals for the next digit key.
    if (state.IsTyping()) SelectMode(static_cast<int>(state.flags));
    state.flags |= ENTRY_ENTERED;
    LiftStack();
}

void CCalcEngine::OnRollDown() {
    CommitEntry();
    DropStack(0);
}

void CCalcEngine::OnExchangeXY() {
    Pull();
    if (state.flags & (F_PREFIX | G_PREFIX)) ClearPrefix();
    CommitEntry();
    std::swap(state.stack[0], state.stack[1]);
    ShowX();
}

} // namespace kalvo
