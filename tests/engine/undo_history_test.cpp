// Undo and redo (CUndoHistory), the tape (CTapeLog) and the two kept in step (CKeyJournal).
#include "engine_fixture.h"
#include "key_journal.h"
#include "state_format.h"
#include "tape_log.h"
#include "undo_history.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace kalvo::test {
namespace {

using kalvo::test::operator<<;

// One row per key sequence: the keys include undo and redo tokens, and the expected display, mode
// text, prefix text and number of beeps describe the state after the last key.
struct UndoRow {
    std::string_view name;
    std::string_view keys; ///< kalvo-keys tokens, undo and redo among them
    std::string_view display;
    std::string_view mode;
    std::string_view prefix;
    int beeps;
};

class UndoSequenceTest : public EngineTest, public ::testing::WithParamInterface<UndoRow> {};

TEST_P(UndoSequenceTest, LeavesTheDisplayModePrefixAndBeeps) {
    const UndoRow& row = GetParam();
    Press(row.keys);
    EXPECT_EQ(Display(), row.display);
    EXPECT_EQ(Mode(), row.mode);
    EXPECT_EQ(Prefix(), row.prefix);
    EXPECT_EQ(view.beeps, row.beeps);
}

// Worked cases: in "DEC 1 2 undo 5 redo", undo leaves "1", typing 5 gives "15" and drops the redo,
// so redo beeps once. A refused A beeps but keeps the redo, so the display returns to "12". Save
// and copy record no step, so undo takes back the 4 and leaves "0".
constexpr UndoRow kUndoRows[] = {
    {"UndoTakesBackADigit", "DEC 1 2 undo", "1", "DEC", "", 0},
    {"UndoTwiceGoesBackBeforeTheMode", "DEC 1 undo undo", "", "FLOT", "", 0},
    {"RedoGoesForwardAgain", "DEC 1 2 undo redo", "12", "DEC", "", 0},
    {"RedoAfterTwoUndos", "DEC 1 2 3 undo undo redo", "12", "DEC", "", 0},
    {"ANewKeyAfterUndoDropsRedo", "DEC 1 2 undo 5 redo", "15", "DEC", "", 1},
    {"ARefusedKeyKeepsRedo", "DEC 1 2 undo A redo", "12", "DEC", "", 1},
    {"NothingToUndoBeeps", "undo", "", "FLOT", "", 1},
    {"NothingToRedoBeeps", "DEC 5 redo", "5", "DEC", "", 1},
    {"UndoPastTheFirstStepBeeps", "DEC undo undo", "", "FLOT", "", 1},
    {"UndoBringsThePrefixBack", "HEX 1 f A undo", "1", "HEX", "f", 0},
    {"UndoTakesThePrefixAway", "HEX 1 f undo", "1", "HEX", "", 0},
    {"UndoOfAnOperationBringsTheEntryBack", "DEC 7 ENTER 8 + undo", "8", "DEC", "", 0},
    {"UndoToTheEnteredValue", "DEC 7 ENTER 8 + undo undo", "7", "DEC", "", 0},
    {"UndoOfAPaste", "DEC 5 paste:0xff undo", "5", "DEC", "", 0},
    {"UndoOfABitFlip", "HEX 1 bit:4 undo", "1", "HEX", "", 0},
    {"RedoOfABitFlip", "HEX 1 bit:4 undo redo", "11", "HEX", "", 0},
    {"ARefusedEraseIsNoStep", "DEC 1 2 erase undo", "1", "DEC", "", 1},
    {"UndoOfTypingInCharacterMode", "f HEX type:A undo", "", "CHAR", "", 0},
    {"RedoOfTypingInCharacterMode", "f HEX type:A undo redo", "A", "CHAR", "", 0},
    {"UndoOfTheSeparatorSwitch", "f . undo undo 1 . 5", "1,5", "FLOT", "", 0},
    {"RedoOfTheSeparatorSwitch", "f . undo redo 1 . 5", "1.5", "FLOT", "", 0},
    {"UndoOfTheDecimalsChoice", "f FLO 4 undo", "0,00", "FLOT", "", 0},
    {"UndoOfTheDecimalsChoiceThenAnother", "f FLO 4 undo 6", "0,000000", "FLOT", "", 0},
    {"SaveAndCopyAreNoSteps", "DEC 4 save copy:hex undo", "0", "DEC", "", 0},
    {"RedoTwiceThenNothing", "DEC 1 undo undo redo redo redo", "1", "DEC", "", 1},
};

INSTANTIATE_TEST_SUITE_P(Sequences, UndoSequenceTest, ::testing::ValuesIn(kUndoRows),
                         RowName<UndoRow>);

using UndoHistoryTest = EngineTest;

/// Every field of the record, the save box's aside, doubles bit for bit.
void ExpectSameMachine(const CalcMachine& actual, const CalcMachine& expected) {
    // SameMachine gives the overall verdict; the fields are also compared one by one so that a
    // failure names the field that differs.
    EXPECT_TRUE(SameMachine(actual, expected));
    EXPECT_EQ(actual.state.flags, expected.state.flags);
    EXPECT_EQ(actual.state.stack, expected.state.stack);
    EXPECT_EQ(actual.state.regs, expected.state.regs);
    EXPECT_EQ(actual.displayText, expected.displayText);
    EXPECT_EQ(actual.prefixText, expected.prefixText);
}

// The state taken before includes the f prefix and two stored registers. Undo must give back all
// of it, prefix included, with one push and no pull or beep.
TEST_F(UndoHistoryTest, UndoRestoresTheWholeMachineAndPushesWithoutABeep) {
    Press("HEX 7 STO 3 F ENTER 2 STO A f");
    const CalcMachine before = engine.Machine();
    CUndoHistory history;
    ASSERT_TRUE(history.Perform(engine, [](CCalcEngine& e) { e.OnAdd(); })); // f +: OR
    ASSERT_FALSE(SameMachine(engine.Machine(), before));
    view.log.clear();

    EXPECT_TRUE(history.Undo(engine));

    ExpectSameMachine(engine.Machine(), before);
    EXPECT_EQ(view.log, (Log{"push"})); // no pull, no beep
    EXPECT_EQ(Display(), before.displayText);
    EXPECT_EQ(Prefix(), "f");
    EXPECT_EQ(history.UndoSteps(), 0U);
    EXPECT_EQ(history.RedoSteps(), 1U);
}

TEST_F(UndoHistoryTest, NothingToUndoOrRedoIsThePlainBeepAndChangesNothing) {
    Press("DEC 4");
    const CalcMachine before = engine.Machine();
    CUndoHistory history;
    view.log.clear();

    EXPECT_FALSE(history.Undo(engine));
    EXPECT_FALSE(history.Redo(engine));

    EXPECT_EQ(view.log, (Log{"beep", "beep"}));
    ExpectSameMachine(engine.Machine(), before);
}

// Perform returns false when the action is refused, and records nothing.
TEST_F(UndoHistoryTest, ARefusedKeyIsNoStep) {
    Press("DEC");
    CUndoHistory history;
    EXPECT_FALSE(history.Perform(engine, [](CCalcEngine& e) { e.OnDigit(10); })); // A in DEC
    EXPECT_EQ(history.UndoSteps(), 0U);
}

// An action that changes nothing is no step. With NaN in X the machine must still compare equal to
// itself, or the empty action would be counted.
TEST_F(UndoHistoryTest, ANaNInXEqualsItself) {
    SetX(0, std::numeric_limits<double>::quiet_NaN());
    CUndoHistory history;
    EXPECT_FALSE(history.Perform(engine, [](CCalcEngine&) {}));
}

// After 150 increments only Capacity steps are kept. Undoing all of them reaches the machine from
// before step 150 - Capacity, one more undo beeps, and redoing everything brings X back to 150.
TEST_F(UndoHistoryTest, KeepsTheLastHundredSteps) {
    Press("DEC");
    CUndoHistory history;
    ASSERT_GE(history.Capacity(), 100U);
    std::vector<CalcMachine> before;
    for (int i = 0; i < 150; ++i) {
        before.push_back(engine.Machine());
        // ++ on a result: X counts up, one step each.
        ASSERT_TRUE(history.Perform(engine, [](CCalcEngine& e) { e.OnIncrement(); }));
    }
    EXPECT_EQ(history.UndoSteps(), history.Capacity());

    for (std::size_t i = 0; i < history.Capacity(); ++i)
        ASSERT_TRUE(history.Undo(engine)) << "undo " << i;
    ExpectSameMachine(engine.Machine(), before[150 - history.Capacity()]);
    view.log.clear();
    EXPECT_FALSE(history.Undo(engine));
    EXPECT_EQ(view.log, (Log{"beep"}));

    for (std::size_t i = 0; i < history.Capacity(); ++i)
        ASSERT_TRUE(history.Redo(engine)) << "redo " << i;
    EXPECT_EQ(X().B, 150);
    EXPECT_FALSE(history.Redo(engine));
}

// A small ring against a plain list of machines: steps, undos and redos mixed, across the
// ring's wrap, both must agree after every move.
TEST_F(UndoHistoryTest, ASmallRingAgreesWithAPlainList) {
    Press("DEC");
    constexpr std::size_t kSteps = 3;
    CUndoHistory history(kSteps);
    // undo and redo model the history as two plain stacks of machines; undo is capped at kSteps by
    // dropping its oldest entry, as the ring overwrites.
    std::vector<CalcMachine> undo, redo;
    // s: a step (++), u: undo, r: redo.
    const std::string_view moves = "sssssuusrrsuuuuurrrrsssuursussuuuu";
    for (std::size_t i = 0; i < moves.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "move " << i << " " << moves[i]);
        const CalcMachine now = engine.Machine();
        if (moves[i] == 's') {
            ASSERT_TRUE(history.Perform(engine, [](CCalcEngine& e) { e.OnIncrement(); }));
            undo.push_back(now);
            if (undo.size() > kSteps) undo.erase(undo.begin());
            // A new step empties the redo side.
            redo.clear();
        } else if (moves[i] == 'u') {
            EXPECT_EQ(history.Undo(engine), !undo.empty());
            if (!undo.empty()) {
                ExpectSameMachine(engine.Machine(), undo.back());
                undo.pop_back();
                // The machine left by the undo becomes the next redo target.
                redo.push_back(now);
            }
        } else {
            EXPECT_EQ(history.Redo(engine), !redo.empty());
            if (!redo.empty()) {
                ExpectSameMachine(engine.Machine(), redo.back());
                redo.pop_back();
                undo.push_back(now);
                if (undo.size() > kSteps) undo.erase(undo.begin());
            }
        }
        EXPECT_EQ(history.UndoSteps(), undo.size());
        EXPECT_EQ(history.RedoSteps(), redo.size());
    }
}

