/*
 * Checks FormatValue, which turns a value's integer part b or float part f into text in a chosen
 * ValueForm, and the helpers beside it. Integer forms carry 0x, 0b or 0o prefixes, with lower-case
 * hex, and show negatives as their 64-bit pattern; UDec reads the same bits unsigned. Float gives
 * the shortest text that ParseDouble reads back, and Char returns nullopt outside 0–255. Form
 * names round-trip through ValueFormByName, and DoubleBitsHex prints a double's raw bits.
 */
#include "convert.h"
#include "value_forms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

using namespace kalvo;

namespace {

constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// UDec shows -1 as 2^64 - 1 and the minimum as 2^63.
TEST(ValueFormsTest, IntegerFormsOfTheEdges) {
    struct Row {
        const char* name;
        ValueForm form;
        std::int64_t b;
        const char* text;
    };
    const Row rows[] = {
        {"hex zero", ValueForm::Hex, 0, "0x0"},
        {"hex lower case", ValueForm::Hex, 0xABCDEF, "0xabcdef"},
        {"hex minus one", ValueForm::Hex, -1, "0xffffffffffffffff"},
        {"hex min", ValueForm::Hex, kMin, "0x8000000000000000"},
        {"bin five", ValueForm::Bin, 5, "0b101"},
        {"oct eight", ValueForm::Oct, 8, "0o10"},
        {"oct minus one", ValueForm::Oct, -1, "0o1777777777777777777777"},
        {"dec min", ValueForm::Dec, kMin, "-9223372036854775808"},
        {"dec max", ValueForm::Dec, kMax, "9223372036854775807"},
        {"udec minus one", ValueForm::UDec, -1, "18446744073709551615"},
        {"udec min", ValueForm::UDec, kMin, "9223372036854775808"},
        {"udec small", ValueForm::UDec, 42, "42"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FormatValue(row.form, row.b, 0.0), std::optional<std::string>(row.text));
    }
    // -2 in binary is 63 ones followed by a 0.
    EXPECT_EQ(FormatValue(ValueForm::Bin, -2, 0.0), "0b" + std::string(63, '1') + "0");
}

// Whole values keep ".0". 9007199254740993 has no double of its own; it is stored as 2^53, so the
// text is 9007199254740992.0.
TEST(ValueFormsTest, FloatIsTheShortestTextThatReadsBack) {
    struct Row {
        double f;
        const char* text;
    };
    const Row rows[] = {
        {0.1, "0.1"},
        {1.0, "1.0"},
        {-0.0, "-0.0"},
        {6.55957, "6.55957"},
        {1e300, "1e+300"},
        {-2.5e-10, "-2.5e-10"},
        {9007199254740993.0, "9007199254740992.0"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::nan(""), "nan"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(FormatValue(ValueForm::Float, 0, row.f), std::optional<std::string>(row.text));
    }
    // Every finite text reads back as the same double, with the point whatever the separator.
    for (const double f : {0.1, 1.0 / 3.0, 123456.789e-7, 5e-324, 1.7976931348623157e308}) {
        EXPECT_EQ(ParseDouble(FormatShortest(f), '.'), f);
    }
}

TEST(ValueFormsTest, CharOnlyForCodesUpTo255) {
    EXPECT_EQ(FormatValue(ValueForm::Char, 65, 0.0), std::optional<std::string>("A"));
    EXPECT_EQ(FormatValue(ValueForm::Char, 0xE9, 0.0), std::optional<std::string>("\xE9"));
    // Code 0 gives a one-character string holding NUL, not an empty string.
    EXPECT_EQ(FormatValue(ValueForm::Char, 0, 0.0),
              std::optional<std::string>(std::string(1, '\0')));
    EXPECT_EQ(FormatValue(ValueForm::Char, 256, 0.0), std::nullopt);
    EXPECT_EQ(FormatValue(ValueForm::Char, -1, 0.0), std::nullopt);
}

TEST(ValueFormsTest, NamesRoundTrip) {
    for (const ValueForm form : {ValueForm::Hex, ValueForm::Bin, ValueForm::Oct, ValueForm::Dec,
                                 ValueForm::UDec, ValueForm::Float, ValueForm::Char}) {
        EXPECT_EQ(ValueFormByName(ValueFormName(form)), form);
    }
    // Only the names from ValueFormName are accepted; the display mode text "HEX" and other words
    // give nullopt.
    EXPECT_EQ(ValueFormByName("HEX"), std::nullopt);
    EXPECT_EQ(ValueFormByName("shown"), std::nullopt);
}

TEST(ValueFormsTest, DoubleBitsArePaddedUpperCaseHex) {
    // Always 16 upper-case hex digits, zero-padded; -0.0 differs from 0.0 only in the sign bit.
    EXPECT_EQ(DoubleBitsHex(1.0), "3FF0000000000000");
    EXPECT_EQ(DoubleBitsHex(0.0), "0000000000000000");
    EXPECT_EQ(DoubleBitsHex(-0.0), "8000000000000000");
    EXPECT_EQ(DoubleBitsHex(std::numeric_limits<double>::infinity()), "7FF0000000000000");
}

} // namespace
