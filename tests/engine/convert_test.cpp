/*
 * Table-driven checks of the engine's number and text conversions. FormatFixed and AppendFixed
 * write the exact binary value of a double and round halves away from zero. FloatToInt64 rounds
 * the same way and wraps values past the int64 range modulo 2^64. ParseInt64 and ParseDouble read
 * the longest valid prefix of their text. FormatBinary, FormatInt64 and FormatDecimalPadded write
 * integers in each base. Each table loop wraps its rows in SCOPED_TRACE, and one loop ties the
 * formatter to the integer parser so both must agree.
 */
#include "convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace kalvo {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
// 2^63 and 2^64 are exact doubles; 2^63 is one past kMax, so it is where FloatToInt64 and
// ParseInt64 start to wrap.
constexpr double kTwoPow63 = 9223372036854775808.0;
// 2^64 is the wrap period: the rows below expect doubles that differ by it to give the same int64.
constexpr double kTwoPow64 = 18446744073709551616.0;

// One FormatFixed case: name feeds SCOPED_TRACE, and the other fields are the three arguments and
// the exact text wanted.
struct FixedRow {
    const char* name;
    double v;
    int places;
    char separator;
    std::string expected;
};

// Rows go by the exact binary value of v, so a decimal literal that looks like a tie is only a tie
// when binary holds it exactly, as it does for 2.5, 0.125 and 9.75.
TEST(ConvertTest, FormatFixedRoundsTheExactBinaryValue) {
    // 1e22 prints as a one and 22 zeros because 10^22 = 2^22·5^22 and 5^22 fits in 53 bits, so
    // that double is exact; 2e70 is not, and its tail shows the true binary digits. 2.675 is
    // stored slightly below the decimal value, so it rounds down.
    const FixedRow rows[] = {
        // Integer digits come from the exact binary value, never padded with zeros.
        {"two_pow_64_all_digits", kTwoPow64, 0, '.', "18446744073709551616"},
        {"two_pow_63_with_places", kTwoPow63, 2, ',', "9223372036854775808,00"},
        {"ten_pow_22_exact", 1e22, 0, '.', "10000000000000000000000"},
        {"two_e70_exact_digits", 2e70, 0, '.',
         "20000000000000001450628727630584702523167488192930439110364203109580800"},
        // Exact halves go away from zero (to-even would give 2, -2, 0, 0.12, 0.062).
        {"half_up_2_5", 2.5, 0, '.', "3"},
        {"half_down_minus_2_5", -2.5, 0, '.', "-3"},
        {"half_0_5", 0.5, 0, '.', "1"},
        {"half_minus_0_5", -0.5, 0, '.', "-1"},
        {"half_0_125_two_places", 0.125, 2, '.', "0.13"},
        {"half_minus_0_125_two_places", -0.125, 2, '.', "-0.13"},
        {"half_0_0625_three_places", 0.0625, 3, ',', "0,063"},
        {"half_carries_into_new_digit", 99.5, 0, '.', "100"},
        {"half_negative_carries", -999.5, 0, '.', "-1000"},
        {"half_with_one_place", 9.75, 1, ',', "9,8"},
        // Decimal-looking halves are not halves in binary: they round to the nearest.
        {"below_half_2_675", 2.675, 2, '.', "2.67"},
        {"below_half_1_005", 1.005, 2, '.', "1.00"},
        {"below_half_0_995", 0.995, 2, '.', "0.99"},
        {"plain_round_up", 2.6, 0, '.', "3"},
        {"plain_round_down", 2.4, 0, '.', "2"},
        {"more_places_than_digits", 0.1, 20, '.', "0.10000000000000000555"},
        // A negative value keeps its sign when it rounds to zero.
        {"negative_rounds_to_zero", -0.001, 2, '.', "-0.00"},
        {"negative_rounds_to_zero_no_places", -0.4, 0, '.', "-0"},
        {"negative_zero", -0.0, 2, '.', "-0.00"},
        {"zero_nine_places", 0.0, 9, ',', "0,000000000"},
        {"denormal_rounds_to_zero", std::numeric_limits<double>::denorm_min(), 9, '.',
         "0.000000000"},
        // The separator is written only with places, and only the one asked for.
        {"comma_two_places", 3.14159, 2, ',', "3,14"},
        {"comma_nine_places", 3.14159, 9, ',', "3,141590000"},
        {"comma_no_places", 3.14159, 0, ',', "3"},
        {"point_two_places", -3.14159, 2, '.', "-3.14"},
        {"inf", kInf, 2, ',', "inf"},
        {"minus_inf", -kInf, 0, ',', "-inf"},
        {"nan", kNaN, 2, ',', "nan"},
    };
    for (const FixedRow& row : rows) {
        // The rows share one loop, so SCOPED_TRACE puts the row name into any failure message from
        // the check below.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FormatFixed(row.v, row.places, row.separator), row.expected);
    }
}

