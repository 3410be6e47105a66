// What the state file keeps when things go wrong: a failed save or deletion is returned, not
// swallowed; a file that was not loaded is set aside as "kalvo.ini.bad" instead of being lost;
// only a regular file is read, and nothing at the path can make the start block; a symbolic link
// and the permission bits survive a save; stale temporaries of killed saves go.
#include "state_file_fixture.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <optional>

namespace kalvo::test {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

mode_t PermissionBits(const fs::path& file) {
    struct stat status {};
    EXPECT_EQ(::lstat(file.c_str(), &status), 0) << file;
    return status.st_mode & 07777;
}

bool IsLink(const fs::path& file) {
    return fs::is_symlink(fs::symlink_status(file));
}

/// Every name in the folder, sorted.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

/// Permissions only stop a process that is not root: as root, the test runs with the effective
/// user "nobody" (the real and saved ids stay root, so it can come back) in a folder made its own.
class CUnprivileged {
public:
    explicit CUnprivileged(const fs::path& folder) {
        if (::geteuid() != 0) return;
        constexpr uid_t kNobody = 65534;
        if (::chown(folder.c_str(), kNobody, kNobody) != 0 || ::setegid(kNobody) != 0 ||
            ::seteuid(kNobody) != 0) {
            failed_ = std::strerror(errno);
            Restore();
            return;
        }
        dropped_ = true;
    }
    ~CUnprivileged() { Restore(); }
    CUnprivileged(const CUnprivileged&) = delete;
    CUnprivileged& operator=(const CUnprivileged&) = delete;

    /// Empty when permissions now apply; else why they cannot be made to.
    const std::string& Failed() const { return failed_; }

private:
    void Restore() {
        if (::geteuid() == 0) return;
        if (dropped_) {
            EXPECT_EQ(::seteuid(0), 0);
            EXPECT_EQ(::setegid(0), 0);
        }
    }
    bool dropped_ = false;
    std::string failed_;
};

#define DROP_ROOT_OR_SKIP(folder)                                                                  \
    CUnprivileged unprivileged(folder);                                                            \
    if (!unprivileged.Failed().empty())                                                            \
    GTEST_SKIP() << "cannot drop root: " << unprivileged.Failed()

class StateFileKeepTest : public StateFileTest {
protected:
    std::string BadPath() const { return path + ".bad"; }

