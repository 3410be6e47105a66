// The application: runs the calculator's dialog modally with the options of the command line,
// and ends when it closes.
#pragma once

#include "command_line.h"

namespace kalvo {

class CCalcApp {
public:
    /// Runs the calculator; always 0, so the process ends as soon as the dialog has closed.
    int InitInstance(const CommandLine& line);
};

} // namespace kalvo
