// libFuzzer target on the state file reader: any bytes are loaded as a file's content, the state
// they leave is written again, that text is read back into a second calculator, and X is
// rendered. Besides the sanitizers' findings, it aborts when the written text has other than 24
// lines or when the second read does not give back what the first one left.
#include "key_runner.h"
#include "state_format.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The stamp as the reader takes it from line 1: white space, then up to 8 hexadecimal digits;
// 0 when there are none. Passed as the modification time, it lets most inputs past the stamp
// check into the rest of the reader.
std::int64_t StampOf(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\v' ||
                                 text[pos] == '\f' || text[pos] == '\r')) {
        ++pos;
    }
    std::int64_t stamp = 0;
    for (int digits = 0; digits < 8 && pos < text.size() && HexDigit(text[pos]) >= 0; ++digits)
        stamp = stamp * 16 + HexDigit(text[pos++]);
    return stamp;
}

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "state_file_fuzzer: %s\n", what);
    std::abort();
}

std::string WithoutLineEnds(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c != '\r' && c != '\n') out += c;
    }
    return out;
}

// A float part of magnitude 1 or more is written with enough digits to come back exactly; a
// smaller one is rounded to 16 decimals, and that text's nearest double may differ once more.
bool SameFloatPart(double first, double second) {
    if (std::isnan(first)) return std::isnan(second);
    if (!(std::fabs(first) < 1.0)) return first == second;
    return std::fabs(first - second) <= 1.5e-16;
}

// Loads text as the dialog's start-up does: defaults, the file, then the comma when the file
// chose no separator.
void Load(kalvo::CCalcEngine& engine, std::string_view text, std::int64_t mtime) {
    engine.InitDefaults();
    kalvo::LoadStateText(engine, text, mtime);
    if (engine.state.decimalSeparator == 0) engine.SelectSeparatorLocale("French");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    kalvo::CHeadlessView view;
    kalvo::CCalcEngine engine(view);
    Load(engine, text, StampOf(text));
    const std::string written = kalvo::StateText(engine, 0);
    Check(std::count(written.begin(), written.end(), '\n') == 24, "the text has not 24 lines");

    kalvo::CHeadlessView secondView;
    int secondMessages = 0;
    secondView.onMessage = [&](std::string_view) { ++secondMessages; };
    kalvo::CCalcEngine second(secondView);
    Load(second, written, 0);
    const kalvo::CalcState& a = engine.state;
    const kalvo::CalcState& b = second.state;
    Check(secondMessages == 0, "the written text was rejected");
    Check(b.floatDigits == a.floatDigits, "floatDigits changed");
    Check(b.decimalSeparator == a.decimalSeparator, "the separator changed");
    Check(b.flags == a.flags, "the flags word changed");
    Check(second.displayText == WithoutLineEnds(engine.displayText), "the display text changed");
    Check(second.modeText == WithoutLineEnds(engine.modeText), "the mode text changed");
    for (std::size_t i = 0; i < a.stack.size(); ++i) {
        Check(b.stack[i].B == a.stack[i].B, "a stack level's B changed");
        Check(SameFloatPart(a.stack[i].F, b.stack[i].F), "a stack level's F changed");
    }
    for (std::size_t i = 0; i < a.regs.size(); ++i) {
        Check(b.regs[i].B == a.regs[i].B, "a register's B changed");
        Check(SameFloatPart(a.regs[i].F, b.regs[i].F), "a register's F changed");
    }

    engine.ShowX(); // whatever mode, decimals and values the file held
    return 0;
}
