// The state file's handling on Windows: every call takes the path as UTF-16 (the paths here are
// UTF-8), reads through CreateFileW, saves through a temporary file that is flushed
// (FlushFileBuffers) and moved over the old one in one step (MoveFileExW with
// MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH: a plain rename does not replace an existing
// file here). Failures carry the system's text (FormatMessageW). A file's permissions are its
// folder's inherited access rules, so there are no bits to carry over. See state_file_system.h
// for what each function promises.
#include "state_file_system.h"

#include <windows.h>
// windows.h names ReplaceFileW so; this file defines the state file's own ReplaceFile.
#undef ReplaceFile

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace kalvo::state_file_system {

namespace {

constexpr std::size_t kReadLimit = 32U << 20; // as on POSIX: only the first 24 lines count

std::wstring Widen(std::string_view text) {
    if (text.empty()) return {};
    const int size =
        ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                          size);
    return wide;
}

std::string Narrow(std::wstring_view text) {
    if (text.empty()) return {};
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(),
                          size, nullptr, nullptr);
    return narrow;
}

// The system's own text for an error, in the user's language.
std::string SystemText(DWORD error) {
    wchar_t* buffer = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length > 0 ? std::wstring(buffer, length) : std::wstring();
    if (buffer != nullptr) ::LocalFree(buffer);
    // Without its line break and final full stop, as strerror's texts are, since it is quoted
    // inside a sentence.
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' ||
                             text.back() == L'.'))
        text.pop_back();
    if (text.empty()) return "Error " + std::to_string(error);
    return Narrow(text);
}

SaveOutcome Failure(const std::string& path, std::string reason) {
    return SaveOutcome{false, path, std::move(reason)};
}

SaveOutcome Failure(const std::string& path, DWORD error) {
    return Failure(path, SystemText(error));
}

bool IsMissing(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
           error == ERROR_INVALID_NAME;
}

