#include "session_end.h"

#include <QApplication>
#include <QDialog>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

namespace kalvo {

namespace {

// The write end of the live CSessionEnd's pipe, for the handler; -1 when there is none.
volatile std::sig_atomic_t signalPipe = -1;

// The dispositions the signals had before, put back when the object goes.
struct sigaction previousActions[std::size(CSessionEnd::kSignals)];

void OnEndSignal(int signal) {
    // Only async-signal-safe calls here: one write, and errno as it was found.
    const int savedErrno = errno;
    const auto number = static_cast<unsigned char>(signal);
    // A full pipe already holds a request, which is all the reader needs.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe, &number, 1);
    errno = savedErrno;
}

// Closes a box or a menu open over the window; false when there is none.
bool CloseOneOver(const QWidget* window) {
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        return true;
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || modal == window) return false;
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->reject(); // ends its loop even where a close event would be refused
    } else {
        modal->close();
    }
    return true;
}

} // namespace

CSessionEnd::CSessionEnd(QWidget* window, std::function<bool(const EndRequest&)> end)
    : window_(window), end_(std::move(end)) {
    connect(qApp, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager& manager) { OnCommitData(manager); });

    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        pipe_[0] = pipe_[1] = -1;
        return; // without a pipe the signals keep their default action
    }
    signalPipe = pipe_[1];
    notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { ReadSignal(); });

    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    // While one is written, the others wait: unblocked, a signal pending at the same time would
    // run its handler on top of this one and write its number first.
    sigemptyset(&action.sa_mask);
    for (const int other : kSignals)
        sigaddset(&action.sa_mask, other);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        ::sigaction(kSignals[i], nullptr, &previousActions[i]);
        // A signal ignored when the program started stays ignored: nohup's SIGHUP, the SIGINT
        // of a job started in the background.
        if (previousActions[i].sa_handler == SIG_IGN) continue;
        ::sigaction(kSignals[i], &action, nullptr);
    }
}

CSessionEnd::~CSessionEnd() {
    if (pipe_[1] < 0) return;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &previousActions[i], nullptr);
    signalPipe = -1;
    delete notifier_;
    ::close(pipe_[0]);
    ::close(pipe_[1]);
}

void CSessionEnd::ReadSignal() {
    unsigned char numbers[16];
    ssize_t count = 0;
    int signal = 0;
    while ((count = ::read(pipe_[0], numbers, sizeof numbers)) > 0) {
        if (signal == 0) signal = numbers[0]; // the first of several requests is answered
    }
    // The first signal is the one that ends the program: later ones wait for it, and once it
    // has closed the window they are dropped.
    if (signal == 0 || pending_ || answered_) return;
    pending_ = true;
    Deliver(EndRequest{signal, false});
}

void CSessionEnd::EndBySignal(int signal) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    std::raise(signal);
    std::_Exit(128 + signal); // not reached: the default action of the three ends the process
}

void CSessionEnd::Deliver(const EndRequest& request) {
    // A box or a menu over the window is closed first, and the window's close runs once that
    // box's own event loop has returned: never in the middle of the key that opened it.
    if (CloseOneOver(window_)) {
        QTimer::singleShot(0, this, [this, request] { Deliver(request); });
        return;
    }
    pending_ = false;
    answered_ = end_(request);
}

void CSessionEnd::OnCommitData(QSessionManager& manager) {
    // The session manager waits for the data to be kept before this returns, so the close runs
    // now, over any box. It may ask the user something only with the manager's leave, and a
    // window that stays open cancels the end of the session.
    for (int boxes = 0; boxes < 8 && CloseOneOver(window_); ++boxes) {
    }
    const bool mayInteract = manager.allowsInteraction();
    const bool ended = end_(EndRequest{0, mayInteract});
    if (!mayInteract) return;
    if (ended) {
        manager.release();
    } else {
        manager.cancel();
    }
}

} // namespace kalvo
