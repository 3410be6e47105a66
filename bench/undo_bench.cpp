// The undo history and the tape (Google Benchmark): the memory that 100 undo steps hold, and
// what keeping a step and a tape line adds to a key. The memory is counted by this program's own
// operator new and delete: every byte the history holds on the heap (the ring, the redo list,
// the texts of each machine), plus the object itself.
//
// Run with --benchmark_repetitions=10 --benchmark_report_aggregates_only=true and quote the
// medians; README.md has the figures.
#include "calc_session.h"
#include "key_journal.h"
#include "key_runner.h"
#include "undo_history.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::int64_t> heapBytes{0};

// Each block carries its size in front, so that delete can count it back.
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* Allocate(std::size_t size) {
    void* block = std::malloc(size + kHeader);
    if (block == nullptr) throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    heapBytes += static_cast<std::int64_t>(size);
    return static_cast<char*>(block) + kHeader;
}

void Release(void* pointer) noexcept {
    if (pointer == nullptr) return;
    void* block = static_cast<char*>(pointer) - kHeader;
    heapBytes -= static_cast<std::int64_t>(*static_cast<std::size_t*>(block));
    std::free(block);
}

} // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void operator delete(void* pointer) noexcept {
    Release(pointer);
}
void operator delete[](void* pointer) noexcept {
    Release(pointer);
}
void operator delete(void* pointer, std::size_t /*size*/) noexcept {
    Release(pointer);
}
void operator delete[](void* pointer, std::size_t /*size*/) noexcept {
    Release(pointer);
}

namespace {

using kalvo::CCalcEngine;

/// An engine started as the window starts it: float mode, two decimals, the comma.
struct CStartedEngine {
    kalvo::CRunnerView view;
    kalvo::CCalcEngine engine{view};

    CStartedEngine() { kalvo::InitCalculator(engine); }
};

void Expect(benchmark::State& state, bool ok, const char* what) {
    if (!ok) state.SkipWithError(what);
}

// The heap and object bytes of a full history of 100 steps. The steps are a BIN calculation
// whose display shows all 64 digits of a negative number, so that every machine's display text
// is as long as it gets and lives on the heap: the most a step can take.
void UndoMemory100Steps(benchmark::State& state) {
    CStartedEngine calc;
    calc.engine.OnBin();
    calc.engine.state.X() = {-1, -1.0};
    calc.engine.ShowX();
    std::int64_t bytes = 0;
    std::size_t steps = 0;
    for (auto _ : state) {
        const std::int64_t heapBefore = heapBytes.load();
        auto* history = new kalvo::CUndoHistory(100);
        for (int i = 0; i < 100; ++i)
            history->Perform(calc.engine, [](CCalcEngine& e) { e.OnDecrement(); });
        bytes = heapBytes.load() - heapBefore; // the object is on the heap too
        steps = history->UndoSteps();
        delete history;
    }
    Expect(state, steps == 100, "the history did not keep 100 steps");
    Expect(state, calc.view.beeps == 0, "a key beeped");
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["bytes_per_step"] = static_cast<double>(bytes) / 100.0;
}
BENCHMARK(UndoMemory100Steps)->Iterations(20);

// ++ on a result in DEC, the plain key: the figure the two below add to.
void IncrementPlain(benchmark::State& state) {
    CStartedEngine calc;
    calc.engine.OnDec();
    for (auto _ : state)
        calc.engine.OnIncrement();
    Expect(state, calc.view.beeps == 0, "++ beeped");
}
BENCHMARK(IncrementPlain);

// The same key kept as an undo step (the ring full, so the oldest step makes room each time).
void IncrementWithUndo(benchmark::State& state) {
    CStartedEngine calc;
    calc.engine.OnDec();
    kalvo::CUndoHistory history;
    for (auto _ : state)
        history.Perform(calc.engine, [](CCalcEngine& e) { e.OnIncrement(); });
    Expect(state, calc.view.beeps == 0, "++ beeped");
    Expect(state,
           history.UndoSteps() ==
               std::min(static_cast<std::size_t>(state.iterations()), history.Capacity()),
           "a key was no step");
}
BENCHMARK(IncrementWithUndo);

// The same key through the journal the window keeps: an undo step and a tape line.
void IncrementWithUndoAndTape(benchmark::State& state) {
    CStartedEngine calc;
    calc.engine.OnDec();
    kalvo::CKeyJournal journal;
    for (auto _ : state)
        journal.Perform(calc.engine, "++", [](CCalcEngine& e) { e.OnIncrement(); });
    Expect(state, calc.view.beeps == 0, "++ beeped");
    Expect(state, journal.Tape().Added() == static_cast<std::uint64_t>(state.iterations()),
           "a line is missing");
}
BENCHMARK(IncrementWithUndoAndTape);

// An undo and a redo, each restoring a whole machine and pushing the display.
void UndoRedo(benchmark::State& state) {
    CStartedEngine calc;
    calc.engine.OnDec();
    kalvo::CUndoHistory history;
    history.Perform(calc.engine, [](CCalcEngine& e) { e.OnIncrement(); });
    for (auto _ : state) {
        history.Undo(calc.engine);
        history.Redo(calc.engine);
    }
    Expect(state, calc.view.beeps == 0, "undo or redo beeped");
    Expect(state, calc.view.display == "1", "undo and redo left another display");
}
BENCHMARK(UndoRedo);

} // namespace
BENCHMARK_MAIN();