// Seconds since 1970 of a FILETIME (100-nanosecond ticks since 1601), rounded down. FAT keeps
// times to 2 seconds, well within the stamp's 3 seconds.
std::int64_t UnixSeconds(const FILETIME& time) {
    constexpr std::int64_t kTicksPerSecond = 10'000'000;
    constexpr std::int64_t kEpochDifference = 11'644'473'600; // 1601-01-01 to 1970-01-01
    const std::uint64_t ticks =
        (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return static_cast<std::int64_t>(ticks / kTicksPerSecond) - kEpochDifference;
}

std::string BadPath(const std::string& target) {
    return target + ".bad";
}

std::wstring FolderOf(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

bool MoveOver(const std::wstring& from, const std::wstring& to) {
    return ::MoveFileExW(from.c_str(), to.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

// Creates the folder and those above it; ERROR_SUCCESS or the creation's own error.
DWORD CreateFolders(const std::wstring& folder) {
    if (folder.empty()) return ERROR_SUCCESS;
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? ERROR_SUCCESS : ERROR_DIRECTORY;
    const std::wstring parent = FolderOf(folder);
    // A drive ("C:") or the root of a share is never created.
    if (!parent.empty() && parent != folder && parent.back() != L':') {
        if (const DWORD error = CreateFolders(parent); error != ERROR_SUCCESS) return error;
    }
    if (::CreateDirectoryW(folder.c_str(), nullptr) == 0) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_ALREADY_EXISTS) return error;
    }
    return ERROR_SUCCESS;
}

// ERROR_SUCCESS, or the error of the write that failed.
DWORD WriteAll(HANDLE file, std::string_view data) {
    while (!data.empty()) {
        DWORD written = 0;
        const DWORD chunk = data.size() > (1U << 30) ? (1U << 30) : static_cast<DWORD>(data.size());
        if (::WriteFile(file, data.data(), chunk, &written, nullptr) == 0) return ::GetLastError();
        if (written == 0) return ERROR_WRITE_FAULT;
        data.remove_prefix(written);
    }
    return ERROR_SUCCESS;
}

// A save killed between its create and its move leaves "<name>.tmp<pid>" behind. Such a file
// whose process is gone is removed; a live process's file is left alone, as it may be saving.
void RemoveStaleTemporaries(const std::wstring& target) {
    WIN32_FIND_DATAW entry{};
    const std::wstring pattern = target + L".tmp*";
    HANDLE search = ::FindFirstFileW(pattern.c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return;
    const std::wstring folder = FolderOf(target);
    const std::wstring prefix = target.substr(folder.empty() ? 0 : folder.size() + 1) + L".tmp";
    do {
        const std::wstring name = entry.cFileName;
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
            name.size() <= prefix.size() || name.size() > prefix.size() + 9 ||
            _wcsnicmp(name.c_str(), prefix.c_str(), prefix.size()) != 0) {
            continue;
        }
        DWORD pid = 0; // at most 9 digits, so no overflow
        bool digits = true;
        for (std::size_t i = prefix.size(); digits && i < name.size(); ++i) {
            digits = name[i] >= L'0' && name[i] <= L'9';
            pid = pid * 10 + static_cast<DWORD>(name[i] - L'0');
        }
        if (!digits || pid == 0 || pid == ::GetCurrentProcessId()) continue;
        if (HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, pid); process != nullptr) {
            const bool alive = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
            ::CloseHandle(process);
            if (alive) continue;
        } else if (::GetLastError() != ERROR_INVALID_PARAMETER) {
            continue; // not ours to ask
        }
        const std::wstring path = folder.empty() ? name : folder + L"\\" + name;
        ::DeleteFileW(path.c_str());
    } while (::FindNextFileW(search, &entry) != 0);
    ::FindClose(search);
}

// The path with its links and junctions followed, for a path that names a reparse point;
// otherwise the path itself. ERROR_SUCCESS or the error.
DWORD FollowLinks(const std::string& path, std::string& target) {
    const std::wstring wide = Widen(path);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        target = path;
        return ERROR_SUCCESS;
    }
    HANDLE file =
        ::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // A link to nothing: the save creates its target's path, as a dangling link is
        // left in place on POSIX; lacking that, the link itself.
        target = path;
        return ERROR_SUCCESS;
    }
    std::wstring final(MAX_PATH, L'\0');
    DWORD length = ::GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()),
                                               VOLUME_NAME_DOS);
    if (length >= final.size()) {
        final.resize(length + 1);
        length = ::GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()),
                                             VOLUME_NAME_DOS);
    }
    const DWORD error = length == 0 ? ::GetLastError() : ERROR_SUCCESS;
    ::CloseHandle(file);
    if (error != ERROR_SUCCESS) return error;
    final.resize(length);
    if (final.starts_with(L"\\\\?\\UNC\\"))
        final = L"\\\\" + final.substr(8);
    else if (final.starts_with(L"\\\\?\\"))
        final = final.substr(4);
    target = Narrow(final);
    return ERROR_SUCCESS;
}

} // namespace

// Reads a file on a disk only: a folder, a device (CON, NUL, a pipe) is never read.
ReadResult ReadFile(const std::string& path, std::string& text, std::int64_t& mtime) {
    const std::wstring wide = Widen(path);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return IsMissing(::GetLastError()) ? ReadResult::Missing : ReadResult::Unreadable;
    if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0)
        return ReadResult::Unreadable;
    HANDLE file = ::CreateFileW(
        wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return IsMissing(::GetLastError()) ? ReadResult::Missing : ReadResult::Unreadable;
    BY_HANDLE_FILE_INFORMATION information{};
    if (::GetFileType(file) != FILE_TYPE_DISK ||
        ::GetFileInformationByHandle(file, &information) == 0 ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        ::CloseHandle(file);
        return ReadResult::Unreadable;
    }
    char chunk[1 << 16];
    bool failed = false;
    while (text.size() < kReadLimit) {
        DWORD count = 0;
        if (::ReadFile(file, chunk, sizeof chunk, &count, nullptr) == 0) {
            failed = true;
            break;
        }
        if (count == 0) break;
        text.append(chunk, count);
    }
    ::CloseHandle(file);
    if (failed) return ReadResult::Unreadable;
    mtime = UnixSeconds(information.ftLastWriteTime);
    return ReadResult::Read;
}

