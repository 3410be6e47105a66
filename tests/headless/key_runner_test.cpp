#include "key_runner.h"

#include "calc_session.h"

#include <gtest/gtest.h>

namespace kalvo {
namespace {

TEST(TextTest, Latin1AndUtf8RoundTrip) {
    const std::string latin1 = "a\xE9\xFF\x80";
    EXPECT_EQ(Latin1ToUtf8(latin1), "a\xC3\xA9\xC3\xBF\xC2\x80");
    EXPECT_EQ(Utf8ToLatin1(Latin1ToUtf8(latin1)), latin1);
}

TEST(TextTest, Utf8OutsideLatin1OrMalformedBecomesQuestionMark) {
    EXPECT_EQ(Utf8ToLatin1("\xE2\x82\xAC"), "?");       // the euro sign
    EXPECT_EQ(Utf8ToLatin1("a\xC3"), "a?");             // cut short
    EXPECT_EQ(Utf8ToLatin1("\xC3\x28"), "?(");          // bad continuation
    EXPECT_EQ(Utf8ToLatin1("\xF0\x9F\x98\x80x"), "?x"); // outside the BMP
}

TEST(TextTest, EscapeFieldEscapesControlsOnly) {
    const struct {
        const char* name;
        std::string in;
        std::string out;
    } rows[] = {
        {"backslash", "a\\b", "a\\\\b"},
        {"tab, lf, cr", "\t\n\r", "\\t\\n\\r"},
        {"other C0 and DEL", std::string("\x01\x1F\x7F", 3), "\\x01\\x1F\\x7F"},
        {"nul", std::string(1, '\0'), "\\x00"},
        {"C1 as UTF-8", "\xC2\x85", "\\x85"},
        {"printable Latin-1 stays", "\xC3\xA9\xC2\xA0", "\xC3\xA9\xC2\xA0"},
        {"euro sign stays", "\xE2\x82\xAC", "\xE2\x82\xAC"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(EscapeField(row.in), row.out);
    }
}

TEST(KeyScriptTest, AcceptsLabelsAliasesAndRunnerTokensOnly) {
    CKeyScript script;
    for (const char* token : {"0",      "F",   ".",   "CHS",          "-",    "X",     "\xC3\xB7",
                              "+",      "BIN", "FLO", "\xE2\x82\xAC", "x<>y", "Rv",    "BSP",
                              "++",     "--",  "STO", "RCL",          "ON",   "f",     "g",
                              "ENTER",  "/",   "*",   "EUR",          "save", "erase", "type:",
                              "type:ab"}) {
        EXPECT_TRUE(script.Add(token)) << token;
    }
    for (const char* token : {"12", "a", "enter", "x", "TYPE:a", "", "Save", "--state"}) {
        EXPECT_FALSE(script.Add(token)) << token;
    }
}

class KeyRunnerTest : public ::testing::Test {
protected:
    KeyRunnerTest() { InitCalculator(engine); }

    std::vector<std::pair<std::string, int>> Run(std::initializer_list<std::string_view> tokens) {
        CKeyScript script;
        for (const std::string_view token : tokens)
            EXPECT_TRUE(script.Add(token));
        std::vector<std::pair<std::string, int>> seen;
        script.Run(engine, view,
                   [&](std::string_view token, int beeps) { seen.emplace_back(token, beeps); });
        return seen;
    }

    CHeadlessView view;
    CCalcEngine engine{view};
};

TEST_F(KeyRunnerTest, ReportsEachTokenAsGivenWithItsBeeps) {
    const auto seen = Run({"DEC", "/", "EUR", "type:ab"});
    const std::vector<std::pair<std::string, int>> expected{
        {"DEC", 0}, {"/", 1}, {"EUR", 0}, {"type:ab", 2}};
    EXPECT_EQ(seen, expected);
}

TEST_F(KeyRunnerTest, AliasesClickTheirKeys) {
    Run({"DEC", "8", "ENTER", "2", "/", "3", "*", "EUR", "+"});
    EXPECT_EQ(view.display, "18"); // 8 / 2 * 3 + 6
}

TEST_F(KeyRunnerTest, TypingStopsAtTheDisplayLimit) {
    Run({"f", "HEX"}); // character mode: typing reaches the filter
    view.display = std::string(64, 'a');
    Run({"type:b"});
    EXPECT_EQ(view.display, std::string(64, 'a')); // no change, so nothing notified
    EXPECT_EQ(view.beeps, 0);
}

TEST_F(KeyRunnerTest, TypingReplacesASelectedDisplay) {
    Run({"f", "HEX"});
    view.display = "abc";
    view.displaySelected = true;
    Run({"type:z"});
    EXPECT_EQ(view.display, "z");
    EXPECT_EQ(view.beeps, 0);
}

TEST_F(KeyRunnerTest, SaveClicksTheBoxUnlessLocked) {
    Run({"save"});
    EXPECT_EQ(engine.saveChecked, 1);
    Run({"save"});
    EXPECT_EQ(engine.saveChecked, 0);
    view.saveEnabled = false;
    Run({"save"});
    EXPECT_EQ(engine.saveChecked, 0);
}

TEST_F(KeyRunnerTest, TheGKeyIsDisabled) {
    Run({"g"});
    EXPECT_EQ(engine.state.flags & G_PREFIX, 0U);
    EXPECT_EQ(view.prefix, "");
}

} // namespace
} // namespace kalvo
