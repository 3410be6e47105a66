// A refusal is always noticed, and the state is kept however the window ends: the bell's routes
// and the display's flash, the failed-save warning at the close, and the requests to end that
// come from outside (signals, with a box open over the window).
#include "bell.h"
#include "display_flash.h"
#include "save_failure_box.h"
#include "session_end.h"
#include "window_fixture.h"
#include "window_settings.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

extern char** environ;

using namespace kalvo;

namespace {

// Records the event sounds asked for; plays nothing.
class CRecordedSound : public CEventSound {
public:
    CRecordedSound(std::vector<std::string>& played, bool playable)
        : played_(played), playable_(playable) {}
    bool Play(const char* eventId, const char* /*description*/) override {
        played_.emplace_back(eventId);
        return playable_;
    }

private:
    std::vector<std::string>& played_;
    bool playable_;
};

// Counts the key and input events that reach a widget: what a typing filter would see.
class CInputCounter : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::InputMethod:
        case QEvent::ShortcutOverride: ++count; break;
        default: break;
        }
        return false;
    }
};

// A path whose folder cannot exist: its parent is a plain file.
SessionOptions UnwritableStateFile(const QTemporaryDir& folder, int saveOption) {
    QFile plain(folder.filePath(QStringLiteral("config")));
    plain.open(QIODevice::WriteOnly);
    SessionOptions options;
    options.useStateFile = true;
    options.statePath = folder.filePath(QStringLiteral("config/kalvo/kalvo.ini")).toStdString();
    options.saveOption = saveOption;
    return options;
}

QStringList MenuTexts(CCalcDlg& dialog, const QString& toggle = {}) {
    QStringList texts;
    QTimer::singleShot(0, &dialog, [&texts, toggle] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu != nullptr);
        for (QAction* action : menu->actions()) {
            if (action->isSeparator()) continue;
            texts << action->text() + (action->isChecked() ? QStringLiteral(" [x]") : QString());
            if (action->text() == toggle) action->trigger();
        }
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            dialog.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&dialog, &event);
    return texts;
}

// The real program, offscreen, with a state file refused by its stamp in `config`: its start
// shows the corrupted-file message and waits there. The refused file is set aside before the
// message, so once "kalvo.ini.bad" is there, the program has caught its signals.
pid_t StartOverRefusedFile(const QTemporaryDir& config) {
    const QString folder = config.filePath(QStringLiteral("kalvo"));
    const QString file = folder + QStringLiteral("/kalvo.ini");
    QDir().mkpath(folder);
    QProcess keys;
    keys.start(QStringLiteral(KALVO_KEYS_PATH), {QStringLiteral("-save"), QStringLiteral("--state"),
                                                 file, QStringLiteral("DEC"), QStringLiteral("7")});
    if (!keys.waitForFinished(20000)) return -1;
    QFile touched(file);
    if (!touched.open(QIODevice::ReadWrite) ||
        !touched.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600),
                             QFileDevice::FileModificationTime)) {
        return -1;
    }
    touched.close();

    std::vector<std::string> variables;
    for (char** v = environ; *v != nullptr; ++v) {
        const std::string_view variable(*v);
        if (variable.starts_with("XDG_CONFIG_HOME=") || variable.starts_with("windir=") ||
            variable.starts_with("QT_QPA_PLATFORM=")) {
            continue;
        }
        variables.emplace_back(variable);
    }
    variables.push_back("XDG_CONFIG_HOME=" + config.path().toStdString());
    variables.emplace_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char*> envp;
    envp.reserve(variables.size() + 1);
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string program = KALVO_PATH;
    char* argv[] = {program.data(), nullptr};
    pid_t pid = -1;
    if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
    return pid;
}

// Waits for the child to end (sending `again` every few milliseconds meanwhile, when not 0);
// its wait status, or -1 when it did not end within 20 seconds.
int WaitForEnd(pid_t pid, int again) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 20000) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return status;
        if (again != 0) ::kill(pid, again);
        QTest::qWait(5);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return -1;
}

} // namespace

class WindowEndTest : public QObject {
    Q_OBJECT

private slots:
    void bellRouteFollowsThePlatform_data();
    void bellRouteFollowsThePlatform();
    void bellSoundsByItsRoute_data();
    void bellSoundsByItsRoute();
    void refusedKeyRingsTheWindowsBell();
    void flashInvertsTheDisplayAndGivesItBack();
    void flashIsOnWhereThePlatformIsSilent();
    void flashSettingIsAMenuItemAndRemembered();
    void failedSaveAsksBeforeClosing_data();
    void failedSaveAsksBeforeClosing();
    void failedRemovalSaysSo();
    void failedSaveOnRequestClosesWithoutAsking();
    void signalClosesABoxFirstThenTheWindow();
    void ignoredSignalsStayIgnored();
    void laterSignalsAreDroppedOnceOneHasClosedTheWindow();
    void signalDuringTheStartBoxClosesAfterIt_data();
    void signalDuringTheStartBoxClosesAfterIt();
};