SaveOutcome SetAside(const std::string& path) {
    std::string target;
    if (const DWORD error = FollowLinks(path, target); error != ERROR_SUCCESS)
        return Failure(path, error);
    if (!MoveOver(Widen(target), Widen(BadPath(target))))
        return Failure(BadPath(target), ::GetLastError());
    return {};
}

SaveOutcome ResolveLinks(const std::string& path, std::string& target) {
    if (const DWORD error = FollowLinks(path, target); error != ERROR_SUCCESS)
        return Failure(path, error);
    return {};
}

SaveOutcome RemoveFile(const std::string& path) {
    std::string target;
    if (const DWORD error = FollowLinks(path, target); error != ERROR_SUCCESS)
        return Failure(path, error);
    const std::wstring wide = Widen(target);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        return IsMissing(error) ? SaveOutcome{} : Failure(target, error);
    }
    if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) return {};
    if (::DeleteFileW(wide.c_str()) == 0) {
        const DWORD error = ::GetLastError();
        if (!IsMissing(error)) return Failure(target, error);
    }
    return {};
}

SaveOutcome ReplaceFile(const std::string& target, bool keepOld, bool /*likeSetAside*/,
                        const std::function<std::string()>& body,
                        const std::function<std::string()>& stamp) {
    const std::wstring file = Widen(target);
    if (const DWORD error = CreateFolders(FolderOf(file)); error != ERROR_SUCCESS)
        return Failure(target, error);

    const DWORD attributes = ::GetFileAttributesW(file.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (!exists && !IsMissing(::GetLastError())) return Failure(target, ::GetLastError());
    // What Windows itself says when a file is to replace a folder.
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return Failure(target, static_cast<DWORD>(ERROR_ACCESS_DENIED));
    if (exists && (attributes & FILE_ATTRIBUTE_DEVICE) != 0)
        return Failure(target, "Not a regular file");
    keepOld = keepOld && exists;

    RemoveStaleTemporaries(file);
    const std::wstring temporary = file + L".tmp" + std::to_wstring(::GetCurrentProcessId());
    HANDLE out = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) return Failure(target, ::GetLastError());

    DWORD error = WriteAll(out, body());
    // The stamp goes in last, so that it matches the file's last-write time.
    if (error == ERROR_SUCCESS) {
        LARGE_INTEGER start{};
        if (::SetFilePointerEx(out, start, nullptr, FILE_BEGIN) == 0)
            error = ::GetLastError();
        else
            error = WriteAll(out, stamp());
    }
    if (error == ERROR_SUCCESS && ::FlushFileBuffers(out) == 0) error = ::GetLastError();
    if (::CloseHandle(out) == 0 && error == ERROR_SUCCESS) error = ::GetLastError();
    std::string failedPath = target;
    const std::wstring bad = Widen(BadPath(target));
    if (error == ERROR_SUCCESS && keepOld && !MoveOver(file, bad)) {
        error = ::GetLastError();
        failedPath = BadPath(target);
    }
    if (error == ERROR_SUCCESS && !MoveOver(temporary, file)) {
        error = ::GetLastError();
        if (keepOld) MoveOver(bad, file); // put the old one back
    }
    if (error != ERROR_SUCCESS) {
        ::DeleteFileW(temporary.c_str());
        return Failure(failedPath, error);
    }
    return {};
}

} // namespace kalvo::state_file_system
