// Requests from outside to end the program: SIGTERM, SIGHUP and SIGINT (a logout, a service
// manager, Ctrl+C in the terminal) and the session manager's end-of-session request. Each is
// turned into one call on the GUI thread, where the window closes as Escape closes it, so the
// state file is written or deleted as at any close.
//
// A signal handler may only do what is async-signal-safe: it writes the signal's number into a
// pipe and returns. A QSocketNotifier on the pipe's other end delivers the request once the event
// loop is back, never in the middle of a key's operation.
#pragma once

#include <QObject>

#include <csignal>
#include <functional>

class QSessionManager;
class QSocketNotifier;
class QWidget;

namespace kalvo {

/// What asked the program to end.
struct EndRequest {
    int signal = 0;           ///< the signal's number; 0 for the session manager
    bool mayInteract = false; ///< true when a box may still ask the user something
};

class CSessionEnd : public QObject {
public:
    /// Catches the three signals and the session manager's request for the life of this object
    /// (one such object at a time). `end` runs on the GUI thread once per request and says
    /// whether the window has closed. `window` is the main window: a box or a menu open over it
    /// is closed first.
    CSessionEnd(QWidget* window, std::function<bool(const EndRequest&)> end);
    ~CSessionEnd() override;

    CSessionEnd(const CSessionEnd&) = delete;
    CSessionEnd& operator=(const CSessionEnd&) = delete;

    /// The signals that end the program.
    static constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

    /// Ends the process by `signal`'s default action, so that its parent sees which signal it
    /// was. The other signals stay caught until then, and their requests are never read: a
    /// second signal cannot end the process first.
    [[noreturn]] void EndBySignal(int signal);

private:
    void ReadSignal();
    void OnCommitData(QSessionManager& manager);
    void Deliver(const EndRequest& request);

    QWidget* window_;
    std::function<bool(const EndRequest&)> end_;
    QSocketNotifier* notifier_ = nullptr;
    int pipe_[2] = {-1, -1};
    bool pending_ = false;  ///< a signal's request waits for a box to close
    bool answered_ = false; ///< a signal's request has closed the window: later ones are dropped
};

} // namespace kalvo