    /// A first run that saves "DEC 4 2" with the box ticked; returns the file's bytes.
    std::string SaveFortyTwo() {
        auto run = Start();
        run->TickSaveBox();
        run->Press("DEC 4 2");
        EXPECT_TRUE(run->Close().ok);
        return ReadFile();
    }
};

// ---- A failed save or deletion is returned.

TEST_F(StateFileKeepTest, FailedSaveIsReturnedWithTheFileAndTheReason) {
    const struct {
        const char* name;
        std::function<std::string(const fs::path& dir)> setUp; // gives the state path
        std::string reason;
    } rows[] = {
        {"the folder is a plain file",
         [](const fs::path& folder) {
             WriteAll(folder / "config", "not a folder");
             return (folder / "config" / "kalvo" / "kalvo.ini").string();
         },
         "Not a directory"},
        {"a folder at the path",
         [](const fs::path& folder) {
             fs::create_directory(folder / "kalvo.ini");
             return (folder / "kalvo.ini").string();
         },
         "Is a directory"},
        {"a FIFO at the path",
         [](const fs::path& folder) {
             EXPECT_EQ(::mkfifo((folder / "kalvo.ini").c_str(), 0600), 0);
             return (folder / "kalvo.ini").string();
         },
         "Not a regular file"},
        {"a link to a device",
         [](const fs::path& folder) {
             fs::create_symlink("/dev/null", folder / "kalvo.ini");
             return (folder / "kalvo.ini").string();
         },
         "Not a regular file"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(dir);
        fs::create_directory(dir);
        const std::string statePath = row.setUp(dir);
        const std::vector<std::string> before = Names(dir);

        ::alarm(20); // a start that blocked on the FIFO would never come back
        auto run = StartAt(statePath, -1);
        ::alarm(0);
        EXPECT_TRUE(run->view.boxes.empty());
        run->Press("7");
        const SaveOutcome outcome = run->Close();
        EXPECT_FALSE(outcome.ok);
        // A link is followed to the file it names.
        EXPECT_EQ(outcome.path, IsLink(statePath) ? "/dev/null" : statePath);
        EXPECT_EQ(outcome.reason, row.reason);
        EXPECT_TRUE(run->engine.state.IsTyping()); // the entry is not committed
        EXPECT_EQ(Names(dir), before);             // nothing made, moved or left behind
    }
}

TEST_F(StateFileKeepTest, ReadOnlyFolderFailsBothSaveAndDeletion) {
    DROP_ROOT_OR_SKIP(dir);
    const std::string before = SaveFortyTwo();
    ASSERT_EQ(::chmod(dir.c_str(), 0500), 0);

    for (const int box : {1, 0}) {
        SCOPED_TRACE(box == 1 ? "save" : "delete");
        auto run = Start();
        EXPECT_EQ(run->view.display, "42");
        run->view.saveCheck = box;
        run->engine.OnSaveClicked();
        run->Press("ENTER 1");
        const SaveOutcome outcome = run->Close();
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.path, path);
        EXPECT_EQ(outcome.reason, "Permission denied");
        EXPECT_EQ(ReadFile(), before);
    }
    ASSERT_EQ(::chmod(dir.c_str(), 0700), 0);
}

// ---- Only a regular file is read.

TEST_F(StateFileKeepTest, NonRegularFilesAreUnreadableSilentAndNeverRemoved) {
    const struct {
        const char* name;
        std::function<void(const std::string& path)> make;
        fs::file_type type;
    } rows[] = {
        {"a folder", [](const std::string& p) { fs::create_directory(p); },
         fs::file_type::directory},
        {"a FIFO", [](const std::string& p) { EXPECT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         fs::file_type::fifo},
        {"a socket",
         [](const std::string& p) {
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             ASSERT_LT(p.size(), sizeof address.sun_path);
             std::memcpy(address.sun_path, p.c_str(), p.size() + 1);
             EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
             ::close(fd);
         },
         fs::file_type::socket},
        {"a link to a device", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
         fs::file_type::symlink},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(path);
        row.make(path);
        // A start that blocked on the FIFO would never come back; the alarm ends it instead.
        ::alarm(20);
        auto run = Start();
        ::alarm(0);
        EXPECT_TRUE(run->view.boxes.empty());
        EXPECT_EQ(run->view.saveCheck, 0);
        EXPECT_EQ(run->view.display, "");
        run->Press("5");
        EXPECT_TRUE(run->Close().ok); // the box is clear: left alone, and no failure
        EXPECT_EQ(fs::symlink_status(path).type(), row.type);
    }
}

// ---- A file that was not loaded is kept.

TEST_F(StateFileKeepTest, UnreadableFileIsNeverDeletedAndKeptAsBadBeforeASave) {
    DROP_ROOT_OR_SKIP(dir);
    const std::string before = SaveFortyTwo();
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);

    {
        auto run = Start();
        EXPECT_TRUE(run->view.boxes.empty());
        EXPECT_EQ(run->view.saveCheck, 0);
        run->Press("9");
        EXPECT_TRUE(run->Close().ok);
        EXPECT_TRUE(FileExists()); // the clear box does not delete it
        EXPECT_FALSE(fs::exists(BadPath()));
    }
    {
        auto run = Start(-1);
        run->Press("9");
        EXPECT_TRUE(run->Close().ok);
    }
    EXPECT_EQ(PermissionBits(BadPath()), 0U);
    ASSERT_EQ(::chmod(BadPath().c_str(), 0600), 0);
    EXPECT_EQ(ReadAll(BadPath()), before);
    // The new file keeps the old bits, with the owner's read and write back.
    EXPECT_EQ(PermissionBits(path), 0600U);
    auto run = Start();
    EXPECT_EQ(run->view.saveCheck, 1);
    EXPECT_EQ(run->view.display, "9");
}

TEST_F(StateFileKeepTest, FailureToKeepTheUnreadableFileIsReportedAndReplacesNothing) {
    DROP_ROOT_OR_SKIP(dir);
    SaveFortyTwo();
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    // A folder that is not empty cannot be replaced by a rename.
    fs::create_directories(fs::path(BadPath()) / "inside");

    auto run = Start(-1);
    run->Press("9");
    const SaveOutcome outcome = run->Close();
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.path, BadPath());
    EXPECT_FALSE(outcome.reason.empty());
    EXPECT_EQ(PermissionBits(path), 0U); // still the old, unreadable file
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"kalvo.ini", "kalvo.ini.bad"}));
}

