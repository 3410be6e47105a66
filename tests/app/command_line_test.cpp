/*
 * Checks ParseCommandLine's help, version, keyboard and panel flags and the saveOption of the
 * "-save" scan against a table of argument lists, then covers the scan's 299-character limit, the
 * argv form skipping argv[0], and the text KalvoUsage builds. Each row runs under SCOPED_TRACE, so
 * a failed expectation names the row it came from.
 */
#include "command_line.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

using namespace kalvo;

namespace {

// Each row lists the arguments and every field the parse must give. "-save" matches in any letter
// case but must stand alone as a token, while the double-dash options match only in lower case and
// unknown words change nothing.
TEST(CommandLineTest, OptionsAndTheSaveScan) {
    struct Row {
        const char* name;
        std::vector<std::string_view> arguments;
        bool help, version, keyboard, panel;
        int saveOption;
    };
    // The last row passes "a b -save" as a single argument. The scan splits at blanks inside an
    // argument too, so it still finds "-save" and gives -1.
    const Row rows[] = {
        {"nothing", {}, false, false, false, false, 0},
        {"save", {"-save"}, false, false, false, false, -1},
        {"save in any case", {"-SaVe"}, false, false, false, false, -1},
        {"save glued to a word is no option", {"-saved"}, false, false, false, false, 0},
        {"help", {"--help"}, true, false, false, false, 0},
        {"short help", {"-h"}, true, false, false, false, 0},
        {"version", {"--version"}, false, true, false, false, 0},
        {"keyboard and panel", {"--keyboard", "--panel"}, false, false, true, true, 0},
        {"options with save", {"--panel", "-save", "--keyboard"}, false, false, true, true, -1},
        {"options are case-sensitive", {"--PANEL", "--Keyboard"}, false, false, false, false, 0},
        {"unknown words are ignored", {"--frobnicate", "x"}, false, false, false, false, 0},
        {"save as one of several words", {"a b -save"}, false, false, false, false, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const CommandLine line = ParseCommandLine(row.arguments);
        EXPECT_EQ(line.help, row.help);
        EXPECT_EQ(line.version, row.version);
        EXPECT_EQ(line.keyboard, row.keyboard);
        EXPECT_EQ(line.panel, row.panel);
        EXPECT_EQ(line.saveOption, row.saveOption);
    }
}

TEST(CommandLineTest, SaveBeyondTheScannedTextIsNotSeen) {
    // The scan reads the first 299 characters of the argument text only.
    const std::string filler(300, 'x');
    // The 300-character filler is longer than the 299 characters the scan reads. "-save" after it
    // is never reached, so saveOption stays 0.
    EXPECT_EQ(ParseCommandLine({filler, "-save"}).saveOption, 0);
}

TEST(CommandLineTest, ArgvFormSkipsTheProgramName) {
    const char* argv[] = {"-save", "--panel"};
    const CommandLine line = ParseCommandLine(2, argv);
    EXPECT_EQ(line.saveOption, 0); // argv[0] is the program: "-save" here is its name
    EXPECT_TRUE(line.panel);
}

TEST(CommandLineTest, UsageNamesTheOptionsAndTheStateFile) {
    const std::string usage = KalvoUsage("/home/u/.config/kalvo/kalvo.ini");
    for (const char* word : {"-save", "--keyboard", "--panel", "--help", "--version",
                             "/home/u/.config/kalvo/kalvo.ini", "man kalvo"}) {
        EXPECT_NE(usage.find(word), std::string::npos) << word;
    }
    // An empty state path still yields a usage text, which names the file as unknown.
    EXPECT_NE(KalvoUsage("").find("unknown"), std::string::npos);
}

} // namespace
