// The arithmetic keys with both parts of X, their bitwise functions after f, the g path, CHS
// and the step keys ++ and --.
#include "engine_fixture.h"

#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kalvo::test {
namespace {

using kalvo::test::operator<<; // row names in failure messages and test lists

// The int64 limits are the B parts of the wrap rows. kMax has no exact double, so its F part is
// written as kTwo63 (2^63), the value kMax rounds to.
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr double kTwo63 = 9223372036854775808.0;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr std::uint32_t FLOAT_2 = 3; ///< the float mode of a fresh start: 2 decimals

/// Bit-exact equality, so that -0.0 differs from 0.0 and NaN equals itself.
bool Same(const DualValue& a, const DualValue& b) {
    return a.B == b.B && std::bit_cast<std::uint64_t>(a.F) == std::bit_cast<std::uint64_t>(b.F);
}
// Compares the whole stack level by level with the bit-exact Same, so a refused divide that
// changed any part would fail.
bool Same(const std::array<DualValue, STACK_LEVELS>& a,
          const std::array<DualValue, STACK_LEVELS>& b) {
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!Same(a[i], b[i])) return false;
    }
    return true;
}

using ArithTest = EngineTest;

// ---- + - X ÷ on both parts.

struct ArithRow {
    std::string_view name;
    std::uint32_t mode;
    DualValue y;
    DualValue x;
    std::string_view key;
    DualValue result;
    std::string_view display;
};

class ArithResultTest : public EngineTest, public ::testing::WithParamInterface<ArithRow> {};

// X and Y sit over levels 30, 40 and 50. After the drop, level 1 holds 30 and levels 2 to 4 all
// hold 40: the old level 3 fills the top and 50 is gone.
TEST_P(ArithResultTest, ComputesBothPartsAndDrops) {
    const ArithRow& row = GetParam();
    SetMode(row.mode);
    SetStack({row.x, row.y, {30, 30.0}, {40, 40.0}, {50, 50.0}});
    view.log.clear();

    Press(row.key);

    EXPECT_EQ(X().B, row.result.B);
    EXPECT_EQ(X().F, row.result.F);
    EXPECT_EQ(Display(), row.display);
    EXPECT_EQ(Level(1), (DualValue{30, 30.0}));
    EXPECT_EQ(Level(2), (DualValue{40, 40.0}));
    EXPECT_EQ(Level(3), (DualValue{40, 40.0}));
    EXPECT_EQ(Level(4), (DualValue{40, 40.0}));
    // A finished operation leaves only the mode and ENTRY_RESULT set.
    EXPECT_EQ(Flags(), row.mode | ENTRY_RESULT);
    // Nothing typed, so nothing pulled: the drop renders, then the result.
    EXPECT_EQ(view.log, (Log{"push", "push"}));
}

