// Fault injection: a process that saves over and over is killed at random moments; every time,
// the file it leaves must be one whole save, never a torn or mixed one.
#include "state_file_fixture.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

namespace kalvo::test {
namespace {

/// Fills the state, every level, register and text of it, from the counter i.
void SetCounterState(CCalcEngine& engine, std::int64_t i) {
    const DualValue value{i, static_cast<double>(i) + 0.5};
    engine.state.stack.fill(value);
    engine.state.regs.fill(value);
    engine.state.floatDigits = static_cast<int>(i % 10);
    engine.state.flags = ENTRY_RESULT | static_cast<std::uint32_t>(i % 11);
    engine.displayText = std::to_string(i);
    engine.modeText = std::string("#").append(std::to_string(i % 1000));
}

/// The child: saves counter values first, first + 1, ... until it is killed.
[[noreturn]] void SaveUntilKilled(const std::string& path, std::int64_t first) {
    CHeadlessView view;
    CCalcEngine engine(view);
    engine.InitDefaults();
    engine.SelectSeparatorLocale("French");
    StateFileRecord stateFile{path};
    engine.saveChecked = 1;
    for (std::int64_t i = first; i < first + 1000000; ++i) {
        SetCounterState(engine, i);
        SaveStateFile(engine, stateFile);
    }
    ::_exit(0);
}

using SaveKillTest = StateFileTest;

TEST_F(SaveKillTest, EveryKillLeavesOneWholeSave) {
    using std::chrono::microseconds;
    constexpr int kRounds = 200;
    // The file every round starts from, saved a few times to learn how long one save takes
    // here: its two fsyncs can take from microseconds to many milliseconds. The kills are spread
    // over about four saves, so that they land in every step of a save.
    microseconds window{};
    {
        CHeadlessView view;
        CCalcEngine engine(view);
        engine.SelectSeparatorLocale("French");
        StateFileRecord stateFile{path};
        engine.saveChecked = 1;
        SetCounterState(engine, 0);
        constexpr int kTimedSaves = 3;
        const auto started = std::chrono::steady_clock::now();
        for (int i = 0; i < kTimedSaves; ++i)
            SaveStateFile(engine, stateFile);
        const auto perSave = std::chrono::duration_cast<microseconds>(
            (std::chrono::steady_clock::now() - started) / kTimedSaves);
        window = std::clamp(4 * perSave, microseconds(3000), microseconds(50000));
    }

    std::mt19937 random(20240607);
    std::uniform_int_distribution<std::int64_t> delay(0, window.count());
    std::int64_t lastSeen = 0;
    int roundsThatSaved = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) SaveUntilKilled(path, lastSeen + 1);
        std::this_thread::sleep_for(microseconds(delay(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

        auto run = Start();
        ASSERT_TRUE(run->view.boxes.empty()) << run->view.boxes.front();
        ASSERT_EQ(run->view.saveCheck, 1);
        const std::int64_t seen = run->engine.state.X().B;
        // Saves only go forward: the file is the last finished save, never an older one.
        ASSERT_GE(seen, lastSeen);
        if (seen > lastSeen) ++roundsThatSaved;
        lastSeen = seen;

        CHeadlessView expectedView;
        CCalcEngine expected(expectedView);
        SetCounterState(expected, seen);
        EXPECT_EQ(run->engine.state.stack, expected.state.stack);
        EXPECT_EQ(run->engine.state.regs, expected.state.regs);
        EXPECT_EQ(run->engine.state.floatDigits, expected.state.floatDigits);
        EXPECT_EQ(run->engine.state.flags, expected.state.flags);
        EXPECT_EQ(run->view.display, expected.displayText);
        EXPECT_EQ(run->view.mode, expected.modeText);
        if (HasFatalFailure() || HasNonfatalFailure()) break;
    }

    // A kill between the create and the rename leaves that child's "kalvo.ini.tmp<pid>" behind;
    // nothing else may appear beside the file.
    int temporaries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name == "kalvo.ini") continue;
        EXPECT_EQ(name.rfind("kalvo.ini.tmp", 0), 0U) << name;
        ++temporaries;
    }
    RecordProperty("kill_window_us", static_cast<int>(window.count()));
    RecordProperty("rounds_that_saved", roundsThatSaved);
    RecordProperty("temporaries_left", temporaries);
    // Without a single finished save in the child the test would prove nothing.
    EXPECT_GT(roundsThatSaved, 0);
}

} // namespace
} // namespace kalvo::test
