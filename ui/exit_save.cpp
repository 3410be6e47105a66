#include "exit_save.h"

#include "save_failure_box.h"
#include "state_file.h"

#include <QCoreApplication>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>

namespace kalvo {

namespace {

struct Watch {
    CCalcEngine* engine = nullptr;
    SessionOptions options;
    StateFileRecord* stateFile = nullptr;
    QtMessageHandler previousHandler = nullptr;
    std::thread::id guiThread;
};
Watch watch;

// The save asked of the GUI thread by other threads: each thread that reports the loss (Qt's
// Wayland client has two event threads) waits for the same one, since any of them ends the
// process as soon as it returns.
std::mutex saveMutex;
std::condition_variable saveDone;
bool saveAsked = false;
bool saved = false;

// Asked without Qt, which may be half gone by the time exit handlers run.
bool OnGuiThread() {
    return std::this_thread::get_id() == watch.guiThread;
}

void OnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    watch.previousHandler(type, context, text);
    if (!CExitSave::IsConnectionLoss(text)) return;
    if (OnGuiThread()) {
        CExitSave::SaveNow();
        return;
    }
    // Qt's Wayland event thread: the engine belongs to the GUI thread, which saves between two
    // events, never in the middle of a key. The posted call wakes it; wait for it a while.
    std::unique_lock lock(saveMutex);
    if (!std::exchange(saveAsked, true)) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [] {
                CExitSave::SaveNow();
                const std::lock_guard done(saveMutex);
                saved = true;
                saveDone.notify_all();
            },
            Qt::QueuedConnection);
    }
    saveDone.wait_for(lock, std::chrono::seconds(3), [] { return saved; });
}

} // namespace

CExitSave::CExitSave(CCalcEngine& engine, SessionOptions options, StateFileRecord& stateFile) {
    static const bool registered = std::atexit([] { SaveNow(); }) == 0;
    if (!registered) return;
    watch.engine = &engine;
    watch.options = std::move(options);
    watch.stateFile = &stateFile;
    watch.guiThread = std::this_thread::get_id();
    watch.previousHandler = qInstallMessageHandler(OnQtMessage);
}

CExitSave::~CExitSave() {
    if (watch.previousHandler == nullptr) return;
    qInstallMessageHandler(watch.previousHandler);
    watch.previousHandler = nullptr;
    watch.engine = nullptr;
}

void CExitSave::SaveNow() {
    if (!OnGuiThread()) return;
    CCalcEngine* engine = std::exchange(watch.engine, nullptr);
    if (engine == nullptr || !watch.options.useStateFile) return;
    const SaveOutcome outcome = SaveStateFile(*engine, *watch.stateFile, watch.options.clock);
    if (!outcome.ok) ReportSaveFailure(outcome, engine->saveChecked != 1);
}

bool CExitSave::IsConnectionLoss(const QString& message) {
    return message.startsWith(QLatin1String("The X11 connection broke")) ||
           message.startsWith(QLatin1String("The Wayland connection broke")) ||
           message.startsWith(QLatin1String("The Wayland connection experienced a fatal error"));
}

} // namespace kalvo
