// The window as a person uses it, on the offscreen platform: real buttons clicked, real keys
// pressed, message boxes intercepted through the view so that nothing can block.
#include "about_dlg.h"
#include "auto_proxy.h"
#include "calc_dlg.h"
#include "dialog_look.h"
#include "dialog_templates.h"
#include "kalvo_strings.h"
#include "keys.h"
#include "window_fixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace kalvo;

// Each private slot is a Qt Test function that QTEST_MAIN runs against a fresh Window; a slot
// whose name ends in _data only fills the table of rows for the slot of the same name without the
// suffix.
class CalcDlgTest : public QObject {
    Q_OBJECT

private slots:
    void keysMatchTheHeadlessRunner_data();
    void keysMatchTheHeadlessRunner();
    void enterKeyPerformsEnterAndNeverCloses();
    void escapeClosesThroughTheStateFile();
    void closeBoxClosesLikeEscape();
    void typingIntoTheDisplay_data();
    void typingIntoTheDisplay();
    void typedCharacterIsTheEntryInCharMode();
    void saveOptionLocksTheTickedBox();
    void saveBoxDecidesBetweenWritingAndDeleting();
    void listingAndValidationMessages();
    void aboutBoxFromTheMenuLeavesTheCalculatorAlone();
    void systemCommandsBetween16And31OpenTheAboutBox();
    void controlsStandAtTheirTemplateRectangles();
    void labelWordsStandOverTheirKeys();
    void everyControlHasAnAccessibleName();
    void gKeyIsGreyed();
    void linkedProxyMakesTheCloseOnlyHide();
};

// Each row is one space-separated key sequence. The same string is clicked in the window and split
// into arguments for the headless runner. The rows cover mode switches, the f prefix, refused keys
// that beep and a prefix still pending at the end.
void CalcDlgTest::keysMatchTheHeadlessRunner_data() {
    QTest::addColumn<QString>("keys");
    QTest::newRow("float division") << "1 . 5 ENTER 2 \u00F7";
    QTest::newRow("dec sum") << "DEC 1 2 ENTER 3 0 +";
    QTest::newRow("hex and") << "HEX 8 ENTER 6 ENTER 3 f X";
    QTest::newRow("refused divide") << "HEX 8 ENTER 6 ENTER 3 f X \u00F7";
    QTest::newRow("char mode") << "DEC 6 5 f HEX";
    QTest::newRow("char refusal") << "DEC 2 5 6 f HEX";
    QTest::newRow("separator switch") << "f . 3 . 1 4";
    QTest::newRow("registers") << "DEC 1 2 STO 3 BSP RCL 3 ++";
    QTest::newRow("decimals") << "f FLO 5 \u20AC CHS";
    QTest::newRow("bit functions") << "HEX 1 ENTER 3 F f E";
    QTest::newRow("refused digits") << "OCT 8 9 A 7 BIN 2";
    QTest::newRow("prefix pending") << "DEC 4 f";
}

// Plays the keys in the window and in the external keys program run with --trace, then checks that
// the window ends on the runner's last trace record: display, mode label, prefix label and total
// beeps.
void CalcDlgTest::keysMatchTheHeadlessRunner() {
    QFETCH(QString, keys);
    Window window;
    window.Click(keys);

    QProcess runner;
    runner.start(QStringLiteral(KALVO_KEYS_PATH),
                 QStringList{QStringLiteral("--trace")} + keys.split(QLatin1Char(' ')));
    // Bounded at ten seconds, so a runner that hangs fails the row instead of blocking the whole
    // run.
    QVERIFY(runner.waitForFinished(10000));
    int headlessBeeps = 0;
    QStringList last;
    for (const QString& line : QString::fromUtf8(runner.readAllStandardOutput()).split('\n')) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        // Only lines with exactly five tab-separated fields count as trace records. Field 4 is
        // added to the beep total, and the last record kept holds the final display, mode and
        // prefix in fields 1 to 3.
        if (fields.size() != 5) continue;
        headlessBeeps += fields[4].toInt();
        last = fields;
    }
    // Fails cleanly when the runner printed no record, before the reads below could index past the
    // end.
    QCOMPARE(last.size(), 5);
    QCOMPARE(window.Display()->text(), last[1]);
    QCOMPARE(window.Label(IDC_MODE), last[2]);
    QCOMPARE(window.Label(IDC_PREFIX), last[3]);
    QCOMPARE(window.dialog.beepCount, headlessBeeps);
}

