/*
 * Turns the program's arguments into a CommandLine and builds the text of --help. The vector
 * overload matches each flag word by word, and also joins the words with blanks so that
 * ScanSaveOption reads them as one text. The argc/argv overload drops the program's name and
 * forwards. KalvoUsage puts the state file's path into the help, or a note when the path is empty.
 */
#include "command_line.h"

#include "calc_session.h"

namespace kalvo {

CommandLine ParseCommandLine(const std::vector<std::string_view>& arguments) {
    CommandLine line;
    std::string text; // the arguments joined by blanks: what the "-save" scan reads
    for (const std::string_view argument : arguments) {
        // A blank goes only between words: {"-save", "x"} joins to "-save x".
        if (!text.empty()) text += ' ';
        text += argument;
        // Matches are exact and case-sensitive, so "--Help" is ignored, and a repeated flag only
        // sets true again.
        if (argument == "--help" || argument == "-h") line.help = true;
        if (argument == "--version") line.version = true;
        if (argument == "--keyboard") line.keyboard = true;
        if (argument == "--panel") line.panel = true;
    }
    line.saveOption = ScanSaveOption(text);
    return line;
}

CommandLine ParseCommandLine(int argc, const char* const* argv) {
    std::vector<std::string_view> arguments;
    // Starting at 1 keeps argv[0] out of the scan; with argc 1 the text is empty.
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    return ParseCommandLine(arguments);
}

std::string KalvoUsage(std::string_view statePath) {
    std::string usage = R"(Usage: kalvo [-save] [--keyboard] [--panel]
       kalvo --help | --version

KALVO, a Reverse Polish Notation calculator for programmers.

Options:
  -save        tick and lock the save box: the state is kept at every close
               (any letter case)
  --keyboard   keyboard keys: every keypad key has a key of the keyboard
               (also on the window's right-click menu, where it is remembered)
  --panel      show the stack and registers panel
               (also on the window's right-click menu, where it is remembered)
  --help       print this help and end
  --version    print the version and end
Other words on the command line are ignored.

State file: )";
    // An empty path means LocateStateFile found neither variable.
    usage +=
        statePath.empty() ? std::string_view("unknown (no HOME or XDG_CONFIG_HOME)") : statePath;
    usage += R"(
The window's own settings are kept in kalvo-window.conf beside it.

See man kalvo for the keys, the modes and the state file.
)";
    return usage;
}

} // namespace kalvo
