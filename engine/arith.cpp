// The arithmetic keys, their bitwise functions after f, CHS and the step keys ++ and --.
//
// B is computed in std::uint64_t and converted back: the integer part wraps modulo 2^64, and
// signed overflow would be undefined behaviour.
#include "calc_engine.h"

#include "convert.h"

#include <cmath>
#include <limits>

namespace kalvo {

namespace {

std::uint64_t Bits(std::int64_t v) {
    return static_cast<std::uint64_t>(v);
}
std::int64_t Signed(std::uint64_t v) {
    return static_cast<std::int64_t>(v);
}

// A divisor whose float part is zero or not a number is refused.
bool IsZeroOrNaN(double v) {
    return v == 0.0 || std::isnan(v);
}

} // namespace

bool CCalcEngine::ShiftedBinaryKey(LogicOp shifted) {
    // f is tested before g: a word with both (only from a state file) takes the f path.
    if (state.flags & F_PREFIX) {
        Logic(shifted);
        return true;
    }
    if (state.flags & G_PREFIX) {
        ClearPrefix();
        view_.Beep();
        return true;
    }
    return false;
}

void CCalcEngine::Logic(LogicOp op) {
    ClearPrefix();
    if (state.IsFloatMode()) {
        view_.Beep(); // the entry, if any, stays uncommitted
        return;
    }
    if (state.IsTyping()) CommitEntry();
    if (op == LogicOp::Not) {
        state.X().B = ~state.X().B;
    } else {
        const std::int64_t second = state.X().B;
        DropStack(1);
        std::int64_t& b = state.X().B;
        b = op == LogicOp::Or ? (b | second) : op == LogicOp::And ? (b & second) : (b ^ second);
    }
    state.X().F = 0.0;
    ShowX();
}

void CCalcEngine::Arithmetic(BinaryOp op, LogicOp shifted) {
    if (ShiftedBinaryKey(shifted)) return;
    if (state.IsTyping()) CommitEntry();
    const DualValue second = state.X();
    DropStack(1);
    DualValue& x = state.X();
    switch (op) {
    case BinaryOp::Add:
        x.B = Signed(Bits(x.B) + Bits(second.B));
        x.F += second.F;
        break;
    case BinaryOp::Subtract:
        x.B = Signed(Bits(x.B) - Bits(second.B));
        x.F -= second.F;
        break;
    case BinaryOp::Multiply:
        x.B = Signed(Bits(x.B) * Bits(second.B)); // the low 64 bits of the product
        x.F *= second.F;
        break;
    }
    ShowX();
}

void CCalcEngine::OnAdd() {
    Arithmetic(BinaryOp::Add, LogicOp::Or);
}
void CCalcEngine::OnSubtract() {
    Arithmetic(BinaryOp::Subtract, LogicOp::Not);
}
void CCalcEngine::OnMultiply() {
    Arithmetic(BinaryOp::Multiply, LogicOp::And);
}

void CCalcEngine::OnDivide() {
    if (ShiftedBinaryKey(LogicOp::Xor)) return;
    if (state.IsTyping()) CommitEntry();
    const DualValue divisor = state.X();
    if (state.IsFloatMode()) {
        if (IsZeroOrNaN(divisor.F)) {
            view_.Beep();
            return;
        }
        DropStack(1);
        state.X().F /= divisor.F;
        state.X().B = FloatToInt64(state.X().F);
    } else {
        // Either part being zero refuses: after a bitwise operation F is 0.0 whatever B holds.
        if (divisor.B == 0 || IsZeroOrNaN(divisor.F)) {
            view_.Beep();
            return;
        }
        DropStack(1);
        std::int64_t& b = state.X().B;
        // -2^63 / -1 does not fit; it wraps back to -2^63 instead of trapping.
        const bool overflow = b == std::numeric_limits<std::int64_t>::min() && divisor.B == -1;
        b = overflow ? b : b / divisor.B;
        state.X().F /= divisor.F;
    }
    ShowX();
}

void CCalcEngine::OnChangeSign() {
    Pull();
    if (state.flags & (F_PREFIX | G_PREFIX)) ClearPrefix();
    if (state.IsTyping()) CommitEntry();
    state.X().B = Signed(0 - Bits(state.X().B));
    state.X().F = -state.X().F;
    ShowX();
}

void CCalcEngine::Step(int delta) {
    Pull();
    if (state.flags & (F_PREFIX | G_PREFIX)) {
        ClearPrefix();
        view_.Beep();
        return;
    }
    if (state.IsTyping()) CommitEntry();
    // Character mode stops at the ends of the code range; it tests equality only.
    if (state.Mode() == MODE_CHAR && state.X().B == (delta > 0 ? 255 : 0)) {
        view_.Beep();
        return;
    }
    state.X().B = Signed(Bits(state.X().B) + Bits(delta));
    state.X().F += static_cast<double>(delta);
    ShowX();
}

void CCalcEngine::OnIncrement() {
    Step(1);
}
void CCalcEngine::OnDecrement() {
    Step(-1);
}

} // namespace kalvo
