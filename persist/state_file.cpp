#include "state_file.h"

#include "convert.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>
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

bool WriteAll(int fd, std::string_view data, off_t offset) {
    while (!data.empty()) {
        const ssize_t written = ::pwrite(fd, data.data(), data.size(), offset);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(written));
        offset += written;
    }
    return true;
}

// Makes the rename itself durable.
void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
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
    if (path.empty()) {
        engine.View().ShowControl(IDC_SAVE, false);
        engine.View().MessageBox(kUnknownFolder, BoxIcon::None);
        return;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return;
    struct stat status {};
    const bool statusKnown = ::fstat(::fileno(file), &status) == 0 && S_ISREG(status.st_mode);
    std::string text;
    if (statusKnown) {
        std::array<char, 1 << 16> chunk{};
        std::size_t count = 0;
        while (text.size() < kReadLimit &&
               (count = std::fread(chunk.data(), 1, chunk.size(), file)) > 0) {
            text.append(chunk.data(), count);
        }
    }
    const bool readFailed = std::ferror(file) != 0;
    std::fclose(file);
    if (!statusKnown || readFailed) return; // a folder, or unreadable: as if it did not open

    LoadStateText(engine, text, static_cast<std::int64_t>(status.st_mtime));
}

void LoadStateText(CCalcEngine& engine, std::string_view text, std::int64_t mtime) {
    engine.saveChecked = 1;
    const auto lines = SplitLines(text);

    std::size_t pos = 0;
    std::uint32_t stamp = 0;
    if (!ReadHex(lines[0], pos, 8, stamp) || stamp - mtime > kStampTolerance ||
        mtime - stamp > kStampTolerance) {
        engine.View().MessageBox(kCorrupted, BoxIcon::None);
        return;
    }

    // Line 2 is read field by field, and a field that can't be read ends the reading of the
    // line, leaving that field and the ones after it as they were.
    CalcState& state = engine.state;
    const std::string_view settings = lines[1];
    pos = 0;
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
    const auto failure = [&](int error) {
        return SaveOutcome{false, path, std::system_category().message(error)};
    };
    if (engine.saveChecked != 1) {
        // Files only, never a folder; a file that is already gone is no failure.
        if (::unlink(path.c_str()) != 0 && errno != ENOENT && !path.empty()) return failure(errno);
        return {};
    }
    if (path.empty()) return {}; // no folder known, which the start has already said

    // The new content goes to a file of its own beside the old one, which it replaces only
    // once it is complete and on disk.
    const std::filesystem::path target(path);
    std::error_code ignored;
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), ignored);
    const std::string temporary = path + ".tmp" + std::to_string(::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return failure(errno); // nothing saved, and the entry stays uncommitted

    if (engine.state.IsTyping()) engine.CommitEntry();
    int error = 0;
    const auto check = [&](bool done) {
        if (!done && error == 0) error = errno != 0 ? errno : EIO;
        return done;
    };
    bool ok = check(WriteAll(fd, StateText(engine, 0), 0));
    // The stamp goes in last, so that it matches the file's modification time.
    ok = ok && check(WriteAll(fd, Hex8(static_cast<std::uint32_t>(clock())), 0));
    ok = ok && check(::fsync(fd) == 0);
    ok = check(::close(fd) == 0) && ok;
    ok = ok && check(std::rename(temporary.c_str(), path.c_str()) == 0);
    if (ok) {
        SyncFolder(target.parent_path());
        return {};
    }
    std::remove(temporary.c_str());
    return failure(error);
}

} // namespace kalvo