void WindowEndTest::bellRouteFollowsThePlatform_data() {
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("eventSound");
    QTest::newRow("x11") << "xcb"
                         << "6.4.2" << false;
    QTest::newRow("wayland 6.4") << "wayland"
                                 << "6.4.2" << true;
    QTest::newRow("wayland-egl 6.8") << "wayland-egl"
                                     << "6.8.3" << true;
    QTest::newRow("wayland 6.9") << "wayland"
                                 << "6.9.0" << false;
    QTest::newRow("offscreen") << "offscreen"
                               << "6.4.2" << false;
}

void WindowEndTest::bellRouteFollowsThePlatform() {
    QFETCH(QString, platform);
    QFETCH(QString, version);
    QFETCH(bool, eventSound);
    QCOMPARE(ChooseBellRoute(platform, QVersionNumber::fromString(version)) ==
                 BellRoute::EventSound,
             eventSound);
}

void WindowEndTest::bellSoundsByItsRoute_data() {
    QTest::addColumn<bool>("eventSoundRoute");
    QTest::addColumn<bool>("playable");
    QTest::addColumn<int>("eventSounds");
    QTest::addColumn<int>("platformBeeps");
    QTest::newRow("platform") << false << true << 0 << 1;
    QTest::newRow("event sound") << true << true << 1 << 0;
    QTest::newRow("event sound fails, platform beep") << true << false << 1 << 1;
}

void WindowEndTest::bellSoundsByItsRoute() {
    QFETCH(bool, eventSoundRoute);
    QFETCH(bool, playable);
    QFETCH(int, eventSounds);
    QFETCH(int, platformBeeps);
    QLineEdit display;
    CWindowSettings settings("");
    CBell bell(&display, settings, eventSoundRoute ? BellRoute::EventSound : BellRoute::Platform);
    std::vector<std::string> played;
    int beeps = 0;
    bell.eventSound = std::make_unique<CRecordedSound>(played, playable);
    bell.platformBeep = [&beeps] { ++beeps; };

    bell.Ring();

    QCOMPARE(static_cast<int>(played.size()), eventSounds);
    if (eventSounds > 0) QCOMPARE(played.front(), std::string("bell"));
    QCOMPARE(beeps, platformBeeps);
}

void WindowEndTest::refusedKeyRingsTheWindowsBell() {
    Window window;
    int beeps = 0;
    window.dialog.Bell().platformBeep = [&beeps] { ++beeps; };
    window.Click(QStringLiteral("DEC A 7 A"));
    QCOMPARE(beeps, 2);
    QCOMPARE(window.dialog.beepCount, 2);
    QCOMPARE(window.Display()->text(), QStringLiteral("7"));
}

void WindowEndTest::flashInvertsTheDisplayAndGivesItBack() {
    Window window;
    window.dialog.Bell().SetFlashOn(true);
    window.dialog.Bell().platformBeep = [] {};
    QLineEdit* display = window.Display();
    window.Click(QStringLiteral("DEC 4 2"));
    const QColor base = display->palette().color(QPalette::Base);
    const QColor text = display->palette().color(QPalette::Text);
    CInputCounter inputs;
    display->installEventFilter(&inputs);
    QSignalSpy edits(display, &QLineEdit::textEdited);
    QSignalSpy changes(display, &QLineEdit::textChanged);

    window.Click(QStringLiteral("A")); // refused in DEC

    const QColor flashedBase = display->palette().color(QPalette::Base);
    QCOMPARE(flashedBase, QColor(255 - base.red(), 255 - base.green(), 255 - base.blue()));
    QCOMPARE(display->palette().color(QPalette::Text),
             QColor(255 - text.red(), 255 - text.green(), 255 - text.blue()));
    QCOMPARE(display->text(), QStringLiteral("42"));
    // Back after about 100 ms, and nothing in between that typing would react to.
    QTRY_COMPARE_WITH_TIMEOUT(display->palette().color(QPalette::Base), base, 1000);
    QCOMPARE(display->palette().color(QPalette::Text), text);
    QCOMPARE(display->testAttribute(Qt::WA_SetPalette), false);
    QCOMPARE(inputs.count, 0);
    QCOMPARE(edits.count(), 0);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(display->text(), QStringLiteral("42"));
    QCOMPARE(window.dialog.Engine().state.stack[0].B, 0); // 42 is still being typed
}

