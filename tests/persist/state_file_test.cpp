/*
 * Checks how the calculator writes its state to a file at close and reads it back at start. A
 * typical test starts a run, sets engine fields or presses keys, ticks the save box and closes,
 * which writes the file; a second run then loads it, and the test compares the view and the engine
 * state. The file is 24 LF-ended lines: a stamp line; a settings line of float digits, separator,
 * eight hex flag digits, a space and the display; the mode line; then one line per stack level and
 * register, each a 16-digit hex integer, a space and a float with 16 decimals. Other tests write
 * files directly, move the modification time or block the write, and check what the reader keeps.
 * LocateStateFile is driven through FakeGetEnv, which reads the global fakeEnvironment, so each
 * test sets that pointer just before the call and clears it after.
 */
#include "state_file_fixture.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace kalvo::test {
namespace {

using namespace std::string_literals;

constexpr std::int64_t EXAMPLE_STAMP = 0x3E1A0C5F;
std::int64_t ExampleClock() {
    return EXAMPLE_STAMP;
}

// The stamp line as written: the stamp in eight upper-case hex digits, then fixed text, 34
// characters in all, the count DamagedRow.afterStamp relies on.
constexpr std::string_view EXAMPLE_STAMP_LINE = "3E1A0C5F  -  DON'T ALTER THIS FILE";
// A value line for DualValue{} under the comma separator: 16 hex digits of the integer part, a
// space, then the float with 16 decimals.
constexpr std::string_view ZERO_VALUE_LINE = "0000000000000000 0,0000000000000000";

/// Lines joined, each ended by `lineEnd`.
std::string JoinLines(const std::vector<std::string>& lines, std::string_view lineEnd = "\n") {
    // Every line gets lineEnd, the last one included, so an empty list gives an empty string and
    // {"a", "b"} gives "a\nb\n".
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += lineEnd;
    }
    return text;
}

/// The example file: comma separator, float mode with two decimals, X = 1.5, the rest zero.
std::vector<std::string> ExampleLines() {
    std::vector<std::string> lines{std::string(EXAMPLE_STAMP_LINE), "2,00000103 1,50", "FLOT",
                                   "0000000000000002 1,5000000000000000"};
    lines.resize(24, std::string(ZERO_VALUE_LINE));
    return lines;
}

