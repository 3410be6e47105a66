#include "calc_app.h"

#include "calc_dlg.h"
#include "calc_session.h"
#include "exit_save.h"
#include "session_end.h"
#include "state_file.h"

#include <csignal>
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
    int endSignal = 0;
    {
        // From here on, whatever ends the program closes the window as Escape does first.
        const CExitSave exitSave(dialog.Engine(), options, dialog.StateFile());
        const CSessionEnd sessionEnd(&dialog, [&dialog, &endSignal](const EndRequest& request) {
            // A signal ends the program whatever the box would have said; the session manager
            // lets the user be asked.
            const bool ended = dialog.CloseOnRequest(request.mayInteract);
            if (ended) endSignal = request.signal;
            return ended;
        });
        dialog.exec(); // its result is not used
    }
    // A signal's own default action ends the process once the state is kept, so that the
    // exit status tells the parent which signal it was (143 for SIGTERM in a shell).
    if (endSignal != 0) std::raise(endSignal);
    return 0;
}

} // namespace kalvo
