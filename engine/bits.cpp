// The bit functions of the digit keys after f: one-place shifts, counted shifts, set and clear
// bit. Shifts are done on std::uint64_t, and counts of 64 or more are answered before shifting,
// since a shift by 64 or more is undefined.
#include "calc_engine.h"

namespace kalvo {

namespace {

std::int64_t ShiftLeft(std::int64_t v, unsigned count) {
    return count >= 64 ? 0 : static_cast<std::int64_t>(static_cast<std::uint64_t>(v) << count);
}

// Arithmetic: the sign is copied into the vacated bits.
std::int64_t ShiftRight(std::int64_t v, unsigned count) {
    if (count >= 64) return v < 0 ? -1 : 0;
    return v >> count;
}

// The masks are 32 bits wide and widened with their sign: bit 31 reaches bits 31 to 63.
std::int64_t SetBitMask(unsigned k) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(1) << k);
}

} // namespace

void CCalcEngine::OnShiftedDigit(int d) {
    ClearPrefix();
    if (state.IsFloatMode()) {
        view_.Beep(); // nothing is committed
        return;
    }
    if (state.IsTyping()) CommitEntry();
    std::int64_t& b = state.X().B;
    switch (d) {
    case 10: // SL
    case 12: // RL: a shift as well, not a rotation
        b = ShiftLeft(b, 1);
        ShowX();
        return;
    case 11: // SR
    case 13: // RR: an arithmetic shift as well
        b = ShiftRight(b, 1);
        ShowX();
        return;
    case 14:  // RLn
    case 15:  // RRn
    case 4:   // SB
    case 5: { // CB
        // The count is the low 8 bits of X (so 256 counts as 0), the bit number the low 5.
        const auto count = static_cast<unsigned>(static_cast<std::uint64_t>(b) & 0xFF);
        const auto bit = static_cast<unsigned>(static_cast<std::uint64_t>(b) & 31);
        DropStack(1);
        state.X().F = 0.0;
        std::int64_t& value = state.X().B;
        if (d == 14)
            value = ShiftLeft(value, count);
        else if (d == 15)
            value = ShiftRight(value, count);
        else if (d == 4)
            value |= SetBitMask(bit);
        else
            value &= ~SetBitMask(bit);
        ShowX();
        return;
    }
    default:
        view_.Beep();
        state.flags &= KEEP_MODE_AND_ENTRY;
        return;
    }
}

} // namespace kalvo
