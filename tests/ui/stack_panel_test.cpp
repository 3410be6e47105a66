// The stack panel: hidden the window is the template, shown it grows beside the keypad and shows
// the whole machine after every key; its bit field clicks the same toggle as kalvo-keys bit:N;
// the choice is remembered in the window's settings.
#include "dialog_look.h"
#include "dialog_templates.h"
#include "stack_panel.h"
#include "window_fixture.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QProcess>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace kalvo;

namespace {

// The window's expected size with the panel hidden is the template's width and height passed
// through CDialogUnits built from the dialog's own font, so the expectation follows whatever font
// the dialog ends up with.
QSize TemplateSize(const CCalcDlg& dialog) {
    return CDialogUnits(dialog.font())
        .ToPixels(0, 0, kCalcTemplate.width, kCalcTemplate.height)
        .size();
}

// Returns the first child of type T whose accessible name matches, in findChildren order, or null
// when none does; callers such as Bit use the result directly.
template <class T> T* Named(const CCalcDlg& dialog, const QString& name) {
    for (T* widget : dialog.findChildren<T*>()) {
        if (widget->accessibleName() == name) return widget;
    }
    return nullptr;
}

// The multiply key is named "X" too: only rows count.
const CPanelRow* Row(const CCalcDlg& dialog, const QString& name) {
    // The dynamic_cast, not the name alone, is what keeps keypad keys out; the first CPanelRow
    // with the name wins.
    for (const QWidget* widget : dialog.findChildren<QWidget*>()) {
        const auto* row = dynamic_cast<const CPanelRow*>(widget);
        if (row != nullptr && row->accessibleName() == name) return row;
    }
    return nullptr;
}

/// A panel row's text with its column padding collapsed: "X -5 -5 -5,00".
QString RowText(const CCalcDlg& dialog, const QString& name) {
    const CPanelRow* row = Row(dialog, name);
    // A missing row becomes a readable placeholder such as "<no row X>", so the QCOMPARE fails and
    // names the row instead of dereferencing null.
    return row != nullptr ? row->Text().simplified() : QStringLiteral("<no row %1>").arg(name);
}

QCheckBox* Bit(const CCalcDlg& dialog, int bit) {
    // The bit boxes carry the names "bit 0" to "bit 63", so Bit(dialog, 63) finds the box of the
    // top bit.
    return Named<QCheckBox>(dialog, QStringLiteral("bit %1").arg(bit));
}

/// Picks the panel's item on the window's context menu, as a right click would.
void TogglePanelFromMenu(CCalcDlg& dialog) {
    bool found = false;
    // The timer is queued before the event is sent: handling the context menu event opens the menu
    // and waits in a nested loop, and this zero-delay callback runs inside that loop and finds the
    // popup there.
    QTimer::singleShot(0, &dialog, [&found] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return;
        for (QAction* action : menu->actions()) {
            if (action->text() == QString::fromLatin1(PANEL_MENU_TEXT)) {
                found = true;
                // The menu is closed before the action fires, so the toggle runs with no popup
                // open.
                menu->close();
                action->trigger();
                return;
            }
        }
        // Without a matching item the menu is still closed, so sendEvent returns and the check on
        // found reports the miss.
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            dialog.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&dialog, &event);
    QVERIFY(found);
}

// Options that show the panel from the start for this run only, as the remembered-choice test
// shows.
WindowOptions WithPanel() {
    WindowOptions options;
    options.panel = true;
    return options;
}

} // namespace

class StackPanelTest : public QObject {
    Q_OBJECT

private slots:
    void hiddenTheWindowIsTheTemplate();
    void shownTheWindowGrowsAndTheKeypadStays();
    void rowsShowTheState_data();
    void rowsShowTheState();
    void typedCharactersRefreshThePanel();
    void bitClicksMatchTheRunner();
    void bitsAreNotClickableInFloatMode();
    void spaceOnAFocusedBitFlipsIt();
    void theChoiceIsRememberedAcrossRuns();
    void rowsAndBitsAreNamedAndFollowTheKeypadInTabOrder();
};

