// Micro-benchmarks of single key operations on a started engine, seen through the headless view
// (the same view kalvo-keys uses). Each benchmark keeps the engine on one path for every
// iteration, and afterwards checks that it stayed there (no beep, the expected display), so a
// figure never comes from a refusal or from a state that drifted.
//
// Run with --benchmark_repetitions=10 --benchmark_report_aggregates_only=true and quote the
// medians; README.md has the figures and the targets.
#include "calc_session.h"
#include "key_runner.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>

namespace {

using kalvo::DualValue;

/// An engine started as the window starts it: float mode, two decimals, the comma.
struct CStartedEngine {
    kalvo::CRunnerView view;
    kalvo::CCalcEngine engine{view};

    CStartedEngine() { kalvo::InitCalculator(engine); }

    /// Every stack level holds v, and X is a result (not an entry being typed).
    void FillStack(DualValue v, std::uint32_t mode) {
        engine.state.stack.fill(v);
        engine.state.flags = mode | kalvo::ENTRY_RESULT;
    }
};

// Fails the benchmark (its figures are then not reported) when the engine left the path.
void Expect(benchmark::State& state, bool ok, const char* what) {
    if (!ok) state.SkipWithError(what);
}

// A digit key while typing, in float mode. The entry is emptied every 16 digits, before the
// float entry's 20-character limit, so no key beeps.
void DigitKeyWhileTyping(benchmark::State& state) {
    CStartedEngine calc;
    int digit = 1;
    int length = 0;
    for (auto _ : state) {
        calc.engine.OnDigit(digit);
        if (++digit == 10) digit = 1;
        if (++length == 16) {
            calc.view.display.clear(); // the next pull reads an empty entry
            length = 0;
        }
    }
    Expect(state, calc.view.beeps == 0, "a digit key beeped");
    Expect(state, calc.engine.state.IsTyping(), "the entry was committed");
}
BENCHMARK(DigitKeyWhileTyping);

// ENTER on a result in float mode: the pull, the lift and the fixed-point rendering of X.
void EnterOnResult(benchmark::State& state) {
    CStartedEngine calc;
    calc.FillStack({1234, 1234.5}, 3);
    for (auto _ : state)
        calc.engine.OnOK();
    Expect(state, calc.view.beeps == 0, "ENTER beeped");
    Expect(state, calc.view.display == "1234,50", "ENTER rendered another display");
    Expect(state, calc.engine.state.stack[4] == DualValue{1234, 1234.5}, "the stack changed");
}
BENCHMARK(EnterOnResult);

// + in float mode, with a new operand put into X before each key. Every other level holds
// 1000, which the drop keeps in Y, so the stack is the same at every iteration.
void AddFloat(benchmark::State& state) {
    static constexpr std::array<DualValue, 4> operands{
        {{1, 1.25}, {-3, -2.75}, {42, 42.0}, {0, 0.5}}};
    CStartedEngine calc;
    calc.FillStack({1000, 1000.0}, 3);
    std::size_t next = 0;
    for (auto _ : state) {
        calc.engine.state.X() = operands[next];
        next = (next + 1) % operands.size();
        calc.engine.OnAdd();
    }
    const DualValue& last = operands[(next + operands.size() - 1) % operands.size()];
    Expect(state, calc.view.beeps == 0, "+ beeped");
    Expect(state, calc.engine.state.X().F == 1000.0 + last.F, "+ gave another sum");
    Expect(state, calc.engine.state.Y() == DualValue{1000, 1000.0}, "the stack changed");
}
BENCHMARK(AddFloat);

// The same + when the operand is an entry still being typed: the commit reads the display
// text as a number first.
void AddFloatTypedOperand(benchmark::State& state) {
    CStartedEngine calc;
    calc.FillStack({1000, 1000.0}, 3);
    for (auto _ : state) {
        calc.view.display.assign("7,25");
        calc.engine.state.flags &= kalvo::KEEP_MODE; // typing: + commits the entry
        calc.engine.OnAdd();
    }
    Expect(state, calc.view.beeps == 0, "+ beeped");
    Expect(state, calc.view.display == "1007,25", "+ gave another sum");
    Expect(state, calc.engine.state.Y() == DualValue{1000, 1000.0}, "the stack changed");
}
BENCHMARK(AddFloatTypedOperand);

// Rendering a negative X in BIN mode: all 64 digits of its two's-complement pattern.
void ShowXBinNegative(benchmark::State& state) {
    CStartedEngine calc;
    calc.FillStack({-42, -42.0}, kalvo::MODE_BIN);
    for (auto _ : state)
        calc.engine.ShowX();
    Expect(state, calc.view.beeps == 0, "ShowX beeped");
    Expect(state, calc.view.display == std::string(58, '1') + "010110", "BIN rendered otherwise");
    Expect(state, calc.view.mode == "BIN", "the mode indicator is not BIN");
}
BENCHMARK(ShowXBinNegative);

// RRn in DEC mode: f, then F on the digit path, shifting Y right by the count 3 in X. The
// stack is put back after each key.
void RotateRightCounted(benchmark::State& state) {
    CStartedEngine calc;
    calc.FillStack({7, 7.0}, kalvo::MODE_DEC);
    calc.engine.state.X() = {3, 3.0};
    calc.engine.state.Y() = {-1000, -1000.0};
    const auto saved = calc.engine.state.stack;
    for (auto _ : state) {
        calc.engine.OnPrefixF();
        calc.engine.OnDigit(15);
        calc.engine.state.stack = saved;
    }
    Expect(state, calc.view.beeps == 0, "RRn beeped");
    Expect(state, calc.view.display == "-125", "RRn gave another result");
    Expect(state, calc.view.prefix.empty(), "the f indicator stayed on");
}
BENCHMARK(RotateRightCounted);

} // namespace

BENCHMARK_MAIN();
