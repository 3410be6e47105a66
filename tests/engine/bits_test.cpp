// The bit functions of the digit keys after f: one-place shifts, counted shifts, set and clear
// bit, and the digits that have no function there.
#include "engine_fixture.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace kalvo::test {
namespace {

using kalvo::test::operator<<; // row names in failure messages and test lists

/// A 64-bit pattern as the signed B that holds it.
constexpr std::int64_t Bits(std::uint64_t pattern) {
    // Reinterprets the 64-bit pattern as a signed value, so 0x8000000000000000 becomes the most
    // negative B.
    return static_cast<std::int64_t>(pattern);
}

using BitsTest = EngineTest;

// One case: Y and X before, the key pressed after f, the expected B, and the hex display text.
struct BitFunctionRow {
    std::string_view name;
    std::int64_t y;
    std::int64_t x;
    std::string_view key; ///< pressed after f
    std::int64_t b;
    std::string_view display;
};

class BitFunctionTest : public EngineTest, public ::testing::WithParamInterface<BitFunctionRow> {};

TEST_P(BitFunctionTest, ComputesTheNewB) {
    const BitFunctionRow& row = GetParam();
    SetMode(MODE_HEX);
    // Each F equals its B, so only B decides the result checked below.
    SetStack({{row.x, static_cast<double>(row.x)}, {row.y, static_cast<double>(row.y)}});

    Press("f " + std::string(row.key));

    EXPECT_EQ(X().B, row.b);
    EXPECT_EQ(Display(), row.display);
    EXPECT_EQ(Prefix(), "");
    EXPECT_EQ(Flags(), MODE_HEX | ENTRY_RESULT);
    EXPECT_EQ(view.beeps, 0);
}

// kTop has only bit 63 set.
constexpr std::int64_t kTop = Bits(0x8000000000000000);

// Per the rows: A shifts left and loses bit 63; B and D shift right, copying the sign; C also
// shifts left. E and F shift Y by X with the count taken modulo 256, so 256 acts as 0 and -1 as
// 255. At 64 or more, E gives 0 and F fills with the sign. Keys 4 and 5 act on bit X mod 32 of the
// low half, and bit 31 then fills the upper half: set bit 31 gives FFFFFFFF80000000.
constexpr BitFunctionRow kBitFunctionRows[] = {
    {"SlLosesBit63", 0, kTop, "A", 0, "0"},
    {"SrCopiesTheSign", 0, kTop, "B", Bits(0xC000000000000000), "C000000000000000"},
    {"RlIsAShiftNotARotation", 0, kTop, "C", 0, "0"},
    {"RrIsAnArithmeticShift", 0, kTop, "D", Bits(0xC000000000000000), "C000000000000000"},
    {"RlOfMinusOneDropsBit63", 0, -1, "C", -2, "FFFFFFFFFFFFFFFE"},
    {"RrOfOneLosesBit0", 0, 1, "D", 0, "0"},
    {"SrOfMinusOneStays", 0, -1, "B", -1, "FFFFFFFFFFFFFFFF"},
    {"SrOfOneGivesZero", 0, 1, "B", 0, "0"},
    {"RlnBy63", 1, 63, "E", kTop, "8000000000000000"},
    {"RlnBy64GivesZero", 1, 64, "E", 0, "0"},
    {"RlnBy256CountsAsZero", 1, 256, "E", 1, "1"},
    {"RlnByMinusOneCountsAs255", 1, -1, "E", 0, "0"},
    {"RlnAcrossTheHalves", 1, 32, "E", Bits(0x100000000), "100000000"},
    {"RrnByOne", -8, 1, "F", -4, "FFFFFFFFFFFFFFFC"},
    {"RrnBy64OfANegativeValue", -8, 64, "F", -1, "FFFFFFFFFFFFFFFF"},
    {"RrnBy64OfAPositiveValue", 8, 64, "F", 0, "0"},
    {"RrnBy256CountsAsZero", 8, 256, "F", 8, "8"},
    {"SbBit3", 0, 3, "4", 8, "8"},
    {"SbBit35ActsOnBit3", 0, 35, "4", 8, "8"},
    {"SbBit31ReachesTheUpperHalf", 0, 31, "4", Bits(0xFFFFFFFF80000000), "FFFFFFFF80000000"},
    {"CbBit0", -1, 0, "5", -2, "FFFFFFFFFFFFFFFE"},
    {"CbBit31ClearsTheUpperHalf", -1, 31, "5", 0x7FFFFFFF, "7FFFFFFF"},
    {"CbBit40ActsOnBit8", -1, 40, "5", Bits(0xFFFFFFFFFFFFFEFF), "FFFFFFFFFFFFFEFF"},
};
INSTANTIATE_TEST_SUITE_P(Keys, BitFunctionTest, ::testing::ValuesIn(kBitFunctionRows),
                         RowName<BitFunctionRow>);

// E, F, 4 and 5 take Y and X and drop the stack: level 2 moves to Y, and level 3 is copied down
// while staying in 3 and 4. The one-place shifts A–D leave every level and X's F of 3.5 in place.
TEST_F(BitsTest, CountedFunctionsDropAndOnePlaceShiftsKeepTheStack) {
    struct Row {
        std::string_view key;
        bool drops;
    };
    constexpr Row rows[] = {{"A", false}, {"B", false}, {"C", false}, {"D", false},
                            {"E", true},  {"F", true},  {"4", true},  {"5", true}};
    const DualValue x{3, 3.5}, y{5, 5.5}, level2{20, 20.5}, level3{30, 30.5}, level4{40, 40.5};
    SetMode(MODE_DEC);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        SetStack({x, y, level2, level3, level4});
        Press("f " + std::string(row.key));
        if (row.drops) {
            EXPECT_EQ(X().F, 0.0);
            EXPECT_EQ(Level(1), level2);
            EXPECT_EQ(Level(2), level3);
            EXPECT_EQ(Level(3), level3);
            EXPECT_EQ(Level(4), level3);
        } else {
            EXPECT_EQ(X().F, 3.5);
            EXPECT_EQ(Level(1), y);
            EXPECT_EQ(Level(2), level2);
            EXPECT_EQ(Level(3), level3);
            EXPECT_EQ(Level(4), level4);
        }
    }
    EXPECT_EQ(view.beeps, 0);
}