void StackPanelTest::hiddenTheWindowIsTheTemplate() {
    Window window;
    QCOMPARE(window.dialog.size(), TemplateSize(window.dialog));
    // Nothing of the panel exists until it is first shown.
    QCOMPARE(Row(window.dialog, QStringLiteral("X")), nullptr);
    // Before the first show, no bit boxes exist, so the only check box is the save box.
    QCOMPARE(window.dialog.findChildren<QCheckBox*>().size(), 1); // the save box
}

void StackPanelTest::shownTheWindowGrowsAndTheKeypadStays() {
    Window window;
    // Every key's and the display's geometry is taken before the panel is shown, keyed by control
    // id, so each can be compared afterwards.
    std::map<int, QRect> keypad;
    for (const KeyDef& key : Keypad())
        keypad[key.controlId] = window.dialog.Control(key.controlId)->geometry();
    keypad[IDC_DISPLAY] = window.Display()->geometry();

    TogglePanelFromMenu(window.dialog);
    const QSize shown = window.dialog.size();
    QVERIFY(shown.width() > TemplateSize(window.dialog).width());
    QVERIFY(shown.height() > TemplateSize(window.dialog).height());
    // Equal minimum, maximum and current size means the window stays fixed-size at its new, larger
    // size.
    QCOMPARE(window.dialog.minimumSize(), shown); // still fixed-size
    QCOMPARE(window.dialog.maximumSize(), shown);
    for (const auto& [id, rect] : keypad)
        QCOMPARE(window.dialog.Control(id)->geometry(), rect);
    // Every row lies inside the window.
    for (const QWidget* widget : window.dialog.findChildren<QWidget*>()) {
        // Every child widget is checked, not only rows, and the failure message is the accessible
        // name of the one that sticks out.
        const QRect inWindow(widget->mapTo(&window.dialog, QPoint(0, 0)), widget->size());
        QVERIFY2(window.dialog.rect().contains(inWindow), qPrintable(widget->accessibleName()));
    }

    TogglePanelFromMenu(window.dialog);
    QCOMPARE(window.dialog.size(), TemplateSize(window.dialog));
    // After the first show the rows stay as children, only hidden, so Row is not null here.
    QVERIFY(!Row(window.dialog, QStringLiteral("X"))->isVisible());
}

