#include "state_file.h"

#include "convert.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace kalvo {

namespace {

constexpr std::string_view kUnknownFolder = "Unknown Windows directory (ENV \"WINDIR\" IS EMPTY)";
constexpr std::string_view kCorrupted = "INI FILE IS CORRUPTED - SAVED DATA ARE NOT VALID !";
constexpr std::string_view kStampTail = "  -  DON'T ALTER THIS FILE";
constexpr int kLineCount = 24;
constexpr std::int64_t kStampTolerance = 3;
// Only the first 24 lines count; no legitimate line comes near this, and a damaged file of any
// size is read only this far.
constexpr std::size_t kReadLimit = 32U << 20;

bool IsCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads up to maxDigits hexadecimal digits after optional white space, as a scanf "%NX" field
// would; false when there is no digit.
bool ReadHex(std::string_view text, std::size_t& pos, int maxDigits, std::uint32_t& value) {
    while (pos < text.size() && IsCSpace(text[pos]))
        ++pos;
    std::uint32_t result = 0;
    int digits = 0;
    while (digits < maxDigits && pos < text.size() && HexDigit(text[pos]) >= 0) {
        result = result * 16 + static_cast<std::uint32_t>(HexDigit(text[pos++]));
        ++digits;
    }
    if (digits == 0) return false;
    value = result;
    return true;
}

// The first 24 lines; a line ends at LF, with a CR before it dropped. A missing line is empty.
std::array<std::string_view, kLineCount> SplitLines(std::string_view text) {
    std::array<std::string_view, kLineCount> lines{};
    std::size_t pos = 0;
    for (std::string_view& line : lines) {
        if (pos >= text.size()) break;
        std::size_t end = text.find('\n', pos);
        const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos) end = text.size();
        line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        pos = next;
    }
    return lines;
}

DualValue ReadValue(std::string_view line, char separator) {
    DualValue value;
    value.B = ParseInt64(line, 16);
    value.F = line.size() > 17 ? ParseDouble(line.substr(17), separator) : 0.0;
    return value;
}

void AppendValue(std::string& text, const DualValue& value, char separator) {
    static constexpr char hex[] = "0123456789ABCDEF";
    const auto bits = static_cast<std::uint64_t>(value.B);
    for (int shift = 60; shift >= 0; shift -= 4)
        text += hex[(bits >> shift) & 0xF];
    text += ' ';
    AppendFixed(text, value.F, 16, separator);
    text += '\n';
}

// A line of the file holds no line end: the display and mode texts lose their CR and LF
// characters (character mode can show code 10 or 13); the next key renders X anyway.
void AppendTextLine(std::string& text, std::string_view line) {
    for (const char c : line) {
        if (c != '\r' && c != '\n') text += c;
    }
    text += '\n';
}

