/*
 * Builds the engine's whole state as one JSON object and dumps it as a single line. The pending
 * booleans are single bits read out of the flags word. Every text is turned from Latin-1 into
 * UTF-8. Each stack level and register becomes an object holding its integer part, that part's hex
 * text and its float part. Non-finite floats go through FloatPart so that the output stays valid
 * JSON.
 */
#include "machine_json.h"

#include "convert.h"
#include "key_runner.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace kalvo {

namespace {

using json = nlohmann::ordered_json; // keys in the order the schema lists them

// JSON has no infinities or NaN: those are written as the strings "inf", "-inf" and "nan".
json FloatPart(double f) {
    if (std::isfinite(f)) return f;
    return FormatShortest(f);
}

// Takes any container whose elements bind to const DualValue&, so the same code serves both the
// stack and the registers; each element becomes {"B", "hex", "F"} in that key order.
json Values(const auto& values) {
    json list = json::array();
    for (const DualValue& v : values) {
        list.push_back({{"B", v.B}, {"hex", FormatInt64(v.B, 16)}, {"F", FloatPart(v.F)}});
    }
    return list;
}

} // namespace

std::string MachineJson(const CCalcEngine& engine) {
    const CalcState& state = engine.state;
    const std::uint32_t flags = state.flags;
    // A separator of 0 is written as the empty string, not as a one-character string holding NUL.
    const char separator = state.decimalSeparator;
    const json machine = {
        {"flags", flags},
        {"mode", state.Mode()},
        {"entryState", state.EntryState()},
        {"pending",
         {{"sto", (flags & STO_PENDING) != 0},
          {"rcl", (flags & RCL_PENDING) != 0},
          {"f", (flags & F_PREFIX) != 0},
          {"g", (flags & G_PREFIX) != 0},
          {"digits", (flags & DIGITS_PENDING) != 0}}},
        {"floatDigits", state.floatDigits},
        {"decimalSeparator", separator != 0 ? std::string(1, separator) : std::string()},
        {"display", Latin1ToUtf8(engine.displayText)},
        {"modeText", Latin1ToUtf8(engine.modeText)},
        {"prefix", Latin1ToUtf8(engine.prefixText)},
        {"stack", Values(state.stack)},
        {"registers", Values(state.regs)},
    };
    // dump() with no indent gives one line; ordered_json keeps the keys in the order they were
    // listed above.
    return machine.dump();
}

} // namespace kalvo