void StackPanelTest::rowsShowTheState_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("setX"); // then X is set to {b, f} as after a result
    QTest::addColumn<qint64>("b");
    QTest::addColumn<double>("f");
    QTest::addColumn<QString>("xRow");
    QTest::addColumn<QString>("yRow");
    QTest::addColumn<QStringList>("bases"); // hexadecimal, signed, unsigned, character, float
    QTest::addColumn<QString>("nextKey");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // With -5 the hexadecimal and unsigned rows show its 64-bit pattern: 2^64 - 5 is
    // FFFFFFFFFFFFFFFB, or 18446744073709551611.
    QTest::newRow("negative") << "DEC 5 CHS" << false << qint64{0} << 0.0 << "X -5 -5 -5,00"
                              << "Y 0 0 0,00"
                              << QStringList{"HEX FFFFFFFFFFFFFFFB", "DEC -5",
                                             "UDEC 18446744073709551611",
                                             "CHAR none (not 0\u2013255)", "F -5"}
                              << "";
    QTest::newRow("zero") << "HEX 0 ENTER" << false << qint64{0} << 0.0 << "X 0 0 0,00"
                          << "Y 0 0 0,00"
                          << QStringList{"HEX 0", "DEC 0", "UDEC 0", "CHAR empty (code 0)", "F 0"}
                          << "";
    // The sixteen hexadecimal digits 8 then fifteen zeros set only bit 63, which is the most
    // negative signed value; read as unsigned it is 2^63.
    QTest::newRow("INT64_MIN") << "HEX 8 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 ENTER" << false << qint64{0}
                               << 0.0 << "X 8000000000000000 -9223372036854775808 -9,22e+18"
                               << "Y 8000000000000000 -9223372036854775808 -9,22e+18"
                               << QStringList{"HEX 8000000000000000", "DEC -9223372036854775808",
                                              "UDEC 9223372036854775808",
                                              "CHAR none (not 0\u2013255)",
                                              "F -9223372036854775808"}
                               << "";
    // The row is set directly to B = 65 and F = NaN; 65 is 41 in hexadecimal and the character A,
    // and the X row's trailing ≠ appears whenever B and F differ.
    QTest::newRow("NaN in F") << "" << true << qint64{65} << nan << "X 41 65 nan \u2260"
                              << "Y 0 0 0,00"
                              << QStringList{"HEX 41", "DEC 65", "UDEC 65", "CHAR A (code 65)",
                                             "F nan"}
                              << "";
    QTest::newRow("infinity in F")
        << "" << true << qint64{-1} << -inf << "X FFFFFFFFFFFFFFFF -1 -inf \u2260"
        << "Y 0 0 0,00"
        << QStringList{"HEX FFFFFFFFFFFFFFFF", "DEC -1", "UDEC 18446744073709551615",
                       "CHAR none (not 0\u2013255)", "F -inf"}
        << "";
    // Here the mode is octal, so the X row's first column shows B = 8 as 10, while the hexadecimal
    // row still shows 8.
    QTest::newRow("B and F disagree")
        << "OCT" << true << qint64{8} << 2.5 << "X 10 8 2,50 \u2260"
        << "Y 0 0 0,00" << QStringList{"HEX 8", "DEC 8", "UDEC 8", "CHAR control (code 8)", "F 2.5"}
        << "";
    // The committed 12 is shown; 34 is still only in the display.
    QTest::newRow("typing") << "DEC 1 2 ENTER 3 4" << false << qint64{0} << 0.0 << "X 12 12 12,00"
                            << "Y 12 12 12,00"
                            << QStringList{"HEX C", "DEC 12", "UDEC 12", "CHAR control (code 12)",
                                           "F 12"}
                            << "Typing \u201C34\u201D: not yet in X.";
    // STO waits for a register key, and the next key row says so while X keeps the committed 5
    // (binary 101).
    QTest::newRow("STO pending") << "BIN 1 0 1 ENTER STO" << false << qint64{0} << 0.0
                                 << "X 101 5 5,00"
                                 << "Y 101 5 5,00"
                                 << QStringList{"HEX 5", "DEC 5", "UDEC 5", "CHAR control (code 5)",
                                                "F 5"}
                                 << "STO: press a register key 0\u2013F";
}

void StackPanelTest::rowsShowTheState() {
    QFETCH(QString, keys);
    QFETCH(bool, setX);
    QFETCH(qint64, b);
    QFETCH(double, f);
    QFETCH(QString, xRow);
    QFETCH(QString, yRow);
    QFETCH(QStringList, bases);
    QFETCH(QString, nextKey);

    Window window({}, WithPanel());
    window.Click(keys);
    if (setX) {
        // Perform runs on the window's engine: X gets the given B and F, the flags keep only the
        // mode bits plus ENTRY_RESULT, and ShowX refreshes the display and the panel.
        window.dialog.Perform([b, f](CCalcEngine& engine) {
            engine.state.X() = {b, f};
            engine.state.flags = (engine.state.flags & MODE_MASK) | ENTRY_RESULT;
            engine.ShowX();
        });
    }
    CCalcDlg& dialog = window.dialog;
    QCOMPARE(RowText(dialog, QStringLiteral("X")), xRow);
    QCOMPARE(RowText(dialog, QStringLiteral("Y")), yRow);
    QCOMPARE(RowText(dialog, QStringLiteral("fifth level")), QStringLiteral("5th 0 0 0,00"));
    QCOMPARE(RowText(dialog, QStringLiteral("register F")), QStringLiteral("RF 0 0 0,00"));
    const QStringList names{"hexadecimal", "signed decimal", "unsigned decimal", "character",
                            "float"};
    for (qsizetype i = 0; i < names.size(); ++i)
        QCOMPARE(RowText(dialog, names[i]), bases[i]);
    QCOMPARE(RowText(dialog, QStringLiteral("next key")), nextKey);
    // The X in every base row mentions pending exactly when an entry is still being typed, as in
    // the typing row.
    QCOMPARE(Row(dialog, QStringLiteral("X in every base"))->Text().contains("pending"),
             nextKey.startsWith("Typing"));
    // Each of the 64 boxes mirrors one bit of X's B read as unsigned; for -5, bit 2 is clear and
    // bits 0, 1 and 3 to 63 are set.
    const auto pattern = static_cast<quint64>(dialog.Engine().state.X().B);
    for (int bit = 0; bit < 64; ++bit)
        QCOMPARE(Bit(dialog, bit)->isChecked(), ((pattern >> bit) & 1) != 0);
}

