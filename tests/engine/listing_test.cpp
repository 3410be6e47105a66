/*
 * Tests the listing that the ON key shows in a message box. Plain ON lists stack levels 4 down to
 * 0, which is X. f ON lists the sixteen registers labelled 0 to F. Each line starts with a newline
 * and shows B as at least 16 zero-padded digits and F with six decimals in the current separator.
 * The key drops any pending prefix, store, recall or choice of decimals, and it neither commits
 * nor re-renders a typed entry.
 */
#include "engine_fixture.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace kalvo::test {
namespace {

using ListingTest = EngineTest;

constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

TEST_F(ListingTest, FreshStartListsFiveZeroLevels) {
    Press("ON");
    ASSERT_EQ(view.boxes.size(), 1U);
    // Each of the five lines starts with a newline, so the text begins with a blank line.
    EXPECT_EQ(view.boxes[0], "\n4  B=0000000000000000   F=0,000000"
                             "\n3  B=0000000000000000   F=0,000000"
                             "\n2  B=0000000000000000   F=0,000000"
                             "\n1  B=0000000000000000   F=0,000000"
                             "\n0  B=0000000000000000   F=0,000000");
}

TEST_F(ListingTest, StackLinesShowBothPartsFromLevelFourDownToX) {
    // The English locale makes F use a point instead of the default comma.
    engine.SelectSeparatorLocale("English");
    // The first value given becomes level 0 and the last becomes level 4, as the lines below show.
    SetStack({{-5, -5.0}, {kMax, 1e20}, {kMin, -0.0000005}, {12345678901234567, 2.5e-7}, {7, 0.1}});
    Press("ON");
    ASSERT_EQ(view.boxes.size(), 1U);
    // A negative B has its minus before the zeros; more than 16 digits are written in full; F
    // has six decimals, rounded, with the minus kept when it rounds to zero.
    EXPECT_EQ(view.boxes[0], "\n4  B=0000000000000007   F=0.100000"
                             "\n3  B=12345678901234567   F=0.000000"
                             "\n2  B=-9223372036854775808   F=-0.000000"
                             "\n1  B=9223372036854775807   F=100000000000000000000.000000"
                             "\n0  B=-0000000000000005   F=-5.000000");
}

TEST_F(ListingTest, FloatPartUsesTheCurrentSeparator) {
    SetX(-5, -5.25);
    Press("ON");
    ASSERT_EQ(view.boxes.size(), 1U);
    const std::string& text = view.boxes[0];
    // rfind finds the last line, which is always X.
    EXPECT_EQ(text.substr(text.rfind('\n')), "\n0  B=-0000000000000005   F=-5,250000");
}

// Register r holds r x 100 and r x 0.5, with register 15 set to -1 to show the sign before the
// padding.
TEST_F(ListingTest, FOnListsTheSixteenRegisters) {
    for (int r = 0; r < REGISTER_COUNT; ++r) {
        engine.state.regs[static_cast<std::size_t>(r)] = {std::int64_t{r} * 100, r * 0.5};
    }
    engine.state.regs[15] = {-1, -1.0};
    Press("f ON");
    ASSERT_EQ(view.boxes.size(), 1U);
    EXPECT_EQ(view.boxes[0], "\n0  B=0000000000000000   F=0,000000"
                             "\n1  B=0000000000000100   F=0,500000"
                             "\n2  B=0000000000000200   F=1,000000"
                             "\n3  B=0000000000000300   F=1,500000"
                             "\n4  B=0000000000000400   F=2,000000"
                             "\n5  B=0000000000000500   F=2,500000"
                             "\n6  B=0000000000000600   F=3,000000"
                             "\n7  B=0000000000000700   F=3,500000"
                             "\n8  B=0000000000000800   F=4,000000"
                             "\n9  B=0000000000000900   F=4,500000"
                             "\nA  B=0000000000001000   F=5,000000"
                             "\nB  B=0000000000001100   F=5,500000"
                             "\nC  B=0000000000001200   F=6,000000"
                             "\nD  B=0000000000001300   F=6,500000"
                             "\nE  B=0000000000001400   F=7,000000"
                             "\nF  B=-0000000000000001   F=-1,000000");
    EXPECT_EQ(Prefix(), "");
}

TEST_F(ListingTest, PrefixIndicatorIsEmptyWhileTheBoxIsOpen) {
    std::string prefixDuringBox = "unset";
    // Records the prefix text at the moment the box opens, while the listing is on screen.
    view.onMessage = [&](std::string_view) { prefixDuringBox = view.prefix; };
    Press("DEC 5 f");
    ASSERT_EQ(Prefix(), "f");
    view.log.clear();

    Press("ON");

    EXPECT_EQ(prefixDuringBox, "");
    ASSERT_EQ(view.log.size(), 3U);
    EXPECT_EQ(view.log[0], "pull");
    EXPECT_EQ(view.log[1], "push");
    // The pull and push clear the f before the box opens.
    EXPECT_EQ(view.log[2].substr(0, 6), "box:\n0"); // the registers
}

// The box lines are counted as newlines, since each line begins with one. The stack has 5 levels
// and the registers 16.
TEST_F(ListingTest, OnAbandonsEveryPendingKey) {
    struct PendingRow {
        const char* name;
        std::string keys;
        std::size_t lines;
        std::uint32_t entryState;
    };
    // Only f selects the registers; a pending store, recall or choice of decimals lists the
    // stack and is dropped. FLO itself made the entry state a result.
    const PendingRow rows[] = {
        {"store", "DEC 5 ENTER STO ON", 5, 3},
        {"recall", "DEC 5 ENTER RCL ON", 5, 3},
        {"decimals", "DEC 5 ENTER f FLO ON", 5, 1},
        {"f", "DEC 5 ENTER f ON", 16, 3},
    };
    for (const PendingRow& row : rows) {
        SCOPED_TRACE(row.name);
        view.boxes.clear();
        view.beeps = 0;
        Press(row.keys);
        ASSERT_EQ(view.boxes.size(), 1U);
        EXPECT_EQ(std::count(view.boxes[0].begin(), view.boxes[0].end(), '\n'),
                  static_cast<std::ptrdiff_t>(row.lines));
        // No flag may remain outside the mode and entry bits, so no prefix or pending key is left.
        EXPECT_EQ(Flags() & ~KEEP_MODE_AND_ENTRY, 0U);
        EXPECT_EQ(engine.state.EntryState(), row.entryState);
        EXPECT_EQ(view.beeps, 0);
    }
}

// The dropped store leaves register 3 empty, so the 3 begins a new entry instead.
TEST_F(ListingTest, StoThenOnLeavesTheNextDigitAsEntry) {
    Press("DEC 5 ENTER STO ON 3");
    EXPECT_EQ(engine.state.regs[3], DualValue{});
    EXPECT_EQ(Display(), "3");
    EXPECT_TRUE(engine.state.IsTyping());
}

// A g prefix does not pick the registers; the box starts with the level 4 line.
TEST_F(ListingTest, GThenOnListsTheStack) {
    Press("DEC 5");
    engine.OnPrefixG(); // the g button is disabled; only a loaded state brings the bit
    Press("ON");
    ASSERT_EQ(view.boxes.size(), 1U);
    EXPECT_EQ(view.boxes[0].substr(0, 2), "\n4");
    EXPECT_EQ(Prefix(), "");
    EXPECT_FALSE(Flags() & G_PREFIX);
}

// The typed 34 is not listed: level 0 still shows 12, the last value committed.
TEST_F(ListingTest, TypedEntryIsNotCommittedNorListed) {
    Press("DEC 1 2 ENTER 3 4");
    view.log.clear();
    Press("ON");
    ASSERT_EQ(view.boxes.size(), 1U);
    const std::string& text = view.boxes[0];
    EXPECT_EQ(text.substr(text.rfind('\n')), "\n0  B=0000000000000012   F=12,000000");
    // Not rendered again: the display still holds the entry, still being typed.
    EXPECT_EQ(Display(), "34");
    EXPECT_EQ(Mode(), "DEC");
    EXPECT_TRUE(engine.state.IsTyping());
    EXPECT_EQ(X().B, 12);

    // ENTER commits 34 and copies it up, so levels 0 and 1 hold 34 and 12 moves to level 2.
    Press("ENTER");
    EXPECT_EQ(X().B, 34);
    EXPECT_EQ(Level(1).B, 34);
    EXPECT_EQ(Level(2).B, 12);
}

} // namespace
} // namespace kalvo::test
