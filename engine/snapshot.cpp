/*
 * Builds a CalcSnapshot from the engine's state without touching the view. The mode picks one
 * integer base, which FillLevel applies to every stack level and register alongside their signed
 * and float texts. X is then formatted in each fixed base, its bits are copied, and the typing
 * entry and pending-key words are read from the display and the flags.
 */
#include "snapshot.h"

#include "convert.h"
#include "value_forms.h"

#include <bit>

namespace kalvo {

namespace {

constexpr std::string_view kEllipsis = "\u2026";

int IntegerBase(std::uint32_t mode) {
    switch (mode) {
    case MODE_BIN: return 2;
    case MODE_OCT: return 8;
    case MODE_DEC: return 10;
    // The float and character modes fall here, so their levels show hexadecimal.
    default: return 16;
    }
}

void FillLevel(const DualValue& value, int base, int places, char separator, LevelSnapshot& out) {
    if (base == 2) {
        out.integer = FormatBinary(value.B);
        const auto column = static_cast<std::size_t>(SNAPSHOT_INTEGER_CHARS);
        if (out.integer.size() > column) {
            // The low bits are the ones that tell levels apart; the full pattern is in the bits.
            out.integer.erase(0, out.integer.size() - (column - 1));
            out.integer.insert(0, kEllipsis);
        }
    } else {
        out.integer = FormatInt64(value.B, base);
    }
    out.decimal = FormatInt64(value.B, 10);
    out.floating = FormatFixed(value.F, places, separator);
    if (out.floating.size() > static_cast<std::size_t>(SNAPSHOT_FLOAT_CHARS)) {
        // Nine places and a three-digit exponent still fit the column.
        out.floating = FormatScientific(value.F, places, separator);
    }
    // Compared as doubles: a B beyond 2^53 agrees with the double it rounds to.
    out.partsDiffer = !(value.F == static_cast<double>(value.B));
}

std::string_view NextKeyWords(std::uint32_t flags) {
    // Checked in this order, so with several flags set only the first pending key is described.
    if (flags & DIGITS_PENDING) return "f FLO: press a digit key 0\u20139 for the float decimals";
    if (flags & STO_PENDING) return "STO: press a register key 0\u2013F";
    if (flags & RCL_PENDING) return "RCL: press a register key 0\u2013F";
    if (flags & F_PREFIX) return "f: the next key performs its function after f";
    if (flags & G_PREFIX) return "g: the next key only clears the prefix";
    return {};
}

} // namespace

void TakeSnapshot(const CCalcEngine& engine, CalcSnapshot& out) {
    const CalcState& state = engine.state;
    const std::uint32_t mode = state.Mode();
    const char separator = engine.LocaleSeparator();
    out.integerBase = IntegerBase(mode);
    for (std::size_t i = 0; i < state.stack.size(); ++i) {
        FillLevel(state.stack[i], out.integerBase, state.floatDigits, separator, out.stack[i]);
    }
    for (std::size_t i = 0; i < state.regs.size(); ++i) {
        FillLevel(state.regs[i], out.integerBase, state.floatDigits, separator, out.regs[i]);
    }

    const DualValue& x = state.X();
    out.hex = FormatInt64(x.B, 16);
    out.decimal = FormatInt64(x.B, 10);
    out.unsignedDecimal = *FormatValue(ValueForm::UDec, x.B, x.F);
    out.octal = FormatInt64(x.B, 8);
    out.binary = GroupedBinary(x.B);
    // -1 marks a code outside 0–255, which the panel's character row shows as none.
    out.characterCode = x.B >= 0 && x.B <= 255 ? static_cast<int>(x.B) : -1;
    out.shortest = FormatShortest(x.F);
    out.floatBits = DoubleBitsHex(x.F);

    out.bits = static_cast<std::uint64_t>(x.B);
    out.bitsClickable = mode >= MODE_BIN && mode <= MODE_HEX;
    out.typing = state.IsTyping();
    if (out.typing)
        out.entry = engine.displayText;
    else
        out.entry.clear();
    out.nextKey = NextKeyWords(state.flags);
}

} // namespace kalvo