void StackPanelTest::typedCharactersRefreshThePanel() {
    Window window({}, WithPanel());
    window.Click(QStringLiteral("DEC 6 5 f HEX"));
    QCOMPARE(RowText(window.dialog, QStringLiteral("character")),
             QStringLiteral("CHAR A (code 65)"));
    window.Display()->selectAll();
    QTest::keyClicks(window.Display(), QStringLiteral("B"));
    // The display now holds the typed text; X is unchanged until a key commits it.
    QCOMPARE(window.Display()->text(), QStringLiteral("B"));
    // The typed character is an entry until a key commits it.
    QCOMPARE(RowText(window.dialog, QStringLiteral("next key")),
             QStringLiteral("Typing \u201CB\u201D: not yet in X."));
    QCOMPARE(RowText(window.dialog, QStringLiteral("character")),
             QStringLiteral("CHAR A (code 65)"));
    window.Click(QStringLiteral("ENTER"));
    QCOMPARE(RowText(window.dialog, QStringLiteral("character")),
             QStringLiteral("CHAR B (code 66)"));
    // After ENTER the character's code 66 is in X, shown as 42 in hexadecimal mode.
    QCOMPARE(RowText(window.dialog, QStringLiteral("X")), QStringLiteral("X 42 66 66,00"));
    QCOMPARE(RowText(window.dialog, QStringLiteral("next key")), QString());
}

void StackPanelTest::bitClicksMatchTheRunner() {
    Window window({}, WithPanel());
    window.Click(QStringLiteral("HEX F F"));
    // Starting from FF: setting bit 63 gives 80000000000000FF, clearing bit 4 gives ...EF,
    // clearing bit 0 gives ...EE, setting bit 4 again gives 80000000000000FE.
    for (const int bit : {63, 4, 0, 4}) {
        QCheckBox* box = Bit(window.dialog, bit);
        QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    }
    QCOMPARE(window.Display()->text(), QStringLiteral("80000000000000FE"));
    QCOMPARE(window.dialog.beepCount, 0);
    QVERIFY(Bit(window.dialog, 63)->isChecked());
    QVERIFY(!Bit(window.dialog, 0)->isChecked());
    QVERIFY(Bit(window.dialog, 4)->isChecked());

    QProcess runner;
    // The runner gets the same keys as bit:N words and prints its display followed by a newline,
    // so both sides must agree character for character.
    runner.start(QStringLiteral(KALVO_KEYS_PATH),
                 {"HEX", "F", "F", "bit:63", "bit:4", "bit:0", "bit:4"});
    QVERIFY(runner.waitForFinished(10000));
    QCOMPARE(runner.exitCode(), 0); // no beep
    QCOMPARE(QString::fromUtf8(runner.readAllStandardOutput()),
             window.Display()->text() + QLatin1Char('\n'));
    // The toggle left a result: the next digit lifts.
    window.Click(QStringLiteral("7"));
    // 80000000000000FE read as signed is -2^63 + 254 = -9223372036854775554, now lifted into Y by
    // the digit 7.
    QCOMPARE(RowText(window.dialog, QStringLiteral("Y")),
             QStringLiteral("Y 80000000000000FE -9223372036854775554 -9,22e+18"));
}