std::vector<std::string> SplitFileLines(const std::string& text) {
    // Splits on '\n' only, so the '\r' of a CR LF file stays at the end of its line. A final '\n'
    // adds no empty line: "a\n\nb\n" gives {"a", "", "b"}. When no '\n' is left, find returns npos
    // and min clamps end to the size, so the rest becomes the last line and start moves past the
    // end.
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

/// Every stack level and register, listed X first, then Y to level 4, then registers 0-F.
std::vector<DualValue> AllValues(const CalcState& state) {
    // The stack comes first, so values[0] is X, and the result lines up index for index with
    // VALUE_ROWS.
    std::vector<DualValue> values(state.stack.begin(), state.stack.end());
    values.insert(values.end(), state.regs.begin(), state.regs.end());
    return values;
}

// What a run shows when no file was loaded or the file was rejected: empty display, FLOT mode, 2
// float digits, flags 3, the comma separator and every stack level and register zero.
void ExpectDefaultsLoaded(const CRun& run) {
    EXPECT_EQ(run.view.display, "");
    EXPECT_EQ(run.view.mode, "FLOT");
    EXPECT_EQ(run.engine.state.floatDigits, 2);
    EXPECT_EQ(run.engine.state.flags, 3U);
    EXPECT_EQ(run.engine.state.decimalSeparator, ',');
    for (const DualValue& value : AllValues(run.engine.state))
        EXPECT_EQ(value, DualValue{});
}

// ---- Round trip.

const double INF = std::numeric_limits<double>::infinity();
const double NAN_VALUE = std::numeric_limits<double>::quiet_NaN();

// One slot to save and the value it must load as. The float is written with 16 decimals, so
// 1.234567890123456789e-5 loads as 0.0000123456789012, 6e-17 rounds up to 1e-16, and 4e-17 and
// -1e-20 load as zero.
struct ValueRow {
    const char* name;
    DualValue saved;
    double loadedF; // a part of magnitude 1 or more comes back exactly, a smaller one rounded
};

// 21 rows: the five stack levels, then the sixteen registers.
const ValueRow VALUE_ROWS[] = {
    {"-1 and -0.5", {-1, -0.5}, -0.5},
    {"INT64_MIN and 1e300", {INT64_MIN, 1e300}, 1e300},
    {"INT64_MAX and -1e300", {INT64_MAX, -1e300}, -1e300},
    {"infinity", {0x7FF0000000000000, INF}, INF},
    {"minus infinity", {1, -INF}, -INF},
    {"not a number", {2, NAN_VALUE}, NAN_VALUE},
    {"the largest double", {3, DBL_MAX}, DBL_MAX},
    {"1e100", {4, 1e100}, 1e100},
    {"-1", {5, -1.0}, -1.0},
    {"one plus epsilon", {6, 1.0000000000000002}, 1.0000000000000002},
    {"2^53", {7, 9007199254740992.0}, 9007199254740992.0},
    {"many digits", {8, 123456789.123456789}, 123456789.123456789},
    {"-123.456", {9, -123.456}, -123.456},
    {"the euro constant", {10, 6.55957}, 6.55957},
    {"0.1", {11, 0.1}, 0.1},
    {"just below 0.5", {12, 0.49999999999999994}, 0.4999999999999999},
    {"17 digits below 1", {13, 0.123456789012345678}, 0.1234567890123457},
    {"a small value", {14, 1.234567890123456789e-5}, 0.0000123456789012},
    {"rounds up to 1e-16", {15, 6e-17}, 1e-16},
    {"below half of 1e-16", {-16, 4e-17}, 0.0},
    {"a tiny negative value", {0x0123456789ABCDEF, -1e-20}, 0.0},
};
// Each row fills one slot in AllValues order, so a table of another length would leave a slot
// unchecked or run past the state.
static_assert(std::size(VALUE_ROWS) == STACK_LEVELS + REGISTER_COUNT);

struct SetupRow {
    const char* name;
    const char* locale;
    int floatDigits;
    std::uint32_t flags;
    std::string display;
    std::string mode;
    char separator;
    std::string loadedDisplay;   // the reader gives every '.' and ',' of the display the separator
    std::string writtenSettings; // line 2 up to the display
};

// The rows cover both separators, each pending-key state, several modes, a one-byte display, flag
// bits no named constant uses, and an invalid mode with an empty mode text, whose display ".?."
// loads as ",?," under the comma.
const SetupRow SETUP_ROWS[] = {
    {"comma, STO pending after ENTER in HEX", "French", 2, MODE_HEX | ENTRY_ENTERED | STO_PENDING,
     "FFFFFFFFFFFFFFFF", "HEX", ',', "FFFFFFFFFFFFFFFF", "2,0000130E "},
    {"point, FLO waiting for its digit", "English", 9, 10 | ENTRY_RESULT | DIGITS_PENDING,
     "-12.500000000", "FLOT", '.', "-12.500000000", "9.0001010A "},
    {"comma, f pending in CHAR", "French", 0, MODE_CHAR | ENTRY_RESULT | F_PREFIX, "\xE9", "CHAR",
     ',', "\xE9", "0,0000410F "},
    {"point, g and every unused bit", "English", 15,
     0xFFFE0000 | G_PREFIX | ENTRY_RESULT | MODE_BIN, "1010", "BIN", '.', "1010", "f.FFFE810B "},
    {"comma, RCL pending in an invalid mode", "French", 3, 16 | ENTRY_ENTERED | RCL_PENDING, ".?.",
     "", ',', ",?,", "3,00002310 "},
};

TEST_F(StateFileTest, FullStateRoundTrips) {
    // Every setup row is saved with all 21 VALUE_ROWS, so each value is tried under both
    // separators and every flag mix.
    for (const SetupRow& row : SETUP_ROWS) {
        SCOPED_TRACE(row.name);
        {
            // The inner scope ends the first run after its Close has written the file, before the
            // file is read and a second run loads it.
            auto first = Start();
            CCalcEngine& engine = first->engine;
            engine.SelectSeparatorLocale(row.locale);
            engine.state.floatDigits = row.floatDigits;
            engine.state.flags = row.flags;
            for (std::size_t i = 0; i < std::size(VALUE_ROWS); ++i) {
                DualValue& slot =
                    i < STACK_LEVELS ? engine.state.stack[i] : engine.state.regs[i - STACK_LEVELS];
                slot = VALUE_ROWS[i].saved;
            }
            engine.displayText = row.display;
            engine.modeText = row.mode;
            engine.prefixText = "f";
            engine.Push();
            // Without this tick the close would not write, as CloseWithTheBoxClearDeletesTheFile
            // shows.
            first->TickSaveBox();
            first->Close();
            EXPECT_TRUE(first->view.boxes.empty());
        }
        const std::vector<std::string> lines = SplitFileLines(ReadFile());
        ASSERT_EQ(lines.size(), 24U);
        EXPECT_EQ(lines[1], row.writtenSettings + row.display);

        auto second = Start();
        const CalcState& state = second->engine.state;
        EXPECT_TRUE(second->view.boxes.empty());
        // A loaded file ticks the save box, so the next close writes again unless the box is
        // cleared.
        EXPECT_EQ(second->view.saveCheck, 1);
        EXPECT_EQ(state.floatDigits, row.floatDigits);
        EXPECT_EQ(state.decimalSeparator, row.separator);
        // Loading sets the engine's locale separator as well as the stored one.
        EXPECT_EQ(second->engine.LocaleSeparator(), row.separator);
        EXPECT_EQ(state.flags, row.flags);
        EXPECT_EQ(second->view.display, row.loadedDisplay);
        EXPECT_EQ(second->view.mode, row.mode);
        EXPECT_EQ(second->view.prefix, ""); // the prefix indicator is not stored
        const std::vector<DualValue> values = AllValues(state);
        for (std::size_t i = 0; i < values.size(); ++i) {
            SCOPED_TRACE(VALUE_ROWS[i].name);
            EXPECT_EQ(values[i].B, VALUE_ROWS[i].saved.B);
            // NaN never compares equal to itself, so those rows check only that the float is still
            // NaN.
            if (std::isnan(VALUE_ROWS[i].loadedF))
                EXPECT_TRUE(std::isnan(values[i].F)) << values[i].F;
            else
                EXPECT_EQ(values[i].F, VALUE_ROWS[i].loadedF);
        }
    }
}

TEST_F(StateFileTest, WriterProducesTheExampleByteForByte) {
    auto run = Start(0, ExampleClock);
    run->engine.state.X() = {2, 1.5};
    run->engine.state.Y() = {-1, -1.0};
    run->engine.state.flags = 0x103;
    run->engine.displayText = "1,50";
    run->engine.Push();
    run->TickSaveBox();
    run->Close();

    std::vector<std::string> expected = ExampleLines();
    // Y's integer part -1 is written as its 64-bit two's complement, and its float with a minus
    // sign and 16 decimals.
    expected[4] = "FFFFFFFFFFFFFFFF -1,0000000000000000";
    // The whole text is compared, so the LF line ends and the final line end are part of the
    // format.
    EXPECT_EQ(ReadFile(), JoinLines(expected));
}

// ---- Reading files written elsewhere.

struct HandWrittenRow {
    // A file written outside the calculator, and what the run must show: the separator, the
    // display after the reader's separator swap, and X.
    const char* name;
    std::string text;
    char separator;
    std::string display;
    DualValue x;
};

TEST_F(StateFileTest, HandWrittenFilesLoad) {
    // The example in lower-case hex in the stamp, in the flags (0x10a) and in X, with CR LF ends.
    std::vector<std::string> lowerCase = ExampleLines();
    lowerCase[0] = "3e1a0c5f  -  DON'T ALTER THIS FILE";
    lowerCase[1] = "2,0000010a 1,50";
    lowerCase[3] = "ffffffffffffffff -1,5000000000000000";
    // A point in the display under the comma separator; the reader turns it into a comma.
    std::vector<std::string> pointInDisplay = ExampleLines();
    pointInDisplay[1] = "2,00000103 1.50";
    std::vector<std::string> pointSeparator = ExampleLines();
    pointSeparator[1] = "2.00000103 1,50";
    pointSeparator[3] = "0000000000000002 1.5000000000000000";

    const HandWrittenRow rows[] = {
        {"the example with CR LF", JoinLines(ExampleLines(), "\r\n"), ',', "1,50", {2, 1.5}},
        {"the example with LF", JoinLines(ExampleLines()), ',', "1,50", {2, 1.5}},
        {"lower-case hexadecimal digits", JoinLines(lowerCase, "\r\n"), ',', "1,50", {-1, -1.5}},
        {"a point in the display under the comma",
         JoinLines(pointInDisplay),
         ',',
         "1,50",
         {2, 1.5}},
        {"a comma in the display under the point",
         JoinLines(pointSeparator),
         '.',
         "1.50",
         {2, 1.5}},
    };
    for (const HandWrittenRow& row : rows) {
        SCOPED_TRACE(row.name);
        // The stamp is given as the modification time, so the file passes the stamp check.
        WriteFile(row.text, EXAMPLE_STAMP);
        auto run = Start();
        const CalcState& state = run->engine.state;
        EXPECT_TRUE(run->view.boxes.empty());
        EXPECT_EQ(run->view.saveCheck, 1);
        EXPECT_EQ(state.floatDigits, 2);
        EXPECT_EQ(state.decimalSeparator, row.separator);
        // Only the bits above the low byte are compared, since the lower-case row stores 0x10a
        // where the others store 0x103.
        EXPECT_EQ(state.flags & ~0xFFU, 0x100U);
        EXPECT_EQ(run->view.display, row.display);
        EXPECT_EQ(run->view.mode, "FLOT");
        EXPECT_EQ(state.X(), row.x);
        const std::vector<DualValue> values = AllValues(state);
        EXPECT_TRUE(std::all_of(values.begin() + 1, values.end(),
                                [](const DualValue& v) { return v == DualValue{}; }));
    }
}

// ---- The time stamp.

TEST_F(StateFileTest, StampMoreThanThreeSecondsFromTheModificationTimeRejectsTheFile) {
    // A file loads when its modification time lies within 3 seconds of the stamp either way,
    // inclusive: an offset of plus or minus 3 loads, plus or minus 4 does not.
    const struct {
        const char* name;
        std::int64_t offset; // modification time minus stamp
        bool loads;
    } rows[] = {
        {"same second", 0, true},
        {"3 s later", 3, true},
        {"3 s earlier", -3, true},
        {"4 s later", 4, false},
        {"4 s earlier", -4, false},
        {"an editor saved it a day later", 86400, false},
        {"the clock was set back", -86400, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        {
            // ExampleClock puts EXAMPLE_STAMP in the written stamp, so SetModificationTime can
            // place the file at a known distance from it.
            auto first = Start(0, ExampleClock);
            first->Press("DEC 4 2 ENTER");
            first->TickSaveBox();
            first->Close();
        }
        SetModificationTime(EXAMPLE_STAMP + row.offset);

        auto second = Start();
        // A file that is present ticks the box, even when it is rejected.
        EXPECT_EQ(second->view.saveCheck, 1);
        if (row.loads) {
            EXPECT_TRUE(second->view.boxes.empty());
            EXPECT_EQ(second->view.display, "42");
            EXPECT_EQ(second->engine.state.X().B, 42);
            continue;
        }
        // A rejected file raises CORRUPTED_TEXT once and nothing in it is loaded.
        EXPECT_EQ(second->view.boxes, std::vector<std::string>{std::string(CORRUPTED_TEXT)});
        ExpectDefaultsLoaded(*second);

        // The box stays ticked, so the close puts the current state in its place (with the
        // empty entry of the defaults committed).
        second->Close();
        // The file written by that close loads with no box and holds the defaults, so the rejected
        // file has been replaced.
        auto third = Start();
        EXPECT_TRUE(third->view.boxes.empty());
        EXPECT_EQ(third->view.saveCheck, 1);
        EXPECT_EQ(third->view.display, "");
        EXPECT_EQ(third->engine.state.flags, ENTRY_RESULT | 3);
        EXPECT_EQ(third->engine.state.X(), DualValue{});
    }
}

TEST_F(StateFileTest, FileWithoutAReadableStampIsRejected) {
    std::vector<std::string> noDigits = ExampleLines();
    noDigits[0] = "ZZZZZZZZ  -  DON'T ALTER THIS FILE";
    std::vector<std::string> emptyFirstLine = ExampleLines();
    emptyFirstLine[0] = "";
    const struct {
        const char* name;
        std::string text;
    } rows[] = {
        {"an empty file", ""},
        {"no digits in line 1", JoinLines(noDigits)},
        {"an empty line 1", JoinLines(emptyFirstLine)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        WriteFile(row.text, 0); // an unreadable stamp does not count as 0
        auto run = Start();
        EXPECT_EQ(run->view.boxes, std::vector<std::string>{std::string(CORRUPTED_TEXT)});
        EXPECT_EQ(run->view.saveCheck, 1);
        ExpectDefaultsLoaded(*run);
    }
}

// ---- Where the file is, and when there is none.

TEST_F(StateFileTest, MissingOrUnreadableFileIsSilent) {
    // Save option -1 ticks the box and locks it; 0 leaves it clear and clickable. A missing file
    // or a folder at the path raises no box and loads the defaults.
    const struct {
        const char* name;
        bool folderAtPath;
        int saveOption;
    } rows[] = {
        {"missing", false, 0},
        {"a folder at its path", true, 0},
        {"missing, -save", false, -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Clears whatever an earlier row left at the path, the folder included.
        std::filesystem::remove_all(path);
        if (row.folderAtPath) std::filesystem::create_directory(path);
        auto run = Start(row.saveOption);
        EXPECT_TRUE(run->view.boxes.empty());
        EXPECT_EQ(run->view.saveCheck, row.saveOption < 0 ? 1 : 0);
        EXPECT_EQ(run->view.saveEnabled, row.saveOption == 0);
        // The box shows because a path was found, whether or not a file is there.
        EXPECT_TRUE(run->view.saveVisible);
        ExpectDefaultsLoaded(*run);
    }
}

// What FakeGetEnv returns for the three variables LocateStateFile looks at; null means unset.
struct FakeEnvironment {
    const char* windir = nullptr;
    const char* xdgConfigHome = nullptr;
    const char* home = nullptr;
};
// Tests point this at a table just before calling LocateStateFile and set it back to null after.
const FakeEnvironment* fakeEnvironment = nullptr;

// Answers windir, XDG_CONFIG_HOME and HOME from *fakeEnvironment, and null for any other name, so
// fakeEnvironment must point at a table while it is called.
const char* FakeGetEnv(const char* name) {
    if (std::strcmp(name, "windir") == 0) return fakeEnvironment->windir;
    if (std::strcmp(name, "XDG_CONFIG_HOME") == 0) return fakeEnvironment->xdgConfigHome;
    if (std::strcmp(name, "HOME") == 0) return fakeEnvironment->home;
    return nullptr;
}

// The first of windir, XDG_CONFIG_HOME and HOME that is set and not empty picks the folder: windir
// holds the file directly, XDG_CONFIG_HOME gets a program folder, and HOME gets .config and that
// folder. A trailing slash is not doubled, and with none usable the path is empty.
TEST(LocateStateFileTest, WindirThenXdgConfigHomeThenHome) {
    const struct {
        const char* name;
        FakeEnvironment environment;
        std::string expected;
    } rows[] = {
        {"windir wins", {"/win", "/xdg", "/home/u"}, "/win/kalvo.ini"},
        {"windir with a trailing slash", {"/win/", nullptr, nullptr}, "/win/kalvo.ini"},
        {"XDG_CONFIG_HOME without windir", {nullptr, "/xdg", "/home/u"}, "/xdg/kalvo/kalvo.ini"},
        {"an empty windir counts as unset", {"", "/xdg", "/home/u"}, "/xdg/kalvo/kalvo.ini"},
        {"HOME alone", {nullptr, nullptr, "/home/u"}, "/home/u/.config/kalvo/kalvo.ini"},
        {"HOME after two empty values", {"", "", "/home/u"}, "/home/u/.config/kalvo/kalvo.ini"},
        {"nothing set", {nullptr, nullptr, nullptr}, ""},
        {"everything empty", {"", "", ""}, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fakeEnvironment = &row.environment;
        EXPECT_EQ(LocateStateFile(FakeGetEnv), row.expected);
    }
    // The pointer refers into rows, which ends with the test, so it is cleared.
    fakeEnvironment = nullptr;
}

TEST_F(StateFileTest, UnknownFolderShowsTheMessageHidesTheBoxAndWritesNothing) {
    const FakeEnvironment nothing;
    fakeEnvironment = &nothing;
    const std::string statePath = LocateStateFile(FakeGetEnv);
    fakeEnvironment = nullptr;
    ASSERT_EQ(statePath, "");

    // A write to a path made from the empty one would land in the working folder.
    const std::filesystem::path startFolder = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    // Both save options are tried: even with -1 the box is hidden and the close writes nothing.
    for (const int saveOption : {0, -1}) {
        SCOPED_TRACE(saveOption);
        auto run = StartAt(statePath, saveOption);
        // The unknown-folder message is the only box, and the close below adds no second one.
        EXPECT_EQ(run->view.boxes, std::vector<std::string>{std::string(UNKNOWN_FOLDER_TEXT)});
        EXPECT_FALSE(run->view.saveVisible);
        EXPECT_EQ(run->view.saveCheck, saveOption < 0 ? 1 : 0);
        ExpectDefaultsLoaded(*run);
        run->Press("7");
        run->Close();
        EXPECT_EQ(run->view.boxes.size(), 1U);
        EXPECT_TRUE(std::filesystem::is_empty(dir));
    }
    // Restores the working folder for the tests that follow.
    std::filesystem::current_path(startFolder);
}

TEST_F(StateFileTest, SaveCreatesTheConfigFolder) {
    const std::string config = (dir / "config").string();
    // XDG_CONFIG_HOME names a folder inside dir that does not exist yet; HOME is set elsewhere to
    // show that XDG_CONFIG_HOME wins.
    const FakeEnvironment environment{nullptr, config.c_str(), "/nonexistent"};
    fakeEnvironment = &environment;
    const std::string statePath = LocateStateFile(FakeGetEnv);
    fakeEnvironment = nullptr;
    ASSERT_EQ(statePath, (dir / "config" / "kalvo" / "kalvo.ini").string());

    auto first = StartAt(statePath);
    EXPECT_EQ(first->view.saveCheck, 0);
    first->Press("3");
    first->TickSaveBox();
    first->Close();
    // Close created the missing folders before writing the file.
    ASSERT_TRUE(std::filesystem::is_regular_file(statePath));

    auto second = StartAt(statePath);
    EXPECT_TRUE(second->view.boxes.empty());
    EXPECT_EQ(second->view.saveCheck, 1);
    EXPECT_EQ(second->view.display, "3");
}

// ---- The close.

TEST_F(StateFileTest, CloseWithTheBoxClearDeletesTheFile) {
    {
        // No file and the box clear: the close writes nothing.
        auto run = Start();
        run->Press("5");
        run->Close();
        EXPECT_FALSE(FileExists());
    }
    {
        auto run = Start();
        run->TickSaveBox();
        run->Close();
        EXPECT_TRUE(FileExists());
    }
    // The file just written ticks the box at load.
    auto run = Start();
    EXPECT_EQ(run->view.saveCheck, 1);
    run->Press("save"); // the user clears the box
    run->Close();
    // With the box cleared, the close removes the existing file.
    EXPECT_FALSE(FileExists());
}

TEST_F(StateFileTest, SaveOptionWritesEvenWhenTheBoxIsClickedAtAfterwards) {
    // Save option -1 ticks and locks the box, so the close writes whatever the user does with it.
    auto first = Start(-1);
    EXPECT_EQ(first->view.saveCheck, 1);
    EXPECT_FALSE(first->view.saveEnabled);
    first->Press("save 8"); // the locked box ignores the click
    first->Close();
    ASSERT_TRUE(FileExists());
    auto second = Start();
    EXPECT_EQ(second->view.display, "8");
}

TEST_F(StateFileTest, CloseWhileTypingSavesTheEntryCommitted) {
    DualValue committed;
    {
        auto first = Start();
        first->TickSaveBox();
        first->Press("1 2 . 5");
        ASSERT_TRUE(first->engine.state.IsTyping());
        first->Close();
        EXPECT_FALSE(first->engine.state.IsTyping());
        // X after the close's commit is what the file must bring back.
        committed = first->engine.state.X();
    }
    EXPECT_EQ(committed.F, 12.5);

    auto second = Start();
    // The loaded display uses the comma of the defaults.
    EXPECT_EQ(second->view.display, "12,5");
    EXPECT_EQ(second->engine.state.X(), committed);
    EXPECT_EQ(second->engine.state.EntryState(), 1U);
    EXPECT_EQ(second->engine.state.flags & ~KEEP_MODE_AND_ENTRY, 0U);

    second->Press("7"); // entry state 1: the digit lifts the stack
    EXPECT_EQ(second->engine.state.Y(), committed);
    EXPECT_EQ(second->view.display, "7");
}

TEST_F(StateFileTest, StorePendingAtTheCloseSurvivesTheRestart) {
    {
        auto first = Start();
        first->TickSaveBox();
        // STO is left waiting for its register digit when the run closes; the pending flag is
        // saved with the other flags.
        first->Press("DEC 4 2 ENTER STO");
        first->Close();
    }
    auto second = Start();
    EXPECT_NE(second->engine.state.flags & STO_PENDING, 0U);
    EXPECT_EQ(second->view.display, "42");
    EXPECT_EQ(second->view.mode, "DEC");

    // The digit after the restart completes the store into register 3 and clears the flag, without
    // a beep.
    second->Press("3");
    EXPECT_EQ(second->engine.state.regs[3].B, 42);
    EXPECT_EQ(second->engine.state.flags & STO_PENDING, 0U);
    EXPECT_EQ(second->view.beeps, 0);
}

TEST_F(StateFileTest, LineEndsInTheDisplayAreNotWritten) {
    const struct {
        const char* name;
        const char* keys;
        std::int64_t code;
    } rows[] = {
        {"line feed", "DEC 1 0 f HEX", 10},
        {"carriage return", "DEC 1 3 f HEX", 13},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        {
            auto first = Start();
            first->TickSaveBox();
            first->Press(row.keys);
            // After "f HEX" the mode line reads CHAR and the display is the single character with
            // code 10 or 13.
            ASSERT_EQ(first->view.display, std::string(1, static_cast<char>(row.code)));
            first->Close();
        }
        const std::string text = ReadFile();
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 24);
        EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 0);
        ASSERT_GE(SplitFileLines(text).size(), 3U);
        EXPECT_EQ(SplitFileLines(text)[1], "2,0000010F ");
        EXPECT_EQ(SplitFileLines(text)[2], "CHAR");

        auto second = Start();
        EXPECT_TRUE(second->view.boxes.empty());
        EXPECT_EQ(second->view.display, "");
        EXPECT_EQ(second->view.mode, "CHAR");
        // The display loads empty, but X still holds the code.
        EXPECT_EQ(second->engine.state.X().B, row.code);
    }
}

TEST_F(StateFileTest, FailedSaveLeavesTheOldFileAndTheEntryAlone) {
    {
        auto first = Start();
        first->TickSaveBox();
        // The close commits these digits, so the saved X is 42.
        first->Press("DEC 4 2");
        first->Close();
    }
    const std::string before = ReadFile();
    ASSERT_FALSE(before.empty());

    auto second = Start();
    // A new entry is being typed when the failing close runs.
    second->Press("7");
    ASSERT_TRUE(second->engine.state.IsTyping());
    // The save writes to "<path>.tmp<pid>" first; a folder there makes the create fail.
    std::filesystem::create_directory(path + ".tmp" + std::to_string(::getpid()));
    second->Close();

    // The failed save leaves the old file intact, keeps the entry uncommitted with X at 42, and
    // raises no box.
    EXPECT_EQ(ReadFile(), before);
    EXPECT_TRUE(second->engine.state.IsTyping());
    EXPECT_EQ(second->engine.state.X().B, 42);
    EXPECT_TRUE(second->view.boxes.empty());

    auto third = Start();
    EXPECT_EQ(third->view.display, "42");
}

TEST_F(StateFileTest, SaveThatRunsOutOfSpaceLeavesTheOldFileAndNoTemporary) {
    {
        auto first = Start();
        first->TickSaveBox();
        first->Press("DEC 4 2 ENTER");
        first->Close();
    }
    const std::string before = ReadFile();
    // The old file is over 100 bytes, so a new file of like size cannot be finished under the
    // limit below.
    ASSERT_GT(before.size(), 100U);

    auto second = Start();
    second->Press("7 ENTER");
    // A file size limit makes the writes fail after 100 bytes, as a full disk would.
    rlimit oldLimit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    // With SIGXFSZ ignored, passing the limit makes the write fail with an error instead of ending
    // the test process; the limit and handler are restored right after Close, before any file is
    // read.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit smallLimit = oldLimit;
    smallLimit.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &smallLimit), 0);
    second->Close();
    ::setrlimit(RLIMIT_FSIZE, &oldLimit);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(ReadFile(), before);
    // Only the state file is left in dir, so the failed save removed its temporary file.
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename(), "kalvo.ini");
}