// Undo belongs to the calculator, not to the state file: the save box and "-save" stay as they
// are, and what a save would write is the text of the machine gone back to.
TEST_F(UndoHistoryTest, LeavesTheSaveBoxAndGivesBackTheStateFileText) {
    Press("DEC 1 2");
    const std::string textBefore = StateText(engine, 0x12345678);
    CUndoHistory history;
    view.saveCheck = 1;
    // Clicking the save box changes nothing that counts as a step, while OK does. The same
    // argument is passed to every StateText call so that the texts can be compared.
    history.Perform(engine, [](CCalcEngine& e) { e.OnSaveClicked(); }); // not a step
    EXPECT_EQ(history.UndoSteps(), 0U);
    ASSERT_TRUE(history.Perform(engine, [](CCalcEngine& e) { e.OnOK(); }));
    const std::string textAfter = StateText(engine, 0x12345678);
    ASSERT_NE(textAfter, textBefore);

    ASSERT_TRUE(history.Undo(engine));
    // Undo leaves the engine's saveChecked and the view's saveCheck at 1.
    EXPECT_EQ(engine.saveChecked, 1);
    EXPECT_EQ(view.saveCheck, 1);
    EXPECT_EQ(StateText(engine, 0x12345678), textBefore);
    ASSERT_TRUE(history.Redo(engine));
    EXPECT_EQ(StateText(engine, 0x12345678), textAfter);
}