void WindowEndTest::flashIsOnWhereThePlatformIsSilent() {
    QLineEdit display;
    CWindowSettings settings("");
    QVERIFY(CBell(&display, settings, BellRoute::EventSound).FlashOn());
    QVERIFY(!CBell(&display, settings, BellRoute::Platform).FlashOn());
    // A flash that is off leaves the palette alone.
    CBell bell(&display, settings, BellRoute::Platform);
    bell.platformBeep = [] {};
    const QPalette before = display.palette();
    bell.Ring();
    QCOMPARE(display.palette(), before);
}

void WindowEndTest::flashSettingIsAMenuItemAndRemembered() {
    QTemporaryDir folder;
    {
        Window window(StateFileIn(folder));
        const QString item = QString::fromLatin1(FLASH_MENU_TEXT);
        QVERIFY(MenuTexts(window.dialog, item).contains(item)); // unticked here; ticks it
        QVERIFY(window.dialog.Bell().FlashOn());
        QVERIFY(MenuTexts(window.dialog).contains(item + QStringLiteral(" [x]")));
    }
    const QString conf = folder.filePath(QString::fromLatin1(WINDOW_SETTINGS_FILE_NAME));
    QFile file(conf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("flashOnRefusal=true"));
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("kalvo.ini")))); // never in there
    Window again(StateFileIn(folder));
    QVERIFY(again.dialog.Bell().FlashOn());
}

void WindowEndTest::failedSaveAsksBeforeClosing_data() {
    QTest::addColumn<int>("saveOption");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("words");
    QTest::newRow("save, stay open") << -1 << STAY_OPEN_TEXT << "could not be saved to";
    QTest::newRow("save, close anyway") << -1 << CLOSE_ANYWAY_TEXT << "could not be saved to";
}

void WindowEndTest::failedSaveAsksBeforeClosing() {
    QFETCH(int, saveOption);
    QFETCH(QString, answer);
    QFETCH(QString, words);
    QTemporaryDir folder;
    const SessionOptions options = UnwritableStateFile(folder, saveOption);
    Window window(options);
    window.Click(QStringLiteral("DEC 4 2"));
    QStringList texts;
    window.dialog.onBox = [&texts, &answer](QDialog& dialog) {
        auto& box = static_cast<QMessageBox&>(dialog);
        texts << box.text();
        QCOMPARE(box.icon(), QMessageBox::Warning);
        QCOMPARE(box.escapeButton(), box.defaultButton()); // Escape stays open
        QCOMPARE(qobject_cast<QPushButton*>(box.defaultButton())->text(),
                 QString::fromLatin1(STAY_OPEN_TEXT));
        for (QAbstractButton* button : box.buttons()) {
            if (button->text() == answer) button->click();
        }
    };

    QTest::keyClick(&window.dialog, Qt::Key_Escape);

    QCOMPARE(texts.size(), 1);
    QVERIFY2(texts[0].contains(QString::fromStdString(options.statePath)), qPrintable(texts[0]));
    QVERIFY2(texts[0].contains(QStringLiteral("Not a directory")), qPrintable(texts[0]));
    QVERIFY2(texts[0].contains(words), qPrintable(texts[0]));
    const bool stayed = answer == QLatin1String(STAY_OPEN_TEXT);
    QCOMPARE(window.dialog.isVisible(), stayed);
    if (!stayed) return;
    // Still running, with the state in memory: once the folder can be made, the close saves.
    QVERIFY(QFile::remove(folder.filePath(QStringLiteral("config"))));
    QTest::keyClick(&window.dialog, Qt::Key_Escape);
    QCOMPARE(texts.size(), 1);
    QVERIFY(!window.dialog.isVisible());
    if (saveOption < 0) {
        QVERIFY(QFile::exists(QString::fromStdString(options.statePath)));
        QCOMPARE(window.dialog.Engine().state.stack[0].B, 42);
    }
}

void WindowEndTest::failedRemovalSaysSo() {
    // A removal that fails (a read-only folder) cannot be staged here, where the tests may run
    // as root; its text is the part that differs.
    const QString text =
        SaveFailureText({false, "/etc/kalvo/kalvo.ini", "Read-only file system"}, true);
    QVERIFY2(text.contains(QStringLiteral("/etc/kalvo/kalvo.ini could not be removed: "
                                          "Read-only file system")),
             qPrintable(text));
}

void WindowEndTest::failedSaveOnRequestClosesWithoutAsking() {
    QTemporaryDir folder;
    Window window(UnwritableStateFile(folder, -1));
    int asked = 0;
    window.dialog.onBox = [&asked](QDialog&) { ++asked; };
    QVERIFY(window.dialog.CloseOnRequest(false));
    QCOMPARE(asked, 0);
    QVERIFY(!window.dialog.isVisible());
}

