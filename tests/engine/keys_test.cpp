/*
 * Tests the keypad table lookups. Every label and control ID must find its own entry, and a token
 * that is not exactly a label must return nullptr.
 */
#include "keys.h"

#include <gtest/gtest.h>

#include <string>

namespace kalvo {
namespace {

TEST(KeysTest, FindKeyFindsEveryLabelAndItsControl) {
    for (const KeyDef& key : Keypad()) {
        SCOPED_TRACE(std::string(key.label));
        // Pointers are compared, so a repeated label or ID that finds an earlier entry fails here.
        EXPECT_EQ(FindKey(key.label), &key);
        EXPECT_EQ(FindKeyById(key.controlId), &key);
    }
}

// The rows cover case, length, single bytes, a multi-byte label cut or doubled, and an alias that
// only the test runner knows.
TEST(KeysTest, FindKeyRefusesWhatIsNotALabel) {
    const struct {
        const char* name;
        std::string token;
    } rows[] = {
        {"empty", ""},
        {"lower case", "enter"},
        {"cut short", "ENTE"},
        {"one byte more", "ENTERS"},
        {"same ends and length as a label's slot", "0x0"}, // lands where "1" is kept
        {"half a multi-byte label", "\xC3"},
        {"the division sign doubled", "\xC3\xB7\xC3\xB7"},
        {"an alias is the runner's, not the keypad's", "/"},
        {"a NUL byte", std::string(1, '\0')},
        {"a high byte", "\xFF"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FindKey(row.token), nullptr);
    }
}

} // namespace
} // namespace kalvo