TEST_F(StateFileKeepTest, RefusedFileIsSetAsideBeforeTheMessage) {
    const struct {
        const char* name;
        bool throughLink;
        bool olderBad;
    } rows[] = {
        {"a plain file", false, false},
        {"replacing an older .bad", false, true},
        {"through a link: the target is set aside", true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(dir);
        fs::create_directory(dir);
        const fs::path target = row.throughLink ? dir / "dotfiles" / "kalvo.ini" : fs::path(path);
        if (row.throughLink) {
            fs::create_directory(dir / "dotfiles");
            fs::create_symlink("dotfiles/kalvo.ini", path);
        }
        const std::string refused = SaveFortyTwo();
        SetModificationTime(SystemClock() - 3600); // touched, or copied without -p
        const fs::path bad = target.string() + ".bad";
        if (row.olderBad) WriteAll(bad, "an older refused file");

        CRun run;
        run.options.useStateFile = true;
        run.options.statePath = path;
        std::optional<bool> setAsideFirst;
        run.view.onMessage = [&](std::string_view) {
            setAsideFirst = !fs::exists(target) && ReadAll(bad) == refused;
        };
        InitCalculator(run.engine, run.options, run.stateFile);
        EXPECT_EQ(run.view.boxes, std::vector<std::string>{std::string(CORRUPTED_TEXT)});
        EXPECT_EQ(setAsideFirst, std::optional<bool>(true));
        EXPECT_EQ(run.view.saveCheck, 1);
        EXPECT_EQ(run.view.display, "");
        EXPECT_EQ(IsLink(path), row.throughLink);

        run.Press("7");
        EXPECT_TRUE(run.Close().ok);
        EXPECT_EQ(ReadAll(bad), refused);
        EXPECT_EQ(IsLink(path), row.throughLink);
        auto next = Start();
        EXPECT_TRUE(next->view.boxes.empty());
        EXPECT_EQ(next->view.display, "7");
    }
}

TEST_F(StateFileKeepTest, RefusedFileThatCannotBeSetAsideIsNeitherDeletedNorOverwritten) {
    const std::string refused = SaveFortyTwo();
    SetModificationTime(SystemClock() - 3600);
    fs::create_directories(fs::path(BadPath()) / "inside");

    auto run = Start();
    EXPECT_EQ(run->view.boxes, std::vector<std::string>{std::string(CORRUPTED_TEXT)});
    EXPECT_EQ(ReadFile(), refused);
    // Cleared or ticked, the close must first set it aside, cannot, and says so the same way.
    for (const int box : {0, 1}) {
        SCOPED_TRACE(box == 1 ? "ticked" : "cleared");
        run->Press("save");
        ASSERT_EQ(run->engine.saveChecked, box);
        const SaveOutcome outcome = run->Close();
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.path, BadPath());
        EXPECT_EQ(outcome.reason, std::strerror(EISDIR));
        EXPECT_EQ(ReadFile(), refused);
    }
}

TEST_F(StateFileKeepTest, RefusedFileSetAsideAtTheCloseWithTheBoxClear) {
    // The .bad folder goes while the message is up: the close then sets the file aside.
    const std::string refused = SaveFortyTwo();
    SetModificationTime(SystemClock() - 3600);
    fs::create_directory(BadPath());
    auto run = Start();
    fs::remove(BadPath());
    run->Press("save");
    EXPECT_TRUE(run->Close().ok);
    EXPECT_FALSE(FileExists());
    EXPECT_EQ(ReadAll(BadPath()), refused);
}