// Worked rows: DEC 7 ÷ 2 truncates B to 3 while F keeps 3.5. kMax X 2 wraps B to -2 while F
// becomes 2^64. kMin ÷ -1 keeps B at kMin but makes F +2^63. 2^62 X 4 leaves B at 0, the low 64
// bits. In float mode, 7 ÷ 2 takes B from round(3.5) = 4, and 1 ÷ X with B 0 and F 0.5 gives 2
// from F alone.
constexpr ArithRow kArithRows[] = {
    {"DecAdd", MODE_DEC, {7, 7.0}, {2, 2.0}, "+", {9, 9.0}, "9"},
    {"DecSubtractBelowZero", MODE_DEC, {2, 2.0}, {7, 7.0}, "-", {-5, -5.0}, "-5"},
    {"DecMultiply", MODE_DEC, {7, 7.0}, {-2, -2.0}, "X", {-14, -14.0}, "-14"},
    {"DecDivideTruncates", MODE_DEC, {7, 7.0}, {2, 2.0}, "÷", {3, 3.5}, "3"},
    {"DecDivideNegativeDividend", MODE_DEC, {-7, -7.0}, {2, 2.0}, "÷", {-3, -3.5}, "-3"},
    {"DecDivideNegativeDivisor", MODE_DEC, {7, 7.0}, {-2, -2.0}, "/", {-3, -3.5}, "-3"},
    {"DecDivideBothNegative", MODE_DEC, {-7, -7.0}, {-2, -2.0}, "÷", {3, 3.5}, "3"},
    {"DecMaxTimesTwoWraps", MODE_DEC, {kMax, kTwo63}, {2, 2.0}, "*", {-2, 2 * kTwo63}, "-2"},
    {"HexMaxPlusOneWraps",
     MODE_HEX,
     {kMax, kTwo63},
     {1, 1.0},
     "+",
     {kMin, kTwo63},
     "8000000000000000"},
    {"HexMinMinusOneWraps",
     MODE_HEX,
     {kMin, -kTwo63},
     {1, 1.0},
     "-",
     {kMax, -kTwo63},
     "7FFFFFFFFFFFFFFF"},
    {"HexMinDividedByMinusOne",
     MODE_HEX,
     {kMin, -kTwo63},
     {-1, -1.0},
     "÷",
     {kMin, kTwo63},
     "8000000000000000"},
    {"HexLow64BitsOfTheProduct",
     MODE_HEX,
     {std::int64_t{1} << 62, kTwo63 / 2},
     {4, 4.0},
     "X",
     {0, 2 * kTwo63},
     "0"},
    // In float mode ÷ takes B from the rounded quotient; + - X keep computing B on its own.
    {"FloatDivideRoundsTheQuotient", FLOAT_2, {7, 7.0}, {2, 2.0}, "÷", {4, 3.5}, "3,50"},
    {"FloatDivideRoundsHalfAwayFromZero", FLOAT_2, {-7, -7.0}, {2, 2.0}, "÷", {-4, -3.5}, "-3,50"},
    {"FloatDivideIgnoresAZeroB", FLOAT_2, {1, 1.0}, {0, 0.5}, "÷", {2, 2.0}, "2,00"},
    {"FloatAddKeepsTheIntegerParts", FLOAT_2, {8, 7.5}, {3, 2.5}, "+", {11, 10.0}, "10,00"},
    {"FloatMultiplyOverflowsToInfinity", FLOAT_2, {0, 1e308}, {0, 10.0}, "X", {0, kInf}, "inf"},
};
INSTANTIATE_TEST_SUITE_P(Keys, ArithResultTest, ::testing::ValuesIn(kArithRows), RowName<ArithRow>);

// Typing 7.5 gives B 8 and 2.5 gives B 3, each rounded half away from zero. So B sums to 11 while
// F sums to 10, and DEC then shows the B part.
TEST_F(ArithTest, TypedFloatEntriesRoundTheirIntegerPartsOneByOne) {
    Press("7 . 5 ENTER 2 . 5 +");
    EXPECT_EQ(X(), (DualValue{11, 10.0})); // 8 + 3
    EXPECT_EQ(Display(), "10,00");
    Press("DEC");
    EXPECT_EQ(Display(), "11");
}

// In DEC mode the f rows are bitwise on 1 and 2: OR 3, AND 0, XOR 3, each with F set to 0. Every
// row drops the stack the same way as the plain keys.
TEST_F(ArithTest, BinaryKeysDropTheStack) {
    struct Row {
        std::string_view keys;
        DualValue x;
    };
    const Row rows[] = {
        {"+", {3, 3.0}},   {"-", {1, 1.0}},   {"X", {2, 2.0}},   {"÷", {2, 2.0}},
        {"f +", {3, 0.0}}, {"f X", {0, 0.0}}, {"f ÷", {3, 0.0}},
    };
    SetMode(MODE_DEC);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.keys);
        SetStack({{1, 1.0}, {2, 2.0}, {3, 3.0}, {4, 4.0}, {5, 5.0}});
        Press(row.keys);
        EXPECT_EQ(X(), row.x);
        EXPECT_EQ(Level(1), (DualValue{3, 3.0}));
        EXPECT_EQ(Level(2), (DualValue{4, 4.0}));
        EXPECT_EQ(Level(3), (DualValue{4, 4.0}));
        EXPECT_EQ(Level(4), (DualValue{4, 4.0}));
    }
    EXPECT_EQ(view.beeps, 0);
}