void CalcDlgTest::enterKeyPerformsEnterAndNeverCloses() {
    Window window;
    window.Click(QStringLiteral("DEC 1 2"));
    QTest::keyClick(&window.dialog, Qt::Key_Return);
    QTest::keyClick(&window.dialog, Qt::Key_Enter);
    QVERIFY(window.dialog.isVisible());
    // Each Enter lifts the entry one slot: after Return and then the keypad Enter, 12 sits in
    // stack[2]. A third Enter from the display below brings it to stack[3].
    QCOMPARE(window.dialog.Engine().state.stack[2].B, 12);
    // From inside the display too: the edit box passes Enter on to the default button.
    window.Display()->setFocus();
    QTest::keyClick(window.Display(), Qt::Key_Return);
    QVERIFY(window.dialog.isVisible());
    QCOMPARE(window.dialog.Engine().state.stack[3].B, 12);
}

// Ticks the save box, starts typing 42, then closes with Escape. The close must hide the window
// with result 2 and write the state file with the uncommitted entry included.
void CalcDlgTest::escapeClosesThroughTheStateFile() {
    QTemporaryDir folder;
    Window window(StateFileIn(folder));
    // Clicked four pixels in from the left at half height, so the click lands on the check
    // indicator rather than on the caption.
    QTest::mouseClick(window.dialog.Control(IDC_SAVE), Qt::LeftButton, {},
                      QPoint(4, window.dialog.Control(IDC_SAVE)->height() / 2));
    QCOMPARE(window.dialog.Engine().saveChecked, 1);
    window.Click(QStringLiteral("DEC 4 2")); // typing: the close commits it

    QTest::keyClick(&window.dialog, Qt::Key_Escape);

    QVERIFY(!window.dialog.isVisible());
    QCOMPARE(window.dialog.result(), 2);
    QFile file(folder.filePath(QStringLiteral("kalvo.ini")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.value(1), QByteArray("2,0000010D 42"));
    // 000000000000002A is 42 as sixteen hexadecimal digits, which shows the typed entry was
    // committed before the file was written.
    QCOMPARE(lines.value(3).left(16), QByteArray("000000000000002A"));
}

void CalcDlgTest::closeBoxClosesLikeEscape() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("kalvo.ini"));
    Window window(StateFileIn(folder, -1));
    // QWidget::close() returns false when the close is refused. The test therefore accepts either
    // a true return or a window that is no longer visible, and the next line checks visibility on
    // its own.
    QVERIFY(window.dialog.close() || !window.dialog.isVisible());
    QVERIFY(!window.dialog.isVisible());
    QCOMPARE(window.dialog.result(), 2);
    // Nothing is clicked here, so the file that appears comes from the options passed to
    // StateFileIn.
    QVERIFY(QFile::exists(path));
}

// Each row types one character that the display refuses in its mode. The display must fall back to
// the text it had, and exactly one beep is counted. The third row shows that a second character is
// cut in character mode.
void CalcDlgTest::typingIntoTheDisplay_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("display");
    QTest::addColumn<int>("beeps");
    QTest::newRow("hex letter restored") << "HEX 1 F"
                                         << "A"
                                         << "1F" << 1;
    QTest::newRow("float digit restored") << "1 2"
                                          << "3"
                                          << "12" << 1;
    QTest::newRow("char second character cut") << "DEC 6 5 f HEX"
                                               << "B"
                                               << "A" << 1;
}

void CalcDlgTest::typingIntoTheDisplay() {
    QFETCH(QString, keys);
    QFETCH(QString, typed);
    QFETCH(QString, display);
    QFETCH(int, beeps);
    Window window;
    window.Click(keys);
    window.Display()->setFocus();
    // end(false) moves the cursor to the end without selecting, so the typed character is appended
    // instead of replacing a selection.
    window.Display()->end(false);
    // Recorded so that only beeps caused by typing are counted, not those from the keys clicked
    // before.
    const int before = window.dialog.beepCount;
    QTest::keyClicks(window.Display(), typed);
    QCOMPARE(window.Display()->text(), display);
    QCOMPARE(window.dialog.beepCount - before, beeps);
    if (window.dialog.Engine().state.Mode() != MODE_CHAR) {
        // Outside character mode the focus leaves for the ENTER key.
        QCOMPARE(window.dialog.focusWidget(), window.dialog.Control(IDC_ENTER));
    }
}