TEST_F(StateFileKeepTest, RefusedFileHandsItsPermissionBitsToItsReplacement) {
    const struct {
        const char* name;
        mode_t mode;
        mode_t saved; ///< the owner always keeps read and write
        bool throughLink;
    } rows[] = {
        {"0600", 0600, 0600, false},
        {"0640", 0640, 0640, false},
        {"0604 through a link", 0604, 0604, true},
        {"0400 gets the owner's write", 0400, 0600, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(dir);
        fs::create_directory(dir);
        const fs::path target = row.throughLink ? dir / "dotfiles" / "kalvo.ini" : fs::path(path);
        if (row.throughLink) {
            fs::create_directory(dir / "dotfiles");
            fs::create_symlink("dotfiles/kalvo.ini", path);
        }
        SaveFortyTwo();
        ASSERT_EQ(::chmod(target.c_str(), row.mode), 0);
        SetModificationTime(SystemClock() - 3600);

        auto run = Start();
        EXPECT_EQ(run->view.boxes, std::vector<std::string>{std::string(CORRUPTED_TEXT)});
        run->Press("5");
        EXPECT_TRUE(run->Close().ok);
        EXPECT_EQ(PermissionBits(target), row.saved);
        EXPECT_EQ(PermissionBits(target.string() + ".bad"), row.mode);
        EXPECT_EQ(IsLink(path), row.throughLink);
    }
}

TEST_F(StateFileKeepTest, RefusedFileHandsItsOwnerToItsReplacementWhenRootSaves) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can save another user's file";
    SaveFortyTwo();
    constexpr uid_t kOwner = 65534;
    ASSERT_EQ(::chown(path.c_str(), kOwner, kOwner), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    SetModificationTime(SystemClock() - 3600);
    auto run = Start();
    EXPECT_EQ(run->view.boxes, std::vector<std::string>{std::string(CORRUPTED_TEXT)});
    EXPECT_TRUE(run->Close().ok);
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, kOwner);
    EXPECT_EQ(status.st_gid, kOwner);
    EXPECT_EQ(status.st_mode & 07777, 0640U);
}

// ---- Links and permission bits.

TEST_F(StateFileKeepTest, SaveKeepsLinksAndPermissionBits) {
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links; // (link, what it names)
        std::string target;
        mode_t mode;
    } rows[] = {
        {"a plain 0600 file", {}, "kalvo.ini", 0600},
        {"a plain 0640 file", {}, "kalvo.ini", 0640},
        {"a relative link to a 0600 file",
         {{"kalvo.ini", "dotfiles/kalvo.ini"}},
         "dotfiles/kalvo.ini",
         0600},
        {"an absolute link", {{"kalvo.ini", "@/dotfiles/kalvo.ini"}}, "dotfiles/kalvo.ini", 0644},
        {"a link to a link",
         {{"kalvo.ini", "mid.ini"}, {"mid.ini", "dotfiles/kalvo.ini"}},
         "dotfiles/kalvo.ini",
         0604},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(dir);
        fs::create_directories(dir / "dotfiles");
        for (const auto& [link, named] : row.links) {
            // "@" stands for the test's folder, to make an absolute link.
            const std::string to = named[0] == '@' ? dir.string() + named.substr(1) : named;
            fs::create_symlink(to, dir / link);
        }
        const fs::path target = dir / row.target;

        SaveFortyTwo(); // the first save makes the target through the links
        ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
        ASSERT_EQ(::chmod(target.c_str(), row.mode), 0);
        {
            auto run = Start();
            EXPECT_EQ(run->view.display, "42");
            run->Press("ENTER 1");
            EXPECT_TRUE(run->Close().ok);
        }
        for (const auto& [link, named] : row.links)
            EXPECT_TRUE(IsLink(dir / link)) << link;
        EXPECT_EQ(PermissionBits(target), row.mode);
        EXPECT_EQ(Names(target.parent_path()).size(), row.target == "kalvo.ini" ? 2U : 1U)
            << "no temporary and no .bad beside the target";
        {
            auto run = Start();
            EXPECT_EQ(run->view.display, "1");
            run->Press("save"); // cleared: the target goes, the links stay
            EXPECT_TRUE(run->Close().ok);
        }
        EXPECT_FALSE(fs::exists(fs::symlink_status(target)));
        for (const auto& [link, named] : row.links)
            EXPECT_TRUE(IsLink(dir / link)) << link;
    }
}

