// The calculator's one record: the five-level stack, the sixteen registers, the flags word and
// the settings. Every key operation in calc_engine.h reads and writes it; the state file stores
// it field by field. It is plain data: no behaviour lives here beyond naming the flags bits.
#pragma once

#include <array>
#include <cstdint>

namespace kalvo {

/// One register's number, held twice: the integer modes use B, the float modes F.
struct DualValue {
    std::int64_t B = 0;
    double F = 0.0;

    friend bool operator==(const DualValue&, const DualValue&) = default;
};

// The flags word.
//
//   bits   name            values
//   0-7    mode            0-10 float with mode-1 places, 11 BIN, 12 OCT, 13 DEC, 14 HEX, 15 CHAR;
//                          anything else is invalid and renders ".?."
//   8-11   entryState      0 typing, 1 result, 3 entered (ENTER); only "zero" and "exactly 1"
//                          are ever tested
//   12     STO_PENDING     the next digit key stores X
//   13     RCL_PENDING     the next digit key recalls a register
//   14     F_PREFIX        the next key performs its shifted function
//   15     G_PREFIX        g was pressed (only a loaded state file brings it: the key is disabled)
//   16     DIGITS_PENDING  f FLO was pressed; the next digit 0-9 sets floatDigits
//   17-31  unused          every pending key zeroes them
//
// STO, RCL, f and g each replace bits 12-31 with their own bit, so at most one is pending.
inline constexpr std::uint32_t MODE_MASK = 0xFF;
inline constexpr std::uint32_t MODE_BIN = 11;
inline constexpr std::uint32_t MODE_OCT = 12;
inline constexpr std::uint32_t MODE_DEC = 13;
inline constexpr std::uint32_t MODE_HEX = 14;
inline constexpr std::uint32_t MODE_CHAR = 15;
inline constexpr std::uint32_t ENTRY_MASK = 0xF00;
inline constexpr std::uint32_t ENTRY_RESULT = 0x100;  // the low bit of entryState
inline constexpr std::uint32_t ENTRY_ENTERED = 0x300; // what ENTER sets
inline constexpr std::uint32_t STO_PENDING = 0x1000;
inline constexpr std::uint32_t RCL_PENDING = 0x2000;
inline constexpr std::uint32_t F_PREFIX = 0x4000;
inline constexpr std::uint32_t G_PREFIX = 0x8000;
inline constexpr std::uint32_t DIGITS_PENDING = 0x10000;
/// Clearing the prefixes keeps the mode and the entry state.
inline constexpr std::uint32_t KEEP_MODE_AND_ENTRY = 0xFFF;
/// Clearing the entry state keeps the mode only.
inline constexpr std::uint32_t KEEP_MODE = 0xFF;

/// The largest float mode: 9 decimal places.
inline constexpr std::uint32_t LAST_FLOAT_MODE = 10;

inline constexpr int STACK_LEVELS = 5;
inline constexpr int REGISTER_COUNT = 16;

/// The calculator state; zero-filled until the dialog's initialisation sets the defaults.
struct CalcState {
    std::array<DualValue, STACK_LEVELS> stack{}; ///< level 0 is X, level 1 is Y
    std::array<DualValue, REGISTER_COUNT> regs{};
    std::uint32_t flags = 0;
    int floatDigits = 0;
    char decimalSeparator = 0; ///< '.' or ','; 0 until set at start-up
    int saveOption = 0;        ///< -1 when "-save" was on the command line

    DualValue& X() { return stack[0]; }
    const DualValue& X() const { return stack[0]; }
    DualValue& Y() { return stack[1]; }
    const DualValue& Y() const { return stack[1]; }

    std::uint32_t Mode() const { return flags & MODE_MASK; }
    std::uint32_t EntryState() const { return (flags & ENTRY_MASK) >> 8; }
    bool IsTyping() const { return (flags & ENTRY_MASK) == 0; }
    bool IsFloatMode() const { return Mode() <= LAST_FLOAT_MODE; }
};

} // namespace kalvo