// ---- Divide refusals.

struct DivideRefusalRow {
    std::string_view name;
    std::uint32_t mode;
    DualValue x;
};

class DivideRefusalTest : public EngineTest,
                          public ::testing::WithParamInterface<DivideRefusalRow> {};

// A refused divide does nothing but beep: the log shows no render, and the stack and display stay
// as they were.
TEST_P(DivideRefusalTest, ZeroDivisorBeepsAndChangesNothing) {
    const DivideRefusalRow& row = GetParam();
    SetMode(row.mode);
    SetStack({row.x, {5, 5.0}, {7, 7.0}});
    const auto stack = engine.state.stack;
    const std::string display = Display();
    view.log.clear();

    Press("÷");

    EXPECT_EQ(view.log, (Log{"beep"}));
    EXPECT_TRUE(Same(engine.state.stack, stack));
    EXPECT_EQ(Display(), display);
    EXPECT_EQ(Flags(), row.mode | ENTRY_RESULT);
}

// Integer modes refuse when B is 0 (even with F 0.5), when F is 0, or when F is NaN. Float mode
// refuses on an F of 0, -0.0 or NaN, with a non-zero B.
constexpr DivideRefusalRow kDivideRefusalRows[] = {
    {"IntegerZeroB", MODE_DEC, {0, 0.5}},       {"IntegerZeroF", MODE_DEC, {2, 0.0}},
    {"IntegerNaNF", MODE_HEX, {2, kNaN}},       {"FloatZeroF", FLOAT_2, {3, 0.0}},
    {"FloatNegativeZeroF", FLOAT_2, {3, -0.0}}, {"FloatNaNF", FLOAT_2, {3, kNaN}},
};
INSTANTIATE_TEST_SUITE_P(Divisors, DivideRefusalTest, ::testing::ValuesIn(kDivideRefusalRows),
                         RowName<DivideRefusalRow>);

// The typed "00" is pulled and committed as X = 0 before the beep, but it is not rendered again.
// The entry state is now a result, so the next digit lifts 0 to level 1 and 5 to level 2.
TEST_F(ArithTest, DivideRefusalKeepsTheCommittedEntry) {
    Press("DEC 5 ENTER 0 0");
    view.log.clear();

    Press("÷");
    EXPECT_EQ(view.log, (Log{"pull", "beep"}));
    EXPECT_EQ(X(), (DualValue{0, 0.0}));
    EXPECT_EQ(Level(1).B, 5);
    EXPECT_EQ(Flags(), MODE_DEC | ENTRY_RESULT);
    EXPECT_EQ(Display(), "00"); // not rendered again

    Press("7"); // the entry state is a result now: this lifts
    EXPECT_EQ(Display(), "7");
    EXPECT_EQ(Level(1), (DualValue{0, 0.0}));
    EXPECT_EQ(Level(2).B, 5);
}

// In HEX, 6 AND 3 gives B 2 with F 0, so ÷ is refused for the zero F. After the switch to DEC, 8 ÷
// X yields F 4.0, which shows that X's F is 2 again.
TEST_F(ArithTest, AndResultCannotDivideUntilAModeSwitchRestoresF) {
    Press("HEX 8 ENTER 6 ENTER 3 f X");
    EXPECT_EQ(X(), (DualValue{2, 0.0}));
    EXPECT_EQ(Level(1), (DualValue{8, 8.0}));
    EXPECT_EQ(Display(), "2");
    EXPECT_EQ(Prefix(), "");
    EXPECT_EQ(view.beeps, 0);

    Press("÷");
    EXPECT_EQ(view.beeps, 1);
    EXPECT_EQ(X(), (DualValue{2, 0.0}));
    EXPECT_EQ(Level(1), (DualValue{8, 8.0}));

    Press("DEC ÷");
    EXPECT_EQ(X(), (DualValue{4, 4.0}));
    EXPECT_EQ(Display(), "4");
    EXPECT_EQ(view.beeps, 1);
}