TEST_F(StateFileTest, LongLinesComeBackWhole) {
    std::string longDisplay;
    // A 300-character display, far past the 64-character entry limit.
    for (int i = 0; i < 30; ++i)
        longDisplay += "1234567890";
    {
        auto first = Start();
        first->TickSaveBox();
        first->engine.state.X() = {1, 1e100};
        first->engine.state.regs[15] = {2, -1e100};
        first->engine.state.flags = ENTRY_RESULT | 3;
        first->engine.displayText = longDisplay;
        first->engine.Push();
        // Every pull now stops at the long display, before the box: clearing the box does not
        // reach saveChecked, and the close still writes by the earlier tick.
        first->Press("save");
        first->Close();
        // The two pulls, one from the click on the box and one from the close, each raised the
        // over-length message.
        EXPECT_EQ(first->view.boxes.size(), 2U);
        for (const std::string& box : first->view.boxes)
            EXPECT_EQ(box, "Tapez 64 caract\xE8res au maximum.");
    }
    ASSERT_TRUE(FileExists());
    const std::vector<std::string> lines = SplitFileLines(ReadFile());
    ASSERT_EQ(lines.size(), 24U);
    EXPECT_GT(lines[1].size(), 93U);
    EXPECT_GT(lines[3].size(), 93U);

    auto second = Start();
    EXPECT_EQ(second->view.display, longDisplay);
    EXPECT_EQ(second->engine.state.X(), (DualValue{1, 1e100}));
    EXPECT_EQ(second->engine.state.regs[15], (DualValue{2, -1e100}));
}

