// What each platform provides to the state file's handling (state_file.cpp): reading a file,
// setting a refused one aside, and replacing or removing one, with its links, permission bits
// and stale temporaries. One source file per platform implements these functions and nothing
// else (state_file_posix.cpp; a Windows half goes beside it as state_file_windows.cpp, chosen in
// persist/CMakeLists.txt). They know nothing of the text format or the engine: the format is
// state_format.h, and the decisions (what to read, when to delete, when to keep a file aside)
// are state_file.cpp's.
//
// Every path is the one the user's settings name; a platform follows its own kind of links.
// Failures come back as a SaveOutcome with the system's own text for the error.
#pragma once

#include "state_file.h"

#include <cstdint>
#include <functional>
#include <string>

namespace kalvo::state_file_system {

enum class ReadResult {
    Missing,    ///< nothing is at the path (or a folder on the way is missing)
    Unreadable, ///< something is there that is not a regular file, or reading it failed
    Read,       ///< text and mtime are set
};

/// Reads the regular file at path, up to 32 MiB, without ever blocking: anything but a regular
/// file is Unreadable and never opened for reading. mtime is the modification time in seconds
/// since 1970.
ReadResult ReadFile(const std::string& path, std::string& text, std::int64_t& mtime);

/// Renames the file path finally names (following links) to "<that file>.bad", replacing an
/// older one, and makes the rename durable. A failure, when the file stays where it was, names
/// the ".bad" path as a save that keeps the old file does.
SaveOutcome SetAside(const std::string& path);

/// The file path finally names, following links (it need not exist); a failure names path.
SaveOutcome ResolveLinks(const std::string& path, std::string& target);

/// Removes the regular file that path finally names (following links); anything else there (a
/// folder, a FIFO, a device, a loop of links) and a missing file are left alone without a
/// failure.
SaveOutcome RemoveFile(const std::string& path);

/// Replaces the regular file target (a link already resolved) with new content, atomically:
/// creates the folders, removes stale temporaries left by killed saves, writes a temporary file
/// beside target with target's owner and permission bits, then body(), then stamp() over the
/// start of the file, syncs it and renames it over target. keepOld first renames an existing
/// target to "<target>.bad" (put back if the final rename fails) and gives the owner read and
/// write in the new file. likeSetAside: where target is missing, the new file takes the owner
/// and permission bits of "<target>.bad" (one set aside this run), the owner's read and write
/// added. A folder that cannot be created fails with the creation's own error. body() is
/// called only once the temporary file is open; a failure leaves target as it was and removes
/// the temporary file.
SaveOutcome ReplaceFile(const std::string& target, bool keepOld, bool likeSetAside,
                        const std::function<std::string()>& body,
                        const std::function<std::string()>& stamp);

} // namespace kalvo::state_file_system
