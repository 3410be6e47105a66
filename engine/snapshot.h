// A read-only picture of the whole machine, for a front end that shows more than the display:
// every stack level and register with both parts, X in every base, the bits of X.B, and what
// the next key will do. Taking it changes nothing and calls nothing on the view, so a front end
// may take one after any key. Its texts are UTF-8, cut to the column widths below so that a
// fixed-pitch front end can line them up.
#pragma once

#include "calc_engine.h"

#include <array>
#include <cstdint>
#include <string>

namespace kalvo {

/// The widest text of each column of a level, in characters.
inline constexpr int SNAPSHOT_INTEGER_CHARS = 22; ///< octal -1 has 22 digits
inline constexpr int SNAPSHOT_DECIMAL_CHARS = 20; ///< -9223372036854775808
inline constexpr int SNAPSHOT_FLOAT_CHARS = 22;   ///< INT64_MAX with two places

/// One stack level or register, both parts.
struct LevelSnapshot {
    /// B in the snapshot's integer base; a binary text too long for its column keeps its last
    /// digits after a "…".
    std::string integer;
    std::string decimal; ///< B as a signed decimal
    /// F with the float decimals and the decimal separator in force; in exponent form when the
    /// fixed-point text would not fit its column.
    std::string floating;
    bool partsDiffer = false; ///< F is not B as a double (a NaN always differs)
};

struct CalcSnapshot {
    /// The base of the levels' integer texts: the mode's, or 16 in the float and character modes.
    int integerBase = 16;
    std::array<LevelSnapshot, STACK_LEVELS> stack;
    std::array<LevelSnapshot, REGISTER_COUNT> regs;

    // X in every base. While an entry is being typed, this is the committed X.
    std::string hex;             ///< upper-case digits of the 64-bit pattern, as HEX shows it
    std::string decimal;         ///< signed
    std::string unsignedDecimal; ///< the pattern read as an unsigned number
    std::string octal;           ///< as OCT shows it
    std::string binary;          ///< GroupedBinary: groups of four digits
    int characterCode = -1;      ///< X.B when it is 0-255 (a Latin-1 code, as CHAR shows it)
    std::string shortest;        ///< F, the shortest text that reads back as the same double
    std::string floatBits;       ///< F's IEEE-754 pattern, 16 hexadecimal digits

    std::uint64_t bits = 0;     ///< the 64-bit pattern of X.B
    bool bitsClickable = false; ///< OnToggleBit acts: BIN, OCT, DEC and HEX
    bool typing = false;        ///< an entry is being typed and is not yet in X
    std::string entry;          ///< that entry, the display's text (Latin-1), else empty
    /// The pending key in words ("STO: press a register key 0–F"), or empty.
    std::string nextKey;
};

/// Fills out from the engine, reusing the storage of its texts.
void TakeSnapshot(const CCalcEngine& engine, CalcSnapshot& out);

} // namespace kalvo
