#include "calc_app.h"

#include "calc_dlg.h"
#include "calc_session.h"
#include "exit_save.h"
#include "session_end.h"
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
    int endSignal = 0;
    bool closed = false;
    // From here on, a signal closes the window as Escape does: one that comes while a box of
    // the start is open (a corrupted file, an unknown folder) closes that box first, and the
    // window once the box has returned. The first signal is the one that ends the program.
    CSessionEnd sessionEnd(&dialog, [&dialog, &endSignal, &closed](const EndRequest& request) {
        if (closed) return true;
        // A signal ends the program whatever the box would have said; the session manager
        // lets the user be asked.
        closed = dialog.CloseOnRequest(request.mayInteract);
        if (closed) endSignal = request.signal;
        return closed;
    });
    dialog.OnInitDialog();
    {
        // Whatever else ends the program closes the window as Escape does first.
        const CExitSave exitSave(dialog.Engine(), options, dialog.StateFile());
        if (!closed) dialog.exec(); // its result is not used
    }
    // A signal's own default action ends the process once the state is kept, so that the
    // exit status tells the parent which signal it was (143 for SIGTERM in a shell).
    if (endSignal != 0) sessionEnd.EndBySignal(endSignal);
    return 0;
}

} // namespace kalvo