// After ENTER the entry state is 3, and the shift keeps it. So the next digit replaces X: Y stays
// 1 and level 2 stays 0, with no lift.
TEST_F(BitsTest, OnePlaceShiftAfterEnterKeepsTheEntryStateEntered) {
    Press("HEX 1 ENTER f A");
    EXPECT_EQ(X().B, 2);
    EXPECT_EQ(engine.state.EntryState(), 3U);

    Press("5"); // replaces the shifted X without lifting
    EXPECT_EQ(Display(), "5");
    EXPECT_EQ(Level(1).B, 1);
    EXPECT_EQ(Level(2).B, 0);
}

// 65 is shown as 'A'. Shifting gives 130, still a single byte, so it is shown as that byte. At 260
// the display keeps its old text, the mode indicator turns to ".?." and one beep sounds. F stays
// 65.0 through both shifts.
TEST_F(BitsTest, CharModeShiftsUntilTheCodeCannotBeShown) {
    Press("DEC 6 5 f HEX");
    ASSERT_EQ(Display(), "A");

    Press("f A");
    EXPECT_EQ(X(), (DualValue{130, 65.0}));
    EXPECT_EQ(Display(), "\x82");
    EXPECT_EQ(Mode(), "CHAR");
    EXPECT_EQ(view.beeps, 0);

    Press("f A");
    EXPECT_EQ(X(), (DualValue{260, 65.0}));
    EXPECT_EQ(Display(), "\x82"); // kept: 260 is no character
    EXPECT_EQ(Mode(), ".?.");
    EXPECT_EQ(view.beeps, 1);
}

// The engine starts in float mode with "12" being typed. Each refused key keeps the entry, clears
// the prefix and leaves the stack as it was.
TEST_F(BitsTest, FloatModeRefusesEveryBitFunctionWithoutCommitting) {
    SetStack({{0, 0.0}, {5, 5.5}});
    Press("1 2");
    const auto stack = engine.state.stack;
    for (const std::string_view key : {"A", "B", "C", "D", "E", "F", "4", "5"}) {
        SCOPED_TRACE(key);
        Press("f");
        view.log.clear();
        Press(key);
        EXPECT_EQ(view.log, (Log{"pull", "push", "beep"}));
        EXPECT_EQ(Display(), "12");
        EXPECT_EQ(Prefix(), "");
        EXPECT_EQ(Flags(), 3U); // still typing
        EXPECT_TRUE(engine.state.stack == stack);
    }
}

// Digits 0–3 and 6–9 have no bit function. Each beeps and leaves the stack alone, yet the flags
// gain ENTRY_RESULT.
TEST_F(BitsTest, DigitsWithoutABitFunctionBeepInIntegerModes) {
    SetMode(MODE_HEX);
    SetStack({{3, 3.0}, {5, 5.0}, {7, 7.0}});
    const auto stack = engine.state.stack;
    for (const std::string_view key : {"0", "1", "2", "3", "6", "7", "8", "9"}) {
        SCOPED_TRACE(key);
        Press("f");
        view.log.clear();
        Press(key);
        EXPECT_EQ(view.log, (Log{"pull", "push", "beep"}));
        EXPECT_EQ(Display(), "3");
        EXPECT_EQ(Prefix(), "");
        EXPECT_EQ(Flags(), MODE_HEX | ENTRY_RESULT);
        EXPECT_TRUE(engine.state.stack == stack);
    }
}

// "0 0 7" commits as 7, but the display keeps the typed "007" because nothing is drawn again.
TEST_F(BitsTest, DigitWithoutABitFunctionStillCommitsTheEntry) {
    Press("DEC 0 0 7 f 9");
    EXPECT_EQ(X(), (DualValue{7, 7.0}));
    EXPECT_EQ(Display(), "007"); // not rendered again
    EXPECT_EQ(Flags(), MODE_DEC | ENTRY_RESULT);
    EXPECT_EQ(view.beeps, 1);

    Press("1"); // the committed entry is a result: this lifts
    EXPECT_EQ(Display(), "1");
    EXPECT_EQ(Level(1).B, 7);
}

} // namespace
} // namespace kalvo::test