// In character mode a typed character is the entry itself. Typing x beeps nothing, and ENTER
// stores its code, 120, in X while the display keeps showing the character.
void CalcDlgTest::typedCharacterIsTheEntryInCharMode() {
    Window window;
    window.Click(QStringLiteral("f HEX")); // X is 0: an empty display in character mode
    window.Display()->setFocus();
    QTest::keyClicks(window.Display(), QStringLiteral("x"));
    QCOMPARE(window.dialog.beepCount, 0);
    QTest::mouseClick(window.Button(IDC_ENTER), Qt::LeftButton);
    QCOMPARE(window.dialog.Engine().state.X().B, 120);
    QCOMPARE(window.Display()->text(), QStringLiteral("x"));
}

// saveOption set to -1 makes the save box start ticked and disabled. A click on its indicator then
// changes neither the box nor the engine's saveChecked.
void CalcDlgTest::saveOptionLocksTheTickedBox() {
    SessionOptions options;
    options.saveOption = -1;
    Window window(options);
    auto* box = qobject_cast<QCheckBox*>(window.dialog.Control(IDC_SAVE));
    QVERIFY(box->isChecked());
    QVERIFY(!box->isEnabled());
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    QVERIFY(box->isChecked());
    QCOMPARE(window.dialog.Engine().saveChecked, 1);
}

// Two sessions on the same state file. The first ticks the box and closes with Escape, which
// writes the file. The second starts ticked with 7 in DEC restored, and unticking the box before
// Escape deletes the file.
void CalcDlgTest::saveBoxDecidesBetweenWritingAndDeleting() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("kalvo.ini"));
    const SessionOptions options = StateFileIn(folder);
    {
        // The inner scope destroys the first window before the second one reads the file.
        Window first(options);
        first.Click(QStringLiteral("DEC 7 ENTER"));
        auto* box = first.dialog.Control(IDC_SAVE);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
        QTest::keyClick(&first.dialog, Qt::Key_Escape);
    }
    QVERIFY(QFile::exists(path));
    Window second(options);
    QVERIFY(qobject_cast<QCheckBox*>(second.dialog.Control(IDC_SAVE))->isChecked());
    QCOMPARE(second.Display()->text(), QStringLiteral("7"));
    QCOMPARE(second.Label(IDC_MODE), QStringLiteral("DEC"));
    auto* box = second.dialog.Control(IDC_SAVE);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    QTest::keyClick(&second.dialog, Qt::Key_Escape);
    QVERIFY(!QFile::exists(path));
}

// The ON key shows a listing box with no icon. A display longer than 64 characters makes the next
// key's validation show a warning box instead. Both boxes are caught in window.boxes, so neither
// blocks.
void CalcDlgTest::listingAndValidationMessages() {
    Window window;
    window.Click(QStringLiteral("ON"));
    QCOMPARE(window.boxes.size(), std::size_t{1});
    QCOMPARE(window.boxes[0].icon, BoxIcon::None);
    QVERIFY(
        window.boxes[0].text.startsWith(QStringLiteral("\n4  B=0000000000000000   F=0,000000")));

    // 10^76 with two decimals is about 80 characters: the next key's pull meets it.
    window.Click(QStringLiteral("1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 ENTER X ENTER X"));
    QVERIFY(window.Display()->text().size() > 64);
    window.Click(QStringLiteral("ENTER"));
    QCOMPARE(window.boxes.size(), std::size_t{2});
    QCOMPARE(window.boxes[1].icon, BoxIcon::Warning);
    QCOMPARE(window.boxes[1].text, QStringLiteral("Tapez 64 caract\u00E8res au maximum."));
}

