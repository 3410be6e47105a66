// Copy and paste on the engine: a paste enters X as a recalled register does, a refused paste
// changes nothing, and copying reads the display without committing anything.
#include "engine_fixture.h"

#include <limits>

namespace kalvo::test {
namespace {

using ClipboardTest = EngineTest;

// A fresh calculator for each table row.
struct Fresh {
    // view is declared before engine, so it is built first, before engine is constructed with it.
    Fresh() { InitCalculator(engine); }
    CRecordingView view;
    CCalcEngine engine{view};
};

// "3" is being typed after "12 ENTER". The paste commits 3, then lifts: 16 goes into X, 3 into Y
// and 12 into level 2.
TEST_F(ClipboardTest, PasteCommitsTheEntryThenLiftsLikeRecall) {
    Press("DEC 1 2 ENTER 3");
    view.log.clear();
    engine.OnPaste("0x10");
    EXPECT_EQ(Display(), "16");
    EXPECT_EQ(X().B, 16);
    EXPECT_EQ(X().F, 16.0);
    EXPECT_EQ(Level(1).B, 3);
    EXPECT_EQ(Level(2).B, 12);
    EXPECT_EQ(engine.state.EntryState(), 1U);
}

// Two fresh engines run the same keys. One recalls 42 from register 9, the other pastes "42"; the
// stack, flags and display must then match.
TEST_F(ClipboardTest, PasteGivesTheSameStateAsRecallingTheValue) {
    // Right after ENTER a recall lifts too; the paste must leave the same stack and flags.
    const char* const preludes[] = {"DEC 1 2 ENTER", "DEC 5 ENTER 7 +", "1 . 5", "HEX F F STO",
                                    "1 2 ENTER f"};
    for (const char* prelude : preludes) {
        SCOPED_TRACE(prelude);
        CRecordingView recallView;
        CCalcEngine recalled(recallView);
        InitCalculator(recalled);
        recalled.state.regs[9] = {42, 42.0};
        PressKeys(recalled, recallView, prelude);
        recallView.log.clear();
        recalled.OnPrefixF(); // RCL after f: the prefix gives way, as it does to a paste
        PressKeys(recalled, recallView, "RCL 9");

        CRecordingView pasteView;
        CCalcEngine pasted(pasteView);
        InitCalculator(pasted);
        PressKeys(pasted, pasteView, prelude);
        pasteView.log.clear();
        pasted.OnPaste("42");

        // Both parts of every level are compared, not only B.
        for (std::size_t i = 0; i < pasted.state.stack.size(); ++i) {
            EXPECT_EQ(pasted.state.stack[i].B, recalled.state.stack[i].B);
            EXPECT_EQ(pasted.state.stack[i].F, recalled.state.stack[i].F);
        }
        EXPECT_EQ(pasted.state.flags, recalled.state.flags);
        EXPECT_EQ(pasteView.display, recallView.display);
        EXPECT_EQ(pasteView.prefix, "");
    }
}

TEST_F(ClipboardTest, PasteRendersInTheCurrentMode) {
    struct Row {
        const char* name;
        const char* keys;
        const char* text;
        const char* display;
        const char* mode;
        int beeps;
    };
    // Float shows a comma and two decimals. The 0o prefix is read as octal. 18446744073709551615
    // is 2^64 − 1, the pattern of -1. 300 has no character, so CHAR mode keeps the old text, shows
    // ".?." and beeps.
    const Row rows[] = {
        {"float keeps both parts", "", "2.5", "2,50", "FLOT", 0},
        {"float from an integer", "", "-3", "-3,00", "FLOT", 0},
        {"hex", "HEX", "255", "FF", "HEX", 0},
        {"hex of minus one", "HEX", "18446744073709551615", "FFFFFFFFFFFFFFFF", "HEX", 0},
        {"binary", "BIN", "0o7", "111", "BIN", 0},
        {"character in range", "DEC 6 5 f HEX", "0x41", "A", "CHAR", 0},
        // As after any key in character mode: the display keeps its text, the indicator tells.
        {"character out of range", "DEC 6 5 f HEX", "300", "A", ".?.", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fresh fresh;
        PressKeys(fresh.engine, fresh.view, row.keys);
        fresh.engine.OnPaste(row.text);
        EXPECT_EQ(fresh.view.display, row.display);
        EXPECT_EQ(fresh.view.mode, row.mode);
        EXPECT_EQ(fresh.view.beeps, row.beeps);
    }
}

TEST_F(ClipboardTest, PasteDropsAPendingPrefix) {
    Press("DEC 7 ENTER f");
    ASSERT_EQ(Prefix(), "f");
    engine.OnPaste("9");
    EXPECT_EQ(Prefix(), "");
    EXPECT_EQ(X().B, 9);
    // Every flag other than the mode and entry bits is clear, so the f prefix is gone.
    EXPECT_EQ(Flags() & ~KEEP_MODE_AND_ENTRY, 0U);
}

TEST_F(ClipboardTest, RefusedPasteBeepsAndChangesNothing) {
    Press("DEC 1 2 ENTER 3");
    const CalcState before = engine.state;
    view.log.clear();
    // Two numbers never paste as one, and a suffix is C's or none.
    const char* const texts[] = {"",        "abc",     "1 0x2",   "18446744073709551616",
                                 "1,2,3",   "0.1 2e3", "3.14 15", "1,5 2",
                                 "1_000.5", "5lL",     "5Ll"};
    Log expected;
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        engine.OnPaste(text);
        EXPECT_EQ(Display(), "3");
        EXPECT_EQ(Flags(), before.flags);
        EXPECT_EQ(X().B, before.X().B);
        EXPECT_EQ(Level(1).B, 12);
        // Each refusal adds exactly one pull and one beep.
        expected.insert(expected.end(), {"pull", "beep"});
    }
    EXPECT_EQ(view.log, expected);
}

// With no form given, the text follows the mode: a '.' separator, lower-case hex with 0x, and 0b
// or 0o prefixes. The state, display and view log must stay untouched.
TEST_F(ClipboardTest, CopyReadsTheDisplayWithoutCommitting) {
    struct Row {
        const char* name;
        const char* keys;
        std::optional<ValueForm> form; ///< nullopt: the plain form of the mode
        const char* text;
    };
    const Row rows[] = {
        {"float shown with a point", "1 . 5 ENTER", std::nullopt, "1.50"},
        {"float entry as typed", "1 . 2 5", std::nullopt, "1.25"},
        {"float full precision", "1 ENTER 3 \u00F7", ValueForm::Float, "0.3333333333333333"},
        {"float of an entry", "1 . 2 5", ValueForm::Float, "1.25"},
        {"hex shown", "HEX F F ENTER", std::nullopt, "0xff"},
        {"hex entry", "HEX A B", std::nullopt, "0xab"},
        {"hex entry as decimal", "HEX A B", ValueForm::Dec, "171"},
        {"binary shown", "BIN 1 0 1", std::nullopt, "0b101"},
        {"octal shown", "OCT 1 7 ENTER", std::nullopt, "0o17"},
        {"decimal negative", "DEC 5 CHS", std::nullopt, "-5"},
        {"decimal minus one as hex", "DEC 1 CHS", ValueForm::Hex, "0xffffffffffffffff"},
        {"unsigned", "DEC 1 CHS", ValueForm::UDec, "18446744073709551615"},
        {"character shown", "DEC 6 5 f HEX", std::nullopt, "A"},
        {"character of a decimal", "DEC 9 7", ValueForm::Char, "a"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fresh fresh;
        PressKeys(fresh.engine, fresh.view, row.keys);
        const CalcState before = fresh.engine.state;
        const std::string display = fresh.view.display;
        fresh.view.log.clear();
        EXPECT_EQ(fresh.engine.CopyX(row.form), std::optional<std::string>(row.text));
        EXPECT_EQ(fresh.engine.state.flags, before.flags);
        EXPECT_EQ(fresh.engine.state.X().B, before.X().B);
        EXPECT_EQ(fresh.view.display, display);
        EXPECT_EQ(fresh.view.log, Log{});
    }
}

TEST_F(ClipboardTest, EntryBeingKeyedCopiesAsShownOrAsItsCommit) {
    struct Row {
        const char* name;
        std::string keys;
        std::optional<ValueForm> form; ///< nullopt: the plain form, as Ctrl+C
        const char* text;
    };
    // 22 nines and 32 octal sevens are both wider than 64 bits.
    std::string nines = "DEC";
    for (int i = 0; i < 22; ++i)
        nines += " 9";
    std::string sevens = "OCT";
    for (int i = 0; i < 32; ++i)
        sevens += " 7";
    // Shown form copies the typed text. Committed form keeps the value modulo 2^64: 10^22 − 1
    // wraps to 1864712049423024127, and 96 one-bits keep their low 64, which are all ones.
    const Row rows[] = {
        {"decimal past 64 bits as shown", nines, std::nullopt, "9999999999999999999999"},
        {"decimal past 64 bits as committed", nines, ValueForm::Dec, "1864712049423024127"},
        {"octal past 64 bits as shown", sevens, std::nullopt, "0o77777777777777777777777777777777"},
        {"octal past 64 bits as committed", sevens, ValueForm::Hex, "0xffffffffffffffff"},
        {"hex entry in lower case", "HEX F 0 0 D", std::nullopt, "0xf00d"},
        {"binary entry with its leading zeros", "BIN 1 ENTER BSP 0 1", std::nullopt, "0b001"},
        {"float entry with the comma", "1 . 5", std::nullopt, "1.5"},
        // A refused key after backspace's lone zero: the entry is still that zero.
        {"refused binary digit shown", "BIN 1 ENTER BSP B", std::nullopt, "0b0"},
        {"refused binary digit as decimal", "BIN 1 ENTER BSP B", ValueForm::Dec, "0"},
        {"refused digit in character mode", "DEC 3 2 f HEX BSP 9", ValueForm::Hex, "0x30"},
        {"refused digit in character mode shown", "DEC 3 2 f HEX BSP 9", std::nullopt, "0"},
        {"refused letter in a float entry", "7 ENTER BSP A", ValueForm::Float, "0.0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fresh fresh;
        PressKeys(fresh.engine, fresh.view, row.keys);
        const CalcState before = fresh.engine.state;
        fresh.view.log.clear();
        EXPECT_EQ(fresh.engine.CopyX(row.form), std::optional<std::string>(row.text));
        EXPECT_EQ(fresh.engine.state.flags, before.flags);
        EXPECT_TRUE(fresh.engine.state.stack == before.stack);
        EXPECT_EQ(fresh.view.log, Log{});
    }
}

// 300 has no character, and three backspaces empty the entry. Each copy returns nullopt and beeps,
// giving two beeps.
TEST_F(ClipboardTest, NothingToCopyBeeps) {
    Press("DEC 3 0 0");
    EXPECT_EQ(engine.CopyX(ValueForm::Char), std::nullopt);
    Press("BSP BSP BSP");
    EXPECT_EQ(engine.CopyX(std::nullopt), std::nullopt); // an empty entry
    EXPECT_EQ(view.beeps, 2);
}

} // namespace
} // namespace kalvo::test
