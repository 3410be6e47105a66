// The command line of the kalvo window program. "-save" is found by the scan of the argument text
// in calc_session.h: any letter case, a whole word, other words ignored. Besides it the program
// answers --help and --version without opening a window, and takes --keyboard and --panel, which
// switch on window settings for this run.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kalvo {

struct CommandLine {
    bool help = false;     ///< --help or -h: print the usage and end
    bool version = false;  ///< --version: print the version and end
    bool keyboard = false; ///< --keyboard: keyboard keys on for this run
    bool panel = false;    ///< --panel: the stack and registers panel shown for this run
    int saveOption = 0;    ///< -1 when the "-save" scan found the option
};

/// Reads the arguments that follow the program's name.
CommandLine ParseCommandLine(const std::vector<std::string_view>& arguments);
CommandLine ParseCommandLine(int argc, const char* const* argv);

/// The text of kalvo --help; statePath is where the state file is kept (empty: unknown).
std::string KalvoUsage(std::string_view statePath);

} // namespace kalvo