// Opens About from the window's context menu while 42 is entered and f is pending. The test then
// checks that the box showed the expected text and that the entry and the prefix were left as they
// were.
void CalcDlgTest::aboutBoxFromTheMenuLeavesTheCalculatorAlone() {
    Window window;
    window.Click(QStringLiteral("DEC 4 2 f"));
    QString shown;
    // onBox is handed the dialog before it would be shown, so the test reads its text without
    // running a modal loop.
    window.dialog.onBox = [&](QDialog& about) {
        shown = static_cast<CCalcAboutDlg&>(about).ShownText();
    };
    // The window's context menu carries the About item.
    QTimer::singleShot(0, &window.dialog, [] {
        // Queued with zero delay, this runs once an event loop turns, by which time the context
        // menu must be the active popup. It triggers the last action and closes the menu so that
        // sendEvent can return.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu != nullptr);
        QAction* about = menu->actions().last();
        QCOMPARE(about->text(), Utf8(IDS_ABOUTBOX));
        about->trigger();
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            window.dialog.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&window.dialog, &event);

    QCOMPARE(shown,
             QStringLiteral("KALVO   \u00A9 the KALVO authors\n\nVersion  1.22  du 06/01/2003"));
    QCOMPARE(window.Display()->text(), QStringLiteral("42"));
    QCOMPARE(window.Label(IDC_PREFIX), QStringLiteral("f"));
    QVERIFY(window.dialog.Engine().state.flags & F_PREFIX);
}

// System commands 16 to 31 inclusive open the About box, so three calls give three openings. The
// values just outside the range, 15 and 32, and the other values tried open nothing.
void CalcDlgTest::systemCommandsBetween16And31OpenTheAboutBox() {
    Window window;
    int opened = 0;
    window.dialog.onBox = [&](QDialog&) { ++opened; };
    for (const unsigned command : {16U, 17U, 31U})
        window.dialog.OnSysCommand(command);
    QCOMPARE(opened, 3);
    for (const unsigned command : {0U, 15U, 32U, 0xF060U})
        window.dialog.OnSysCommand(command);
    QCOMPARE(opened, 3);
}

// The dialog's size and each control's geometry must equal its template rectangle converted from
// dialog units with the dialog's own font. Template rows with id 0 have no control to look up and
// are skipped.
void CalcDlgTest::controlsStandAtTheirTemplateRectangles() {
    Window window;
    const CDialogUnits units(window.dialog.font());
    QCOMPARE(window.dialog.size(), units.ToPixels(0, 0, 231, 146).size());
    int checked = 0;
    for (const ControlTemplate& control : kCalcControls) {
        if (control.id == 0) continue;
        const QWidget* widget = window.dialog.Control(control.id);
        QVERIFY2(widget != nullptr, qPrintable(QString::number(control.id)));
        QCOMPARE(widget->geometry(), units.ToPixels(control));
        ++checked;
    }
    QCOMPARE(checked, 45); // 39 keys, the cancel button, display, mode, prefix, status, save
}

// Each word of the blank-separated label rows with id 0 names a key's shifted function. The word's
// horizontal centre must lie within two horizontal dialog units plus one pixel of that key's
// centre.
void CalcDlgTest::labelWordsStandOverTheirKeys() {
    Window window;
    const CDialogUnits units(window.dialog.font());
    // One horizontal dialog unit is a quarter of the base width. With baseX 8 that is 2 px, giving
    // a tolerance of 5 px.
    const double unit = units.baseX() / 4.0;
    int words = 0;
    for (const ControlTemplate& row : kCalcControls) {
        if (row.kind != ControlKind::Label ||
            row.text.find_first_not_of(' ') == std::string_view::npos || row.id != 0) {
            continue;
        }
        const QString text = Utf8(row.text);
        const QLabel* label = nullptr;
        for (const QLabel* candidate : window.dialog.findChildren<QLabel*>()) {
            // If several labels carry the same text, the last one found is the one checked.
            if (candidate->text() == text) label = candidate;
        }
        QVERIFY(label != nullptr);
        QCOMPARE(label->geometry(), units.ToPixels(row));
        const QFontMetricsF metrics(label->font());
        const double rowLeft = label->geometry().left();
        for (qsizetype i = 0; i < text.size();) {
            if (text[i] == QLatin1Char(' ')) {
                ++i;
                continue;
            }
            qsizetype end = i;
            while (end < text.size() && text[end] != QLatin1Char(' '))
                ++end;
            const QString word = text.mid(i, end - i);
            // The word's centre is the label's left edge, plus the advance of everything before
            // the word, plus half the word's own advance. Blanks are measured with the label's
            // font.
            const double middle = rowLeft + metrics.horizontalAdvance(text.left(i)) +
                                  metrics.horizontalAdvance(word) / 2;
            // The key whose shifted function this word names.
            const KeyDef* key = nullptr;
            for (const KeyDef& candidate : Keypad()) {
                if (Utf8(candidate.shiftedLabel) == word) key = &candidate;
            }
            QVERIFY2(key != nullptr, qPrintable(word));
            const QRect keyRect = window.dialog.Control(key->controlId)->geometry();
            QVERIFY2(std::abs(middle - keyRect.center().x()) <= 2 * unit + 1,
                     qPrintable(QStringLiteral("%1 at %2, key at %3")
                                    .arg(word)
                                    .arg(middle)
                                    .arg(keyRect.center().x())));
            ++words;
            i = end;
        }
    }
    QCOMPARE(words, 15);
}

// Each key is named by its label and described by its shifted label. The display and the
// indicators have fixed names, and each indicator's description follows what it shows.
void CalcDlgTest::everyControlHasAnAccessibleName() {
    Window window;
    for (const KeyDef& key : Keypad()) {
        const QWidget* button = window.dialog.Control(key.controlId);
        QCOMPARE(button->accessibleName(), Utf8(key.label));
        QCOMPARE(button->accessibleDescription(), Utf8(key.shiftedLabel));
    }
    QCOMPARE(window.Display()->accessibleName(), QStringLiteral("display"));
    QCOMPARE(window.dialog.Control(IDC_MODE)->accessibleName(), QStringLiteral("mode"));
    QCOMPARE(window.dialog.Control(IDC_PREFIX)->accessibleName(), QStringLiteral("prefix"));
    // What the indicators show is readable too.
    window.Click(QStringLiteral("HEX f"));
    QCOMPARE(window.dialog.Control(IDC_MODE)->accessibleDescription(), QStringLiteral("HEX"));
    QCOMPARE(window.dialog.Control(IDC_PREFIX)->accessibleDescription(), QStringLiteral("f"));
}

// The g key is disabled, so a click on it must neither show a prefix nor set G_PREFIX.
void CalcDlgTest::gKeyIsGreyed() {
    Window window;
    QVERIFY(!window.Button(IDC_G_KEY)->isEnabled());
    QTest::mouseClick(window.Button(IDC_G_KEY), Qt::LeftButton);
    QCOMPARE(window.Label(IDC_PREFIX), QString());
    QCOMPARE(window.dialog.Engine().state.flags & G_PREFIX, 0U);
}

// A linked automation proxy changes closing. The close box only hides and writes nothing, while
// Escape writes the state file and then hides without the usual result. When the dialog ends it
// unlinks the proxy, and the final release brings the object count to zero and leaves the factory
// unregistered.
void CalcDlgTest::linkedProxyMakesTheCloseOnlyHide() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("kalvo.ini"));
    auto window = std::make_unique<Window>(StateFileIn(folder, -1));
    // Creating the proxy on the dialog links it as autoProxy and counts one live object. The raw
    // pointer is still read after window.reset() below.
    auto* proxy = new CCalcDlgAutoProxy(&window->dialog);
    QCOMPARE(window->dialog.autoProxy, proxy);
    QCOMPARE(objectCount.load(), 1);

    // The close box: hidden, and the state file is not touched.
    window->dialog.close();
    QVERIFY(window->dialog.isHidden());
    QVERIFY(!QFile::exists(path));

    // Escape: the state file is written, then the window only hides.
    window->dialog.show();
    QTest::keyClick(&window->dialog, Qt::Key_Escape);
    QVERIFY(window->dialog.isHidden());
    QVERIFY(QFile::exists(path));
    QVERIFY(window->dialog.result() != 2);

    window.reset(); // the dialog's end unlinks the proxy
    QCOMPARE(proxy->ownerDialog, nullptr);
    // Called by hand after the dialog is gone, the final release must take the object count back
    // to zero.
    proxy->OnFinalRelease();
    QCOMPARE(objectCount.load(), 0);
    QVERIFY(!proxyFactory.registered);
    QCOMPARE(QString::fromLatin1(proxyFactory.progId.data()), QStringLiteral("Calc.Application"));
}

QTEST_MAIN(CalcDlgTest)
#include "calc_dlg_test.moc"