TEST_F(StateFileKeepTest, SaveByRootKeepsTheOwnerOfTheFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can save another user's file";
    SaveFortyTwo();
    constexpr uid_t kOwner = 65534;
    ASSERT_EQ(::chown(path.c_str(), kOwner, kOwner), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    SaveFortyTwo();
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, kOwner);
    EXPECT_EQ(status.st_gid, kOwner);
    EXPECT_EQ(status.st_mode & 07777, 0640U);
}

TEST_F(StateFileKeepTest, LinkLoopIsAFailedSave) {
    fs::create_symlink("kalvo.ini", path);
    auto run = Start(-1);
    EXPECT_TRUE(run->view.boxes.empty());
    const SaveOutcome outcome = run->Close();
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.path, path);
    EXPECT_EQ(outcome.reason, std::strerror(ELOOP));
    EXPECT_TRUE(IsLink(path));
}

TEST_F(StateFileKeepTest, LinkLoopWithTheBoxClearIsLeftAlone) {
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links; // (link, what it names)
        bool beforeStart; ///< there at the start (unreadable), or made while the run is on
    } rows[] = {
        {"a link to itself", {{"kalvo.ini", "kalvo.ini"}}, true},
        {"two links naming each other", {{"kalvo.ini", "a.ini"}, {"a.ini", "kalvo.ini"}}, true},
        {"a loop made after the start", {{"kalvo.ini", "b.ini"}, {"b.ini", "kalvo.ini"}}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(dir);
        fs::create_directory(dir);
        const auto makeLinks = [&] {
            fs::remove(path);
            for (const auto& [link, named] : row.links)
                fs::create_symlink(named, dir / link);
        };
        if (row.beforeStart) {
            makeLinks();
        } else {
            SaveFortyTwo();
        }
        auto run = Start();
        EXPECT_TRUE(run->view.boxes.empty());
        if (!row.beforeStart) {
            run->Press("save"); // the file ticked it
            makeLinks();
        }
        EXPECT_EQ(run->engine.saveChecked, 0);
        run->Press("7");
        EXPECT_TRUE(run->Close().ok); // like a FIFO: nothing to delete, no failure
        for (const auto& [link, named] : row.links)
            EXPECT_TRUE(IsLink(dir / link)) << link;
    }
}

TEST_F(StateFileKeepTest, FolderThatCannotBeCreatedGivesTheCreationsReason) {
    DROP_ROOT_OR_SKIP(dir);
    ASSERT_EQ(::chmod(dir.c_str(), 0500), 0);
    const std::string statePath = (dir / "config" / "kalvo" / "kalvo.ini").string();
    auto run = StartAt(statePath, -1);
    run->Press("7");
    const SaveOutcome outcome = run->Close();
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.path, statePath);
    EXPECT_EQ(outcome.reason, std::strerror(EACCES));
    EXPECT_FALSE(fs::exists(dir / "config"));
    ASSERT_EQ(::chmod(dir.c_str(), 0700), 0);
}

// ---- Temporaries of saves that were killed.

/// The pid of a process that has ended and been reaped.
std::string PidOfAnEndedProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    EXPECT_GT(child, 0);
    EXPECT_EQ(::waitpid(child, nullptr, 0), child);
    return std::to_string(child);
}

TEST_F(StateFileKeepTest, SaveRemovesStaleTemporariesOfProcessesThatAreGone) {
    const std::string dead = PidOfAnEndedProcess();
    const std::string deadToo = PidOfAnEndedProcess();
    const std::string alive = std::to_string(::getppid());

    const std::vector<std::string> kept = {
        "kalvo.ini.tmp" + alive,      // a save that may be running now
        "kalvo.ini.tmp" + dead + "x", // not a temporary of ours
        "kalvo.ini.tmpzzzzzzzzz",
        "other.ini.tmp" + dead,
    };
    for (const std::string& name : kept)
        WriteAll(dir / name, "x");
    WriteAll(dir / ("kalvo.ini.tmp" + dead), "half a save");
    fs::create_directory(dir / ("kalvo.ini.tmp" + deadToo)); // a folder is never removed

    SaveFortyTwo();
    std::vector<std::string> expected = kept;
    expected.emplace_back("kalvo.ini");
    expected.emplace_back("kalvo.ini.tmp" + deadToo);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(dir), expected);
}

} // namespace
} // namespace kalvo::test