// ---- Damaged files.

struct DamagedRow {
    // A damaged file's text after a valid stamp line, and what LoadStateFile must leave: display,
    // mode, X, float digits and flags.
    const char* name;
    std::string afterStamp; // what follows the stamp's 34 characters
    std::string display;
    std::string mode;
    DualValue x;
    int floatDigits;
    std::uint32_t flags;
};

// Values a damaged file must not leave behind where it has no line for them.
constexpr int OLD_DIGITS = 7;
constexpr std::uint32_t OLD_FLAGS = 0x10D;
// Every slot starts as OLD_VALUE, so a slot the file has no line for shows whether the reader
// cleared it.
constexpr DualValue OLD_VALUE{77, 7.5};

TEST_F(StateFileTest, DamagedFilesLoadWhatTheyHold) {
    const DamagedRow rows[] = {
        {"only three lines", "\n2,00000103 1,50\nFLOT\n", "1,50", "FLOT", {}, 2, 0x103},
        {"no line ends",
         "2,00000103 1,50FLOT0000000000000002 1,5",
         "",
         "",
         {},
         OLD_DIGITS,
         OLD_FLAGS},
        {"NUL bytes",
         "\n2,00000103 1\0,5\nFL\0T\n0000000000000003 2,5\0junk\n"s,
         "1\0,5"s,
         "FL\0T"s,
         {3, 2.5},
         2,
         0x103},
        {"line 2 of 10 characters", "\n2,00000103\nFLOT\n", "", "FLOT", {}, 2, 0x103},
        {"line 2 of 11 characters", "\n2,00000103 \nFLOT\n", "", "FLOT", {}, 2, 0x103},
        {"line 2 of 12 characters", "\n2,00000103 7\nFLOT\n", "7", "FLOT", {}, 2, 0x103},
        {"line 2 with one digit", "\n5\nFLOT\n", "", "FLOT", {}, 5, OLD_FLAGS},
        {"a value without its float part",
         "\n2,00000103 1\nFLOT\nFFFFFFFFFFFFFFFF\n",
         "1",
         "FLOT",
         {-1, 0.0},
         2,
         0x103},
        {"values that are not numbers",
         "\n2,00000103 1\nFLOT\nxyz 1,5 and more text\n",
         "1",
         "FLOT",
         {},
         2,
         0x103},
    };
    for (const DamagedRow& row : rows) {
        SCOPED_TRACE(row.name);
        WriteFile(std::string(EXAMPLE_STAMP_LINE) + row.afterStamp, EXAMPLE_STAMP);
        // The run is built by hand and loaded by LoadStateFile alone, so the OLD values set first
        // stay visible wherever the reader leaves them.
        CRun run;
        run.engine.InitDefaults();
        run.engine.state.floatDigits = OLD_DIGITS;
        run.engine.state.flags = OLD_FLAGS;
        run.engine.state.stack.fill(OLD_VALUE);
        run.engine.state.regs.fill(OLD_VALUE);
        run.engine.displayText = "old";
        run.engine.modeText = "OLD";
        run.stateFile.statePath = path;

        LoadStateFile(run.engine, run.stateFile);

        const CalcState& state = run.engine.state;
        EXPECT_TRUE(run.view.boxes.empty());
        // A file with a valid stamp ticks the box even when it is damaged.
        EXPECT_EQ(run.engine.saveChecked, 1);
        EXPECT_EQ(run.engine.displayText, row.display);
        EXPECT_EQ(run.engine.modeText, row.mode);
        EXPECT_EQ(state.floatDigits, row.floatDigits);
        EXPECT_EQ(state.flags, row.flags);
        EXPECT_EQ(state.X(), row.x);
        const std::vector<DualValue> values = AllValues(state);
        EXPECT_TRUE(std::all_of(values.begin() + 1, values.end(),
                                [](const DualValue& v) { return v == DualValue{}; }));
    }
}

