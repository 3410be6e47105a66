/*
 * Builds the stack panel's English labels from a snapshot or from plain numbers; the two titles
 * and the next-key text share one test for a pending entry, and the register tag and name share
 * one hexadecimal digit.
 */
#include "panel_texts.h"

#include "text_codec.h"

namespace kalvo {

namespace {

// The base of the integer column in words.
const char* BaseWord(int base) {
    switch (base) {
    case 2: return "binary";
    case 8: return "octal";
    case 10: return "decimal";
    // Every base other than 2, 8 and 10 reads as hex, 16 included.
    default: return "hex";
    }
}

// The empty entry of a fresh start is no value yet: nothing to point at.
bool EntryPending(const CalcSnapshot& snapshot) {
    // Typing with an empty entry, as after a fresh start, counts as nothing pending.
    return snapshot.typing && !snapshot.entry.empty();
}

char HexDigit(std::size_t i) {
    // Only the low four bits pick the digit: i = 10 gives 'A', and 17 wraps to '1'.
    return "0123456789ABCDEF"[i & 15U];
}

} // namespace

PanelHeads PanelColumnHeads(int integerBase, int floatDigits) {
    PanelHeads heads;
    heads.integer = std::string("integer, ") + BaseWord(integerBase);
    heads.decimal = "integer, signed";
    // One place is singular; 2 gives "float, 2 places".
    heads.floating = floatDigits == 1 ? std::string("float, 1 place")
                                      : "float, " + std::to_string(floatDigits) + " places";
    return heads;
}

std::string PanelRegisterTag(std::size_t i) {
    return std::string("R") + HexDigit(i);
}

std::string PanelRegisterName(std::size_t i) {
    return std::string("register ") + HexDigit(i);
}

std::string PanelBaseTitle(const CalcSnapshot& snapshot) {
    return EntryPending(snapshot) ? "X in every base (committed; entry pending)"
                                  : "X in every base";
}

std::string PanelBitsTitle(const CalcSnapshot& snapshot) {
    return snapshot.bitsClickable ? "bits of X (click one to flip it)"
                                  : "bits of X (BIN, OCT, DEC, HEX flip them)";
}

std::string PanelCharacterText(int code) {
    if (code < 0) return "none (not 0\u2013255)";
    if (code == 0) return "empty (code 0)";
    const std::string number = std::to_string(code);
    // Codes 1–31 and 127–159 have no glyph and are named by number; 65 gives "A  (code 65)".
    if (code < 0x20 || (code >= 0x7F && code < 0xA0)) return "control (code " + number + ")";
    return Latin1ToUtf8(std::string(1, static_cast<char>(code))) + "  (code " + number + ")";
}

std::string PanelNextKeyText(const CalcSnapshot& snapshot) {
    std::string next;
    if (EntryPending(snapshot))
        next = "Typing \u201C" + Latin1ToUtf8(snapshot.entry) + "\u201D: not yet in X.";
    if (!snapshot.nextKey.empty()) {
        // With both parts present, the entry line comes first and a newline joins them.
        if (!next.empty()) next += '\n';
        next += snapshot.nextKey;
    }
    return next;
}

} // namespace kalvo
