// The digit keys: entry limits and refusals per mode, the lift after a result, the lone zero,
// STO and RCL, the € key, the f and g prefixes and the choice of float decimals.
#include "engine_fixture.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace kalvo::test {
namespace {

using kalvo::test::operator<<; // row names in failure messages and test lists

/// The token n times over, as Press reads a script.
std::string Repeat(std::string_view token, int n) {
    std::string keys;
    for (int i = 0; i < n; ++i) {
        keys += token;
        keys += ' ';
    }
    return keys;
}

using DigitsTest = EngineTest;

// ---- Entry limits: the key one past the longest entry beeps and changes nothing.

struct LimitRow {
    std::string_view name;
    std::string_view modeKey; ///< empty: the float mode of a fresh start
    std::string_view digit;   ///< keyed `count` times to fill the entry
    int count;
    std::string_view tail;     ///< keys after the digits
    std::string_view tailText; ///< what the tail adds to the display
    std::string_view refused;  ///< the key one character past the limit
};

class DigitLimitTest : public EngineTest, public ::testing::WithParamInterface<LimitRow> {};

TEST_P(DigitLimitTest, KeyPastTheLongestEntryBeeps) {
    const LimitRow& row = GetParam();
    Press(row.modeKey);
    Press(Repeat(row.digit, row.count));
    Press(row.tail);
    const std::string full =
        std::string(static_cast<std::size_t>(row.count), row.digit[0]) + std::string(row.tailText);
    ASSERT_EQ(Display(), full);
    const std::uint32_t flags = Flags();
    view.log.clear();

    Press(row.refused);

    EXPECT_EQ(Display(), full);
    EXPECT_EQ(Flags(), flags);
    // The point key pulls once itself before it hands over to the digit path.
    EXPECT_EQ(view.log, row.refused == "." ? (Log{"pull", "pull", "beep"}) : (Log{"pull", "beep"}));
}

constexpr LimitRow kLimitRows[] = {
    {"Dec31stDigit", "DEC", "9", 30, "", "", "9"},
    {"Hex17thDigit", "HEX", "F", 16, "", "", "F"},
    {"Bin65thDigit", "BIN", "1", 64, "", "", "1"},
    {"Oct33rdDigit", "OCT", "7", 32, "", "", "7"},
    {"Float21stCharAfterSeparator", "", "1", 19, ".", ",", "1"},
    {"FloatPointAsThe21stChar", "", "1", 20, "", "", "."},
};
INSTANTIATE_TEST_SUITE_P(Modes, DigitLimitTest, ::testing::ValuesIn(kLimitRows), RowName<LimitRow>);

// ---- Digits a mode does not take: each beeps and leaves entry, stack and flags alone.

struct RefusedDigitsRow {
    std::string_view name;
    std::string_view setup;
    std::vector<std::string_view> refused;
    std::string_view display;
};

class DigitRefusalTest : public EngineTest,
                         public ::testing::WithParamInterface<RefusedDigitsRow> {};

TEST_P(DigitRefusalTest, EachRefusedDigitOnlyBeeps) {
    const RefusedDigitsRow& row = GetParam();
    Press(row.setup);
    ASSERT_EQ(Display(), row.display);
    const auto stack = engine.state.stack;
    const std::uint32_t flags = Flags();
    for (const std::string_view key : row.refused) {
        SCOPED_TRACE(key);
        view.log.clear();
        Press(key);
        EXPECT_EQ(view.log, (Log{"pull", "beep"}));
        EXPECT_EQ(Display(), row.display);
        EXPECT_EQ(engine.displayText, row.display); // the entry is what the display shows
        EXPECT_EQ(Flags(), flags);
        EXPECT_TRUE(engine.state.stack == stack);
    }
}

const RefusedDigitsRow kRefusedDigitsRows[] = {
    {"OctEightAndUp", "OCT 1", {"8", "9", "A", "B", "C", "D", "E", "F"}, "1"},
    {"BinTwoAndUp",
     "BIN 1",
     {"2", "3", "4", "5", "6", "7", "8", "9", "A", "B", "C", "D", "E", "F"},
     "1"},
    {"DecLetters", "DEC 1", {"A", "B", "C", "D", "E", "F"}, "1"},
    {"FloatLetters", "1", {"A", "B", "C", "D", "E", "F"}, "1"},
    // In character mode the value is a result, so this also shows that nothing lifts.
    {"CharEveryDigit",
     "DEC 6 5 f HEX",
     {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B", "C", "D", "E", "F"},
     "A"},
    // The lone zero of an entry begun by backspace stays when the key after it is refused.
    {"BinAfterBackspaceZero",
     "BIN 1 ENTER BSP",
     {"2", "3", "4", "5", "6", "7", "8", "9", "A", "B", "C", "D", "E", "F"},
     "0"},
    {"DecAfterBackspaceZero", "DEC 7 ENTER BSP", {"A", "B", "C", "D", "E", "F"}, "0"},
    {"FloatAfterBackspaceZero", "7 ENTER BSP", {"A", "B", "C", "D", "E", "F"}, "0"},
    {"CharAfterBackspaceZero",
     "DEC 3 2 f HEX BSP",
     {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B", "C", "D", "E", "F"},
     "0"},
};
INSTANTIATE_TEST_SUITE_P(Modes, DigitRefusalTest, ::testing::ValuesIn(kRefusedDigitsRows),
                         RowName<RefusedDigitsRow>);

// ---- A new entry after a result.

TEST_F(DigitsTest, HexEntryAfterAResultLiftsOnce) {
    SetMode(MODE_HEX);
    SetStack({{8, 8.0}, {2, 2.0}, {3, 3.0}, {4, 4.0}, {5, 5.0}});

    Press("1 F 0");

    EXPECT_EQ(Display(), "1F0");
    EXPECT_EQ(Flags(), MODE_HEX); // typing
    EXPECT_EQ(X().B, 8);          // not committed yet
    EXPECT_EQ(Level(1).B, 8);
    EXPECT_EQ(Level(2).B, 2);
    EXPECT_EQ(Level(3).B, 3);
    EXPECT_EQ(Level(4).B, 4);

    Press("ENTER");
    EXPECT_EQ(X(), (DualValue{0x1F0, 496.0}));
}

struct LoneZeroRow {
    std::string_view name;
    std::string_view keys;
    std::string_view display;
};

class LoneZeroTest : public EngineTest, public ::testing::WithParamInterface<LoneZeroRow> {};

TEST_P(LoneZeroTest, LoneZeroIsReplacedButZerosAppend) {
    const LoneZeroRow& row = GetParam();
    Press(row.keys);
    EXPECT_EQ(Display(), row.display);
    EXPECT_EQ(view.beeps, 0);
}

constexpr LoneZeroRow kLoneZeroRows[] = {
    {"DigitReplacesZero", "DEC 0 5", "5"},
    {"ZeroAppendsToZero", "DEC 0 0", "00"},
    {"DigitAfterTwoZerosAppends", "DEC 0 0 5", "005"},
    {"LetterReplacesZero", "HEX 0 A", "A"},
    {"PointReplacesZero", "0 .", ","},
};
INSTANTIATE_TEST_SUITE_P(Entries, LoneZeroTest, ::testing::ValuesIn(kLoneZeroRows),
                         RowName<LoneZeroRow>);

// A key the mode refuses where a new entry would begin beeps before anything moves: no lift,
// no emptied entry, so the next key acts as if the refused one had never been pressed.
struct RefusedFirstKeyRow {
    std::string_view name;
    std::string_view setup;
    std::string_view display;
    std::string_view refused;
    Log log;
    std::string_view next; ///< empty: no key of this mode starts an entry
    std::string_view nextDisplay;
    std::int64_t yAfterNext;
};

class RefusedBeforeLiftTest : public EngineTest,
                              public ::testing::WithParamInterface<RefusedFirstKeyRow> {};

TEST_P(RefusedBeforeLiftTest, RefusedKeyChangesNothing) {
    const RefusedFirstKeyRow& row = GetParam();
    Press(row.setup);
    ASSERT_EQ(Display(), row.display);
    const auto stack = engine.state.stack;
    const std::uint32_t flags = Flags();
    view.log.clear();

    Press(row.refused);

    EXPECT_EQ(view.log, row.log);
    EXPECT_EQ(Display(), row.display);
    EXPECT_EQ(Flags(), flags);
    EXPECT_TRUE(engine.state.stack == stack);

    if (row.next.empty()) return;
    Press(row.next);
    EXPECT_EQ(Display(), row.nextDisplay);
    EXPECT_EQ(Level(1).B, row.yAfterNext);
    EXPECT_EQ(view.beeps, 1);
}

const RefusedFirstKeyRow kRefusedFirstKeyRows[] = {
    {"DecLetterAfterResult", "DEC 1 2 3 ENTER 0 +", "123", "A", {"pull", "beep"}, "4", "4", 123},
    {"DecLetterAfterEnter", "DEC 1 2 3 ENTER", "123", "A", {"pull", "beep"}, "4", "4", 123},
    {"HexPointAfterResult",
     "HEX 1 2 ENTER 0 +",
     "12",
     ".",
     {"pull", "pull", "beep"},
     "4",
     "4",
     0x12},
    {"CharDigitAfterResult", "DEC 6 5 f HEX", "A", "7", {"pull", "beep"}, "", "", 0},
};
INSTANTIATE_TEST_SUITE_P(Keys, RefusedBeforeLiftTest, ::testing::ValuesIn(kRefusedFirstKeyRows),
                         RowName<RefusedFirstKeyRow>);

// ---- STO and RCL.

TEST_F(DigitsTest, StoreCommitsTheEntryAndLeavesTheStack) {
    Press("DEC 7 ENTER 1 2 STO 3");

    EXPECT_EQ(engine.state.regs[3], (DualValue{12, 12.0}));
    EXPECT_EQ(X(), (DualValue{12, 12.0}));
    EXPECT_EQ(Level(1).B, 7);
    EXPECT_EQ(Level(2).B, 0);
    EXPECT_EQ(Flags(), MODE_DEC | ENTRY_RESULT);
    EXPECT_EQ(Display(), "12");

    Press("RCL 3");
    EXPECT_EQ(X(), (DualValue{12, 12.0}));
    EXPECT_EQ(Level(1).B, 12);
    EXPECT_EQ(Level(2).B, 7);
    EXPECT_EQ(Flags(), MODE_DEC | ENTRY_RESULT);
}

TEST_F(DigitsTest, StoreAndRecallKeepBothParts) {
    Press("2 . 5 STO 4"); // the float commit rounds B half away from zero
    EXPECT_EQ(engine.state.regs[4], (DualValue{3, 2.5}));
    EXPECT_EQ(Display(), "2,50");

    Press("DEC RCL 4");
    EXPECT_EQ(Display(), "3");
    EXPECT_EQ(X(), (DualValue{3, 2.5}));
}

TEST_F(DigitsTest, RecallAfterEnterLiftsAndTheNextDigitReplacesIt) {
    engine.state.regs[3] = {9, 9.0};
    Press("DEC 5 ENTER RCL 3");

    EXPECT_EQ(X(), (DualValue{9, 9.0}));
    EXPECT_EQ(Level(1).B, 5);
    EXPECT_EQ(Level(2).B, 5);
    EXPECT_EQ(engine.state.EntryState(), 3U);

    Press("7");
    EXPECT_EQ(Display(), "7");
    EXPECT_EQ(Level(1).B, 5);
    EXPECT_EQ(Level(2).B, 5);
    EXPECT_EQ(Level(3).B, 0);
    Press("ENTER");
    EXPECT_EQ(X().B, 7);
}

TEST_F(DigitsTest, FThenStoreKeepsTheIndicatorThroughStoreAndEntry) {
    Press("DEC 1 2 f STO");
    EXPECT_EQ(Flags() & ~KEEP_MODE_AND_ENTRY, STO_PENDING);
    EXPECT_EQ(Prefix(), "f");

    Press("3");
    EXPECT_EQ(engine.state.regs[3], (DualValue{12, 12.0}));
    EXPECT_EQ(Prefix(), "f");
    EXPECT_EQ(Flags(), MODE_DEC | ENTRY_RESULT);

    // Only the pending bit decides: 4 is a digit again, not SB.
    Press("4");
    EXPECT_EQ(Display(), "4");
    EXPECT_EQ(Level(1).B, 12);
    EXPECT_EQ(Prefix(), "f");
}

// ---- The € key.

struct EuroRow {
    std::string_view name;
    std::string_view setup;
    std::string_view display;
    std::int64_t y;
};

class EuroTest : public EngineTest, public ::testing::WithParamInterface<EuroRow> {};

TEST_P(EuroTest, RecallsTheConstantInBothParts) {
    const EuroRow& row = GetParam();
    Press(row.setup);
    Press("€");
    EXPECT_EQ(Display(), row.display);
    EXPECT_EQ(X(), (DualValue{6, 6.55957}));
    EXPECT_EQ(Level(1).B, row.y);
    EXPECT_EQ(Flags() & ~KEEP_MODE_AND_ENTRY, 0U);
    EXPECT_EQ(view.beeps, 0);
}

constexpr EuroRow kEuroRows[] = {
    {"DecShowsSix", "DEC", "6", 0},
    {"FloatWithFiveDecimals", "f FLO 5", "6,55957", 0},
    {"CommitsTheEntryAndLifts", "DEC 4", "6", 4},
};
INSTANTIATE_TEST_SUITE_P(Modes, EuroTest, ::testing::ValuesIn(kEuroRows), RowName<EuroRow>);

TEST_F(DigitsTest, EuroAfterAPrefixClearsItAndBeeps) {
    Press("DEC 4 ENTER f");
    view.log.clear();
    Press("€");
    EXPECT_EQ(view.log, (Log{"pull", "push", "beep"}));
    EXPECT_EQ(Prefix(), "");
    EXPECT_EQ(Flags(), MODE_DEC | ENTRY_ENTERED);
    EXPECT_EQ(X(), (DualValue{4, 4.0}));
    EXPECT_EQ(Level(2).B, 0); // nothing lifted

    engine.state.flags |= G_PREFIX; // only a loaded state file brings g
    view.log.clear();
    Press("€");
    EXPECT_EQ(view.log, (Log{"pull", "push", "beep"}));
    EXPECT_EQ(Flags(), MODE_DEC | ENTRY_ENTERED);
    EXPECT_EQ(X(), (DualValue{4, 4.0}));
    EXPECT_EQ(Level(2).B, 0);
}

// ---- g: the digit only clears the prefix and beeps, whatever the mode and entry state.

struct GDigitRow {
    std::string_view name;
    std::string_view setup;
    std::string_view key;
};

class GPrefixDigitTest : public EngineTest, public ::testing::WithParamInterface<GDigitRow> {};

TEST_P(GPrefixDigitTest, DigitClearsThePrefixAndBeeps) {
    const GDigitRow& row = GetParam();
    Press(row.setup);
    const std::string display = Display();
    const auto stack = engine.state.stack;
    const std::uint32_t flags = Flags();
    engine.state.flags |= G_PREFIX;
    view.log.clear();

    Press(row.key);

    EXPECT_EQ(view.log, (Log{"pull", "push", "beep"}));
    EXPECT_EQ(Flags(), flags);
    EXPECT_EQ(Display(), display);
    EXPECT_EQ(Prefix(), "");
    EXPECT_TRUE(engine.state.stack == stack);
}

constexpr GDigitRow kGDigitRows[] = {
    {"DecWhileTyping", "DEC 1 2", "5"},
    {"HexAfterEnter", "HEX 1 2 ENTER", "F"},
    {"FloatWhileTyping", "1 .", "9"},
};
INSTANTIATE_TEST_SUITE_P(States, GPrefixDigitTest, ::testing::ValuesIn(kGDigitRows),
                         RowName<GDigitRow>);

// ---- f FLO: the next digit 0-9 chooses the decimals.

struct FloatDigitsRow {
    std::string_view name;
    std::string_view setup;
    std::string_view key;
    int floatDigits;
    std::uint32_t mode;
    std::string_view display;
    bool refused;
};

class FloatDigitsTest : public EngineTest, public ::testing::WithParamInterface<FloatDigitsRow> {};

TEST_P(FloatDigitsTest, DigitAfterFFloSetsTheDecimals) {
    const FloatDigitsRow& row = GetParam();
    SetX(3, 3.14159);
    Press(row.setup);
    Press("f FLO");
    ASSERT_TRUE(Flags() & DIGITS_PENDING);
    view.log.clear();

    Press(row.key);

    EXPECT_EQ(engine.state.floatDigits, row.floatDigits);
    EXPECT_EQ(Flags(), row.mode | ENTRY_RESULT);
    EXPECT_EQ(Display(), row.display);
    EXPECT_EQ(view.log, row.refused ? (Log{"pull", "beep"}) : (Log{"pull", "push"}));
}

constexpr FloatDigitsRow kFloatDigitsRows[] = {
    {"Four", "", "4", 4, 5, "3,1416", false},
    {"Zero", "", "0", 0, 1, "3", false},
    {"Nine", "", "9", 9, 10, "3,141590000", false},
    // Leaving DEC made F the value of B.
    {"FromDecMode", "DEC", "4", 4, 5, "3,0000", false},
    {"LetterKeepsTheDecimals", "", "A", 2, 3, "3,14", true},
    {"LastLetterKeepsTheDecimals", "", "F", 2, 3, "3,14", true},
};
INSTANTIATE_TEST_SUITE_P(Keys, FloatDigitsTest, ::testing::ValuesIn(kFloatDigitsRows),
                         RowName<FloatDigitsRow>);

// ---- An invalid mode, only ever loaded from a state file.

TEST_F(DigitsTest, InvalidModeEntryStopsAtSixtyFourAndRefusesThePoint) {
    engine.state.flags = 16; // typing

    Press(".");
    EXPECT_EQ(Display(), "");
    EXPECT_EQ(view.beeps, 1);

    Press("1 2 3 4 5 6 7 8 9 A B C D E F");
    Press(Repeat("0", 49));
    const std::string full = "123456789ABCDEF" + std::string(49, '0');
    ASSERT_EQ(Display(), full);
    EXPECT_EQ(view.beeps, 1);

    view.log.clear();
    Press("7");
    EXPECT_EQ(view.log, (Log{"pull", "beep"}));
    EXPECT_EQ(Display(), full);

    view.log.clear();
    Press(".");
    EXPECT_EQ(view.log, (Log{"pull", "pull", "beep"}));
    EXPECT_EQ(Display(), full);
    EXPECT_EQ(Flags(), 16U);
}

} // namespace
} // namespace kalvo::test
