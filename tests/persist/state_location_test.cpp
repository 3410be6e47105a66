// Where the state file lives on Windows, and the older place read while the new one is empty.
// Portable: it runs with each platform's file handling.
#include "calc_session.h"
#include "engine_fixture.h"
#include "state_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace kalvo::test {
namespace {

// Holds what the fake environment returns for APPDATA and windir; a null member means the variable
// is unset.
struct FakeWindowsEnvironment {
    const char* appData = nullptr;
    const char* windir = nullptr;
};
// Points at the current row's environment while the table loop runs, so that FakeWindowsGetEnv, a
// plain function with no captures, can reach it. It is reset to null after the loop.
const FakeWindowsEnvironment* fakeWindows = nullptr;

// Answers only the two names the locator asks for, and any other name reads as unset. It
// dereferences fakeWindows, so it must only be called while a row is installed.
const char* FakeWindowsGetEnv(const char* name) {
    if (std::strcmp(name, "APPDATA") == 0) return fakeWindows->appData;
    if (std::strcmp(name, "windir") == 0) return fakeWindows->windir;
    return nullptr;
}

TEST(LocateWindowsStateFileTest, AppDataFolderThenWindirAsTheOlderPlace) {
    const struct {
        const char* name;
        FakeWindowsEnvironment environment;
        std::string statePath;
        std::string fallbackPath;
    } rows[] = {
        {"both set",
         {R"(C:\Users\u\AppData\Roaming)", R"(C:\Windows)"},
         R"(C:\Users\u\AppData\Roaming\KALVO\kalvo.ini)",
         R"(C:\Windows\kalvo.ini)"},
        {"trailing backslashes",
         {R"(D:\data\)", R"(C:\WINDOWS\)"},
         R"(D:\data\KALVO\kalvo.ini)",
         R"(C:\WINDOWS\kalvo.ini)"},
        {"APPDATA alone", {R"(D:\data)", nullptr}, R"(D:\data\KALVO\kalvo.ini)", ""},
        {"windir alone: it is never written",
         {nullptr, R"(C:\Windows)"},
         "",
         R"(C:\Windows\kalvo.ini)"},
        {"empty values count as unset", {"", ""}, "", ""},
        {"nothing set", {nullptr, nullptr}, "", ""},
    };
    // Each row installs its environment and then checks both paths; SCOPED_TRACE names the row in
    // any failure.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fakeWindows = &row.environment;
        const StateFileLocation location = LocateWindowsStateFile(FakeWindowsGetEnv);
        EXPECT_EQ(location.statePath, row.statePath);
        EXPECT_EQ(location.fallbackPath, row.fallbackPath);
    }
    fakeWindows = nullptr;
}

// A temporary folder with the new place (in a folder not made yet) and the older one.
class FallbackStateFileTest : public ::testing::Test {
protected:
    FallbackStateFileTest() {
        // The steady clock's tick count gives each fixture its own folder under the temp
        // directory.
        const auto tick = std::chrono::steady_clock::now().time_since_epoch().count();
        dir = std::filesystem::temp_directory_path() / ("kalvo-location-" + std::to_string(tick));
        // Only the older place's folder is made; the new place's "appdata/KALVO" folders are left
        // for the save to create.
        std::filesystem::create_directories(dir / "windows");
        statePath = (dir / "appdata" / "KALVO" / "kalvo.ini").string();
        fallbackPath = (dir / "windows" / "kalvo.ini").string();
    }
    ~FallbackStateFileTest() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    struct CFallbackRun {
        CRecordingView view;
        CCalcEngine engine{view};
        SessionOptions options;
        StateFileRecord stateFile;
    };
    // Builds a run with the state file on and the given new and older places, then starts it
    // through InitCalculator.
    std::unique_ptr<CFallbackRun> Start(const std::string& path, const std::string& fallback) {
        auto run = std::make_unique<CFallbackRun>();
        run->options.useStateFile = true;
        run->options.statePath = path;
        run->options.fallbackPath = fallback;
        InitCalculator(run->engine, run->options, run->stateFile);
        return run;
    }
    /// A run on the older place alone that saves "display" there.
    void SaveAtOlderPlace(std::string_view keys) {
        // An empty fallback makes this run read and write the older place alone.
        auto run = Start(fallbackPath, "");
        PressKeys(run->engine, run->view, keys);
        // Ticks the view's save box before the click, so the close writes the state to the older
        // place that the tests later read.
        run->view.saveCheck = 1;
        run->engine.OnSaveClicked();
        ASSERT_TRUE(CloseCalculator(run->engine, run->options, run->stateFile).ok);
    }
    // Reads the whole file as bytes; a missing file gives an empty string.
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path dir;
    std::string statePath;
    std::string fallbackPath;
};

TEST_F(FallbackStateFileTest, OlderPlaceIsReadLeftInPlaceAndTheSaveGoesToTheNewPlace) {
    SaveAtOlderPlace("DEC 4 2");
    const std::string older = Read(fallbackPath);

    // The new place is still empty, so this start reads the older place: display 42, box ticked,
    // no message.
    auto run = Start(statePath, fallbackPath);
    EXPECT_EQ(run->engine.displayText, "42");
    EXPECT_EQ(run->engine.saveChecked, 1);
    EXPECT_TRUE(run->view.boxes.empty());
    // Entering 42 and adding gives 84, which the close saves to the new place only; the older file
    // stays byte for byte the same.
    PressKeys(run->engine, run->view, "ENTER +");
    ASSERT_TRUE(CloseCalculator(run->engine, run->options, run->stateFile).ok);

    EXPECT_EQ(Read(fallbackPath), older);
    auto next = Start(statePath, fallbackPath);
    EXPECT_EQ(next->engine.displayText, "84");
}

TEST_F(FallbackStateFileTest, NewPlaceWinsOverTheOlderOne) {
    SaveAtOlderPlace("DEC 1");
    {
        // This run on the new place alone saves 2 there, so both places now hold a state.
        auto run = Start(statePath, "");
        PressKeys(run->engine, run->view, "DEC 2 save");
        ASSERT_TRUE(CloseCalculator(run->engine, run->options, run->stateFile).ok);
    }
    // With both places present, the new one is read and the display shows 2, not the older 1.
    auto run = Start(statePath, fallbackPath);
    EXPECT_EQ(run->engine.displayText, "2");
}

TEST_F(FallbackStateFileTest, RefusedOlderFileShowsTheMessageAndStaysWhereItIs) {
    SaveAtOlderPlace("DEC 5");
    std::string text = Read(fallbackPath);
    // Overwrites the first eight characters, the stamp, so the check against the file's time
    // refuses it.
    text.replace(0, 8, "00000000"); // a stamp far from the file's time
    {
        std::ofstream out(fallbackPath, std::ios::binary | std::ios::trunc);
        out << text;
    }
    // The refused older file gives exactly one corruption box and loads nothing. It is neither
    // rewritten nor moved aside as ".bad".
    auto run = Start(statePath, fallbackPath);
    ASSERT_EQ(run->view.boxes.size(), 1U);
    EXPECT_EQ(run->view.boxes[0], "INI FILE IS CORRUPTED - SAVED DATA ARE NOT VALID !");
    EXPECT_NE(run->engine.displayText, "5");
    EXPECT_EQ(Read(fallbackPath), text);
    EXPECT_FALSE(std::filesystem::exists(fallbackPath + ".bad"));
}

} // namespace
} // namespace kalvo::test
