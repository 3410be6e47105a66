// The persistence fixture: a fresh temporary folder per test holding the state file, and
// calculator runs that start and close on that file as the window does. Each run has its own
// recording view and engine, so a restart is simply a new run.
#pragma once

#include "calc_session.h"
#include "engine_fixture.h"
#include "state_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

namespace kalvo::test {

inline constexpr std::string_view UNKNOWN_FOLDER_TEXT =
    "Unknown Windows directory (ENV \"WINDIR\" IS EMPTY)";
inline constexpr std::string_view CORRUPTED_TEXT =
    "INI FILE IS CORRUPTED - SAVED DATA ARE NOT VALID !";

/// One run of the calculator: started on the state file, keys pressed, then closed.
struct CRun {
    CRecordingView view;
    CCalcEngine engine{view};
    SessionOptions options;
    StateFileRecord stateFile;

    /// Performs key tokens as kalvo-keys reads them ("DEC 1 2 ENTER", "save", "f X").
    void Press(std::string_view keys) { PressKeys(engine, view, keys); }
    /// Ticks the save box as a click would, whatever its state.
    void TickSaveBox() {
        view.saveCheck = 1;
        engine.OnSaveClicked();
    }
    /// The close: Escape or the close box.
    SaveOutcome Close() { return CloseCalculator(engine, options, stateFile); }
};

class StateFileTest : public ::testing::Test {
protected:
    StateFileTest() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kalvo-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        dir = pattern;
        path = (dir / "kalvo.ini").string();
    }
    ~StateFileTest() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    /// A new run started as the window starts, reading the state file at `statePath`.
    std::unique_ptr<CRun> Start(int saveOption = 0, Clock clock = SystemClock) {
        return StartAt(path, saveOption, clock);
    }
    std::unique_ptr<CRun> StartAt(const std::string& statePath, int saveOption = 0,
                                  Clock clock = SystemClock) {
        auto run = std::make_unique<CRun>();
        run->options.saveOption = saveOption;
        run->options.useStateFile = true;
        run->options.statePath = statePath;
        run->options.clock = clock;
        InitCalculator(run->engine, run->options, run->stateFile);
        return run;
    }

    bool FileExists() const { return std::filesystem::exists(path); }

    std::string ReadFile() const {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    /// Writes the state file with exactly these bytes and this modification time.
    void WriteFile(std::string_view bytes, std::int64_t mtime) const {
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        SetModificationTime(mtime);
    }

    void SetModificationTime(std::int64_t seconds) const {
        const timespec times[2] = {{static_cast<time_t>(seconds), 0},
                                   {static_cast<time_t>(seconds), 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
    }

    std::filesystem::path dir;
    std::string path;
};

} // namespace kalvo::test
