// What kalvo-keys needs from the system around it, one source file per platform
// (program_console_posix.cpp, program_console_windows.cpp): the arguments as UTF-8 and standard
// streams that pass every byte through unchanged.
#pragma once

#include <string>
#include <vector>

namespace kalvo {

/// Sets the standard streams up for the runner: bytes in and out as they are (no newline
/// translation, Ctrl-Z an ordinary byte), and a closed pipe reported as a failed write rather
/// than ending the process.
void PrepareStandardStreams();

/// The program's arguments after its name, as UTF-8 (on Windows read as UTF-16 from the system,
/// whatever the code page).
std::vector<std::string> ProgramArguments(int argc, char** argv);

} // namespace kalvo
