#include "calc_app.h"

#include "calc_dlg.h"
#include "calc_session.h"
#include "state_file.h"

#include <cstdlib>

namespace kalvo {

int CCalcApp::InitInstance(const CommandLine& line) {
    SessionOptions options;
    options.saveOption = line.saveOption;
    options.useStateFile = true;
    options.statePath =
        LocateStateFile([](const char* name) -> const char* { return std::getenv(name); });

    WindowOptions windowOptions;
    windowOptions.keyboard = line.keyboard;
    windowOptions.panel = line.panel;

    CCalcDlg dialog(options, windowOptions);
    dialog.OnInitDialog();
    dialog.exec(); // its result is not used
    return 0;
}

} // namespace kalvo
