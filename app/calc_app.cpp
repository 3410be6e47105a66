#include "calc_app.h"

#include "calc_dlg.h"
#include "calc_session.h"
#include "state_file.h"

#include <cstdlib>
#include <string>

namespace kalvo {

int CCalcApp::InitInstance(int argc, char** argv) {
    // The argument text is what follows the program's own name.
    std::string arguments;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) arguments += ' ';
        arguments += argv[i];
    }
    SessionOptions options;
    options.saveOption = ScanSaveOption(arguments);
    options.useStateFile = true;
    options.statePath =
        LocateStateFile([](const char* name) -> const char* { return std::getenv(name); });

    CCalcDlg dialog(options);
    dialog.OnInitDialog();
    dialog.exec(); // its result is not used
    return 0;
}

} // namespace kalvo
