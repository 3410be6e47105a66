// The state file's handling on POSIX systems: reads with stat and a non-blocking open, saves
// through a temporary file and rename, follows symbolic links with lstat and readlink, and keeps
// the permission bits, owner and group. See state_file_system.h for what each function promises.
#include "state_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <system_error>
#include <utility>

namespace kalvo::state_file_system {

namespace {

// Only the first 24 lines count; no legitimate line comes near this, and a damaged file of any
// size is read only this far.
constexpr std::size_t kReadLimit = 32U << 20;

// 0, or the errno of the write that failed.
int WriteAll(int fd, std::string_view data, off_t offset) {
    while (!data.empty()) {
        const ssize_t written = ::pwrite(fd, data.data(), data.size(), offset);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return errno;
        if (written == 0) return EIO;
        data.remove_prefix(static_cast<std::size_t>(written));
        offset += written;
    }
    return 0;
}

// Makes a rename durable.
void SyncFolder(const std::filesystem::path& folder) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool IsMissing(int error) {
    return error == ENOENT || error == ENOTDIR;
}

SaveOutcome Failure(const std::string& path, std::string reason) {
    return SaveOutcome{false, path, std::move(reason)};
}

SaveOutcome Failure(const std::string& path, int error) {
    return Failure(path, std::system_category().message(error));
}

// The file that path finally names, following symbolic links, so that a save or a deletion
// acts on it and leaves every link in place. It need not exist. 0 or an errno.
int FollowLinks(const std::string& path, std::string& target) {
    constexpr int kMaxLinks = 40; // as the kernel's own limit
    std::filesystem::path current(path);
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        struct stat status {};
        if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            target = current.string();
            return 0;
        }
        std::error_code error;
        const std::filesystem::path next = std::filesystem::read_symlink(current, error);
        if (error) return error.value();
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return ELOOP;
}

/// Where a file that is not loaded is kept.
std::string BadPath(const std::string& target) {
    return target + ".bad";
}

// A save killed between its create and its rename leaves "<name>.tmp<pid>" behind. Such a file
// whose process is gone is removed; a live process's file is left alone, as it may be saving.
void RemoveStaleTemporaries(const std::filesystem::path& target) {
    const std::string prefix = target.filename().string() + ".tmp";
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) return;
    for (const auto& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (name.size() <= prefix.size() || name.size() > prefix.size() + 9 ||
            name.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        pid_t pid = 0; // at most 9 digits, so no overflow
        bool digits = true;
        for (std::size_t i = prefix.size(); digits && i < name.size(); ++i) {
            digits = name[i] >= '0' && name[i] <= '9';
            pid = pid * 10 + (name[i] - '0');
        }
        if (!digits || pid <= 0 || pid == ::getpid()) continue;
        if (::kill(pid, 0) == 0 || errno != ESRCH) continue; // alive, or not ours to ask
        struct stat status {};
        if (::lstat(entry.path().c_str(), &status) == 0 && S_ISREG(status.st_mode))
            ::unlink(entry.path().c_str());
    }
}

} // namespace

// Reads a regular file only. Anything else is never opened for reading: a FIFO would block
// until a writer came, and opening a device can act on it. The open does not block either, in
// case something else took the file's place after the stat.
ReadResult ReadFile(const std::string& path, std::string& text, std::int64_t& mtime) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return IsMissing(errno) ? ReadResult::Missing : ReadResult::Unreadable;
    if (!S_ISREG(status.st_mode)) return ReadResult::Unreadable;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return IsMissing(errno) ? ReadResult::Missing : ReadResult::Unreadable;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return ReadResult::Unreadable;
    }
    std::array<char, 1 << 16> chunk{};
    bool failed = false;
    while (text.size() < kReadLimit) {
        const ssize_t count = ::read(fd, chunk.data(), chunk.size());
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {
            failed = count < 0;
            break;
        }
        text.append(chunk.data(), static_cast<std::size_t>(count));
    }
    ::close(fd);
    if (failed) return ReadResult::Unreadable;
    mtime = static_cast<std::int64_t>(status.st_mtime);
    return ReadResult::Read;
}

