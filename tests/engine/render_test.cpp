/*
 * Checks CCalcEngine::ShowX, which draws X into the display as the mode held in the low bits of
 * the flags says. The integer modes show the 64-bit pattern of B, and DEC shows its sign. CHAR
 * shows B as one byte. Any other value up to 10 is a float mode showing F with mode-minus-one
 * decimals. Each test sets X and the flags directly, calls ShowX, then compares the display, the
 * mode text, the flags and the view's log of pushes, pulls and beeps. Mode values such as 16 and
 * 255, and CHAR codes outside a byte, are refused with a beep, and the display keeps its old text.
 */
#include "engine_fixture.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace kalvo::test {
namespace {

using RenderTest = EngineTest;

// The most negative value is the edge case: a lone top bit, shown as a 1 and 63 zeros in BIN and
// as 8000000000000000 in HEX.
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
// A render that succeeds logs only a push; a refused one beeps and then pushes.
const std::vector<std::string> kPushOnly{"push"};
const std::vector<std::string> kBeepThenPush{"beep", "push"};

// mode is the raw mode value written into the flags; b and f are X's integer and float parts;
// display and modeText are what the view must show afterwards.
struct RenderRow {
    const char* name;
    std::uint32_t mode;
    std::int64_t b;
    double f;
    std::string display;
    std::string modeText;
};

TEST_F(RenderTest, ShowXRendersTheModesPartOfX) {
    // Float modes give mode minus one decimals: 3 gives two places ("-1,00"), 10 gives nine, and 1
    // gives none. Halves round away from zero (2.5 gives 3, -2.5 gives -3). With the default
    // separator a comma separates the decimals, and a tiny negative keeps its sign ("-0,00").
    const RenderRow rows[] = {
        {"bin_minus_one", MODE_BIN, -1, 0.0, std::string(64, '1'), "BIN"},
        {"bin_min", MODE_BIN, kMin, 0.0, std::string("1").append(63, '0'), "BIN"},
        {"bin_zero", MODE_BIN, 0, 9.0, "0", "BIN"},
        {"bin_five", MODE_BIN, 5, 0.0, "101", "BIN"},
        {"bin_255", MODE_BIN, 255, 0.0, "11111111", "BIN"},
        {"bin_256", MODE_BIN, 256, 0.0, "100000000", "BIN"},
        {"bin_two_pow_62", MODE_BIN, std::int64_t{1} << 62, 0.0, std::string("1").append(62, '0'),
         "BIN"},
        {"oct_minus_one", MODE_OCT, -1, 0.0, "1777777777777777777777", "OCT"},
        {"oct_min", MODE_OCT, kMin, 0.0, "1000000000000000000000", "OCT"},
        {"oct_zero", MODE_OCT, 0, 0.0, "0", "OCT"},
        {"oct_255", MODE_OCT, 255, 0.0, "377", "OCT"},
        {"oct_256", MODE_OCT, 256, 0.0, "400", "OCT"},
        {"dec_minus_one", MODE_DEC, -1, 0.0, "-1", "DEC"},
        {"dec_min", MODE_DEC, kMin, 0.0, "-9223372036854775808", "DEC"},
        {"dec_zero", MODE_DEC, 0, 0.0, "0", "DEC"},
        {"dec_255", MODE_DEC, 255, 0.0, "255", "DEC"},
        {"dec_ignores_f", MODE_DEC, 4, 3.7, "4", "DEC"},
        {"hex_minus_one", MODE_HEX, -1, 0.0, "FFFFFFFFFFFFFFFF", "HEX"},
        {"hex_min", MODE_HEX, kMin, 0.0, "8000000000000000", "HEX"},
        {"hex_zero", MODE_HEX, 0, 0.0, "0", "HEX"},
        {"hex_255_capitals", MODE_HEX, 255, 0.0, "FF", "HEX"},
        {"hex_256", MODE_HEX, 256, 0.0, "100", "HEX"},
        {"char_65", MODE_CHAR, 65, 0.0, "A", "CHAR"},
        {"char_space", MODE_CHAR, 32, 0.0, " ", "CHAR"},
        {"char_255", MODE_CHAR, 255, 0.0, "\xFF", "CHAR"},
        {"char_zero_is_empty", MODE_CHAR, 0, 0.0, "", "CHAR"},
        {"float_minus_one", 3, -1, -1.0, "-1,00", "FLOT"},
        {"float_ignores_b", 3, 99, 0.5, "0,50", "FLOT"},
        {"float_no_places", 1, 0, 3.14159, "3", "FLOT"},
        {"float_nine_places", 10, 0, 3.14159, "3,141590000", "FLOT"},
        {"float_half_away", 1, 0, 2.5, "3", "FLOT"},
        {"float_negative_half_away", 1, 0, -2.5, "-3", "FLOT"},
        {"float_negative_zero_kept", 3, 0, -0.001, "-0,00", "FLOT"},
        {"float_inf", 3, 0, std::numeric_limits<double>::infinity(), "inf", "FLOT"},
        {"float_minus_inf", 3, 0, -std::numeric_limits<double>::infinity(), "-inf", "FLOT"},
        {"float_nan", 3, 0, std::numeric_limits<double>::quiet_NaN(), "nan", "FLOT"},
        // Mode 0 asks for -1 places; it is shown like 0 places.
        {"mode_zero_like_no_places", 0, 0, 2.5, "3", "FLOT"},
        {"mode_zero_negative", 0, 0, -2.5, "-3", "FLOT"},
    };
    for (const RenderRow& row : rows) {
        SCOPED_TRACE(row.name);
        // X is written directly, not through keys, so only ShowX can change what is shown.
        engine.state.X() = {row.b, row.f};
        // Pending bits ride along to show that rendering neither reads nor clears them.
        engine.state.flags = row.mode | ENTRY_RESULT | STO_PENDING;
        view.log.clear();

        engine.ShowX();

        EXPECT_EQ(Display(), row.display);
        EXPECT_EQ(Mode(), row.modeText);
        EXPECT_EQ(view.log, kPushOnly);
        // The flags must come back unchanged, mode and pending bits alike.
        EXPECT_EQ(Flags(), row.mode | ENTRY_RESULT | STO_PENDING);
        EXPECT_EQ(X().B, row.b);
    }
}

// Once the "English" convention is selected the separator is a point; mode 3 still gives two
// places, so -3.14159 shows as -3.14.
TEST_F(RenderTest, PointSeparatorFollowsTheConvention) {
    engine.SelectSeparatorLocale("English");
    engine.state.flags = 3 | ENTRY_RESULT;
    engine.state.X() = {0, -3.14159};
    engine.ShowX();
    EXPECT_EQ(Display(), "-3.14");
}

TEST_F(RenderTest, CharacterModeRefusesCodesOutsideAByte) {
    const std::int64_t codes[] = {-1, 256, kMin, std::numeric_limits<std::int64_t>::max()};
    for (const std::int64_t code : codes) {
        SCOPED_TRACE(code);
        // Starting in DEC with the code in X fills the display with the DEC text, so the test can
        // show that the refusal leaves it as it was.
        SetMode(MODE_DEC);
        SetX(code, 0.0);
        const std::string before = Display();
        engine.state.flags = MODE_CHAR | ENTRY_RESULT;
        view.log.clear();

        engine.ShowX();

        EXPECT_EQ(view.log, kBeepThenPush);
        EXPECT_EQ(Mode(), ".?.");
        EXPECT_EQ(Display(), before);
        EXPECT_EQ(Flags(), MODE_CHAR | ENTRY_RESULT);
    }
}

// Mode values 16, 17 and 255 are refused both while digits are being typed and after a result. The
// display keeps "42" even after X is set to 7, and the typing state survives.
TEST_F(RenderTest, InvalidModeRefusesWhateverXAndTheEntryState) {
    const std::uint32_t modes[] = {16, 17, 255};
    for (const std::uint32_t mode : modes) {
        SCOPED_TRACE(mode);
        // An entry being typed: the display keeps it.
        Press("DEC 4 2");
        // Only the bits under MODE_MASK are replaced, so the entry bits that mark typing stay set.
        engine.state.flags = (Flags() & ~MODE_MASK) | mode;
        view.log.clear();

        engine.ShowX();

        EXPECT_EQ(view.log, kBeepThenPush);
        EXPECT_EQ(Mode(), ".?.");
        EXPECT_EQ(Display(), "42");
        EXPECT_TRUE(engine.state.IsTyping());

        // After a result too.
        engine.state.flags = mode | ENTRY_RESULT;
        engine.state.X() = {7, 7.0};
        view.log.clear();
        engine.ShowX();
        EXPECT_EQ(view.log, kBeepThenPush);
        EXPECT_EQ(Display(), "42");
    }
}

// A refusal does not stick. 300 cannot be a character, yet switching to HEX names the mode again
// and shows 300 as 12C (1·256 + 2·16 + 12).
TEST_F(RenderTest, ValidModeAfterARefusalNamesItselfAgain) {
    SetX(300, 300.0);
    SetMode(MODE_CHAR);
    ASSERT_EQ(Mode(), ".?.");
    SetMode(MODE_HEX);
    EXPECT_EQ(Mode(), "HEX");
    EXPECT_EQ(Display(), "12C");
}

// ShowX leaves the f prefix indicator and the F_PREFIX bit alone.
TEST_F(RenderTest, PrefixIndicatorIsNotTouched) {
    Press("DEC 5 f");
    ASSERT_EQ(Prefix(), "f");
    engine.ShowX();
    EXPECT_EQ(Prefix(), "f");
    EXPECT_TRUE(Flags() & F_PREFIX);
}

// 2e70 in the default two-place float mode is 71 integer digits plus ",00", 74 characters in all.
// With mode 10 (nine places), -1e300 is 1 sign + 301 digits + 1 separator + 9 decimals = 312, so
// substr(302) starts at the separator.
TEST_F(RenderTest, FloatTextLongerThanTheDisplayIsPushedWhole) {
    SetX(0, 2e70);
    const std::string digits =
        "20000000000000001450628727630584702523167488192930439110364203109580800";
    EXPECT_EQ(Display(), digits + ",00");
    EXPECT_EQ(Display().size(), 74U);
    EXPECT_TRUE(view.boxes.empty()); // only a pull checks the limit

    engine.state.flags = 10 | ENTRY_RESULT;
    engine.state.X() = {0, -1e300};
    engine.ShowX();
    EXPECT_EQ(Display().size(), 312U); // sign, 301 digits, separator, 9 decimals
    EXPECT_EQ(Display().substr(0, 5), "-1000");
    EXPECT_EQ(Display().substr(302), ",000000000");
}

} // namespace
} // namespace kalvo::test
