// Editing the entry: the point key and the separator switch, backspace, and the filter on
// characters typed into the display.
#include "engine_fixture.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace kalvo::test {
namespace {

using kalvo::test::operator<<; // row names in failure messages and test lists

using EditingTest = EngineTest;

// ---- The point key (the fixture starts with ',' as the separator).

struct PointRow {
    // Keys pressed from the fixture's fresh start, the display then expected, and how many beeps
    // the whole sequence may cause.
    std::string_view name;
    std::string_view keys;
    std::string_view display;
    int beeps;
};

class PointTest : public EngineTest, public ::testing::WithParamInterface<PointRow> {};

// Each row starts from a fresh fixture, so the beep count covers every key in row.keys.
TEST_P(PointTest, PointKeyEntersTheSeparatorOnce) {
    const PointRow& row = GetParam();
    Press(row.keys);
    EXPECT_EQ(Display(), row.display);
    EXPECT_EQ(view.beeps, row.beeps);
}

// A second point in one entry beeps and is dropped; a point as the first key of an entry, even
// right after ENTER, gives the separator on its own; HEX takes no point at all.
constexpr PointRow kPointRows[] = {
    {"AppendsTheSeparator", "1 2 .", "12,", 0},        {"SecondPointBeeps", "1 2 . 5 .", "12,5", 1},
    {"FirstKeyGivesTheSeparatorAlone", ".", ",", 0},   {"FirstKeyAfterEnter", "1 ENTER .", ",", 0},
    {"HexRefusesItWhileTyping", "HEX 1 2 .", "12", 1},
};
INSTANTIATE_TEST_SUITE_P(Keys, PointTest, ::testing::ValuesIn(kPointRows), RowName<PointRow>);

struct StoThenPointRow {
    std::string_view name;
    std::string_view setup; ///< an entry "12" in some mode
    std::string_view afterPoint;
    int beeps;
    std::string_view afterThree;
};

class StoThenPointTest : public EngineTest,
                         public ::testing::WithParamInterface<StoThenPointRow> {};

// STO leaves a store pending, and the point key after it cancels that store: float mode enters the
// separator, hex beeps, and either way the flags fall back to the bare mode while typing.
TEST_P(StoThenPointTest, PointAbandonsTheStore) {
    const StoThenPointRow& row = GetParam();
    Press(row.setup);
    const std::uint32_t mode = Flags() & MODE_MASK;

    Press("STO .");
    EXPECT_EQ(Display(), row.afterPoint);
    EXPECT_EQ(view.beeps, row.beeps);
    EXPECT_EQ(Flags(), mode); // typing, nothing pending

    Press("3"); // a digit of the entry, not a register number
    EXPECT_EQ(Display(), row.afterThree);
    // Register 3 still holds a default DualValue, so the 3 went to the entry rather than to the
    // store.
    EXPECT_EQ(engine.state.regs[3], DualValue{});
}

constexpr StoThenPointRow kStoThenPointRows[] = {
    {"Float", "1 2", "12,", 0, "12,3"},
    {"Hex", "HEX 1 2", "12", 1, "123"},
};
INSTANTIATE_TEST_SUITE_P(Modes, StoThenPointTest, ::testing::ValuesIn(kStoThenPointRows),
                         RowName<StoThenPointRow>);

// ---- f ".": switch the separator and rewrite the display, without committing or rendering.

TEST_F(EditingTest, FPointSwitchesTheSeparatorOfATypedEntry) {
    // The separator is set to '.' first, so the second f . below shows the switch back to ','.
    Press("f .");
    ASSERT_EQ(engine.state.decimalSeparator, '.');
    Press("3 . 1 4");
    ASSERT_EQ(Display(), "3.14");
    view.log.clear();

    Press("f .");
    EXPECT_EQ(engine.state.decimalSeparator, ',');
    EXPECT_EQ(Display(), "3,14");
    EXPECT_EQ(Prefix(), "");
    // 3U is float mode at two decimals with no pending or entry bits, so the entry is still being
    // typed.
    EXPECT_EQ(Flags(), 3U); // still typing
    // The full sequence of view calls for f and then the point key, with no beep in it.
    EXPECT_EQ(view.log, (Log{"push", "pull", "push"}));

    Press("ENTER");
    // The entry typed with '.' is read with the separator now in force, giving 3.14, and B is
    // rounded to 3.
    EXPECT_EQ(X(), (DualValue{3, 3.14}));
    EXPECT_EQ(Display(), "3,14");

    Press("f .");
    EXPECT_EQ(engine.state.decimalSeparator, '.');
    EXPECT_EQ(Display(), "3.14");
    EXPECT_EQ(view.beeps, 0);
}

TEST_F(EditingTest, FPointRewritesAResultWithoutRenderingIt) {
    SetX(2, 2.5);
    ASSERT_EQ(Display(), "2,50");
    // X.F now differs from the shown text, so a display of 2.50 after f . proves the text was
    // rewritten rather than rendered from X.
    engine.state.X().F = 9.0; // a rendering would show this

    Press("f .");
    EXPECT_EQ(Display(), "2.50");
    EXPECT_EQ(Flags(), 3U | ENTRY_RESULT);

    // Renderings from now on use the point too.
    Press("ENTER");
    // ENTER renders from X, so the planted 9.0 appears, with the new point.
    EXPECT_EQ(Display(), "9.00");
}

// A DEC entry has no separator in it, so only the setting changes.
TEST_F(EditingTest, FPointInDecModeLeavesTheDigits) {
    Press("DEC 1 2 f .");
    EXPECT_EQ(engine.state.decimalSeparator, '.');
    EXPECT_EQ(Display(), "12");
    EXPECT_EQ(Flags(), MODE_DEC);
}

// The g prefix is set directly; the point key then only clears it, with no separator switch, no
// second point and no beep.
TEST_F(EditingTest, GPointOnlyClearsThePrefix) {
    Press("1 2 .");
    engine.state.flags |= G_PREFIX;
    view.log.clear();

    Press(".");
    EXPECT_EQ(view.log, (Log{"pull", "push"}));
    EXPECT_EQ(Display(), "12,");
    EXPECT_EQ(engine.state.decimalSeparator, ',');
    EXPECT_EQ(Flags(), 3U);
    EXPECT_EQ(view.beeps, 0);
}

// ---- BSP.

TEST_F(EditingTest, BackspaceEmptiesTheEntryThenDoesNothing) {
    Press("DEC 1 2 3 BSP");
    EXPECT_EQ(Display(), "12");
    Press("BSP BSP");
    EXPECT_EQ(Display(), "");
    view.log.clear();

    // BSP on an empty entry changes nothing; it still pulls and pushes the display, with no beep
    // and no change of flags.
    Press("BSP");
    EXPECT_EQ(view.log, (Log{"pull", "push"}));
    EXPECT_EQ(Display(), "");
    EXPECT_EQ(Flags(), MODE_DEC);
    EXPECT_EQ(view.beeps, 0);

    Press("ENTER");
    // Committing an empty entry gives zero in both parts.
    EXPECT_EQ(X(), (DualValue{0, 0.0}));
    EXPECT_EQ(Display(), "0");
}

// With the f prefix BSP still deletes one character, and the prefix is dropped.
TEST_F(EditingTest, BackspaceAfterFActsAndClearsThePrefix) {
    Press("DEC 1 2 f BSP");
    EXPECT_EQ(Display(), "1");
    EXPECT_EQ(Prefix(), "");
    EXPECT_EQ(Flags(), MODE_DEC);
    EXPECT_EQ(view.beeps, 0);
}

// After a result BSP starts the entry "0"; X is untouched until that entry is committed.
struct BackspaceRow {
    // Keys ending in BSP after a result, perhaps with one more key, plus the display expected and
    // X.B after a following ENTER.
    std::string_view name;
    std::string_view keys;
    std::string_view display;
    std::int64_t committedB; ///< X.B after a following ENTER
};

class BackspaceAfterResultTest : public EngineTest,
                                 public ::testing::WithParamInterface<BackspaceRow> {};

// The setup 3 ENTER 4 ENTER 5 + leaves 9 in X and 3 in Y; BSP begins the entry "0" in place of X
// with no lift, so Y stays 3. ENTER then copies the committed entry into Y, which pushes 3 up to
// level 2.
TEST_P(BackspaceAfterResultTest, ZeroEntryReplacesX) {
    const BackspaceRow& row = GetParam();
    Press(row.keys);
    EXPECT_EQ(Display(), row.display);
    EXPECT_TRUE(engine.state.IsTyping());
    EXPECT_EQ(Level(1).B, 3); // no lift
    EXPECT_EQ(view.beeps, 0);

    Press("ENTER");
    EXPECT_EQ(X().B, row.committedB);
    EXPECT_EQ(Level(1).B, row.committedB);
    EXPECT_EQ(Level(2).B, 3);
}

// In the char row the "0" from BSP is a character, so committing it gives its code 48, not the
// number 0.
constexpr BackspaceRow kBackspaceRows[] = {
    {"ResultBecomesZero", "DEC 3 ENTER 4 ENTER 5 + BSP", "0", 0},
    {"DigitReplacesTheZero", "DEC 3 ENTER 4 ENTER 5 + BSP 7", "7", 7},
    {"ZeroAppendsToTheZero", "DEC 3 ENTER 4 ENTER 5 + BSP 0", "00", 0},
    {"PointReplacesTheZero", "3 ENTER 4 ENTER 5 + BSP .", ",", 0},
    {"CharZeroIsCode48", "DEC 3 ENTER 6 5 f HEX BSP", "0", 48},
};
INSTANTIATE_TEST_SUITE_P(Keys, BackspaceAfterResultTest, ::testing::ValuesIn(kBackspaceRows),
                         RowName<BackspaceRow>);

// ---- Characters typed into the display.

struct RejectedTypingRow {
    // Setup keys, one edit made in the display field, and the display text that must come back.
    std::string_view name;
    std::string_view setup;
    std::string_view edit; ///< "type:x" or "erase"
    std::string_view display;
};

class TypingFilterTest : public EngineTest,
                         public ::testing::WithParamInterface<RejectedTypingRow> {};

// Outside character mode any typed or erased text is undone: the log shows push, focus-prev and
// beep, and the stack and flags stay as they were.
TEST_P(TypingFilterTest, OutsideCharModeTheTextComesBack) {
    const RejectedTypingRow& row = GetParam();
    Press(row.setup);
    ASSERT_EQ(Display(), row.display);
    const auto stack = engine.state.stack;
    const std::uint32_t flags = Flags();
    view.log.clear();

    Press(row.edit);

    EXPECT_EQ(view.log, (Log{"push", "focus-prev", "beep"}));
    EXPECT_EQ(Display(), row.display);
    EXPECT_EQ(Flags(), flags);
    EXPECT_TRUE(engine.state.stack == stack);
}

constexpr RejectedTypingRow kRejectedTypingRows[] = {
    {"HexWhileTyping", "HEX 1 2", "type:x", "12"},
    {"HexErase", "HEX 1 2", "erase", "12"},
    {"DecResult", "DEC 4 ENTER 5 +", "type:7", "9"},
    {"FloatAtStart", "", "type:1", ""},
};
INSTANTIATE_TEST_SUITE_P(Modes, TypingFilterTest, ::testing::ValuesIn(kRejectedTypingRows),
                         RowName<RejectedTypingRow>);

// In character mode, erase and then type replace the shown "A" with one typed character as an
// uncommitted entry. A second character is refused, and ENTER commits 'x' as its code 120 in both
// parts.
TEST_F(EditingTest, CharModeTakesOneTypedCharacterAsTheEntry) {
    Press("DEC 3 ENTER 6 5 f HEX");
    ASSERT_EQ(Display(), "A");
    view.log.clear();

    Press("erase type:x");
    EXPECT_EQ(view.log, (Log{"pull", "pull"}));
    EXPECT_EQ(Display(), "x");
    EXPECT_EQ(Flags(), MODE_CHAR); // typing
    EXPECT_EQ(X().B, 65);          // not committed, and nothing lifted
    EXPECT_EQ(Level(1).B, 3);

    view.log.clear();
    Press("type:y");
    EXPECT_EQ(view.log, (Log{"pull", "push", "beep"}));
    EXPECT_EQ(Display(), "x");
    EXPECT_EQ(Flags(), MODE_CHAR);

    Press("ENTER");
    EXPECT_EQ(X(), (DualValue{120, 120.0}));
    EXPECT_EQ(Level(1).B, 120);
    EXPECT_EQ(Level(2).B, 3);
    EXPECT_EQ(view.beeps, 1);
}

// Typing straight after a shown result character, without erasing first, leaves the "A" in place
// and beeps once.
TEST_F(EditingTest, CharacterTypedAfterAShownOneIsCutOff) {
    Press("DEC 6 5 f HEX type:x");
    EXPECT_EQ(Display(), "A");
    EXPECT_EQ(Flags(), MODE_CHAR | ENTRY_RESULT);
    EXPECT_EQ(view.beeps, 1);
}

} // namespace
} // namespace kalvo::test
