/*
 * Checks the stack movements of CCalcEngine, LiftStack and DropStack called directly and ENTER, Rv
 * and x<>y as keys. They are checked on both parts of all five levels, on the entry and pending
 * bits they leave in the flags, and on the view log of pulls and pushes. Each row of kMoves
 * describes a movement by where each level's value came from, so one loop checks every movement
 * against kLevels. The key tests also show that a typed entry is committed, in the current mode,
 * before the stack moves.
 */
#include "engine_fixture.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kalvo::test {
namespace {

using StackTest = EngineTest;

// Both parts differ per level, so a movement that copied only one part would show.
constexpr std::array<DualValue, 5> kLevels{{{1, 1.5}, {2, 2.5}, {3, 3.5}, {4, 4.5}, {5, 5.5}}};

struct MoveRow {
    const char* name;
    void (*move)(CCalcEngine&);
    std::array<int, 5> from; ///< for each level afterwards, the level whose old value it holds
};

// Lift copies X into Y and loses the top level. DropStack with any nonzero argument (1 or -2)
// shifts down and repeats the top. DropStack(0) rolls, putting old X into the top two levels.
const MoveRow kMoves[] = {
    {"lift", [](CCalcEngine& e) { e.LiftStack(); }, {0, 0, 1, 2, 3}},
    {"drop_binary", [](CCalcEngine& e) { e.DropStack(1); }, {1, 2, 3, 3, 3}},
    {"drop_any_nonzero_is_binary", [](CCalcEngine& e) { e.DropStack(-2); }, {1, 2, 3, 3, 3}},
    {"drop_roll", [](CCalcEngine& e) { e.DropStack(0); }, {1, 2, 3, 0, 0}},
};

TEST_F(StackTest, MovementsShiftBothPartsOfEveryLevel) {
    for (const MoveRow& row : kMoves) {
        SCOPED_TRACE(row.name);
        SetMode(MODE_DEC);
        engine.state.stack = kLevels;
        view.log.clear();

        row.move(engine);

        // Every level is checked, so a movement that left one level wrong would show.
        for (int level = 0; level < STACK_LEVELS; ++level) {
            SCOPED_TRACE(level);
            EXPECT_EQ(Level(level), kLevels[static_cast<std::size_t>(row.from[level])]);
        }
        // Each ends by rendering X, which pushes without pulling.
        EXPECT_EQ(Display(), std::to_string(X().B));
        EXPECT_EQ(view.log, std::vector<std::string>{"push"});
    }
}

// From entry bits 0x000, 0x100 or 0x300, each movement leaves 0x100 set and keeps 0x200 where it
// was. STO_PENDING survives in every case.
TEST_F(StackTest, MovementsSetBitEightAndKeepThePendingBits) {
    struct EntryRow {
        std::uint32_t before;
        std::uint32_t after;
    };
    const EntryRow entries[] = {{0x000, 0x100}, {0x100, 0x100}, {0x300, 0x300}};
    for (const MoveRow& row : kMoves) {
        for (const EntryRow& entry : entries) {
            SCOPED_TRACE(std::string(row.name) + " from entry " + std::to_string(entry.before));
            engine.state.flags = MODE_HEX | entry.before | STO_PENDING;
            row.move(engine);
            EXPECT_EQ(Flags(), MODE_HEX | entry.after | STO_PENDING);
        }
    }
}

// ENTER after a result lifts with X copied into Y, so level 4's old value is lost. It sets
// ENTRY_ENTERED, and EntryState reads 3; a second ENTER copies X up again.
TEST_F(StackTest, EnterAfterAResultCopiesXUp) {
    SetMode(MODE_DEC);
    SetStack({kLevels[0], kLevels[1], kLevels[2], kLevels[3], kLevels[4]});
    Press("ENTER");
    EXPECT_EQ(engine.state.stack, (std::array<DualValue, 5>{kLevels[0], kLevels[0], kLevels[1],
                                                            kLevels[2], kLevels[3]}));
    EXPECT_EQ(Flags(), MODE_DEC | ENTRY_ENTERED);
    EXPECT_EQ(engine.state.EntryState(), 3U);

    Press("ENTER");
    EXPECT_EQ(engine.state.stack, (std::array<DualValue, 5>{kLevels[0], kLevels[0], kLevels[0],
                                                            kLevels[1], kLevels[2]}));
}

// After ENTER the next digit replaces X without a lift, so level 2 stays 0 until the second ENTER
// pushes 12 up.
TEST_F(StackTest, EnterCommitsTheEntryThenANewEntryReplacesX) {
    Press("DEC 1 2 ENTER");
    EXPECT_EQ(X(), (DualValue{12, 12.0}));
    EXPECT_EQ(Level(1), (DualValue{12, 12.0}));
    EXPECT_EQ(Display(), "12");
    EXPECT_EQ(Flags(), MODE_DEC | ENTRY_ENTERED);

    Press("7");
    EXPECT_EQ(Display(), "7");
    EXPECT_EQ(Level(1).B, 12);
    EXPECT_EQ(Level(2).B, 0); // no lift over an entered value
    Press("ENTER");
    EXPECT_EQ(X().B, 7);
    EXPECT_EQ(Level(1).B, 7);
    EXPECT_EQ(Level(2).B, 12);
}

// "2 . 5" committed in float mode keeps F = 2.5 and rounds B half away from zero to 3; in HEX,
// "FF" gives B = 255 and F = 255.0.
TEST_F(StackTest, EnterCommitsInTheCurrentMode) {
    Press("HEX F F ENTER");
    EXPECT_EQ(Level(1), (DualValue{255, 255.0}));
    EXPECT_EQ(Display(), "FF");
    Press("FLO 2 . 5 ENTER");
    EXPECT_EQ(Level(1), (DualValue{3, 2.5}));
    EXPECT_EQ(Display(), "2,50");
}

TEST_F(StackTest, EnterKeepsAPendingStoreRecallOrChoiceOfDecimals) {
    struct PendingRow {
        const char* name;
        std::string keys;
        std::uint32_t pending;
    };
    const PendingRow rows[] = {
        {"store", "DEC 5 STO ENTER", STO_PENDING},
        {"recall", "DEC 5 RCL ENTER", RCL_PENDING},
        {"decimals", "DEC 5 f FLO ENTER", DIGITS_PENDING},
    };
    for (const PendingRow& row : rows) {
        SCOPED_TRACE(row.name);
        // FLO first, so each row starts in float mode on the same engine before its own keys
        // switch to DEC.
        Press("FLO");
        Press(row.keys);
        // Apart from the mode and entry bits, the flags must hold exactly that row's pending bit:
        // ENTER neither clears it nor adds another.
        EXPECT_EQ(Flags() & ~KEEP_MODE_AND_ENTRY, row.pending);
        EXPECT_EQ(engine.state.EntryState(), 3U);
    }
}

// STO survives ENTER, so the next key 3 stores X = 5 into register 3 instead of being typed, and
// the stack gets no further lift.
TEST_F(StackTest, StoreSurvivesEnterAndActsOnTheNextDigit) {
    Press("DEC 5 STO ENTER 3");
    EXPECT_EQ(engine.state.regs[3], (DualValue{5, 5.0}));
    EXPECT_EQ(X().B, 5);
    EXPECT_EQ(Level(1).B, 5);
    EXPECT_EQ(Level(2).B, 0);
}

TEST_F(StackTest, EnterClearsTheFPrefix) {
    Press("DEC 5 f");
    view.log.clear();
    Press("ENTER");
    // Prefix cleared and pushed, the commit renders, the lift renders again.
    EXPECT_EQ(view.log, (std::vector<std::string>{"pull", "push", "pull", "push", "push"}));
    EXPECT_EQ(Prefix(), "");
    EXPECT_EQ(Flags(), MODE_DEC | ENTRY_ENTERED);
    EXPECT_EQ(X().B, 5);
    EXPECT_EQ(Level(1).B, 5);
}

// The first Rv puts old X (1) into levels 3 and 4, so level 4's original 5 is gone. After four
// rolls, levels read 1, 2, 3, 4, 4.
TEST_F(StackTest, RollDownRotatesAndFourRollsComeBack) {
    SetMode(MODE_DEC);
    SetStack({kLevels[0], kLevels[1], kLevels[2], kLevels[3], kLevels[4]});
    Press("Rv");
    EXPECT_EQ(engine.state.stack.at(0).B, 2);
    EXPECT_EQ(engine.state.stack.at(1).B, 3);
    EXPECT_EQ(engine.state.stack.at(2).B, 4);
    EXPECT_EQ(engine.state.stack.at(3), (DualValue{1, 1.0})); // DEC's commit made F = B
    EXPECT_EQ(engine.state.stack.at(4), (DualValue{1, 1.0}));
    EXPECT_EQ(Display(), "2");

    Press("Rv Rv Rv");
    const std::int64_t expected[] = {1, 2, 3, 4, 4};
    for (int level = 0; level < STACK_LEVELS; ++level) {
        SCOPED_TRACE(level);
        EXPECT_EQ(Level(level).B, expected[level]);
    }
}

// In the starting float mode no integer commit takes place, so the rolled level keeps its own
// float part, 1.5.
TEST_F(StackTest, RollDownInFloatModeKeepsTheFloatPart) {
    SetStack({kLevels[0], kLevels[1], kLevels[2], kLevels[3], kLevels[4]});
    Press("Rv");
    EXPECT_EQ(Level(3), kLevels[0]);
    EXPECT_EQ(Display(), "2,50");
}

// Rv commits the typed 34 first and clears STO_PENDING. The roll then brings Y (12) into X and
// sends 34 to the top two levels. With f pressed first, Rv clears the prefix as well.
TEST_F(StackTest, RollDownCommitsAndClearsEveryPendingBit) {
    Press("DEC 1 2 ENTER 3 4 STO Rv");
    EXPECT_EQ(X().B, 12);
    EXPECT_EQ(Level(1).B, 0);
    EXPECT_EQ(Level(3), (DualValue{34, 34.0}));
    EXPECT_EQ(Level(4), (DualValue{34, 34.0}));
    EXPECT_EQ(Flags(), MODE_DEC | ENTRY_RESULT);

    Press("f Rv");
    EXPECT_EQ(Prefix(), "");
    EXPECT_EQ(Flags(), MODE_DEC | ENTRY_RESULT);
}

// Only X and Y change: the view sees two pulls and one push, and levels 2 to 4 keep both parts.
TEST_F(StackTest, ExchangeSwapsXAndYOnly) {
    SetMode(MODE_DEC);
    SetStack({kLevels[0], kLevels[1], kLevels[2], kLevels[3], kLevels[4]});
    view.log.clear();
    Press("x<>y");
    EXPECT_EQ(view.log, (std::vector<std::string>{"pull", "pull", "push"}));
    EXPECT_EQ(Level(0).B, 2);
    EXPECT_EQ(Level(1).B, 1);
    EXPECT_EQ(Level(2), kLevels[2]);
    EXPECT_EQ(Level(3), kLevels[3]);
    EXPECT_EQ(Level(4), kLevels[4]);
    EXPECT_EQ(Display(), "2");
    EXPECT_EQ(Flags(), MODE_DEC | ENTRY_RESULT);
}

// The typed 2 becomes X before the swap, so after it X holds 1 and Y holds 2.
TEST_F(StackTest, ExchangeCommitsTheTypedEntryFirst) {
    Press("DEC 1 ENTER 2 x<>y");
    EXPECT_EQ(X(), (DualValue{1, 1.0}));
    EXPECT_EQ(Level(1), (DualValue{2, 2.0}));
    EXPECT_EQ(Display(), "1");
}

TEST_F(StackTest, ExchangeAfterAFloatEntryShownInHex) {
    Press("2 . 5 HEX");
    ASSERT_EQ(X(), (DualValue{3, 2.5}));
    Press("x<>y");
    // The commit in HEX makes F the value of B before the exchange.
    EXPECT_EQ(Level(1), (DualValue{3, 3.0}));
    EXPECT_EQ(X(), DualValue{});
    EXPECT_EQ(Display(), "0");
}

// The prefix clear adds a pull and a push before the exchange's own pull and push.
TEST_F(StackTest, ExchangeAfterFClearsThePrefixAndExchanges) {
    Press("DEC 1 ENTER 2 f");
    view.log.clear();
    Press("x<>y");
    EXPECT_EQ(view.log, (std::vector<std::string>{"pull", "push", "pull", "push"}));
    EXPECT_EQ(Prefix(), "");
    EXPECT_EQ(X().B, 1);
    EXPECT_EQ(Level(1).B, 2);
    EXPECT_EQ(Flags(), MODE_DEC | ENTRY_RESULT);
}

} // namespace
} // namespace kalvo::test
