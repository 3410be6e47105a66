// The bit field's key (OnToggleBit) and the snapshot a front end takes of the whole machine.
#include "engine_fixture.h"
#include "snapshot.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace kalvo::test {
namespace {

using kalvo::test::operator<<;

// kMin has only bit 63 set, so toggling bit 63 moves between it and 0.
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

using BitToggleTest = EngineTest;

// One parameterised case: the mode to set, X's B before, the bit to toggle, B after, and the text
// the display must then show; name labels the case through RowName.
struct ToggleRow {
    std::string_view name;
    std::uint32_t mode;
    std::int64_t before;
    int bit;
    std::int64_t after;
    std::string_view display;
};

class ToggleTest : public EngineTest, public ::testing::WithParamInterface<ToggleRow> {};

TEST_P(ToggleTest, FlipsOneBitAndMakesFTheNewB) {
    const ToggleRow& row = GetParam();
    SetMode(row.mode);
    // Y and levels 2–4 carry distinct B and F parts, so any lift or drop would show in the checks
    // below.
    const DualValue y{7, 7.5}, level2{8, 8.5}, level3{9, 9.5}, level4{10, 10.5};
    // X's F is 0.25, unlike its B, so the check on X proves the toggle rewrites F as the new B
    // converted to double.
    SetStack({{row.before, 0.25}, y, level2, level3, level4});
    // Clearing the log keeps only the view calls made by the toggle itself.
    view.log.clear();

    engine.OnToggleBit(row.bit);

    EXPECT_EQ(X(), (DualValue{row.after, static_cast<double>(row.after)}));
    EXPECT_EQ(Display(), row.display);
    // No lift, no drop: the other levels stay where they were.
    EXPECT_EQ(Level(1), y);
    EXPECT_EQ(Level(2), level2);
    EXPECT_EQ(Level(3), level3);
    EXPECT_EQ(Level(4), level4);
    // The mode bits stay and ENTRY_RESULT is added, so a digit typed next lifts the toggled X
    // instead of extending it.
    EXPECT_EQ(Flags(), row.mode | ENTRY_RESULT);
    EXPECT_EQ(view.log, (Log{"pull", "push"}));
}

// -1 with bit 0 cleared is -2, shown as its 64-bit pattern in hex. Binary 1 with bit 3 set is
// 0b1001 = 9. Bit 31 in octal gives 2^31 = 0o20000000000, positive, so the toggle works on all 64
// bits with no sign spread from bit 31.
constexpr ToggleRow kToggleRows[] = {
    {"SetsBit0InHex", MODE_HEX, 0, 0, 1, "1"},
    {"ClearsBit0OfMinusOne", MODE_HEX, -1, 0, -2, "FFFFFFFFFFFFFFFE"},
    {"Bit63MakesTheMostNegative", MODE_DEC, 0, 63, kMin, "-9223372036854775808"},
    {"Bit63OfTheMostNegativeGivesZero", MODE_DEC, kMin, 63, 0, "0"},
    {"Bit3InBinary", MODE_BIN, 1, 3, 9, "1001"},
    {"Bit31StaysInItsPlace", MODE_OCT, 0, 31, std::int64_t{1} << 31, "20000000000"},
};
INSTANTIATE_TEST_SUITE_P(Bits, ToggleTest, ::testing::ValuesIn(kToggleRows), RowName<ToggleRow>);

// "1 2" leaves 0x12 being typed. The toggle first commits it to X, then sets bit 8: 0x12 | 0x100 =
// 0x112 = 274. Y still holds the 1 entered before.
TEST_F(BitToggleTest, CommitsTheEntryFirstAndTheNextDigitLifts) {
    Press("HEX 1 ENTER 1 2");
    view.log.clear();
    engine.OnToggleBit(8);
    EXPECT_EQ(view.log, (Log{"pull", "pull", "push"})); // the commit pulls again
    EXPECT_EQ(X(), (DualValue{0x112, 274.0}));
    EXPECT_EQ(Level(1).B, 1);
    EXPECT_EQ(Display(), "112");

    // Because the toggled X is a result, the next digit pushes 0x112 into Y and starts a new
    // entry.
    Press("5");
    EXPECT_EQ(Level(1).B, 0x112);
    EXPECT_EQ(Display(), "5");
}

// "DEC 4 f" leaves 4 being typed with f pending. The toggle clears the prefix, commits 4 and sets
// bit 0, giving 5.
TEST_F(BitToggleTest, ClearsTheFPrefixAndAPendingStore) {
    Press("DEC 4 f");
    view.log.clear();
    engine.OnToggleBit(0);
    EXPECT_EQ(view.log, (Log{"pull", "push", "pull", "push"})); // ClearPrefix, commit, ShowX
    EXPECT_EQ(Prefix(), "");
    EXPECT_EQ(X().B, 5);
    EXPECT_EQ(Flags(), MODE_DEC | ENTRY_RESULT);

    // After STO the toggle cancels the pending store, so the flags hold only the mode and
    // ENTRY_RESULT.
    Press("STO");
    engine.OnToggleBit(1);
    EXPECT_EQ(Flags(), MODE_DEC | ENTRY_RESULT);
    Press("3"); // a plain digit now, not a store
    // Register 3 keeps its default value, so the 3 was not taken as a register key.
    EXPECT_EQ(engine.state.regs[3], DualValue{});
    EXPECT_EQ(Display(), "3");
}

TEST_F(BitToggleTest, FloatCharacterAndInvalidModesRefuseWithoutCommitting) {
    // The list covers the float, character and invalid cases named by the test. Each pass resets
    // the mode and stack and sets the f prefix before the toggle.
    for (const std::uint32_t mode : {3U, 1U, MODE_CHAR, 16U}) {
        SCOPED_TRACE(mode);
        SetMode(mode);
        SetStack({{65, 65.0}, {5, 5.5}});
        Press("f");
        // The copy is taken after f is pressed, so the comparison below includes the prefix flag.
        const CalcState before = engine.state;
        view.log.clear();
        engine.OnToggleBit(0);
        // There is no push after the pull, so the display text is left as it was.
        EXPECT_EQ(view.log, (Log{"pull", "beep"}));
        EXPECT_EQ(engine.state.stack, before.stack);
        EXPECT_EQ(Flags(), before.flags); // even the f prefix stays
        Press("f");                       // clears it again
    }
}

// Bits below 0 or above 63 are refused with a beep and X unchanged; 1000 checks a value far out of
// range.
TEST_F(BitToggleTest, RefusesABitOutsideTheField) {
    SetMode(MODE_HEX);
    SetX(5, 5.0);
    for (const int bit : {-1, 64, 1000}) {
        view.log.clear();
        engine.OnToggleBit(bit);
        EXPECT_EQ(view.log, (Log{"pull", "beep"}));
        EXPECT_EQ(X(), (DualValue{5, 5.0}));
    }
}

// Each "bit:N" token reaches OnToggleBit: bits 4, 63 and 0 set on 0 give 0x8000000000000011.
TEST_F(BitToggleTest, RunnerTokenReachesTheToggle) {
    Press("HEX bit:4 bit:63 bit:0");
    EXPECT_EQ(Display(), "8000000000000011");
    CKeyScript script;
    // Rejected: 64, an empty count, a sign, a letter, a leading space and the three-digit "007".
    // The two-digit "07" below is accepted.
    for (const std::string_view bad : {"bit:64", "bit:", "bit:-1", "bit:x", "bit:007", "bit: 1"}) {
        EXPECT_FALSE(script.Add(bad)) << bad;
    }
    EXPECT_TRUE(script.Add("bit:07"));
}

// ---- The snapshot.

using SnapshotTest = EngineTest;

// Each level shows B in the mode's base and in decimal, and F with a comma separator and two
// decimals. partsDiffer is set when F is not equal to B as a double.
TEST_F(SnapshotTest, LevelsShowBothPartsAndMarkThoseThatDiffer) {
    SetMode(MODE_HEX);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // -1 and kMin match their doubles exactly. 1 against 2.5 differs. NaN differs because NaN
    // compares equal to nothing. -0.0 compares equal to 0.
    SetStack({{-1, -1.0}, {kMin, -9223372036854775808.0}, {1, 2.5}, {0, nan}, {0, -0.0}});
    engine.state.regs[3] = {255, std::numeric_limits<double>::infinity()};
    engine.state.regs[15] = {std::int64_t{1} << 53 | 1, 9007199254740992.0};
    CalcSnapshot s;
    TakeSnapshot(engine, s);

    // level is a reference into s, so s must outlive rows.
    struct Expected {
        const LevelSnapshot& level;
        std::string_view integer, decimal, floating;
        bool differ;
    };
    const Expected rows[] = {
        {s.stack[0], "FFFFFFFFFFFFFFFF", "-1", "-1,00", false},
        {s.stack[1], "8000000000000000", "-9223372036854775808", "-9,22e+18", false},
        {s.stack[2], "1", "1", "2,50", true},
        {s.stack[3], "0", "0", "nan", true},
        {s.stack[4], "0", "0", "-0,00", false}, // -0.0 equals 0
        {s.regs[3], "FF", "255", "inf", true},
        // 2^53 + 1 has no double of its own: B as a double is F.
        {s.regs[15], "20000000000001", "9007199254740993", "9007199254740992,00", false},
    };
    for (const Expected& row : rows) {
        SCOPED_TRACE(row.decimal);
        EXPECT_EQ(row.level.integer, row.integer);
        EXPECT_EQ(row.level.decimal, row.decimal);
        EXPECT_EQ(row.level.floating, row.floating);
        EXPECT_EQ(row.level.partsDiffer, row.differ);
    }
    // integerBase follows MODE_HEX.
    EXPECT_EQ(s.integerBase, 16);
}

// -1 in binary is 64 ones, too wide for the column, so only the last 21 digits are kept behind an
// ellipsis. With floatDigits at 9, 2e70 shows nine decimals in exponent form.
TEST_F(SnapshotTest, LongTextsFitTheirColumns) {
    SetMode(MODE_BIN);
    SetStack({{-1, 2e70}, {5, 5.0}});
    engine.state.floatDigits = 9;
    CalcSnapshot s;
    TakeSnapshot(engine, s);
    // The last 21 binary digits after an ellipsis (three bytes in UTF-8).
    EXPECT_EQ(s.stack[0].integer, "\u2026" + std::string(21, '1'));
    EXPECT_EQ(s.stack[1].integer, "101");
    EXPECT_EQ(s.stack[0].floating, "2,000000000e+70");
    EXPECT_EQ(s.integerBase, 2);
}

// -2 as a 64-bit pattern is FFFFFFFFFFFFFFFE in hex, 2^64 − 2 = 18446744073709551614 unsigned, and
// 22 digits in octal.
TEST_F(SnapshotTest, XInEveryBase) {
    SetMode(MODE_DEC);
    SetX(-2, 0.1);
    CalcSnapshot s;
    TakeSnapshot(engine, s);
    EXPECT_EQ(s.hex, "FFFFFFFFFFFFFFFE");
    EXPECT_EQ(s.decimal, "-2");
    EXPECT_EQ(s.unsignedDecimal, "18446744073709551614");
    EXPECT_EQ(s.octal, "1777777777777777777776");
    // Binary is grouped in nibbles joined by single spaces. 16 groups of 4 digits plus 15 spaces
    // is 79 = 16 * 5 - 1 characters.
    EXPECT_EQ(s.binary.substr(s.binary.size() - 9), "1111 1110");
    EXPECT_EQ(s.binary.size(), 16U * 5 - 1);
    // -2 has no character, so characterCode is -1; 65 below gives 65.
    EXPECT_EQ(s.characterCode, -1);
    // shortest is the shortest decimal text that reads back as F. floatBits is the double's IEEE
    // 754 bit pattern in hex.
    EXPECT_EQ(s.shortest, "0.1");
    EXPECT_EQ(s.floatBits, "3FB999999999999A");
    EXPECT_EQ(s.bits, 0xFFFFFFFFFFFFFFFEU);
    EXPECT_TRUE(s.bitsClickable);

    SetX(65, 65.0);
    TakeSnapshot(engine, s);
    // 65 keeps only its two nibbles; leading zero groups are dropped, but the top nibble is padded
    // to four digits.
    EXPECT_EQ(s.binary, "0100 0001");
    EXPECT_EQ(s.characterCode, 65);
}

// "34" is still being typed, while decimal shows 12, the X committed by ENTER.
TEST_F(SnapshotTest, TypingShowsTheCommittedXAndThePendingKeyInWords) {
    Press("DEC 1 2 ENTER 3 4");
    CalcSnapshot s;
    TakeSnapshot(engine, s);
    EXPECT_TRUE(s.typing);
    EXPECT_EQ(s.entry, "34");
    EXPECT_EQ(s.decimal, "12"); // not committed to show it
    EXPECT_EQ(s.nextKey, "");
    EXPECT_FALSE(engine.state.flags & ENTRY_RESULT);

    struct Row {
        std::string_view keys;
        std::string_view words;
    };
    const Row rows[] = {
        {"STO", "STO: press a register key 0\u2013F"},
        {"RCL", "RCL: press a register key 0\u2013F"},
        {"f", "f: the next key performs its function after f"},
        {"f FLO", "f FLO: press a digit key 0\u20139 for the float decimals"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.keys);
        Press(std::string(row.keys));
        TakeSnapshot(engine, s);
        EXPECT_EQ(s.nextKey, row.words);
        engine.ClearPrefix();
    }
    // Sets the g prefix directly: only the mode and entry bits are kept, then G_PREFIX is added.
    engine.state.flags = (engine.state.flags & KEEP_MODE_AND_ENTRY) | G_PREFIX;
    TakeSnapshot(engine, s);
    EXPECT_EQ(s.nextKey, "g: the next key only clears the prefix");
    EXPECT_FALSE(s.bitsClickable); // the float mode, after f FLO
}

} // namespace
} // namespace kalvo::test
