/*
 * Tests how the engine commits the display text into X and how the mode keys switch between
 * binary, octal, decimal, hexadecimal, character and float modes. Each test either sets
 * engine.state and view.display directly or drives keys through Press. It then checks X's B and F
 * parts, the flag bits and the view's log of pull, push and beep calls. A commit reads the text in
 * the mode that was current before the switch, and the new mode only renders the result. Integer
 * text wraps modulo 2^64, and the rows pair each float mode's flag value with its count of
 * decimals plus one (2 decimals is 3).
 */
#include "engine_fixture.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace kalvo::test {
namespace {

using EntryTest = EngineTest;

// The lowest 64-bit value, -2^63, which is what a 1 in the 64th binary place or a decimal 2^63
// wraps to.
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
// The same -2^63 as a double; it is exact because it is a power of two.
constexpr double kMinF = -9223372036854775808.0;

// Builds a key sequence for Press with a space after every key, so the result can be joined
// straight to the next key name; Repeat("F", 3) gives "F F F ".
std::string Repeat(std::string_view key, int times) {
    std::string keys;
    for (int i = 0; i < times; ++i) {
        keys += key;
        keys += ' ';
    }
    return keys;
}

// One commit case: the mode bits, the text left in the display, and the B and F that X must hold
// afterwards.
struct CommitRow {
    const char* name;
    std::uint32_t mode;
    std::string text;
    std::int64_t b;
    double f;
};

// Characters other than 1 count as 0 in binary, so "1a1" reads as 101, which is 5. Extra digits
// wrap modulo 2^64: twenty nines is 10^20 - 1, and taking away 5 x 2^64 leaves
// 7766279631452241919. In character mode only the first byte counts, as an unsigned value. In
// float modes 3 and 1 the comma is the decimal point, B is F rounded half away from zero, and a
// point ends the number.
TEST_F(EntryTest, CommitReadsTheTextInTheCurrentMode) {
    const CommitRow rows[] = {
        {"bin", MODE_BIN, "1010", 10, 10.0},
        {"bin_other_characters_are_zeros", MODE_BIN, "1a1", 5, 5.0},
        {"bin_64_ones", MODE_BIN, std::string(64, '1'), -1, -1.0},
        {"bin_64th_place_is_the_sign", MODE_BIN, "1" + std::string(63, '0'), kMin, kMinF},
        {"bin_empty", MODE_BIN, "", 0, 0.0},
        {"oct", MODE_OCT, "17", 15, 15.0},
        {"oct_minus_one_pattern", MODE_OCT, "1777777777777777777777", -1, -1.0},
        {"oct_32_sevens_wrap", MODE_OCT, std::string(32, '7'), -1, -1.0},
        {"oct_empty", MODE_OCT, "", 0, 0.0},
        {"dec", MODE_DEC, "12", 12, 12.0},
        {"dec_twenty_nines_wrap", MODE_DEC, std::string(20, '9'), 7766279631452241919,
         7766279631452241919.0},
        {"dec_two_pow_63_wraps", MODE_DEC, "9223372036854775808", kMin, kMinF},
        {"dec_empty", MODE_DEC, "", 0, 0.0},
        {"hex_sixteen_fs", MODE_HEX, std::string(16, 'F'), -1, -1.0},
        {"hex_lower_case", MODE_HEX, "ff", 255, 255.0},
        {"hex_empty", MODE_HEX, "", 0, 0.0},
        {"char", MODE_CHAR, "A", 65, 65.0},
        {"char_space", MODE_CHAR, " ", 32, 32.0},
        {"char_is_an_unsigned_byte", MODE_CHAR, "\xE9", 233, 233.0},
        {"char_first_only", MODE_CHAR, "AB", 65, 65.0},
        {"char_empty", MODE_CHAR, "", 0, 0.0},
        {"float_comma", 3, "2,5", 3, 2.5},
        {"float_negative_half", 3, "-2,5", -3, -2.5},
        {"float_point_stops_reading", 3, "2.5", 2, 2.0},
        {"float_no_places_mode", 1, "0,5", 1, 0.5},
        {"float_empty", 3, "", 0, 0.0},
    };
    for (const CommitRow& row : rows) {
        SCOPED_TRACE(row.name);
        // X is preset to 77 so that a row whose commit left X alone would fail.
        engine.state.X() = {77, 77.0};
        engine.state.flags = row.mode | STO_PENDING; // typing, with a store pending
        view.display = row.text;
        view.log.clear();

        engine.CommitEntry();

        // B and F are checked on their own so that a row where only the rounding of B differs is
        // caught.
        EXPECT_EQ(X().B, row.b);
        EXPECT_EQ(X().F, row.f);
        EXPECT_EQ(Flags(), row.mode | ENTRY_RESULT);           // result, every pending bit cleared
        EXPECT_EQ(view.log, std::vector<std::string>{"pull"}); // no rendering
        // The commit leaves the display text exactly as typed.
        EXPECT_EQ(Display(), row.text);
    }
}

// Float mode 3 holding a result keeps X as it is, fraction included. An entered value in DEC mode
// sets F from B, so the 7.5 becomes 8.0.
TEST_F(EntryTest, CommitOfAResultKeepsXAndCopiesBIntoFInIntegerModes) {
    engine.state.X() = {8, 7.5};
    engine.state.flags = 3 | ENTRY_RESULT;
    engine.CommitEntry();
    EXPECT_EQ(X(), (DualValue{8, 7.5}));

    engine.state.flags = MODE_DEC | ENTRY_ENTERED;
    engine.CommitEntry();
    EXPECT_EQ(X(), (DualValue{8, 8.0}));
    EXPECT_EQ(Flags(), MODE_DEC | ENTRY_RESULT); // entered becomes result
}

// Flag value 16 is outside every mode used here; the commit beeps and sets X to zero rather than
// reading "123".
TEST_F(EntryTest, InvalidModeCommitBeepsAndGivesZero) {
    engine.state.X() = {77, 77.0};
    engine.state.flags = 16; // typing
    view.display = "123";

    engine.CommitEntry();

    EXPECT_EQ(view.log, (std::vector<std::string>{"pull", "beep"}));
    EXPECT_EQ(X(), (DualValue{0, 0.0}));
    EXPECT_EQ(Flags(), 16 | ENTRY_RESULT);

    // The switch out of it goes on after the beep and renders the zero.
    engine.state.flags = 16;
    view.log.clear();
    Press("DEC");
    // The second commit beeps as well, and the switch still goes on to push the zero.
    EXPECT_EQ(view.log, (std::vector<std::string>{"pull", "beep", "push"}));
    EXPECT_EQ(Display(), "0");
    EXPECT_EQ(Mode(), "DEC");
}

// One key-driven case: the keys pressed and the display, mode text and X expected at the end.
struct KeysRow {
    const char* name;
    std::string keys;
    std::string display;
    std::string mode;
    DualValue x;
};

// Each row types in one mode and ends with a mode key, so the text is read in the old mode and
// shown in the new one. In float mode 2.5 commits as B 3 with F kept at 2.5. "f HEX" enters
// character mode, where the typed x is committed as its code 120 by the next DEC. An f before BIN,
// OCT or DEC has no effect of its own.
TEST_F(EntryTest, ModeKeysCommitInTheOldModeAndRenderInTheNew) {
    const KeysRow rows[] = {
        {"dec_to_bin", "DEC 4 2 BIN", "101010", "BIN", {42, 42.0}},
        {"dec_to_oct", "DEC 4 2 OCT", "52", "OCT", {42, 42.0}},
        {"dec_to_hex", "DEC 4 2 HEX", "2A", "HEX", {42, 42.0}},
        {"dec_to_flo", "DEC 4 2 FLO", "42,00", "FLOT", {42, 42.0}},
        {"hex_read_as_hex", "HEX 1 0 DEC", "16", "DEC", {16, 16.0}},
        {"dec_read_as_dec", "DEC 1 0 HEX", "A", "HEX", {10, 10.0}},
        {"bin_to_dec", "BIN 1 0 1 0 DEC", "10", "DEC", {10, 10.0}},
        {"oct_to_hex", "OCT 7 7 HEX", "3F", "HEX", {63, 63.0}},
        {"hex_sixteen_fs", "HEX " + Repeat("F", 16) + "DEC", "-1", "DEC", {-1, -1.0}},
        {"bin_64_digits",
         "BIN 1 " + Repeat("0", 63) + "HEX",
         "8000000000000000",
         "HEX",
         {kMin, kMinF}},
        {"dec_twenty_nines_wrap",
         "DEC " + Repeat("9", 20) + "HEX",
         "6BC75E2D630FFFFF",
         "HEX",
         {7766279631452241919, 7766279631452241919.0}},
        {"float_half_to_hex", "2 . 5 HEX", "3", "HEX", {3, 2.5}},
        {"float_half_to_dec", "2 . 5 DEC", "3", "DEC", {3, 2.5}},
        {"typed_character", "DEC 6 5 f HEX erase type:x DEC", "120", "DEC", {120, 120.0}},
        {"f_bin_acts_as_bin", "DEC 5 f BIN", "101", "BIN", {5, 5.0}},
        {"f_oct_acts_as_oct", "DEC 9 f OCT", "11", "OCT", {9, 9.0}},
        {"f_dec_acts_as_dec", "HEX F f DEC", "15", "DEC", {15, 15.0}},
    };
    for (const KeysRow& row : rows) {
        SCOPED_TRACE(row.name);
        // FLO commits whatever the previous row left and puts every row into float mode with a
        // result.
        Press("FLO"); // back to a known state: float mode, a result
        Press(row.keys);
        EXPECT_EQ(Display(), row.display);
        EXPECT_EQ(Mode(), row.mode);
        EXPECT_EQ(Prefix(), "");
        EXPECT_EQ(X(), row.x);
        // Only the mode bits may vary between rows; every other flag must be the result bit alone.
        EXPECT_EQ(Flags() & ~MODE_MASK, ENTRY_RESULT);
        EXPECT_EQ(view.beeps, 0);
    }
}

// A digit typed in DEC is read once from the view and the new mode is written back once.
TEST_F(EntryTest, ModeSwitchLogsOnePullAndOnePush) {
    Press("DEC 5");
    view.log.clear();
    Press("HEX");
    EXPECT_EQ(view.log, (std::vector<std::string>{"pull", "push"}));
    EXPECT_EQ(Flags(), MODE_HEX | ENTRY_RESULT);
}

// 65 typed in DEC becomes the character A once f HEX switches to character mode.
TEST_F(EntryTest, FHexSwitchesToCharacterMode) {
    Press("DEC 6 5 f");
    view.log.clear();
    Press("HEX");
    // The prefix is cleared and pushed, the entry committed, then X is rendered.
    EXPECT_EQ(view.log, (std::vector<std::string>{"pull", "push", "pull", "push"}));
    EXPECT_EQ(Display(), "A");
    EXPECT_EQ(Mode(), "CHAR");
    EXPECT_EQ(Prefix(), "");
    EXPECT_EQ(Flags(), MODE_CHAR | ENTRY_RESULT);
    EXPECT_EQ(X(), (DualValue{65, 65.0}));
}

// One value of X for f HEX and whether character mode takes it.
struct CharRow {
    const char* name;
    std::int64_t b;
    bool accepted;
    std::string display; ///< when accepted
};

// Only B values from 0 to 255 are taken. Zero shows an empty display, and 255 shows the single
// byte 0xFF. A refusal beeps instead of doing the final push.
TEST_F(EntryTest, FHexTakesOnlyCharacterCodes) {
    const CharRow rows[] = {
        {"zero_shows_empty", 0, true, ""}, {"byte_max", 255, true, "\xFF"},
        {"minus_one", -1, false, ""},      {"just_above", 256, false, ""},
        {"min", kMin, false, ""},
    };
    for (const CharRow& row : rows) {
        SCOPED_TRACE(row.name);
        SetMode(MODE_DEC);
        // F is set to 0.0 so that only B decides whether the value is taken.
        SetX(row.b, 0.0);
        // The display is saved before f so a refusal can be shown to leave it unchanged.
        const std::string before = Display();
        Press("f");
        view.log.clear();

        Press("HEX");

        EXPECT_EQ(Prefix(), "");
        EXPECT_FALSE(Flags() & F_PREFIX);
        if (row.accepted) {
            EXPECT_EQ(Mode(), "CHAR");
            EXPECT_EQ(Display(), row.display);
            EXPECT_EQ(view.log, (std::vector<std::string>{"pull", "push", "push"}));
        } else {
            // Refused: the mode and the display stay, only the prefix is gone.
            EXPECT_EQ(Mode(), "DEC");
            EXPECT_EQ(Display(), before);
            EXPECT_EQ(Flags(), MODE_DEC | ENTRY_RESULT);
            EXPECT_EQ(view.log, (std::vector<std::string>{"pull", "push", "beep"}));
        }
    }
}

// The typed 256 is committed before the range check refuses it, so the value stays in X as a
// result.
TEST_F(EntryTest, FHexRefusalKeepsTheCommittedEntry) {
    Press("DEC 2 5 6 f HEX");
    EXPECT_EQ(view.beeps, 1);
    EXPECT_EQ(Mode(), "DEC");
    EXPECT_EQ(Display(), "256");
    EXPECT_EQ(Prefix(), "");
    EXPECT_EQ(X(), (DualValue{256, 256.0}));
    EXPECT_EQ(Flags(), MODE_DEC | ENTRY_RESULT); // committed, so the next digit lifts
    Press("7");
    // Because X is a result, the digit 7 lifts 256 to level 1 instead of joining the entry.
    EXPECT_EQ(Level(1).B, 256);
}

TEST_F(EntryTest, GBeforeAModeKeyIsIgnored) {
    Press("DEC 5");
    engine.OnPrefixG(); // the g button is disabled; only a loaded state brings the bit
    Press("HEX");
    EXPECT_EQ(Mode(), "HEX");
    EXPECT_EQ(Prefix(), "");
    EXPECT_EQ(Flags(), MODE_HEX | ENTRY_RESULT);

    // Not even f HEX's character mode: g alone is pending.
    engine.OnPrefixG();
    // After g the FLO key does not wait for a decimal digit as f FLO does.
    Press("FLO");
    EXPECT_FALSE(Flags() & DIGITS_PENDING);
}

// One f FLO case: the keys, the display, the decimals kept in state and the full flag word
// expected.
struct DigitsRow {
    const char* name;
    std::string keys;
    std::string display;
    int floatDigits;
    std::uint32_t flags;
    int beeps;
};

// f FLO sets DIGITS_PENDING, and the next digit both sets the decimals and picks the float mode
// number: 4 gives mode 5, 0 gives mode 1 and 9 gives mode 10. A letter beeps and keeps 2 decimals.
// A plain FLO reuses the last choice. Typed 1.5 shown with zero decimals rounds to 2.
TEST_F(EntryTest, FFloThenADigitChoosesTheDecimals) {
    const DigitsRow rows[] = {
        {"flo_alone_keeps_decimals", "DEC 5 FLO", "5,00", 2, 3 | ENTRY_RESULT, 0},
        {"f_flo_waits_for_a_digit", "DEC 5 f FLO", "5,00", 2, 3 | ENTRY_RESULT | DIGITS_PENDING, 0},
        {"four_places", "DEC 5 f FLO 4", "5,0000", 4, 5 | ENTRY_RESULT, 0},
        {"no_places", "DEC 5 f FLO 0", "5", 0, 1 | ENTRY_RESULT, 0},
        {"nine_places", "DEC 5 f FLO 9", "5,000000000", 9, 10 | ENTRY_RESULT, 0},
        {"letter_refused", "DEC 5 f FLO A", "5,00", 2, 3 | ENTRY_RESULT, 1},
        {"choice_remembered_by_flo", "DEC 5 f FLO 4 DEC FLO", "5,0000", 4, 5 | ENTRY_RESULT, 0},
        {"typed_float_committed", "1 . 5 f FLO 0", "2", 0, 1 | ENTRY_RESULT, 0},
    };
    for (const DigitsRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Rows change floatDigits, so it is reset before FLO renders, or one row's choice would
        // carry into the next.
        engine.state.floatDigits = 2;
        Press("FLO");
        // Beeps are counted from here so that only the row's own keys are measured.
        view.beeps = 0;
        Press(row.keys);
        EXPECT_EQ(Display(), row.display);
        EXPECT_EQ(Mode(), "FLOT");
        EXPECT_EQ(Prefix(), "");
        EXPECT_EQ(engine.state.floatDigits, row.floatDigits);
        EXPECT_EQ(Flags(), row.flags);
        EXPECT_EQ(view.beeps, row.beeps);
    }
}

// A mode key drops the pending store. The next digit starts a new entry and lifts 7, and register
// 1 stays empty.
TEST_F(EntryTest, StoThenAModeKeyAbandonsTheStore) {
    Press("DEC 7 STO BIN");
    EXPECT_EQ(Display(), "111");
    EXPECT_EQ(Flags(), MODE_BIN | ENTRY_RESULT);
    Press("1");
    EXPECT_EQ(Display(), "1"); // a new entry, not a register number
    EXPECT_EQ(engine.state.regs[1], DualValue{});
    EXPECT_EQ(Level(1).B, 7);
}

// Leaving float mode for DEC rounds B to 8 but keeps F at 7.5. FLO then commits in DEC, which sets
// F from B and loses the half.
TEST_F(EntryTest, LeavingAnIntegerModeLosesTheFraction) {
    Press("7 . 5 DEC");
    EXPECT_EQ(Display(), "8");
    EXPECT_EQ(X(), (DualValue{8, 7.5})); // rendering in DEC leaves F alone
    Press("FLO");
    EXPECT_EQ(Display(), "8,00");
    EXPECT_EQ(X(), (DualValue{8, 8.0}));
}

} // namespace
} // namespace kalvo::test