// DBL_MAX is about 1.8e308, so its integer part has 309 digits; the size check shows it is written
// in full rather than in exponent form.
TEST(ConvertTest, FormatFixedWritesTheLargestDoublesWhole) {
    const std::string max = FormatFixed(std::numeric_limits<double>::max(), 0, '.');
    EXPECT_EQ(max.size(), 309U);
    EXPECT_EQ(max.substr(0, 17), "17976931348623157");

    // Sign, 309 integer digits, separator, nine decimals.
    const std::string negative = FormatFixed(-std::numeric_limits<double>::max(), 9, ',');
    EXPECT_EQ(negative.size(), 320U);
    EXPECT_EQ(negative.substr(0, 4), "-179");
    // Index 310 skips the sign and the 309 digits, leaving the separator and the nine zeros.
    EXPECT_EQ(negative.substr(310), ",000000000");
}

// AppendFixed adds the FormatFixed text to the end of an existing string and must leave the
// characters already there unchanged.
TEST(ConvertTest, AppendFixedLeavesWhatIsAlreadyThere) {
    // A tie carries into a new leading digit of the number, not into the text before it.
    std::string carried = "9";
    AppendFixed(carried, 9.5, 0, '.');
    // 9.5 is a tie and rounds to 10; the carry stays inside the appended number, so the existing
    // '9' is kept and '10' follows it.
    EXPECT_EQ(carried, "910");

    // Only the number's own point becomes the separator.
    std::string text = "a.b ";
    AppendFixed(text, 3.14159, 2, ',');
    // The '.' in "a.b " was already in the string, so only the number's own point becomes ','.
    EXPECT_EQ(text, "a.b 3,14");

    std::string negative = "x=";
    AppendFixed(negative, -0.125, 2, '.');
    // -0.125 is an exact tie at two places and goes away from zero to -0.13, after the existing
    // "x=".
    EXPECT_EQ(negative, "x=-0.13");
}

// One FloatToInt64 case: the input double and the int64 it must give.
struct FloatToIntRow {
    const char* name;
    double v;
    std::int64_t expected;
};

// Rounding matches FormatFixed, and values past the int64 range wrap modulo 2^64 instead of
// saturating; NaN and both infinities give 0.
TEST(ConvertTest, FloatToInt64RoundsHalvesAwayAndWraps) {
    // Worked wraps: -2^63 - 2048 plus 2^64 is 2^63 - 2048, which is kMax - 2047; 2^64 + 4096 minus
    // 2^64 is 4096. 0.49999999999999994 is the largest double below 0.5, so it must give 0, and
    // 2^52 + 1 is exact, so it comes back unchanged.
    const FloatToIntRow rows[] = {
        {"half_up", 2.5, 3},
        {"half_down", -2.5, -3},
        {"half_of_one", 0.5, 1},
        {"minus_half_of_one", -0.5, -1},
        {"below_half", 2.4, 2},
        {"just_below_a_half", 0.49999999999999994, 0},
        {"above_half_negative", -2.6, -3},
        {"odd_above_two_pow_52", 4503599627370497.0, 4503599627370497},
        {"two_pow_63_wraps_to_min", kTwoPow63, kMin},
        {"above_two_pow_63", kTwoPow63 + 2048.0, kMin + 2048},
        {"two_pow_64_wraps_to_zero", kTwoPow64, 0},
        {"above_two_pow_64", kTwoPow64 + 4096.0, 4096},
        {"ten_pow_30", 1e30, 5076964154930102272},
        {"minus_two_pow_63", -kTwoPow63, kMin},
        {"below_minus_two_pow_63", -kTwoPow63 - 2048.0, kMax - 2047},
        {"minus_two_pow_64", -kTwoPow64, 0},
        {"nan", kNaN, 0},
        {"inf", kInf, 0},
        {"minus_inf", -kInf, 0},
    };
    // Each row is checked twice: directly, and by formatting with no places and parsing that
    // decimal text. Both paths must agree, including the wraps and 0 for the "nan" and "inf"
    // texts, which have no leading digits.
    for (const FloatToIntRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FloatToInt64(row.v), row.expected);
        // The same as the zero-decimal text read back as a decimal integer.
        EXPECT_EQ(ParseInt64(FormatFixed(row.v, 0, '.'), 10), row.expected);
    }
}