// ---- f: the bitwise operations of the integer modes.

struct LogicRow {
    std::string_view name;
    std::string_view keys;
    std::int64_t b;
    std::string_view display;
    bool drops;
};

class LogicTest : public EngineTest, public ::testing::WithParamInterface<LogicRow> {};

// X is 10 and Y is 12: OR gives 14, AND 8, XOR 6, each dropping the stack. NOT is unary and
// inverts X alone (~10), so it leaves 12 at level 1.
TEST_P(LogicTest, ComputesBAndZeroesF) {
    const LogicRow& row = GetParam();
    SetMode(MODE_HEX);
    SetStack({{10, 10.0}, {12, 12.0}, {20, 20.0}, {30, 30.0}, {40, 40.0}});

    Press(row.keys);

    EXPECT_EQ(X(), (DualValue{row.b, 0.0}));
    EXPECT_EQ(Display(), row.display);
    EXPECT_EQ(Prefix(), "");
    EXPECT_EQ(Flags(), MODE_HEX | ENTRY_RESULT);
    EXPECT_EQ(Level(1), row.drops ? (DualValue{20, 20.0}) : (DualValue{12, 12.0}));
    EXPECT_EQ(Level(2), row.drops ? (DualValue{30, 30.0}) : (DualValue{20, 20.0}));
    EXPECT_EQ(view.beeps, 0);
}

constexpr LogicRow kLogicRows[] = {
    {"Or", "f +", 0xE, "E", true},
    {"And", "f X", 0x8, "8", true},
    {"Xor", "f ÷", 0x6, "6", true},
    {"Not", "f -", ~std::int64_t{10}, "FFFFFFFFFFFFFFF5", false},
};
INSTANTIATE_TEST_SUITE_P(Keys, LogicTest, ::testing::ValuesIn(kLogicRows), RowName<LogicRow>);

// A fresh start is in float mode, where the f path is refused. Each key renders once to clear the
// prefix and then beeps, leaving "12" typed and X empty until ENTER commits it.
TEST_F(ArithTest, FPathInFloatModeBeepsAndLeavesTheEntryUncommitted) {
    Press("1 2");
    for (const std::string_view key : {"+", "-", "X", "÷"}) {
        SCOPED_TRACE(key);
        Press("f");
        view.log.clear();
        Press(key);
        EXPECT_EQ(view.log, (Log{"push", "beep"}));
        EXPECT_EQ(Prefix(), "");
        EXPECT_EQ(Display(), "12");
        EXPECT_EQ(Flags(), FLOAT_2); // still typing
        EXPECT_EQ(X(), DualValue{});
    }
    Press("ENTER");
    EXPECT_EQ(X(), (DualValue{12, 12.0}));
}

// The g flag is set directly before each key. Every arithmetic key then renders, beeps and keeps
// the typed "12", with no entry bits set and the stack unchanged.
TEST_F(ArithTest, GPathClearsThePrefixAndBeeps) {
    Press("DEC 7 ENTER 1 2");
    const auto stack = engine.state.stack;
    for (const std::string_view key : {"+", "-", "X", "÷"}) {
        SCOPED_TRACE(key);
        engine.state.flags |= G_PREFIX; // only a loaded state file brings g
        view.log.clear();
        Press(key);
        EXPECT_EQ(view.log, (Log{"push", "beep"}));
        EXPECT_EQ(Display(), "12");
        EXPECT_EQ(Flags(), MODE_DEC); // still typing
        EXPECT_TRUE(engine.state.stack == stack);
    }
}