using TapeLogTest = EngineTest;

// A tape line holds the key name, the display after it and the mode. Display bytes in Latin-1
// become UTF-8, and TapeLineText joins the parts with tabs.
TEST_F(TapeLogTest, AddsTheKeyAndTheDisplayAfterIt) {
    CTapeLog tape;
    Press("DEC 4 2");
    tape.Add("2", engine.Machine(), true);
    engine.displayText = "\xE9"; // é in Latin-1
    tape.Add("type:\u00e9", engine.Machine(), true);
    ASSERT_EQ(tape.Size(), 2U);
    EXPECT_EQ(tape.Line(0).key, "2");
    EXPECT_EQ(tape.Line(0).display, "42");
    EXPECT_EQ(tape.Line(0).mode, "DEC");
    EXPECT_EQ(tape.Line(1).display, "\u00e9"); // Latin-1 from the engine, UTF-8 on the tape
    EXPECT_EQ(TapeLineText(tape.Line(0)), "2\t42\tDEC");
}

TEST_F(TapeLogTest, MarksUndoneStepsNewestFirstAndRedoUnmarksThem) {
    CKeyJournal journal;
    Press("DEC");
    const auto key = [&](std::string_view name, int digit) {
        journal.Perform(engine, name, [digit](CCalcEngine& e) { e.OnDigit(digit); });
    };
    key("1", 1);
    // Tape lines are 0 "1", 1 "A", 2 "2" and 3 "3"; the refused A gets a line but no undo step.
    key("A", 10); // refused in DEC: a line, no step
    key("2", 2);
    key("3", 3);
    const auto undone = [&] {
        std::string marks;
        for (std::size_t i = 0; i < journal.Tape().Size(); ++i)
            marks += journal.Tape().Line(i).undone ? 'u' : '-';
        return marks;
    };
    EXPECT_EQ(undone(), "----");
    ASSERT_TRUE(journal.Undo(engine));
    ASSERT_TRUE(journal.Undo(engine));
    EXPECT_EQ(undone(), "--uu");
    EXPECT_EQ(Display(), "1");
    EXPECT_EQ(TapeLineText(journal.Tape().Line(3)), "3\t123\tDEC\t(undone)");
    ASSERT_TRUE(journal.Redo(engine));
    EXPECT_EQ(undone(), "---u");
    // A step after an undo: the undone line stays undone, out of redo's reach; the next undo
    // marks the new line, then the one before the undone line.
    key("5", 5);
    EXPECT_EQ(undone(), "---u-");
    EXPECT_FALSE(journal.Redo(engine));
    ASSERT_TRUE(journal.Undo(engine));
    ASSERT_TRUE(journal.Undo(engine));
    EXPECT_EQ(undone(), "--uuu");
    EXPECT_EQ(Display(), "1");
    EXPECT_EQ(journal.Tape().MarkChanges(), 5U);
}

TEST_F(TapeLogTest, KeepsTheLastThousandLines) {
    CTapeLog tape;
    ASSERT_GE(tape.Capacity(), 1000U);
    Press("DEC");
    const std::size_t total = tape.Capacity() + 5;
    for (std::size_t i = 0; i < total; ++i) {
        engine.displayText = std::to_string(i);
        tape.Add("++", engine.Machine(), i == 2); // only line 2 is a step
    }
    EXPECT_EQ(tape.Size(), tape.Capacity());
    EXPECT_EQ(tape.Added(), total);
    EXPECT_EQ(tape.Line(0).display, "5");
    EXPECT_EQ(tape.Line(tape.Size() - 1).display, std::to_string(total - 1));
    // Line 2 is gone: its undo marks nothing that is left.
    tape.MarkUndone();
    for (std::size_t i = 0; i < tape.Size(); ++i)
        ASSERT_FALSE(tape.Line(i).undone) << i;
}

} // namespace
} // namespace kalvo::test