// One ParseInt64 case: the text, the base (8, 10 or 16 here) and the expected result.
struct ParseIntRow {
    const char* name;
    std::string text;
    int base;
    std::int64_t expected;
};

// ParseInt64 skips leading white space, takes one sign, then reads digits valid in the base up to
// the first other character; with no digit it gives 0, and overflow wraps modulo 2^64.
TEST(ConvertTest, ParseInt64ReadsUpToTheFirstOtherCharacter) {
    // Worked wraps: 99999999999999999999 is 10^20 - 1, and 10^20 - 5·2^64 = 7766279631452241920,
    // so the result is 7766279631452241919. Thirty-two octal sevens are 96 one bits whose low 64
    // are all ones, giving -1; "1" followed by 21 sevens is exactly 64 one bits.
    const ParseIntRow rows[] = {
        {"decimal", "42", 10, 42},
        {"leading_white_space", " \t\n\v\f\r42", 10, 42},
        {"minus", "-17", 10, -17},
        {"plus", "+17", 10, 17},
        {"stops_at_letter", "12x5", 10, 12},
        {"stops_at_point", "12.9", 10, 12},
        {"space_after_sign", "- 5", 10, 0},
        {"empty", "", 10, 0},
        {"sign_only", "-", 10, 0},
        {"no_digits", "xyz", 10, 0},
        {"max", "9223372036854775807", 10, kMax},
        {"two_pow_63_wraps", "9223372036854775808", 10, kMin},
        {"min", "-9223372036854775808", 10, kMin},
        {"twenty_nines_wrap", "99999999999999999999", 10, 7766279631452241919},
        {"octal", "178", 8, 15},
        {"octal_eight_stops", "8", 8, 0},
        {"octal_minus_one", "1777777777777777777777", 8, -1},
        {"octal_32_sevens_wrap", std::string(32, '7'), 8, -1},
        {"hex_either_case", "fF", 16, 255},
        {"hex_sixteen_fs", "FFFFFFFFFFFFFFFF", 16, -1},
        {"hex_seventeen_digits_wrap", "10000000000000000", 16, 0},
        {"hex_seventeen_fs_wrap", "1FFFFFFFFFFFFFFFF", 16, -1},
        {"hex_negative", "-1", 16, -1},
        {"hex_stops_at_g", "ABCG1", 16, 0xABC},
    };
    for (const ParseIntRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ParseInt64(row.text, row.base), row.expected);
    }
}

// One ParseDouble case: the text, the separator the reader takes as the decimal point, and the
// double expected.
struct ParseDoubleRow {
    const char* name;
    const char* text;
    char separator;
    double expected;
};

// ParseDouble reads the longest prefix that forms a number with the given separator; a foreign
// separator, a second separator, or an exponent marker with no digits ends it, and text with no
// number gives 0.
TEST(ConvertTest, ParseDoubleReadsTheLongestNumberPrefix) {
    // Worked limits: 0,01e311 is 1e309, above DBL_MAX, so it gives inf; 100e-330 is 1e-328, below
    // the smallest denormal of about 4.9e-324, so it gives 0; 10000000000e-330 is 1e-320, a
    // denormal that must be kept.
    const ParseDoubleRow rows[] = {
        {"comma", "2,5", ',', 2.5},
        {"point", "2.5", '.', 2.5},
        {"point_stops_comma_reader", "2.5", ',', 2.0},
        {"comma_stops_point_reader", "2,5", '.', 2.0},
        {"second_separator_stops", "1,5,7", ',', 1.5},
        {"thousands_look", "1,000.5", '.', 1.0},
        {"white_space_and_sign", " \t-2,5", ',', -2.5},
        {"plus", "+7", ',', 7.0},
        {"separator_first", ",5", ',', 0.5},
        {"separator_last", "5,", ',', 5.0},
        {"exponent", "1,5e3", ',', 1500.0},
        {"capital_exponent", "1,5E-2", ',', 0.015},
        {"exponent_plus", "2e+2", '.', 200.0},
        {"bare_e", "2e", '.', 2.0},
        {"bare_e_sign", "2e+", '.', 2.0},
        {"bare_e_then_letter", "2e-x5", '.', 2.0},
        {"many_digits", "123456789012345678901234567890", '.', 1.2345678901234568e29},
        {"denormal_kept", "10000000000e-330", '.', 1e-320},
        {"overflow", "1e400", '.', kInf},
        {"overflow_negative", "-1e400", '.', -kInf},
        {"overflow_after_leading_zeros", "0,01e311", ',', kInf},
        {"overflow_huge_exponent", "1e99999999999999999999", '.', kInf},
        {"underflow", "1e-400", '.', 0.0},
        {"underflow_many_digits", "100e-330", '.', 0.0},
        {"zero_huge_exponent", "0e999999999999", '.', 0.0},
        {"inf", "inf", ',', kInf},
        {"minus_inf_capitals", "-INF", ',', -kInf},
        {"infinity_word", "Infinity", ',', kInf},
        {"inf_then_junk", "infxyz", ',', kInf},
        {"half_inf_word", "in", ',', 0.0},
        {"separator_only", ",", ',', 0.0},
        {"empty", "", ',', 0.0},
        {"sign_only", "-", ',', 0.0},
        {"letters", "abc", ',', 0.0},
    };
    for (const ParseDoubleRow& row : rows) {
        SCOPED_TRACE(row.name);
        // EXPECT_EQ compares doubles exactly, so the many-digit and denormal rows must equal the
        // value the compiler gives the same literal.
        EXPECT_EQ(ParseDouble(row.text, row.separator), row.expected);
    }
}

