/*
 * Tests the exchange between the engine and its view. Pull copies the display, mode, prefix and
 * check box from the view into the engine, and Push writes them back. The display may hold 64
 * characters and the mode text 4. A longer field is still copied, then a message box names the
 * limit, the rest of the pull is skipped and focus returns to the display with its text selected.
 * The first test also checks the start state: float mode with two decimals, a comma separator and
 * empty registers.
 */
#include "engine_fixture.h"

namespace kalvo::test {
namespace {

using ExchangeTest = EngineTest;

TEST_F(ExchangeTest, StartShowsFloatModeEmptyDisplayAndComma) {
    EXPECT_EQ(Display(), "");
    EXPECT_EQ(Mode(), "FLOT");
    EXPECT_EQ(Prefix(), "");
    // 3 is float mode with two decimals and no entry bit set.
    EXPECT_EQ(Flags(), 3U);
    EXPECT_EQ(engine.state.floatDigits, 2);
    EXPECT_EQ(engine.state.decimalSeparator, ',');
    EXPECT_EQ(view.displayLimit, DISPLAY_LIMIT);
    for (const DualValue& r : engine.state.regs)
        EXPECT_EQ(r, DualValue{});
}

TEST_F(ExchangeTest, LongDisplayIsTakenThenTheRestOfThePullIsSkipped) {
    view.display = std::string(65, '1');
    view.prefix = "f";
    view.saveCheck = 1;
    engine.prefixText = "";
    engine.saveChecked = 0;

    // The 65-character display is one past the limit, so the pull fails after copying it.
    EXPECT_FALSE(engine.Pull());

    EXPECT_EQ(engine.displayText, std::string(65, '1'));
    // The prefix and check box come after the display, so the "f" and the checked box are never
    // read.
    EXPECT_EQ(engine.prefixText, "");
    EXPECT_EQ(engine.saveChecked, 0);
    ASSERT_EQ(view.boxes.size(), 1U);
    EXPECT_EQ(view.boxes[0], "Tapez 64 caract\xE8res au maximum.");
    EXPECT_EQ(view.log, (std::vector<std::string>{"pull", "box:Tapez 64 caract\xE8res au maximum.",
                                                  "focus:1038"}));
    EXPECT_TRUE(view.displaySelected);
}

TEST_F(ExchangeTest, SixtyFourCharactersPullCleanly) {
    view.display = std::string(64, '1');
    view.saveCheck = 1;
    EXPECT_TRUE(engine.Pull());
    EXPECT_EQ(engine.saveChecked, 1);
    EXPECT_TRUE(view.boxes.empty());
}

// "FLOTT" is one character past the 4-character mode limit.
TEST_F(ExchangeTest, LongModeTextFailsAtItsOwnLimit) {
    view.mode = "FLOTT";
    view.saveCheck = 1;
    EXPECT_FALSE(engine.Pull());
    EXPECT_EQ(engine.modeText, "FLOTT");
    EXPECT_EQ(engine.saveChecked, 0);
    ASSERT_EQ(view.boxes.size(), 1U);
    EXPECT_EQ(view.boxes[0], "Tapez 4 caract\xE8res au maximum.");
}

// A check state of 7 is neither 0 nor 1, so Push writes 0 to both the engine and the view.
TEST_F(ExchangeTest, PushOfAnOutOfRangeCheckStateClearsTheBox) {
    engine.saveChecked = 7;
    engine.Push();
    EXPECT_EQ(engine.saveChecked, 0);
    EXPECT_EQ(view.saveCheck, 0);
}

TEST_F(ExchangeTest, KeyAfterALongRenderingGoesOnAfterTheMessage) {
    // 2 x 10^70 with two places is 74 characters: the next key's pull meets it.
    SetX(0, 2e70);
    EXPECT_EQ(Display().size(), 74U);
    Press("ENTER");
    ASSERT_EQ(view.boxes.size(), 1U);
    EXPECT_EQ(Level(1).F, 2e70); // ENTER went on and lifted
}

} // namespace
} // namespace kalvo::test
