// The state file's Windows half, on Windows calls (run under wine here): the replace over an
// existing file, the stamp against the last-write time, a refused file kept as ".bad", a locked
// file never deleted, and failures in the system's words.
#include "calc_session.h"
#include "engine_fixture.h"
#include "state_file.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace kalvo::test {
namespace {

constexpr std::string_view kCorrupted = "INI FILE IS CORRUPTED - SAVED DATA ARE NOT VALID !";

std::wstring Wide(const std::string& text) {
    return std::wstring(text.begin(), text.end()); // the test's paths are ASCII
}

// FormatMessageW's text for the error, as UTF-8 without the line break and the full stop.
std::string SystemText(DWORD error) {
    wchar_t buffer[512];
    DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                    nullptr, error, 0, buffer, 512, nullptr);
    while (length > 0 && (buffer[length - 1] == L'\n' || buffer[length - 1] == L'\r' ||
                          buffer[length - 1] == L' ' || buffer[length - 1] == L'.'))
        --length;
    char narrow[1024];
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, buffer, static_cast<int>(length), narrow,
                                           sizeof narrow, nullptr, nullptr);
    return std::string(narrow, static_cast<std::size_t>(size));
}

struct CWinRun {
    CRecordingView view;
    CCalcEngine engine{view};
    SessionOptions options;
    StateFileRecord stateFile;
    void Press(std::string_view keys) { PressKeys(engine, view, keys); }
    SaveOutcome Close() { return CloseCalculator(engine, options, stateFile); }
};

class WindowsStateFileTest : public ::testing::Test {
protected:
    WindowsStateFileTest() {
        wchar_t folder[MAX_PATH];
        ::GetTempPathW(MAX_PATH, folder);
        wchar_t name[MAX_PATH];
        ::GetTempFileNameW(folder, L"klv", 0, name); // a unique name, made as a file
        ::DeleteFileW(name);
        ::CreateDirectoryW(name, nullptr);
        dir = name;
        path = (dir / "kalvo.ini").string();
    }
    ~WindowsStateFileTest() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    std::unique_ptr<CWinRun> Start(const std::string& statePath, Clock clock = SystemClock) {
        auto run = std::make_unique<CWinRun>();
        run->options.useStateFile = true;
        run->options.statePath = statePath;
        run->options.clock = clock;
        InitCalculator(run->engine, run->options, run->stateFile);
        return run;
    }
    std::unique_ptr<CWinRun> Start() { return Start(path); }

    /// A run that types keys with the save box ticked and closes.
    void SaveRun(std::string_view keys, Clock clock = SystemClock) {
        auto run = Start(path, clock);
        run->Press(keys);
        if (run->engine.saveChecked != 1) run->Press("save");
        ASSERT_TRUE(run->Close().ok);
    }