// NaN never compares equal, so it cannot be checked in the table above; isnan checks it instead,
// with either case and a sign.
TEST(ConvertTest, ParseDoubleNanAndSignedZero) {
    EXPECT_TRUE(std::isnan(ParseDouble("nan", '.')));
    EXPECT_TRUE(std::isnan(ParseDouble("-NaN", ',')));
    // An underflow keeps the sign of the text, as the runtime's conversion does.
    const double underflow = ParseDouble("-1e-400", '.');
    EXPECT_EQ(underflow, 0.0);
    // 0.0 == -0.0 holds, so only signbit shows that the minus survives the underflow.
    EXPECT_TRUE(std::signbit(underflow));
}

// One integer with its expected text in base 2, 8, 10 and 16, and in decimal padded to 16 digits.
struct IntTextRow {
    const char* name;
    std::int64_t v;
    std::string binary;
    std::string octal;
    std::string decimal;
    std::string hex;
    std::string padded16;
};

// Binary, octal and hex show the two's-complement bit pattern of negatives, for example -5 as 61
// ones then 011, while decimal and padded decimal put a minus sign before the magnitude.
TEST(ConvertTest, IntegerTextsOfEachBase) {
    const IntTextRow rows[] = {
        {"min", kMin, "1" + std::string(63, '0'), "1000000000000000000000", "-9223372036854775808",
         "8000000000000000", "-9223372036854775808"},
        {"minus_one", -1, std::string(64, '1'), "1777777777777777777777", "-1", "FFFFFFFFFFFFFFFF",
         "-0000000000000001"},
        {"minus_five", -5, std::string(61, '1') + "011", "1777777777777777777773", "-5",
         "FFFFFFFFFFFFFFFB", "-0000000000000005"},
        {"zero", 0, "0", "0", "0", "0", "0000000000000000"},
        {"five", 5, "101", "5", "5", "5", "0000000000000005"},
        {"byte", 255, "11111111", "377", "255", "FF", "0000000000000255"},
        {"hex_letters", 0xABCDEF, "101010111100110111101111", "52746757", "11259375", "ABCDEF",
         "0000000011259375"},
        {"two_pow_62", std::int64_t{1} << 62, "1" + std::string(62, '0'), "400000000000000000000",
         "4611686018427387904", "4000000000000000", "4611686018427387904"},
        {"max", kMax, std::string(63, '1'), "777777777777777777777", "9223372036854775807",
         "7FFFFFFFFFFFFFFF", "9223372036854775807"},
    };
    for (const IntTextRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FormatBinary(row.v), row.binary);
        EXPECT_EQ(FormatInt64(row.v, 8), row.octal);
        EXPECT_EQ(FormatInt64(row.v, 10), row.decimal);
        EXPECT_EQ(FormatInt64(row.v, 16), row.hex);
        // Padding counts digits only: the minus sign sits in front of the 16 digits, and values
        // with 19 digits, such as kMin and kMax, are written whole.
        EXPECT_EQ(FormatDecimalPadded(row.v, 16), row.padded16);
    }
}

// A width of 0 or 1 adds no zeros, and width 20 on kMin gives a single zero before its 19 digits.
TEST(ConvertTest, DecimalPaddedMinimumWidths) {
    EXPECT_EQ(FormatDecimalPadded(-5, 0), "-5");
    EXPECT_EQ(FormatDecimalPadded(5, 1), "5");
    EXPECT_EQ(FormatDecimalPadded(-5, 20), "-00000000000000000005");
    EXPECT_EQ(FormatDecimalPadded(kMin, 20), "-09223372036854775808");
}

} // namespace
} // namespace kalvo