void WindowEndTest::signalClosesABoxFirstThenTheWindow() {
    Window window;
    std::vector<int> ends;
    bool boxOpenAtEnd = true;
    const CSessionEnd sessionEnd(&window.dialog, [&](const EndRequest& request) {
        ends.push_back(request.signal);
        boxOpenAtEnd = QApplication::activeModalWidget() != nullptr;
        return window.dialog.CloseOnRequest(request.mayInteract);
    });
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("kalvo"), QStringLiteral("a box"),
                    QMessageBox::Ok, &window.dialog);
    QTimer::singleShot(0, &box, [] { std::raise(SIGTERM); });
    box.exec(); // returns when the request closes it

    QTRY_COMPARE(ends.size(), std::size_t{1});
    QCOMPARE(ends[0], SIGTERM);
    QVERIFY(!boxOpenAtEnd);
    QVERIFY(!window.dialog.isVisible());
}

void WindowEndTest::ignoredSignalsStayIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction before {};
    ::sigaction(SIGHUP, &ignore, &before);
    struct sigaction termBefore {};
    ::sigaction(SIGTERM, nullptr, &termBefore);
    Window window;
    {
        const CSessionEnd sessionEnd(&window.dialog, [](const EndRequest&) { return true; });
        struct sigaction now {};
        ::sigaction(SIGHUP, nullptr, &now);
        QVERIFY(now.sa_handler == SIG_IGN); // nohup's choice stands
        ::sigaction(SIGTERM, nullptr, &now);
        QVERIFY(now.sa_handler != SIG_IGN && now.sa_handler != SIG_DFL);
    }
    struct sigaction after {};
    ::sigaction(SIGTERM, nullptr, &after);
    QVERIFY(after.sa_handler == termBefore.sa_handler); // put back when the window goes
    ::sigaction(SIGHUP, &before, nullptr);
}

void WindowEndTest::laterSignalsAreDroppedOnceOneHasClosedTheWindow() {
    Window window;
    std::vector<int> ends;
    const CSessionEnd sessionEnd(&window.dialog, [&](const EndRequest& request) {
        ends.push_back(request.signal);
        return window.dialog.CloseOnRequest(request.mayInteract);
    });
    std::raise(SIGHUP);
    QTRY_COMPARE(ends.size(), std::size_t{1});
    // The handler has written the second request by the time raise returns; a few rounds of
    // the event loop read it.
    std::raise(SIGTERM);
    for (int round = 0; round < 20; ++round)
        QCoreApplication::processEvents();
    QCOMPARE(ends, std::vector<int>{SIGHUP});
}

void WindowEndTest::signalDuringTheStartBoxClosesAfterIt_data() {
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second"); // 0: none; else sent at once and then until the end
    QTest::newRow("SIGTERM") << int{SIGTERM} << 0;
    QTest::newRow("SIGHUP") << int{SIGHUP} << 0;
    QTest::newRow("SIGINT") << int{SIGINT} << 0;
    // Two sent at once are both pending when the program next runs, and the system hands them
    // over lowest number first: the rows send the lower one first, so that the first sent is
    // also the first received however the two are scheduled.
    QTest::newRow("SIGHUP then SIGTERM") << int{SIGHUP} << int{SIGTERM};
    QTest::newRow("SIGHUP then SIGINT") << int{SIGHUP} << int{SIGINT};
    QTest::newRow("SIGINT then SIGTERM") << int{SIGINT} << int{SIGTERM};
}

void WindowEndTest::signalDuringTheStartBoxClosesAfterIt() {
    QFETCH(int, first);
    QFETCH(int, second);
    QTemporaryDir config;
    const pid_t pid = StartOverRefusedFile(config);
    QVERIFY(pid > 0);
    const QString file = config.filePath(QStringLiteral("kalvo/kalvo.ini"));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(file + QStringLiteral(".bad")), 20000);
    QVERIFY(!QFile::exists(file));
    ::kill(pid, first);
    if (second != 0) ::kill(pid, second);
    const int status = WaitForEnd(pid, second);
    QVERIFY2(status != -1, "the program did not end");
    QVERIFY2(WIFSIGNALED(status), qPrintable(QString::number(status)));
    QCOMPARE(WTERMSIG(status), first); // the first signal ends it, after the close
    // The close ran as Escape's does: the box was ticked by the file, so the state is written,
    // with a stamp that the next start takes.
    QVERIFY(QFile::exists(file));
    QProcess keys;
    keys.start(
        QStringLiteral(KALVO_KEYS_PATH),
        {QStringLiteral("--trace"), QStringLiteral("--state"), file, QStringLiteral("ENTER")});
    QVERIFY(keys.waitForFinished(20000));
    const QString trace = QString::fromUtf8(keys.readAllStandardOutput());
    QVERIFY2(!trace.contains(QStringLiteral("message")), qPrintable(trace));
    QCOMPARE(keys.exitCode(), 0);
}

QTEST_MAIN(WindowEndTest)
#include "window_end_test.moc"
