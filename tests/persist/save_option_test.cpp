/*
 * Checks ScanSaveOption on command-line text. "-save" in any case counts only as a whole token
 * separated by blanks, tabs or newlines, giving -1; anything else gives 0. Only the first 30
 * tokens within the first 299 characters are examined.
 */
#include "calc_session.h"

#include <gtest/gtest.h>

#include <string>

namespace kalvo {
namespace {

/// `count` tokens "x" separated by blanks, then a blank.
std::string Fillers(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "x ";
    return text;
}

TEST(ScanSaveOptionTest, FindsTheOptionInAnyCaseAmongOtherTokens) {
    const struct {
        const char* name;
        std::string arguments;
        int saveOption;
    } rows[] = {
        {"lower case", "-save", -1},
        {"upper case", "-SAVE", -1},
        {"mixed case", "-Save", -1},
        {"among other tokens", "foo -save bar", -1},
        {"separated by tabs and newlines", "\t\n-save\t\n", -1},
        {"given twice", "-save -SAVE", -1},
        {"with a suffix", "-save2", 0},
        {"with a slash", "/save", 0},
        {"without the hyphen", "save", 0},
        {"in quotes", "\"-save\"", 0},
        {"split by a blank", "-sa ve", 0},
        {"empty", "", 0},
        {"only separators", "  \t \n  ", 0},
        {"the 30th token", Fillers(29) + "-save", -1},
        {"the 31st token is ignored", Fillers(30) + "-save", 0},
        {"ending at character 299", std::string(294, ' ') + "-save", -1},
        {"cut by the 299-character copy", std::string(295, ' ') + "-save", 0},
        {"beyond the copy", std::string(400, ' ') + "-save", 0},
    };
    // Boundaries traced: with 29 fillers "-save" is token 30 and counts, while 30 fillers push it
    // to token 31. With 294 spaces "-save" ends at character 299; with 295 spaces its last letter
    // falls outside the copy.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ScanSaveOption(row.arguments), row.saveOption);
    }
}

} // namespace
} // namespace kalvo