    std::string Read(const std::string& file) const {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    bool Exists(const std::string& file) const {
        return ::GetFileAttributesW(Wide(file).c_str()) != INVALID_FILE_ATTRIBUTES;
    }

    /// Sets the file's last-write time to these seconds since 1970, through FILETIME.
    void SetLastWrite(std::int64_t seconds) const {
        const std::uint64_t ticks =
            (static_cast<std::uint64_t>(seconds) + 11644473600ULL) * 10000000ULL;
        FILETIME time{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
        HANDLE file = ::CreateFileW(Wide(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        EXPECT_NE(::SetFileTime(file, nullptr, nullptr, &time), 0);
        ::CloseHandle(file);
    }

    std::filesystem::path dir;
    std::string path;
};

TEST_F(WindowsStateFileTest, EverySaveReplacesTheFileAndLeavesNoTemporary) {
    // The first save creates the file; only a replacing move lets the later ones land.
    const struct {
        std::string_view keys;
        std::string display;
    } rows[] = {{"DEC 1", "1"}, {"DEC 2 2", "22"}, {"DEC 3 3 3", "333"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.keys));
        SaveRun(row.keys);
        EXPECT_EQ(Start()->engine.displayText, row.display);
    }
    auto run = Start();
    EXPECT_EQ(run->engine.displayText, "333");
    EXPECT_EQ(run->engine.saveChecked, 1);
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string(), "kalvo.ini");
}

TEST_F(WindowsStateFileTest, SaveCreatesTheMissingFoldersAndAClearBoxDeletes) {
    path = (dir / "Roaming" / "KALVO" / "kalvo.ini").string();
    SaveRun("DEC 7");
    ASSERT_TRUE(Exists(path));
    auto run = Start();
    EXPECT_EQ(run->engine.displayText, "7");
    run->Press("save"); // clears the box
    ASSERT_TRUE(run->Close().ok);
    EXPECT_FALSE(Exists(path));
}

TEST_F(WindowsStateFileTest, StampIsComparedWithTheLastWriteTimeInUnixSeconds) {
    constexpr std::int64_t kStamp = 1'700'000'000;
    SaveRun("DEC 9", [] { return kStamp; });
    const std::string saved = Read(path);
    const struct {
        const char* name;
        std::int64_t lastWrite;
        bool loads;
    } rows[] = {
        {"same second", kStamp, true},
        {"FAT's 2-second time, rounded up", kStamp + 2, true},
        {"3 seconds before", kStamp - 3, true},
        {"4 seconds after", kStamp + 4, false},
        {"an hour off", kStamp + 3600, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << saved;
        }
        ::DeleteFileW(Wide(path + ".bad").c_str());
        SetLastWrite(row.lastWrite);
        auto run = Start();
        if (row.loads) {
            EXPECT_EQ(run->engine.displayText, "9");
            EXPECT_TRUE(run->view.boxes.empty());
        } else {
            ASSERT_EQ(run->view.boxes.size(), 1U);
            EXPECT_EQ(run->view.boxes[0], kCorrupted);
            // Set aside at once, under its own name.
            EXPECT_FALSE(Exists(path));
            EXPECT_EQ(Read(path + ".bad"), saved);
        }
    }
}

TEST_F(WindowsStateFileTest, RefusedFileReplacesAnOlderBadFile) {
    SaveRun("DEC 5");
    std::string text = Read(path);
    text.replace(0, 8, "00000001");
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
        std::ofstream older(path + ".bad", std::ios::binary | std::ios::trunc);
        older << "older";
    }
    auto run = Start();
    EXPECT_EQ(run->view.boxes.size(), 1U);
    EXPECT_EQ(Read(path + ".bad"), text);
    run->Press("DEC 6");
    ASSERT_TRUE(run->Close().ok); // the box is ticked: the new state is saved
    EXPECT_EQ(Start()->engine.displayText, "6");
    EXPECT_EQ(Read(path + ".bad"), text);
}

TEST_F(WindowsStateFileTest, LockedFileIsNeverDeletedAndIsKeptAsBadBySave) {
    SaveRun("DEC 8");
    const std::string saved = Read(path);
    // Another program holds the file open with no sharing: it cannot be read.
    HANDLE lock =
        ::CreateFileW(Wide(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    auto run = Start();
    EXPECT_TRUE(run->stateFile.stateFileUnread);
    EXPECT_EQ(run->engine.saveChecked, 0);
    ASSERT_TRUE(run->Close().ok); // the box is clear, and the file is not this run's to delete
    ::CloseHandle(lock);
    EXPECT_EQ(Read(path), saved);

    // A later run that saves over a file it could not read keeps that file as ".bad".
    lock = ::CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    auto saving = Start();
    ::CloseHandle(lock);
    saving->Press("DEC 4 save");
    ASSERT_TRUE(saving->Close().ok);
    EXPECT_EQ(Read(path + ".bad"), saved);
    EXPECT_EQ(Start()->engine.displayText, "4");
}

TEST_F(WindowsStateFileTest, FailedSavesCarryTheSystemText) {
    {
        std::ofstream blocker(dir / "file", std::ios::binary);
        blocker << "x";
    }
    std::filesystem::create_directory(dir / "folder");
    const struct {
        const char* name;
        std::string statePath;
        std::string failedPath;
        std::string reason;
    } rows[] = {
        {"a file where a folder should be", (dir / "file" / "kalvo.ini").string(),
         (dir / "file" / "kalvo.ini").string(), SystemText(ERROR_DIRECTORY)},
        {"a folder at the path", (dir / "folder").string(), (dir / "folder").string(),
         SystemText(ERROR_ACCESS_DENIED)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto run = Start(row.statePath);
        run->Press("DEC 3 save");
        const SaveOutcome outcome = run->Close();
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.path, row.failedPath);
        EXPECT_EQ(outcome.reason, row.reason);
        EXPECT_FALSE(outcome.reason.empty());
    }
}

TEST_F(WindowsStateFileTest, StaleTemporaryOfAGoneProcessIsRemovedByTheSave) {
    // Process ids are multiples of 4: 999999 is never one.
    const std::string stale = path + ".tmp999999";
    const std::string mine = path + ".tmp" + std::to_string(::GetCurrentProcessId()) + "x";
    for (const std::string& file : {stale, mine}) {
        std::ofstream out(file, std::ios::binary);
        out << "partial";
    }
    SaveRun("DEC 1");
    EXPECT_FALSE(Exists(stale));
    EXPECT_TRUE(Exists(mine)); // not a temporary's name: left alone
}

} // namespace
} // namespace kalvo::test
