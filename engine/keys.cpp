#include "keys.h"

#include "calc_engine.h"

#include <array>
#include <cstdint>

namespace kalvo {

namespace {

template <int D> void Digit(CCalcEngine& e) {
    e.OnDigit(D);
}

// The label of ENTER is spaced so that the narrow key shows its letters one under another;
// the table holds the token "ENTER", and the dialog prints the spaced text.
constexpr std::array<KeyDef, 39> kKeypad{{
    {"ENTER", IDC_ENTER, [](CCalcEngine& e) { e.OnOK(); }, ""},
    {"0", 1000, Digit<0>, ""},
    {"1", 1001, Digit<1>, ""},
    {"2", 1002, Digit<2>, ""},
    {"3", 1003, Digit<3>, ""},
    {"4", 1004, Digit<4>, "SB"},
    {"5", 1005, Digit<5>, "CB"},
    {"6", 1006, Digit<6>, ""},
    {"7", 1007, Digit<7>, ""},
    {"8", 1008, Digit<8>, ""},
    {"9", 1009, Digit<9>, ""},
    // D, E and F come before A, B and C in control-number order.
    {"D", 1010, Digit<13>, "RR"},
    {"E", 1011, Digit<14>, "RLn"},
    {"F", 1012, Digit<15>, "RRn"},
    {"A", 1013, Digit<10>, "SL"},
    {"B", 1014, Digit<11>, "SR"},
    {"C", 1015, Digit<12>, "RL"},
    {".", 1016, [](CCalcEngine& e) { e.OnPoint(); }, "dot"},
    {"CHS", 1017, [](CCalcEngine& e) { e.OnChangeSign(); }, ""},
    {"-", 1018, [](CCalcEngine& e) { e.OnSubtract(); }, "NOT"},
    {"X", 1019, [](CCalcEngine& e) { e.OnMultiply(); }, "AND"},
    {"\u00F7", 1020, [](CCalcEngine& e) { e.OnDivide(); }, "XOR"},
    {"+", 1021, [](CCalcEngine& e) { e.OnAdd(); }, "OR"},
    {"BIN", 1022, [](CCalcEngine& e) { e.OnBin(); }, ""},
    {"DEC", 1023, [](CCalcEngine& e) { e.OnDec(); }, ""},
    {"OCT", 1024, [](CCalcEngine& e) { e.OnOct(); }, ""},
    {"\u20AC", 1025, [](CCalcEngine& e) { e.OnEuro(); }, ""},
    {"FLO", 1026, [](CCalcEngine& e) { e.OnFlo(); }, "flo"},
    {"HEX", 1027, [](CCalcEngine& e) { e.OnHex(); }, "char"},
    {"x<>y", 1028, [](CCalcEngine& e) { e.OnExchangeXY(); }, ""},
    {"BSP", 1029, [](CCalcEngine& e) { e.OnBackspace(); }, ""},
    {"++", 1030, [](CCalcEngine& e) { e.OnIncrement(); }, ""},
    {"--", 1031, [](CCalcEngine& e) { e.OnDecrement(); }, ""},
    {"Rv", 1032, [](CCalcEngine& e) { e.OnRollDown(); }, ""},
    {"STO", 1033, [](CCalcEngine& e) { e.OnStore(); }, ""},
    {"RCL", 1034, [](CCalcEngine& e) { e.OnRecall(); }, ""},
    {"ON", 1035, [](CCalcEngine& e) { e.OnListRegisters(); }, ""},
    {"f", 1036, [](CCalcEngine& e) { e.OnPrefixF(); }, ""},
    {"g", IDC_G_KEY, [](CCalcEngine& e) { e.OnPrefixG(); }, "", false},
}};

// FindKey runs once for every token of a key script, so it hashes instead of comparing the
// token with all 39 labels: the first byte, the last byte and the length pick one slot of a
// table built here at compile time, and one comparison with that slot's label decides.
constexpr std::size_t kSlots = 128;
constexpr std::uint8_t kNoKey = 0xFF;

constexpr std::size_t LabelSlot(std::string_view label) {
    return (static_cast<unsigned char>(label.front()) + static_cast<unsigned char>(label.back()) +
            label.size()) %
           kSlots;
}

constexpr std::array<std::uint8_t, kSlots> MakeSlots() {
    std::array<std::uint8_t, kSlots> slots{};
    for (auto& slot : slots)
        slot = kNoKey;
    for (std::size_t i = 0; i < kKeypad.size(); ++i) {
        auto& slot = slots[LabelSlot(kKeypad[i].label)];
        // Two labels in one slot: a constexpr evaluation cannot throw, so the build stops here.
        if (slot != kNoKey) throw "two key labels share a slot: change LabelSlot";
        slot = static_cast<std::uint8_t>(i);
    }
    return slots;
}

constexpr std::array<std::uint8_t, kSlots> kSlotKey = MakeSlots();

} // namespace

std::span<const KeyDef> Keypad() {
    return kKeypad;
}

const KeyDef* FindKey(std::string_view label) {
    if (label.empty()) return nullptr;
    const std::uint8_t index = kSlotKey[LabelSlot(label)];
    if (index == kNoKey || kKeypad[index].label != label) return nullptr;
    return &kKeypad[index];
}

const KeyDef* FindKeyById(int controlId) {
    for (const KeyDef& key : kKeypad) {
        if (key.controlId == controlId) return &key;
    }
    return nullptr;
}

} // namespace kalvo
