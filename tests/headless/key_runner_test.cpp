/*
 * Checks the text helpers and the key script that the headless runs rely on: Latin-1 and UTF-8
 * conversion, where each malformed byte becomes one '?'; escaping that touches only backslashes
 * and controls; and which tokens CKeyScript::Add accepts or refuses as too long. A fixture builds
 * a CCalcEngine on a CHeadlessView, initialises it, and runs scripts through CKeyScript::Run,
 * recording each token with its beep count from the callback. Within one test the engine and view
 * persist across Run calls, so a later script sees earlier state, such as the mode set by "f HEX".
 */
#include "key_runner.h"

#include "calc_session.h"

#include <gtest/gtest.h>

namespace kalvo {
namespace {

TEST(TextTest, Latin1AndUtf8RoundTrip) {
    // Each byte above 0x7F becomes a two-byte UTF-8 sequence, so these four bytes give seven;
    // converting back must restore the input exactly.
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

// One conversion case read by both Utf8ToLatin1 and ValidUtf8. On malformed input both give the
// same '?'s; they differ only on well-formed characters, which ValidUtf8 keeps as UTF-8.
struct Utf8Row {
    const char* name;
    std::string in;
    std::string latin1; // what Utf8ToLatin1 gives
    std::string valid;  // what ValidUtf8 gives
};

// Every malformed byte is one '?'; a well-formed character outside Latin-1 is one '?' as well.
const Utf8Row UTF8_ROWS[] = {
    {"ASCII", "A~", "A~", "A~"},
    {"NUL is a character", std::string("a\0b", 3), std::string("a\0b", 3), std::string("a\0b", 3)},
    {"the first two-byte character", "\xC2\x80", "\x80", "\xC2\x80"},
    {"the last Latin-1 character", "\xC3\xBF", "\xFF", "\xC3\xBF"},
    {"the first beyond Latin-1", "\xC4\x80", "?", "\xC4\x80"},
    {"the first three-byte character", "\xE0\xA0\x80", "?", "\xE0\xA0\x80"},
    {"the last before the surrogates", "\xED\x9F\xBF", "?", "\xED\x9F\xBF"},
    {"the last character", "\xF4\x8F\xBF\xBF", "?", "\xF4\x8F\xBF\xBF"},
    {"overlong NUL", "\xC0\x80", "??", "??"},
    {"overlong A in two bytes", "\xC1\x81", "??", "??"},
    {"overlong A in three bytes", "\xE0\x81\x81", "???", "???"},
    {"overlong U+07FF", "\xE0\x9F\xBF", "???", "???"},
    {"overlong in four bytes", "\xF0\x8F\xBF\xBF", "????", "????"},
    {"a high surrogate", "\xED\xA0\x80", "???", "???"},
    {"a low surrogate", "\xED\xBF\xBF", "???", "???"},
    {"above U+10FFFF", "\xF4\x90\x80\x80", "????", "????"},
    {"lead byte F5", "\xF5\x80\x80\x80", "????", "????"},
    {"a five-byte form", "\xF8\x88\x80\x80\x80", "?????", "?????"},
    {"lead bytes FE and FF", "\xFE\xFFz", "??z", "??z"},
    {"stray continuation bytes", "\x80\xBFz", "??z", "??z"},
    {"two-byte cut short at the end", "z\xC3", "z?", "z?"},
    {"three-byte cut short at the end", "\xE2\x82", "??", "??"},
    {"four-byte cut short at the end", "\xF0\x9F\x98", "???", "???"},
    {"cut short before ASCII",
     "\xE2\x82"
     "A",
     "??A", "??A"},
    {"cut short before a character", "\xE2\xC3\xA9", "?\xE9", "?\xC3\xA9"},
    {"bad continuation", "\xC3\x28", "?(", "?("},
};

// SCOPED_TRACE tags each failure with the row name, so a failing byte pattern is identified
// without printing raw bytes.
TEST(TextTest, Utf8ReadersGiveOneQuestionMarkPerMalformedByte) {
    for (const Utf8Row& row : UTF8_ROWS) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Utf8ToLatin1(row.in), row.latin1);
        EXPECT_EQ(ValidUtf8(row.in), row.valid);
    }
}

// EscapeField reads UTF-8: backslash, C0 controls and DEL are escaped, a C1 control is escaped
// after decoding (two bytes give one \x escape), and printable characters pass through, including
// those outside Latin-1.
TEST(TextTest, EscapeFieldEscapesControlsOnly) {
    const struct {
        const char* name;
        std::string in;
        std::string out;
    } rows[] = {
        {"backslash", "a\\b", R"(a\\b)"},
        {"tab, lf, cr", "\t\n\r", R"(\t\n\r)"},
        {"other C0 and DEL", std::string("\x01\x1F\x7F", 3), R"(\x01\x1F\x7F)"},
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

// Add matches exactly and is case-sensitive: "X" and "ENTER" pass but "x" and "enter" fail.
// "type:" with empty text passes, while a multi-digit number or an empty token is refused.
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

// Malformed bytes first become one '?' each, as in ValidUtf8, and the result is then escaped as
// EscapeField does, so any token prints as one readable UTF-8 field.
TEST(TextTest, EscapeTokenShowsAnyBytesAsOneUtf8Field) {
    const struct {
        const char* name;
        std::string in;
        std::string out;
    } rows[] = {
        {"a label stays", "x<>y", "x<>y"},
        {"NUL", std::string("1\0", 2), "1\\x00"},
        {"a control byte",
         "A\x01"
         "B",
         "A\\x01B"},
        {"malformed bytes", "type:\xFF\xFE", "type:??"},
        {"overlong NUL", "\xC0\x80", "??"},
        {"C1 control as UTF-8", "\xC2\x85", "\\x85"},
        {"backslash and tab", "a\\b\t", R"(a\\b\t)"},
        {"the euro sign stays", "\xE2\x82\xAC", "\xE2\x82\xAC"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(EscapeToken(row.in), row.out);
    }
}

/// "type:" followed by `count` copies of `character`.
std::string TypeToken(std::string_view character, int count) {
    std::string token = "type:";
    for (int i = 0; i < count; ++i)
        token += character;
    return token;
}

// TooLong refuses what no accepted token can reach, and MayBegin says whether more bytes could
// still complete one. The type: limit counts characters, with each malformed byte as one: 64 cut
// two-byte sequences are 128 characters and too long. 257 single-byte characters exceed the 4 × 64
// bytes any 64 characters can take, so nothing more can follow.
TEST(KeyScriptTest, TokenLongerThanAnyTokenCanBeIsRefusedAndEndsReadingEarly) {
    const struct {
        const char* name;
        std::string token;
        bool tooLong;
        bool mayBegin; // a reader that has these bytes so far may go on
    } rows[] = {
        {"the longest label", "ENTER", false, true},
        {"one byte longer", "ENTERX", true, false},
        {"a start of type:", "type", false, true},
        {"not type: and long", "typo:abc", true, false},
        {"64 characters", TypeToken("a", 64), false, true},
        {"65 characters", TypeToken("a", 65), true, true},
        {"64 two-byte characters", TypeToken("\xC3\xA9", 64), false, true},
        {"64 four-byte characters", TypeToken("\xF0\x9F\x98\x80", 64), false, true},
        {"64 cut sequences are 128 characters", TypeToken("\xE2\x82", 64), true, true},
        {"more bytes than 64 characters can have", TypeToken("a", 4 * 64 + 1), true, false},
        {"a start of paste:", "paste", false, true},
        {"a paste: text of 4096 bytes", "paste:" + std::string(4096, '1'), false, true},
        {"a paste: text of 4097 bytes", "paste:" + std::string(4097, '1'), true, false},
        {"the longest copy form", "copy:shown", false, true},
        {"longer than any copy form", "copy:floats", true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CKeyScript::TooLong(row.token), row.tooLong);
        EXPECT_EQ(CKeyScript::MayBegin(row.token), row.mayBegin);
        // A refused token must leave the script empty, so a failed Add never queues any part of
        // it.
        if (row.tooLong) {
            CKeyScript script;
            EXPECT_FALSE(script.Add(row.token));
            EXPECT_EQ(script.Size(), 0U);
        }
    }
}

// Each test gets a fresh view and engine. The engine is declared after the view and is built on
// it, so the view exists before InitCalculator runs in the constructor.
class KeyRunnerTest : public ::testing::Test {
protected:
    KeyRunnerTest() { InitCalculator(engine); }

    // Every token must be accepted. The callback records each token with the beeps it caused, in
    // order, so tests compare the whole sequence.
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

// The expected counts show that beeps are reported per token: one for "/", two for the
// two-character type: text, and none for "EUR".
TEST_F(KeyRunnerTest, ReportsEachTokenAsGivenWithItsBeeps) {
    const auto seen = Run({"DEC", "/", "EUR", "type:ab"});
    const std::vector<std::pair<std::string, int>> expected{
        {"DEC", 0}, {"/", 1}, {"EUR", 0}, {"type:ab", 2}};
    EXPECT_EQ(seen, expected);
}

TEST_F(KeyRunnerTest, ReportsEachPrefixedTokenAsGiven) {
    // The trace's KEY field: a bit number keeps its leading zero, a text its bytes.
    const auto seen = Run({"DEC", "bit:05", "bit:5", "bit:00", "bit:3", "bit:09", "paste:0x1_0u",
                           "copy:hex", "type:x", "copy:shown"});
    // A reported token keeps the exact bytes given, so "bit:05" and "bit:5" stay distinct even
    // though both act on bit 5.
    const std::vector<std::pair<std::string, int>> expected{
        {"DEC", 0},    {"bit:05", 0},       {"bit:5", 0},    {"bit:00", 0}, {"bit:3", 0},
        {"bit:09", 0}, {"paste:0x1_0u", 0}, {"copy:hex", 0}, {"type:x", 1}, {"copy:shown", 0}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(engine.state.stack[1].B, 1 + 8 + 512); // bit 5 flipped twice, then 0, 3 and 9
    EXPECT_EQ(engine.state.X().B, 16);
}

TEST_F(KeyRunnerTest, AliasesClickTheirKeys) {
    Run({"DEC", "8", "ENTER", "2", "/", "3", "*", "EUR", "+"});
    EXPECT_EQ(view.display, "18"); // 8 / 2 * 3 + 6
}

TEST_F(KeyRunnerTest, TypingStopsAtTheDisplayLimit) {
    Run({"f", "HEX"}); // character mode: typing reaches the filter
    // The display is set directly on the view to 64 characters, so one more typed character would
    // pass the limit.
    view.display = std::string(64, 'a');
    Run({"type:b"});
    EXPECT_EQ(view.display, std::string(64, 'a')); // no change, so nothing notified
    EXPECT_EQ(view.beeps, 0);
}

TEST_F(KeyRunnerTest, TypingReplacesASelectedDisplay) {
    Run({"f", "HEX"});
    // A selected display is replaced by the typed text rather than appended to, and without a
    // beep.
    view.display = "abc";
    view.displaySelected = true;
    Run({"type:z"});
    EXPECT_EQ(view.display, "z");
    EXPECT_EQ(view.beeps, 0);
}

TEST_F(KeyRunnerTest, SaveClicksTheBoxUnlessLocked) {
    // Each "save" toggles the box between 1 and 0. Once the view disables the box, the click is
    // ignored and the state stays 0.
    Run({"save"});
    EXPECT_EQ(engine.saveChecked, 1);
    Run({"save"});
    EXPECT_EQ(engine.saveChecked, 0);
    view.saveEnabled = false;
    Run({"save"});
    EXPECT_EQ(engine.saveChecked, 0);
}

TEST_F(KeyRunnerTest, TheGKeyIsDisabled) {
    // Pressing g neither sets the G_PREFIX flag nor shows any prefix text.
    Run({"g"});
    EXPECT_EQ(engine.state.flags & G_PREFIX, 0U);
    EXPECT_EQ(view.prefix, "");
}

} // namespace
} // namespace kalvo