void StackPanelTest::bitsAreNotClickableInFloatMode() {
    Window window({}, WithPanel());
    window.Click(QStringLiteral("5 ENTER"));
    QCheckBox* box = Bit(window.dialog, 2);
    QVERIFY(!box->isEnabled());
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    // The display keeps 5,00 and no beep sounds: a disabled box takes no click.
    QCOMPARE(window.Display()->text(), QStringLiteral("5,00"));
    QCOMPARE(window.dialog.beepCount, 0);
    // Bit 2 is set in B = 5 (binary 101), so the box shows it even though it is disabled.
    QVERIFY(box->isChecked()); // the bits of B = 5 are shown all the same
    window.Click(QStringLiteral("DEC"));
    // Leaving float mode for DEC enables the boxes again.
    QVERIFY(box->isEnabled());
}

void StackPanelTest::spaceOnAFocusedBitFlipsIt() {
    Window window({}, WithPanel());
    window.Click(QStringLiteral("OCT 7"));
    QCheckBox* box = Bit(window.dialog, 3);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    // Bit 3 is worth 8, so 7 becomes 15, shown in octal as 17; the second press brings it back to
    // 7.
    QCOMPARE(window.Display()->text(), QStringLiteral("17"));
    QVERIFY(box->isChecked());
    QTest::keyClick(box, Qt::Key_Space);
    QCOMPARE(window.Display()->text(), QStringLiteral("7"));
    QVERIFY(!box->isChecked());
    QCOMPARE(window.dialog.beepCount, 0);
}

void StackPanelTest::theChoiceIsRememberedAcrossRuns() {
    QTemporaryDir folder;
    // Every window below shares the same state file options, so each run sees what the previous
    // one stored.
    const SessionOptions options = StateFileIn(folder);
    {
        Window window(options);
        QCOMPARE(window.dialog.size(), TemplateSize(window.dialog));
        TogglePanelFromMenu(window.dialog);
    }
    QSize shown;
    {
        Window window(options);
        shown = window.dialog.size();
        QVERIFY(shown.width() > TemplateSize(window.dialog).width());
        QVERIFY(Row(window.dialog, QStringLiteral("X"))->isVisible());
        // Hiding it again here is what the third run must remember.
        TogglePanelFromMenu(window.dialog);
    }
    {
        Window window(options);
        QCOMPARE(window.dialog.size(), TemplateSize(window.dialog));
        // --panel shows it for one run without changing what is remembered.
        Window withOption(options, WithPanel());
        QCOMPARE(withOption.dialog.size(), shown);
    }
    Window again(options);
    // The run with WithPanel stored nothing: this window, opened after it, starts hidden.
    QCOMPARE(again.dialog.size(), TemplateSize(again.dialog));
    // The calculator's own state file is not what remembers it.
    QVERIFY(!QFile::exists(QString::fromStdString(options.statePath)));
}

void StackPanelTest::rowsAndBitsAreNamedAndFollowTheKeypadInTabOrder() {
    Window window({}, WithPanel());
    QWidget* enter = window.dialog.Control(IDC_ENTER);
    QStringList order;
    // The walk starts just after ENTER and goes round the focus chain until it reaches ENTER
    // again, keeping only widgets that are visible and take tab focus.
    for (QWidget* w = enter->nextInFocusChain(); w != enter; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible()) order << w->accessibleName();
    }
    const QStringList expected{"X",          "Y",          "Z",           "T",      "fifth level",
                               "register 0", "register F", "hexadecimal", "binary", "float bits",
                               "bit 63",     "bit 0",      "next key"};
    for (const QString& name : expected)
        QVERIFY2(order.contains(name), qPrintable(name));
    // ENTER is the first tab stop, the panel comes after it: nothing else of the keypad is.
    QCOMPARE(order.size(), 5 + 16 + 8 + 1 + 64 + 1 + 1 + 1);
}

// QTEST_MAIN creates the application object the widgets need and runs each private slot in turn,
// feeding each test the rows of its _data slot.
QTEST_MAIN(StackPanelTest)
#include "stack_panel_test.moc"