std::string Hex8(std::uint32_t value) {
    std::array<char, 9> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%08X", value);
    return {buffer.data(), 8};
}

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
int ResolveLinks(const std::string& path, std::string& target) {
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

enum class ReadResult { Missing, Unreadable, Read };

// Reads a regular file only. Anything else is never opened for reading: a FIFO would block
// until a writer came, and opening a device can act on it. The open does not block either, in
// case something else took the file's place after the stat.
ReadResult ReadStateFile(const std::string& path, std::string& text, std::int64_t& mtime) {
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

bool StampMatches(std::string_view text, std::int64_t mtime) {
    const auto lines = SplitLines(text);
    std::size_t pos = 0;
    std::uint32_t stamp = 0;
    return ReadHex(lines[0], pos, 8, stamp) && stamp - mtime <= kStampTolerance &&
           mtime - stamp <= kStampTolerance;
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

SaveOutcome DeleteStateFile(CCalcEngine& engine, const std::string& target) {
    // A file that could not be read at start is not this program's to delete.
    if (engine.state.stateFileUnread) return {};
    struct stat status {};
    if (::lstat(target.c_str(), &status) != 0)
        return IsMissing(errno) ? SaveOutcome{} : Failure(target, errno);
    if (!S_ISREG(status.st_mode)) return {}; // a folder, a FIFO or a device is left alone
    if (::unlink(target.c_str()) != 0 && !IsMissing(errno)) return Failure(target, errno);
    return {};
}

SaveOutcome WriteStateFile(CCalcEngine& engine, const std::string& target, Clock clock) {
    const std::filesystem::path file(target);
    std::error_code ignored; // a folder that can't be made makes the create below fail
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ignored);

    struct stat old {};
    const bool exists = ::lstat(target.c_str(), &old) == 0;
    if (!exists && !IsMissing(errno)) return Failure(target, errno);
    if (exists && S_ISDIR(old.st_mode)) return Failure(target, EISDIR);
    // A rename would replace a FIFO, a socket or a device at the path without a word.
    if (exists && !S_ISREG(old.st_mode)) return Failure(target, "Not a regular file");
    const bool keepOld = exists && engine.state.stateFileUnread;
    // The new file takes the old one's permission bits; one kept aside as unreadable gives the
    // owner read and write again, or the new file would be unreadable as well.
    mode_t mode = old.st_mode & 0777;
    if (keepOld) mode |= S_IRUSR | S_IWUSR;

    RemoveStaleTemporaries(file);
    // The new content goes to a file of its own beside the old one, which it replaces only
    // once it is complete and on disk.
    const std::string temporary = target + ".tmp" + std::to_string(::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                          exists ? 0600 : 0666);
    if (fd < 0) return Failure(target, errno); // nothing saved, the entry stays uncommitted
    // The new file also takes the old one's owner and group where this process may give them
    // (root saving a user's file). A file system without permission bits refuses both; they
    // then mean nothing there.
    if (exists) {
        // With Debian's _FORTIFY_SOURCE, g++ warns on fchown's unused result even through a cast
        // to void; the result is taken and not needed.
        [[maybe_unused]] const int ownerSet = ::fchown(fd, old.st_uid, old.st_gid);
        static_cast<void>(::fchmod(fd, mode));
    }

    if (engine.state.IsTyping()) engine.CommitEntry();
    int error = WriteAll(fd, StateText(engine, 0), 0);
    // The stamp goes in last, so that it matches the file's modification time.
    if (error == 0) error = WriteAll(fd, Hex8(static_cast<std::uint32_t>(clock())), 0);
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
    engine.state.stateFileUnread = false;
    return {};
}

} // namespace

std::int64_t SystemClock() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

std::string LocateStateFile(GetEnv getEnv) {
    const auto value = [&](const char* name) -> std::string {
        const char* text = getEnv(name);
        return text != nullptr ? text : "";
    };
    const std::string windir = value("windir");
    if (!windir.empty()) return (std::filesystem::path(windir) / STATE_FILE_NAME).string();
    const std::string config = value("XDG_CONFIG_HOME");
    if (!config.empty())
        return (std::filesystem::path(config) / "kalvo" / STATE_FILE_NAME).string();
    const std::string home = value("HOME");
    if (!home.empty()) {
        return (std::filesystem::path(home) / ".config" / "kalvo" / STATE_FILE_NAME).string();
    }
    return {};
}

void LoadStateFile(CCalcEngine& engine) {
    const std::string& path = engine.state.statePath;
    engine.state.stateFileUnread = false;
    if (path.empty()) {
        engine.View().ShowControl(IDC_SAVE, false);
        engine.View().MessageBox(kUnknownFolder, BoxIcon::None);
        return;
    }
    std::string text;
    std::int64_t mtime = 0;
    switch (ReadStateFile(path, text, mtime)) {
    case ReadResult::Missing: return;
    case ReadResult::Unreadable: // as if it did not open, but kept
        engine.state.stateFileUnread = true;
        return;
    case ReadResult::Read: break;
    }
    if (!StampMatches(text, mtime)) {
        // The refused file goes aside before the message, so that nothing, not even a close
        // while the message is up, can overwrite it. A link stays and points at nothing.
        std::string target;
        const bool kept = ResolveLinks(path, target) == 0 &&
                          ::rename(target.c_str(), BadPath(target).c_str()) == 0;
        if (kept) {
            SyncFolder(std::filesystem::path(target).parent_path());
        } else {
            engine.state.stateFileUnread = true;
        }
    }
    LoadStateText(engine, text, mtime);
}

void LoadStateText(CCalcEngine& engine, std::string_view text, std::int64_t mtime) {
    engine.saveChecked = 1;
    const auto lines = SplitLines(text);

    if (!StampMatches(text, mtime)) {
        engine.View().MessageBox(kCorrupted, BoxIcon::None);
        return;
    }

    // Line 2 is read field by field, and a field that can't be read ends the reading of the
    // line, leaving that field and the ones after it as they were.
    CalcState& state = engine.state;
    const std::string_view settings = lines[1];
    std::size_t pos = 0;
    std::uint32_t value = 0;
    if (ReadHex(settings, pos, 1, value)) {
        state.floatDigits = static_cast<int>(value);
        if (pos < settings.size()) {
            state.decimalSeparator = settings[pos++];
            if (ReadHex(settings, pos, 8, value)) state.flags = value;
        }
    }
    engine.displayText = settings.size() > 11 ? std::string(settings.substr(11)) : std::string();
    engine.SelectSeparatorLocale(state.decimalSeparator == ',' ? "French" : "English");

    engine.modeText = std::string(lines[2]);
    const char separator = engine.LocaleSeparator();
    for (int i = 0; i < STACK_LEVELS; ++i) {
        state.stack[static_cast<std::size_t>(i)] =
            ReadValue(lines[static_cast<std::size_t>(3 + i)], separator);
    }
    for (int i = 0; i < REGISTER_COUNT; ++i) {
        state.regs[static_cast<std::size_t>(i)] =
            ReadValue(lines[static_cast<std::size_t>(8 + i)], separator);
    }
    for (char& c : engine.displayText) {
        if (c == '.' || c == ',') c = state.decimalSeparator;
    }
}

std::string StateText(const CCalcEngine& engine, std::uint32_t stamp) {
    const CalcState& state = engine.state;
    const char separator = engine.LocaleSeparator();
    std::string text = Hex8(stamp);
    text += kStampTail;
    text += '\n';
    // floatDigits in lower-case hexadecimal, the flags word in upper case.
    std::array<char, 24> head{};
    const int length = std::snprintf(head.data(), head.size(), "%x%c%08X ",
                                     static_cast<unsigned>(state.floatDigits),
                                     state.decimalSeparator, state.flags);
    text.append(head.data(), static_cast<std::size_t>(length));
    AppendTextLine(text, engine.displayText);
    AppendTextLine(text, engine.modeText);
    for (const DualValue& level : state.stack)
        AppendValue(text, level, separator);
    for (const DualValue& reg : state.regs)
        AppendValue(text, reg, separator);
    return text;
}

SaveOutcome SaveStateFile(CCalcEngine& engine, Clock clock) {
    const std::string& path = engine.state.statePath;
    if (path.empty()) return {}; // no folder is known, which the start has already said
    std::string target;
    if (const int error = ResolveLinks(path, target); error != 0) return Failure(path, error);
    if (engine.saveChecked != 1) return DeleteStateFile(engine, target);
    return WriteStateFile(engine, target, clock);
}

} // namespace kalvo
