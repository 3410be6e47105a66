// The stack panel's words (panel_texts.h) after sequences of keys: the column heads, the titles,
// the character row and what the next key will do, as the window's and the page's panels show.
#include "engine_fixture.h"
#include "panel_texts.h"
#include "snapshot.h"

#include <string>
#include <string_view>

namespace kalvo::test {
namespace {

// One row per key sequence: the keys go through Press, then each field is the text a panel helper
// must give for the snapshot taken afterwards, and name labels the generated test case.
struct PanelTextRow {
    std::string_view name;
    std::string_view keys;
    std::string_view integerHead;
    std::string_view floatHead;
    std::string_view baseTitle;
    std::string_view bitsTitle;
    std::string_view character;
    std::string_view next;
};

class PanelTextTest : public EngineTest, public ::testing::WithParamInterface<PanelTextRow> {};

// The column heads are built from the snapshot's integer base and the engine's own floatDigits,
// not from the keys directly; the decimal head is the same fixed text for every row, so it is
// checked here rather than stored in the rows.
TEST_P(PanelTextTest, SaysWhatThePanelShows) {
    const PanelTextRow& row = GetParam();
    Press(row.keys);
    CalcSnapshot snapshot;
    TakeSnapshot(engine, snapshot);
    const PanelHeads heads = PanelColumnHeads(snapshot.integerBase, engine.state.floatDigits);
    EXPECT_EQ(heads.integer, row.integerHead);
    EXPECT_EQ(heads.decimal, "integer, signed");
    EXPECT_EQ(heads.floating, row.floatHead);
    EXPECT_EQ(PanelBaseTitle(snapshot), row.baseTitle);
    EXPECT_EQ(PanelBitsTitle(snapshot), row.bitsTitle);
    EXPECT_EQ(PanelCharacterText(snapshot.characterCode), row.character);
    EXPECT_EQ(PanelNextKeyText(snapshot), row.next);
}

// In the rows below, the start and the decimals choices expect kNoClick, and every row that picked
// an integer base (HEX, BIN, OCT, DEC) expects kClick; kPending goes only with digits typed but
// not yet committed to X.
constexpr std::string_view kPlain = "X in every base";
constexpr std::string_view kPending = "X in every base (committed; entry pending)";
constexpr std::string_view kClick = "bits of X (click one to flip it)";
constexpr std::string_view kNoClick = "bits of X (BIN, OCT, DEC, HEX flip them)";

// Worked cases: "DEC 1 CHS ENTER" leaves -1, outside 0–255, so the character is "none"; 233 gives
// é and 10 gives the control text. "BIN 1 0 1" has no ENTER, so the typing is still pending; "STO"
// leaves a register key to be pressed next.
constexpr PanelTextRow kPanelTextRows[] = {
    {"FreshStart", "", "integer, hex", "float, 2 places", kPlain, kNoClick, "empty (code 0)", ""},
    {"HexResult", "HEX 4 1 ENTER", "integer, hex", "float, 2 places", kPlain, kClick,
     "A  (code 65)", ""},
    {"BinaryEntryPending", "BIN 1 0 1", "integer, binary", "float, 2 places", kPending, kClick,
     "empty (code 0)", "Typing \u201C101\u201D: not yet in X."},
    {"OctalControlCode", "OCT 1 2 ENTER", "integer, octal", "float, 2 places", kPlain, kClick,
     "control (code 10)", ""},
    {"DecimalNegative", "DEC 1 CHS ENTER", "integer, decimal", "float, 2 places", kPlain, kClick,
     "none (not 0\u2013255)", ""},
    {"LatinOneCharacter", "DEC 2 3 3 ENTER", "integer, decimal", "float, 2 places", kPlain, kClick,
     "\u00E9  (code 233)", ""},
    {"StoPending", "HEX 1 ENTER STO", "integer, hex", "float, 2 places", kPlain, kClick,
     "control (code 1)", "STO: press a register key 0\u2013F"},
    {"OnePlace", "f FLO 1", "integer, hex", "float, 1 place", kPlain, kNoClick, "empty (code 0)",
     ""},
    {"NinePlaces", "f FLO 9", "integer, hex", "float, 9 places", kPlain, kNoClick, "empty (code 0)",
     ""},
};

INSTANTIATE_TEST_SUITE_P(Sequences, PanelTextTest, ::testing::ValuesIn(kPanelTextRows),
                         RowName<PanelTextRow>);

// Registers are named by a hexadecimal digit, so 10 is tagged RA and 15 is named register F.
TEST(PanelTextNames, RegistersByHexadecimalNumber) {
    EXPECT_EQ(PanelRegisterTag(0), "R0");
    EXPECT_EQ(PanelRegisterName(0), "register 0");
    EXPECT_EQ(PanelRegisterTag(10), "RA");
    EXPECT_EQ(PanelRegisterName(15), "register F");
}

} // namespace
} // namespace kalvo::test
