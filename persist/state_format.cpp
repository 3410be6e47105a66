#include "state_format.h"

#include "ascii.h"
#include "convert.h"

#include <array>
#include <cstdio>

namespace kalvo {

namespace {

constexpr std::string_view kCorrupted = "INI FILE IS CORRUPTED - SAVED DATA ARE NOT VALID !";
constexpr std::string_view kStampTail = "  -  DON'T ALTER THIS FILE";
constexpr int kLineCount = 24;
constexpr std::int64_t kStampTolerance = 3;

int HexDigit(char c) {
    const int value = DigitValue(c);
    return value < 16 ? value : -1;
}

// Reads up to maxDigits hexadecimal digits after optional white space, as a scanf "%NX" field
// would; false when there is no digit.
bool ReadHex(std::string_view text, std::size_t& pos, int maxDigits, std::uint32_t& value) {
    while (pos < text.size() && IsAsciiSpace(text[pos]))
        ++pos;
    std::uint32_t result = 0;
    int digits = 0;
    while (digits < maxDigits && pos < text.size() && HexDigit(text[pos]) >= 0) {
        result = result * 16 + static_cast<std::uint32_t>(HexDigit(text[pos++]));
        ++digits;
    }
    if (digits == 0) return false;
    value = result;
    return true;
}

// The first 24 lines; a line ends at LF, with a CR before it dropped. A missing line is empty.
std::array<std::string_view, kLineCount> SplitLines(std::string_view text) {
    std::array<std::string_view, kLineCount> lines{};
    std::size_t pos = 0;
    for (std::string_view& line : lines) {
        if (pos >= text.size()) break;
        std::size_t end = text.find('\n', pos);
        const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos) end = text.size();
        line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        pos = next;
    }
    return lines;
}

DualValue ReadValue(std::string_view line, char separator) {
    DualValue value;
    value.B = ParseInt64(line, 16);
    value.F = line.size() > 17 ? ParseDouble(line.substr(17), separator) : 0.0;
    return value;
}

void AppendValue(std::string& text, const DualValue& value, char separator) {
    static constexpr char hex[] = "0123456789ABCDEF";
    const auto bits = static_cast<std::uint64_t>(value.B);
    for (int shift = 60; shift >= 0; shift -= 4)
        text += hex[(bits >> shift) & 0xF];
    text += ' ';
    AppendFixed(text, value.F, 16, separator);
    text += '\n';
}

// A line of the file holds no line end: the display and mode texts lose their CR and LF
// characters (character mode can show code 10 or 13); the next key renders X anyway.
void AppendTextLine(std::string& text, std::string_view line) {
    for (const char c : line) {
        if (c != '\r' && c != '\n') text += c;
    }
    text += '\n';
}

std::string Hex8(std::uint32_t value) {
    std::array<char, 9> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%08X", value);
    return {buffer.data(), 8};
}

} // namespace

bool StateStampMatches(std::string_view text, std::int64_t mtime) {
    const auto lines = SplitLines(text);
    std::size_t pos = 0;
    std::uint32_t stamp = 0;
    return ReadHex(lines[0], pos, 8, stamp) && stamp - mtime <= kStampTolerance &&
           mtime - stamp <= kStampTolerance;
}

void LoadStateText(CCalcEngine& engine, std::string_view text, std::int64_t mtime) {
    engine.saveChecked = 1;
    const auto lines = SplitLines(text);

    if (!StateStampMatches(text, mtime)) {
        engine.View().MessageBox(kCorrupted, BoxIcon::None);
        return;
    }

    // Line 2 is read field by field, and a field that can't be read ends the reading of the
    // line, leaving that field and the ones after it as they were.
    CalcState& state = engine.state;
    const std::string_view settings = lines[1];
    std::size_t pos = 0;
    std::uint32_t value = 0;
    if (ReadHex(settings, pos, 1, value)) {
        state.floatDigits = static_cast<int>(value);
        if (pos < settings.size()) {
            state.decimalSeparator = settings[pos++];
            if (ReadHex(settings, pos, 8, value)) state.flags = value;
        }
    }
    engine.displayText = settings.size() > 11 ? std::string(settings.substr(11)) : std::string();
    engine.SelectSeparatorLocale(state.decimalSeparator == ',' ? "French" : "English");

    engine.modeText = std::string(lines[2]);
    const char separator = engine.LocaleSeparator();
    for (int i = 0; i < STACK_LEVELS; ++i) {
        state.stack[static_cast<std::size_t>(i)] =
            ReadValue(lines[3 + static_cast<std::size_t>(i)], separator);
    }
    for (int i = 0; i < REGISTER_COUNT; ++i) {
        state.regs[static_cast<std::size_t>(i)] =
            ReadValue(lines[8 + static_cast<std::size_t>(i)], separator);
    }
    for (char& c : engine.displayText) {
        if (c == '.' || c == ',') c = state.decimalSeparator;
    }
}

std::string StateText(const CCalcEngine& engine, std::uint32_t stamp) {
    const CalcState& state = engine.state;
    const char separator = engine.LocaleSeparator();
    std::string text = Hex8(stamp);
    text += kStampTail;
    text += '\n';
    // floatDigits in lower-case hexadecimal, the flags word in upper case.
    std::array<char, 24> head{};
    const int length = std::snprintf(head.data(), head.size(), "%x%c%08X ",
                                     static_cast<unsigned>(state.floatDigits),
                                     state.decimalSeparator, state.flags);
    text.append(head.data(), static_cast<std::size_t>(length));
    AppendTextLine(text, engine.displayText);
    AppendTextLine(text, engine.modeText);
    for (const DualValue& level : state.stack)
        AppendValue(text, level, separator);
    for (const DualValue& reg : state.regs)
        AppendValue(text, reg, separator);
    return text;
}

std::string StateStamp(std::uint32_t stamp) {
    return Hex8(stamp);
}

} // namespace kalvo
