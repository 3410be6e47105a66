// The window's own settings file, the context menu's feature groups, and the kalvo command line
// as a person runs it.
#include "kalvo_strings.h"
#include "window_fixture.h"
#include "window_settings.h"

#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace kalvo;

// Qt runs each private slot as one test, in the order declared; a slot ending in _data supplies
// the rows that its same-named test fetches. Each test makes its own temporary folder or window,
// so no state carries over between them.
class WindowSettingsTest : public QObject {
    Q_OBJECT

private slots:
    void settingsAreKeptBesideTheStateFileOnly();
    void commandLineOverridesForOneRun();
    void withoutAStateFileNothingIsWritten();
    void menuSectionsStandAboveTheAboutItem();
    void listenersHearKeysTypingAndTheLoad();
    void helpAndVersionAnswerWithoutAWindow_data();
    void helpAndVersionAnswerWithoutAWindow();
};

// The first scope writes through one CWindowSettings and destroys it, so the second object can
// only see the values if they reached kalvo-window.conf beside the state path.
void WindowSettingsTest::settingsAreKeptBesideTheStateFileOnly() {
    QTemporaryDir folder;
    const std::string statePath = folder.filePath(QStringLiteral("kalvo.ini")).toStdString();
    {
        CWindowSettings settings(statePath);
        QVERIFY(!settings.Value(SETTING_PANEL, false));
        QVERIFY(settings.Value(SETTING_FLASH, true)); // the fallback while nothing is stored
        settings.SetValue(SETTING_PANEL, true);
        settings.SetValue(SETTING_FLASH, false);
        QCOMPARE(settings.FilePath(), folder.filePath(QStringLiteral("kalvo-window.conf")));
    }
    CWindowSettings again(statePath);
    QVERIFY(again.Value(SETTING_PANEL, false));
    QVERIFY(!again.Value(SETTING_FLASH, true));
    // SETTING_KEYBOARD was never stored, so the fallback false comes back.
    QVERIFY(!again.Value(SETTING_KEYBOARD, false));
    // The state file is not touched.
    QVERIFY(!QFile::exists(QString::fromStdString(statePath)));
}

// A WindowOptions flag applies only to the window built with it. Only a value set through
// Settings() is written out and read by later runs.
void WindowSettingsTest::commandLineOverridesForOneRun() {
    QTemporaryDir folder;
    const SessionOptions options = StateFileIn(folder);
    {
        WindowOptions windowOptions;
        windowOptions.keyboard = true;
        Window window(options, windowOptions);
        QVERIFY(window.dialog.Settings().Value(SETTING_KEYBOARD, false));
        QVERIFY(!window.dialog.Settings().Value(SETTING_PANEL, false));
    }
    // The option was not remembered...
    QVERIFY(!CWindowSettings(options.statePath).Value(SETTING_KEYBOARD, false));
    // ...but a choice made in the window is, and it replaces the option.
    {
        WindowOptions windowOptions;
        windowOptions.panel = true;
        Window window(options, windowOptions);
        // This explicit choice is written to the file, so a later CWindowSettings reads false even
        // though this run began with panel = true.
        window.dialog.Settings().SetValue(SETTING_PANEL, false);
        QVERIFY(!window.dialog.Settings().Value(SETTING_PANEL, true));
    }
    QVERIFY(!CWindowSettings(options.statePath).Value(SETTING_PANEL, true));
}

void WindowSettingsTest::withoutAStateFileNothingIsWritten() {
    // With an empty state path there is no file to write to. A value set here lives only in this
    // object, and a new object falls back to the default.
    CWindowSettings settings("");
    QVERIFY(settings.FilePath().isEmpty());
    settings.SetValue(SETTING_KEYBOARD, true);
    QVERIFY(settings.Value(SETTING_KEYBOARD, false));
    QVERIFY(!CWindowSettings("").Value(SETTING_KEYBOARD, false));
}

void WindowSettingsTest::menuSectionsStandAboveTheAboutItem() {
    Window window;
    window.dialog.AddMenuSection([](QMenu& menu) { menu.addAction(QStringLiteral("first")); });
    window.dialog.AddMenuSection([](QMenu& menu) { menu.addAction(QStringLiteral("second")); });
    QStringList texts;
    // The zero delay queues the check for the event loop, after the context-menu event has opened
    // the popup. It collects the texts of the non-separator actions and then closes the menu so
    // the test can go on.
    QTimer::singleShot(0, &window.dialog, [&texts] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu != nullptr);
        for (const QAction* action : menu->actions()) {
            if (!action->isSeparator()) texts << action->text();
        }
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            window.dialog.mapToGlobal(QPoint(5, 5)));
    // Only the last three texts are compared, because the window's own groups come first. For
    // example, with five texts, mid(2) gives first, second and the About item.
    QApplication::sendEvent(&window.dialog, &event);
    // The window's own features add their groups first; these two follow them.
    QCOMPARE(texts.mid(texts.size() - 3),
             (QStringList{QStringLiteral("first"), QStringLiteral("second"), Utf8(IDS_ABOUTBOX)}));
}

// Each key click notifies listeners once: DEC, 1, 2 and ENTER give 4. Then f, HEX and the typed A
// give 7, and the reload in OnInitDialog gives one more, 8.
void WindowSettingsTest::listenersHearKeysTypingAndTheLoad() {
    Window window;
    int heard = 0;
    window.dialog.AddChangeListener([&heard] { ++heard; });
    window.Click(QStringLiteral("DEC 1 2 ENTER"));
    QCOMPARE(heard, 4);
    window.Click(QStringLiteral("f HEX"));
    QTest::keyClick(window.Display(), Qt::Key_A);
    QCOMPARE(heard, 7);
    window.dialog.OnInitDialog(); // the state load
    QCOMPARE(heard, 8);
}

void WindowSettingsTest::helpAndVersionAnswerWithoutAWindow_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");
    // Each row's expected text only has to appear somewhere in stdout. The -save row shows that an
    // earlier word does not stop --version from answering.
    QTest::newRow("help") << QStringList{QStringLiteral("--help")} << QStringLiteral("--keyboard");
    QTest::newRow("short help") << QStringList{QStringLiteral("-h")} << QStringLiteral("Usage:");
    QTest::newRow("version") << QStringList{QStringLiteral("--version")}
                             << QStringLiteral("1.0.0.1\n");
    QTest::newRow("version with save")
        << QStringList{QStringLiteral("-save"), QStringLiteral("--version")}
        << QStringLiteral("1.0.0.1\n");
}

void WindowSettingsTest::helpAndVersionAnswerWithoutAWindow() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    QProcess kalvo;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // No display at all: a window would fail to open and the process would not end with 0.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    kalvo.setProcessEnvironment(environment);
    kalvo.start(QStringLiteral(KALVO_PATH), arguments);
    // Waiting longer than 10 seconds counts as hanging, and the test fails.
    QVERIFY(kalvo.waitForFinished(10000));
    QCOMPARE(kalvo.exitStatus(), QProcess::NormalExit);
    QCOMPARE(kalvo.exitCode(), 0);
    const QString output = QString::fromUtf8(kalvo.readAllStandardOutput());
    // On failure the whole output is printed, so the missing text can be seen.
    QVERIFY2(output.contains(expected), qPrintable(output));
}

QTEST_MAIN(WindowSettingsTest)
#include "window_settings_test.moc"