TEST_F(StateFileTest, HugeAndBinaryFilesLoadWithoutHarm) {
    // A one-mebibyte display must load whole, with the lines after it still read.
    const std::string megabyte(std::size_t{1} << 20, 'x');
    WriteFile(std::string(EXAMPLE_STAMP_LINE) + "\n2,00000103 " + megabyte +
                  "\nFLOT\n0000000000000002 1,5\n",
              EXAMPLE_STAMP);
    {
        auto run = Start();
        EXPECT_TRUE(run->view.boxes.empty());
        EXPECT_EQ(run->view.display, megabyte);
        EXPECT_EQ(run->view.mode, "FLOT");
        EXPECT_EQ(run->engine.state.X(), (DualValue{2, 1.5}));
    }

    // A fixed seed gives the same bytes on every test run, so a failing trial can be repeated.
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int trial = 0; trial < 20; ++trial) {
        SCOPED_TRACE(trial);
        // A valid stamp line, so the random body is read rather than rejected.
        std::string junk(EXAMPLE_STAMP_LINE);
        junk += '\n';
        for (int i = 0; i < 4096; ++i)
            junk += static_cast<char>(byte(random));
        WriteFile(junk, EXAMPLE_STAMP);
        auto run = Start();
        EXPECT_TRUE(run->view.boxes.empty());
        EXPECT_EQ(run->view.saveCheck, 1);
        const char separator = run->engine.state.decimalSeparator;
        // Whatever the bytes, the loaded separator is a comma or a point.
        EXPECT_TRUE(separator == ',' || separator == '.') << static_cast<int>(separator);
        run->Press("ENTER"); // and the calculator goes on from whatever it loaded
    }
}

} // namespace
} // namespace kalvo::test
