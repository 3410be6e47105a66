/*
 * Checks the ASCII-only character helpers: digit values for every base up to 36, the six
 * whitespace characters, case folding that touches only letters, and case-insensitive equality and
 * prefix tests. Bytes above 0x7F are fed in to pin that none of them counts as a digit, space or
 * letter.
 */
#include "ascii.h"

#include <gtest/gtest.h>

#include <string_view>

namespace kalvo {
namespace {

TEST(AsciiTest, DigitValueCoversEveryBaseUpTo36) {
    struct Row {
        char c;
        int value;
    };
    // Each non-digit row sits just outside a digit range: '/' and ':' around 0–9, '@' and '['
    // around A–Z, '`' and '{' around a–z. A high byte and NUL are added.
    const Row rows[] = {{'0', 0},           {'9', 9},           {'a', 10},
                        {'A', 10},          {'f', 15},          {'F', 15},
                        {'z', 35},          {'Z', 35},          {'/', NOT_A_DIGIT},
                        {':', NOT_A_DIGIT}, {'@', NOT_A_DIGIT}, {'[', NOT_A_DIGIT},
                        {'`', NOT_A_DIGIT}, {'{', NOT_A_DIGIT}, {'\xE9', NOT_A_DIGIT},
                        {'\0', NOT_A_DIGIT}};
    for (const Row& row : rows) {
        // The code is widened through unsigned char so a high byte such as 0xE9 is traced as 233,
        // not as a negative number.
        SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(row.c)));
        EXPECT_EQ(DigitValue(row.c), row.value);
    }
}

TEST(AsciiTest, SpacesAreCsSixOnly) {
    for (int c = 0; c < 256; ++c) {
        // '\t' through '\r' are the five control characters tab, newline, vertical tab, form feed
        // and carriage return, so with ' ' exactly six of the 256 codes pass.
        const bool expected = c == ' ' || (c >= '\t' && c <= '\r');
        EXPECT_EQ(IsAsciiSpace(static_cast<char>(c)), expected) << c;
    }
}

TEST(AsciiTest, CaseFoldsLettersOnly) {
    EXPECT_EQ(AsciiLower('Q'), 'q');
    EXPECT_EQ(AsciiUpper('q'), 'Q');
    // Latin-1 letters and the characters beside the ASCII letter ranges keep their case.
    for (const char c : std::string_view("@[`{\xC9\xE9"
                                         "09")) {
        EXPECT_EQ(AsciiLower(c), c) << static_cast<int>(c);
        EXPECT_EQ(AsciiUpper(c), c) << static_cast<int>(c);
    }
}

TEST(AsciiTest, NoCaseComparisonsTakeAnyCaseOfTheText) {
    EXPECT_TRUE(EqualsNoCase("-SaVe", "-save"));
    // A length mismatch fails in either direction, even when the shorter text is a prefix of the
    // longer.
    EXPECT_FALSE(EqualsNoCase("-saves", "-save"));
    EXPECT_FALSE(EqualsNoCase("-sav", "-save"));
    EXPECT_TRUE(StartsWithNoCase("INFINITY", "inf"));
    EXPECT_FALSE(StartsWithNoCase("IN", "inf"));
    // A Turkish dotless i in Latin-5 (0xFD) is not an i, whatever the locale says.
    EXPECT_FALSE(EqualsNoCase("\xFDnf", "inf"));
}

} // namespace
} // namespace kalvo