// With both prefixes set, + acts as f +: 10 OR 12 = 14, with no beep.
TEST_F(ArithTest, FAndGTogetherTakeTheFPath) {
    SetMode(MODE_HEX);
    SetStack({{10, 10.0}, {12, 12.0}});
    engine.state.flags |= F_PREFIX | G_PREFIX;
    Press("+");
    EXPECT_EQ(X(), (DualValue{0xE, 0.0}));
    EXPECT_EQ(Flags(), MODE_HEX | ENTRY_RESULT);
    EXPECT_EQ(view.beeps, 0);
}

// ---- CHS.

struct ChangeSignRow {
    std::string_view name;
    std::uint32_t mode;
    std::optional<DualValue> preset; ///< a result put in X before the keys
    std::string_view keys;           ///< pressed before CHS
    bool gPrefix;
    DualValue result;
    std::uint32_t entryState;
    std::string_view display;
};

class ChangeSignTest : public EngineTest, public ::testing::WithParamInterface<ChangeSignRow> {};

// CHS negates B and F of X, clears any prefix without a beep, and leaves only mode and entry bits
// in the flags.
TEST_P(ChangeSignTest, NegatesBothPartsWithoutBeeping) {
    const ChangeSignRow& row = GetParam();
    SetMode(row.mode);
    if (row.preset) SetX(row.preset->B, row.preset->F);
    Press(row.keys);
    if (row.gPrefix) engine.state.flags |= G_PREFIX;

    Press("CHS");

    EXPECT_TRUE(Same(X(), row.result)) << X().B << " " << X().F;
    EXPECT_EQ(engine.state.EntryState(), row.entryState);
    EXPECT_EQ(Display(), row.display);
    EXPECT_EQ(Prefix(), "");
    EXPECT_EQ(Flags() & ~KEEP_MODE_AND_ENTRY, 0U);
    EXPECT_EQ(view.beeps, 0);
}

// Each row's entry state is compared as EntryState(): CHS after ENTER keeps 3, while the other
// rows give 1. Negating zero sets F to -0.0, so float mode shows "-0,00". kMin stays kMin in B
// while F turns from -2^63 to +2^63.
const ChangeSignRow kChangeSignRows[] = {
    {"CommitsTheEntry", MODE_DEC, std::nullopt, "5", false, {-5, -5.0}, 1, "-5"},
    {"AfterFClearsThePrefix", MODE_DEC, std::nullopt, "5 f", false, {-5, -5.0}, 1, "-5"},
    {"AfterGClearsThePrefix", MODE_DEC, std::nullopt, "5", true, {-5, -5.0}, 1, "-5"},
    {"AfterEnterStaysEntered", MODE_DEC, std::nullopt, "5 ENTER", false, {-5, -5.0}, 3, "-5"},
    {"ZeroBecomesNegativeZero", FLOAT_2, DualValue{0, 0.0}, "", false, {0, -0.0}, 1, "-0,00"},
    {"MinIsItsOwnNegation",
     MODE_DEC,
     DualValue{kMin, -kTwo63},
     "",
     false,
     {kMin, kTwo63},
     1,
     "-9223372036854775808"},
    {"CharModeToo", MODE_CHAR, DualValue{0, 0.0}, "", false, {0, -0.0}, 1, ""},
};
INSTANTIATE_TEST_SUITE_P(Cases, ChangeSignTest, ::testing::ValuesIn(kChangeSignRows),
                         RowName<ChangeSignRow>);

// After ENTER and CHS, the digit 7 replaces X without lifting: 5 stays at level 1 and level 2
// stays 0.
TEST_F(ArithTest, NegatedEnteredValueIsReplacedByTheNextDigit) {
    Press("DEC 5 ENTER CHS 7");
    EXPECT_EQ(Display(), "7");
    EXPECT_EQ(Level(1).B, 5);
    EXPECT_EQ(Level(2).B, 0);
}

