// The reader of pasted numbers: integer literals of C, C++, Python and Rust with their
// prefixes, separators, suffixes and signs, the 64-bit edges, decimal fractions, and garbage.
#include "literal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

using namespace kalvo;

namespace {

// The signed 64-bit edges, the values that wrapped or extreme literals must give as B.
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// Integer literals give F as the double of B. A leading 0 stays decimal, and blanks, quotes and
// underscores may sit between digits. Values up to 2^64 - 1 are taken and wrap, so all ones gives
// -1. Negating 0x8000000000000000 wraps back to the lowest value.
TEST(LiteralTest, IntegersGiveBAndFTheSameValue) {
    struct Row {
        const char* name;
        const char* text;
        std::int64_t b;
    };
    const Row rows[] = {
        {"decimal", "42", 42},
        {"zero", "0", 0},
        {"leading zero stays decimal", "0755", 755},
        {"hex lower", "0xff", 255},
        {"hex upper prefix and digits", "0XFF", 255},
        {"binary", "0b101", 5},
        {"binary upper prefix", "0B11", 3},
        {"octal", "0o17", 15},
        {"octal upper prefix", "0O17", 15},
        {"plus sign", "+7", 7},
        {"minus sign", "-7", -7},
        {"minus hex", "-0x10", -16},
        {"underscores", "1_000_000", 1000000},
        {"underscores after prefix digits", "0xdead_beef", 0xdeadbeef},
        {"C++ quotes", "1'000", 1000},
        {"spaces between digits", "1 000 000", 1000000},
        {"doubled underscores", "1__0", 10},
        {"suffix u", "10u", 10},
        {"suffix UL", "0xffUL", 255},
        {"suffix ll", "5ll", 5},
        {"suffix ull", "7ull", 7},
        {"suffix LLU", "7LLU", 7},
        {"suffix l", "7l", 7},
        {"suffix L", "7L", 7},
        {"suffix LL", "7LL", 7},
        {"suffix U", "7U", 7},
        {"suffix uLL", "7uLL", 7},
        {"suffix llU", "7llU", 7},
        {"suffix Ul", "7Ul", 7},
        {"suffix lu", "7lu", 7},
        {"blank then suffix-free digits", "1 000", 1000},
        {"quote and underscore mixed", "1'000_000", 1000000},
        {"hex digits in groups", "0xff ff", 0xffff},
        {"white space around", " \t 12 \r\n", 12},
        {"signed max", "9223372036854775807", kMax},
        {"signed min", "-9223372036854775808", kMin},
        {"unsigned max decimal", "18446744073709551615", -1},
        {"unsigned max hex", "0xFFFFFFFFFFFFFFFF", -1},
        {"top bit hex", "0x8000000000000000", kMin},
        {"minus top bit hex", "-0x8000000000000000", kMin},
        {"sixty-four ones", "0b1111111111111111111111111111111111111111111111111111111111111111",
         -1},
        {"octal max", "0o1777777777777777777777", -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto value = ReadLiteral(row.text);
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(value->B, row.b);
        // F is compared with the double of the expected B, so for the highest value both sides
        // round to 2^63.
        EXPECT_EQ(value->F, static_cast<double>(row.b));
    }
}

TEST(LiteralTest, DecimalsGiveTheNearestDoubleAndTheCommitRounding) {
    struct Row {
        const char* name;
        const char* text;
        double f;
        std::int64_t b;
    };
    const Row rows[] = {
        {"point", "3.14", 3.14, 3},
        {"comma", "3,14", 3.14, 3},
        {"half rounds away from zero", "2.5", 2.5, 3},
        {"negative half", "-2.5", -2.5, -3},
        {"no integer digits", ".5", 0.5, 1},
        {"no decimals", "5.", 5.0, 5},
        {"exponent", "1e3", 1000.0, 1000},
        {"signed exponent", "2.5E-1", 0.25, 0},
        {"exponent plus", "1.5e+2", 150.0, 150},
        {"tenth", "0.1", 0.1, 0},
        {"large wraps B", "1e19", 1e19, static_cast<std::int64_t>(10000000000000000000ULL)},
        {"white space", "  -0,75\n", -0.75, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto value = ReadLiteral(row.text);
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(value->F, row.f);
        EXPECT_EQ(value->B, row.b);
    }
}

// Infinity and NaN have no integer value, so B is 0.
TEST(LiteralTest, InfinityAndNan) {
    const auto inf = ReadLiteral("inf");
    ASSERT_TRUE(inf.has_value());
    EXPECT_EQ(inf->F, std::numeric_limits<double>::infinity());
    EXPECT_EQ(inf->B, 0);
    const auto minusInf = ReadLiteral("-Infinity");
    ASSERT_TRUE(minusInf.has_value());
    EXPECT_EQ(minusInf->F, -std::numeric_limits<double>::infinity());
    const auto nan = ReadLiteral(" NaN ");
    ASSERT_TRUE(nan.has_value());
    EXPECT_TRUE(std::isnan(nan->F));
    EXPECT_EQ(nan->B, 0);
}

// Refused are signs alone or doubled, a prefix with no digits or a bad digit, trailing words, two
// numbers, and an exponent with no digits. Also refused are separators at either end, doubled
// suffixes, hexadecimal floats and non-ASCII digits. So is any integer past 2^64 - 1 or below
// -2^63, and any decimal that overflows or underflows a double. "-0xFFFFFFFFFFFFFFFF" is refused
// even though the same digits unsigned give -1.
TEST(LiteralTest, AnythingButOneNumberIsRefused) {
    const char* const texts[] = {
        "",
        "   ",
        "-",
        "+-1",
        "--1",
        "0x",
        "0b",
        "0b102",
        "0o8",
        "0xfg",
        "12abc",
        "1 0x2",
        "1.5 2.5",
        "1,2,3",
        "1.2.3",
        "3 + 4",
        "1e",
        "1e+",
        "e5",
        ".",
        "_1",
        "1_",
        "1 _",
        "- 5",
        "0x_",
        "10uu",
        "10lul",
        "1.5u",
        "0x1.8p3",
        "18446744073709551616",
        "0x10000000000000000",
        "-9223372036854775809",
        "-0xFFFFFFFFFFFFFFFF",
        "1e999",
        "-1e999",
        "1e-999",
        "infinite",
        "nan1",
        "\xC2\xB9",
        "١٢",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ReadLiteral(text).has_value());
    }
}

// Suffix rules seen here: the two l must have the same case, there is at most one u and at most
// two l, no separator comes before a suffix, and only an integer takes a suffix.
TEST(LiteralTest, SeparatorsAndSuffixesOnlyWhereAnIntegerTakesThem) {
    struct Row {
        const char* name;
        const char* text;
    };
    // A decimal number holds no separator: each of these is two numbers or a typo, never one.
    const Row rows[] = {
        {"blank inside the decimals", "0.1 2e3"},
        {"blank after the decimals", "3.14 15"},
        {"blank after a comma's decimals", "1,5 2"},
        {"blank before the point", "1 000.5"},
        {"underscore before the point", "1_000.25"},
        {"quote after the comma", "1,0'5"},
        {"underscore in the decimals", "0.1_2"},
        {"blank before an exponent", "12 5e3"},
        {"blank before an exponent's digits", "1e 5"},
        {"underscore in an exponent", "1e1_0"},
        {"blank after the point", "1. 5"},
        {"mixed ll", "5lL"},
        {"mixed LL", "5Ll"},
        {"mixed ll with u", "5ulL"},
        {"mixed ll then U", "5Llu"},
        {"u on both sides", "5ulu"},
        {"u twice", "5uu"},
        {"three l", "5lll"},
        {"u between the l", "5lul"},
        {"suffix after a separator", "5_u"},
        {"suffix on a decimal", "1.5l"},
        {"suffix on an exponent", "1e3ul"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(ReadLiteral(row.text).has_value());
    }
}

} // namespace
