// The runner's standard streams and arguments on POSIX systems: bytes already pass through
// unchanged and the arguments are the locale's bytes, taken as they are.
#include "program_console.h"

#include <csignal>

namespace kalvo {

void PrepareStandardStreams() {
    // A closed pipe is lost output, reported by the exit status; the close must still save.
    std::signal(SIGPIPE, SIG_IGN);
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    return arguments;
}

} // namespace kalvo