// ---- ++ and --.

struct StepRow {
    std::string_view name;
    std::uint32_t mode;
    DualValue x;
    std::string_view key;
    DualValue result;
    // The view calls the step must produce, in order: "pull", "push" or "beep".
    Log log;
    std::string_view modeText;
};

class StepTest : public EngineTest, public ::testing::WithParamInterface<StepRow> {};

TEST_P(StepTest, StepsBothParts) {
    const StepRow& row = GetParam();
    SetMode(row.mode);
    SetX(row.x.B, row.x.F);
    view.log.clear();

    Press(row.key);

    EXPECT_EQ(X(), row.result);
    EXPECT_EQ(view.log, row.log);
    EXPECT_EQ(Mode(), row.modeText);
}

// In character mode, only X equal to 255 stops ++ and only X equal to 0 stops --. -1 steps on to
// -2 after its beep, and the mode text then shows ".?.".
const StepRow kStepRows[] = {
    {"CharUpTo255", MODE_CHAR, {254, 254.0}, "++", {255, 255.0}, {"pull", "push"}, "CHAR"},
    {"CharStopsAt255", MODE_CHAR, {255, 255.0}, "++", {255, 255.0}, {"pull", "beep"}, "CHAR"},
    {"CharStopsAt0", MODE_CHAR, {0, 0.0}, "--", {0, 0.0}, {"pull", "beep"}, "CHAR"},
    // Only equality stops the step: -1 goes on to -2, which character mode cannot show.
    {"CharMinusOneGoesOn",
     MODE_CHAR,
     {-1, -1.0},
     "--",
     {-2, -2.0},
     {"pull", "beep", "push"},
     ".?."},
    {"DecMaxWraps", MODE_DEC, {kMax, kTwo63}, "++", {kMin, kTwo63}, {"pull", "push"}, "DEC"},
    {"DecMinWraps", MODE_DEC, {kMin, -kTwo63}, "--", {kMax, -kTwo63}, {"pull", "push"}, "DEC"},
    {"FloatStepsBothParts", FLOAT_2, {3, 2.5}, "++", {4, 3.5}, {"pull", "push"}, "FLOT"},
};
INSTANTIATE_TEST_SUITE_P(Keys, StepTest, ::testing::ValuesIn(kStepRows), RowName<StepRow>);

// A step key after f pulls, renders, beeps and clears the prefix. The typed 5 stays uncommitted,
// with no entry bits set.
TEST_F(ArithTest, StepAfterAPrefixBeepsAndLeavesTheEntryTyped) {
    Press("DEC 5");
    for (const std::string_view key : {"++", "--"}) {
        SCOPED_TRACE(key);
        Press("f");
        view.log.clear();
        Press(key);
        EXPECT_EQ(view.log, (Log{"pull", "push", "beep"}));
        EXPECT_EQ(Prefix(), "");
        EXPECT_EQ(Display(), "5");
        EXPECT_EQ(Flags(), MODE_DEC);
    }
}

// ---- Pending STO survives an operation that commits nothing.

TEST_F(ArithTest, StoreStaysPendingThroughAdd) {
    // ENTER copies 5, so STO + adds 5 + 5 = 10 in X and leaves STO_PENDING set. The digit 3 then
    // stores 10 in register 3 and leaves the entry marked entered.
    Press("DEC 5 ENTER STO +");
    EXPECT_EQ(X(), (DualValue{10, 10.0}));
    EXPECT_TRUE(Flags() & STO_PENDING);

    Press("3");
    EXPECT_EQ(engine.state.regs[3], (DualValue{10, 10.0}));
    EXPECT_EQ(Display(), "10");
    EXPECT_EQ(Flags(), MODE_DEC | ENTRY_ENTERED);
}

} // namespace
} // namespace kalvo::test
