// The application: reads "-save" from the command line, runs the calculator's dialog modally,
// and ends when it closes.
#pragma once

namespace kalvo {

class CCalcApp {
public:
    /// Runs the calculator; always 0, so the process ends as soon as the dialog has closed.
    int InitInstance(int argc, char** argv);
};

} // namespace kalvo