SaveOutcome SetAside(const std::string& path) {
    // A link stays and points at nothing.
    std::string target;
    if (const int error = FollowLinks(path, target); error != 0) return Failure(path, error);
    if (::rename(target.c_str(), BadPath(target).c_str()) != 0)
        return Failure(BadPath(target), errno);
    SyncFolder(std::filesystem::path(target).parent_path());
    return {};
}

SaveOutcome ResolveLinks(const std::string& path, std::string& target) {
    if (const int error = FollowLinks(path, target); error != 0) return Failure(path, error);
    return {};
}

SaveOutcome RemoveFile(const std::string& path) {
    std::string target;
    if (const int error = FollowLinks(path, target); error != 0) {
        // A loop of links names no file at all: like a FIFO, nothing to delete.
        return error == ELOOP ? SaveOutcome{} : Failure(path, error);
    }
    struct stat status {};
    if (::lstat(target.c_str(), &status) != 0)
        return IsMissing(errno) ? SaveOutcome{} : Failure(target, errno);
    if (!S_ISREG(status.st_mode)) return {}; // a folder, a FIFO or a device is left alone
    if (::unlink(target.c_str()) != 0 && !IsMissing(errno)) return Failure(target, errno);
    return {};
}

SaveOutcome ReplaceFile(const std::string& target, bool keepOld, bool likeSetAside,
                        const std::function<std::string()>& body,
                        const std::function<std::string()>& stamp) {
    const std::filesystem::path file(target);
    if (file.has_parent_path()) {
        // The creation's own error says why (EACCES), where the create below would only find
        // the folder missing.
        std::error_code error;
        std::filesystem::create_directories(file.parent_path(), error);
        if (error) return Failure(target, error.value());
    }

    struct stat old {};
    const bool exists = ::lstat(target.c_str(), &old) == 0;
    if (!exists && !IsMissing(errno)) return Failure(target, errno);
    if (exists && S_ISDIR(old.st_mode)) return Failure(target, EISDIR);
    // A rename would replace a FIFO, a socket or a device at the path without a word.
    if (exists && !S_ISREG(old.st_mode)) return Failure(target, "Not a regular file");
    keepOld = keepOld && exists;
    // A file refused and set aside at the start hands its owner and bits to the one that
    // replaces it, as any file replaced in place does.
    bool like = exists;
    if (!exists && likeSetAside) {
        like = ::lstat(BadPath(target).c_str(), &old) == 0 && S_ISREG(old.st_mode);
    }
    // The new file takes the old one's permission bits; one kept aside gives the owner read and
    // write again, or the new file would be unreadable as well.
    mode_t mode = old.st_mode & 0777;
    if (keepOld || !exists) mode |= S_IRUSR | S_IWUSR; // !exists: only used when set aside

    RemoveStaleTemporaries(file);
    // The new content goes to a file of its own beside the old one, which it replaces only
    // once it is complete and on disk.
    const std::string temporary = target + ".tmp" + std::to_string(::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                          like ? 0600 : 0666);
    if (fd < 0) return Failure(target, errno); // nothing saved, the entry stays uncommitted
    // The new file also takes the old one's owner and group where this process may give them
    // (root saving a user's file). A file system without permission bits refuses both; they
    // then mean nothing there.
    if (like) {
        // With Debian's _FORTIFY_SOURCE, g++ warns on fchown's unused result even through a cast
        // to void; the result is taken and not needed.
        [[maybe_unused]] const int ownerSet = ::fchown(fd, old.st_uid, old.st_gid);
        static_cast<void>(::fchmod(fd, mode));
    }

    int error = WriteAll(fd, body(), 0);
    // The stamp goes in last, so that it matches the file's modification time.
    if (error == 0) error = WriteAll(fd, stamp(), 0);
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    std::string failedPath = target;
    if (error == 0 && keepOld && ::rename(target.c_str(), BadPath(target).c_str()) != 0) {
        error = errno;
        failedPath = BadPath(target);
    }
    if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) {
        error = errno;
        if (keepOld) ::rename(BadPath(target).c_str(), target.c_str()); // put the old one back
    }
    if (error != 0) {
        ::unlink(temporary.c_str());
        return Failure(failedPath, error);
    }
    SyncFolder(file.parent_path());
    return {};
}

} // namespace kalvo::state_file_system
