// A key on the window plus the stack panel's refresh (Google Benchmark, offscreen platform): the
// click's engine operation, the display's update and the change listeners, as a click performs
// them, then the event loop's turn that paints what changed. The same keys with the panel hidden
// show what the panel costs while it is not shown.
//
// Run with --benchmark_repetitions=10 --benchmark_report_aggregates_only=true and quote the
// medians; README.md has the figures and the target (under 1 ms with the panel shown).
#include "calc_dlg.h"
#include "keys.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using kalvo::CCalcEngine;
using kalvo::DualValue;

/// The window with its beeps counted and no box ever run.
class CBenchDlg : public kalvo::CCalcDlg {
public:
    using CCalcDlg::CCalcDlg;
    int beepCount = 0;
    void Beep() override {
        ++beepCount;
        CCalcDlg::Beep();
    }

protected:
    void RunBox(QDialog& /*box*/) override {}
};

/// A started window in HEX mode with a different value on every level and register, so that a
/// roll changes every stack row.
std::unique_ptr<CBenchDlg> StartedWindow(bool panel) {
    kalvo::WindowOptions options;
    options.panel = panel;
    auto dialog = std::make_unique<CBenchDlg>(kalvo::SessionOptions{}, options);
    dialog->OnInitDialog();
    dialog->show();
    dialog->Perform([](CCalcEngine& engine) {
        auto& state = engine.state;
        for (std::size_t i = 0; i < state.stack.size(); ++i)
            state.stack[i] = {static_cast<std::int64_t>(i) * -1000003,
                              1.5 * static_cast<double>(i)};
        for (std::size_t i = 0; i < state.regs.size(); ++i)
            state.regs[i] = {static_cast<std::int64_t>(i) << 40, static_cast<double>(i)};
        state.flags = kalvo::MODE_HEX | kalvo::ENTRY_RESULT;
        engine.ShowX();
    });
    return dialog;
}

void Expect(benchmark::State& state, bool ok, const char* what) {
    if (!ok) state.SkipWithError(what);
}

// Rv: the whole stack moves, so five rows, X in every base and the bits change.
void RollDown(benchmark::State& state) {
    const auto dialog = StartedWindow(state.range(0) != 0);
    const kalvo::KeyDef* roll = kalvo::FindKey("Rv");
    for (auto _ : state) {
        dialog->Perform(roll->click);
        QCoreApplication::processEvents(); // paints the changed rows
    }
    Expect(state, dialog->beepCount == 0, "a key beeped");
}
BENCHMARK(RollDown)->ArgName("panel")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// A click on bit 7 of the field: one row, the bases and one bit change.
void ToggleBit(benchmark::State& state) {
    const auto dialog = StartedWindow(state.range(0) != 0);
    for (auto _ : state) {
        dialog->Perform([](CCalcEngine& engine) { engine.OnToggleBit(7); });
        QCoreApplication::processEvents();
    }
    Expect(state, dialog->beepCount == 0, "a key beeped");
}
BENCHMARK(ToggleBit)->ArgName("panel")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// A digit key while typing, then BSP (two keys an iteration): only the entry line of the panel
// changes.
void DigitWhileTyping(benchmark::State& state) {
    const auto dialog = StartedWindow(state.range(0) != 0);
    const kalvo::KeyDef* digit = kalvo::FindKey("7");
    const kalvo::KeyDef* backspace = kalvo::FindKey("BSP");
    dialog->Perform(digit->click);
    for (auto _ : state) {
        dialog->Perform(digit->click);
        QCoreApplication::processEvents();
        dialog->Perform(backspace->click);
        QCoreApplication::processEvents();
    }
    Expect(state, dialog->beepCount == 0, "a key beeped");
    const auto* display = qobject_cast<QLineEdit*>(dialog->Control(kalvo::IDC_DISPLAY));
    Expect(state, display->text() == QStringLiteral("7"), "the entry drifted");
}
BENCHMARK(DigitWhileTyping)->ArgName("panel")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// ++ as its button performs it, named, so that it is an undo step and a tape line, with the
// tape shown (1) or hidden (0): the tape's cost per key. The tape is shown the way a person's
// choice shows it, from kalvo-window.conf in the state file's folder.
void KeyWithTape(benchmark::State& state) {
    const bool shown = state.range(0) != 0;
    QTemporaryDir folder;
    kalvo::SessionOptions session;
    session.useStateFile = true;
    session.statePath = folder.filePath(QStringLiteral("kalvo.ini")).toStdString();
    kalvo::CWindowSettings(session.statePath).SetValue(kalvo::SETTING_TAPE, shown);
    auto dialog = std::make_unique<CBenchDlg>(session);
    dialog->OnInitDialog();
    dialog->show();
    const kalvo::KeyDef* increment = kalvo::FindKey("++");
    dialog->Perform(kalvo::FindKey("DEC")->label, kalvo::FindKey("DEC")->click);
    for (auto _ : state) {
        dialog->Perform(increment->label, increment->click);
        QCoreApplication::processEvents(); // paints the new line
    }
    Expect(state, dialog->beepCount == 0, "a key beeped");
    const auto* tape = dialog->findChild<QPlainTextEdit*>();
    Expect(state, (tape != nullptr) == shown, "the tape was built while hidden, or not shown");
    Expect(state,
           dialog->Journal().Tape().Added() == static_cast<std::uint64_t>(state.iterations()) + 1,
           "a key is missing from the tape");
}
BENCHMARK(KeyWithTape)->ArgName("tape")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
