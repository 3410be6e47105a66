// Copy and paste through the window and QClipboard: every copy form from the context menu,
// Ctrl+C with and without a selection, a table of pastes with Ctrl+V, the menu's Paste and the
// display's own menu, which keeps hand editing refused outside character mode.
#include "context_menu.h"
#include "window_fixture.h"

#include <QClipboard>
#include <QtTest>

using namespace kalvo;

namespace {

// The clipboard is shared by every test in the process, so a test that checks it either sets or
// clears it first or relies on the copy replacing it.
QClipboard* Clipboard() {
    return QGuiApplication::clipboard();
}

// Keys go to the focused widget, or to the dialog when nothing has focus, which is where a real
// key press would arrive.
QWidget* KeyTarget(Window& window) {
    QWidget* focus = window.dialog.focusWidget();
    return focus != nullptr ? focus : &window.dialog;
}

} // namespace

// Each private slot is a Qt Test function; a slot ending in _data fills the rows for the slot of
// the same name without the suffix.
class ClipboardTest : public QObject {
    Q_OBJECT

private slots:
    void copyXAs_data();
    void copyXAs();
    void characterFormIsOffOutsideItsRange();
    void ctrlCCopiesTheShownFormOrTheSelection();
    void copyingAnEntryCommitsNothing();
    void ctrlCCopiesAnEntryAsTheDisplayShowsIt_data();
    void ctrlCCopiesAnEntryAsTheDisplayShowsIt();
    void ctrlVPastes_data();
    void ctrlVPastes();
    void menuAndDisplayMenuPaste();
    void displayMenuRefusesHandEditingOutsideCharacterMode();
};

// Each row has the keys, the context-menu item and the exact clipboard text. Minus one copies as
// its 64-bit pattern, 0xffffffffffffffff or 18446744073709551615. Prefixes are 0x, 0b and 0o, and
// hex is lower case. A whole float keeps .0, 2/3 keeps all its digits, and 233 copies as the
// character é.
void ClipboardTest::copyXAs_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("copied");
    QTest::newRow("hex of minus one") << "DEC 1 CHS"
                                      << "Hexadecimal"
                                      << "0xffffffffffffffff";
    QTest::newRow("hex lower case") << "HEX A B ENTER"
                                    << "Hexadecimal"
                                    << "0xab";
    QTest::newRow("binary") << "DEC 5 ENTER"
                            << "Binary"
                            << "0b101";
    QTest::newRow("octal") << "DEC 8 ENTER"
                           << "Octal"
                           << "0o10";
    QTest::newRow("decimal") << "HEX F F CHS"
                             << "Decimal"
                             << "-255";
    QTest::newRow("unsigned decimal") << "DEC 1 CHS"
                                      << "Unsigned decimal"
                                      << "18446744073709551615";
    QTest::newRow("float full precision") << "2 ENTER 3 \u00F7"
                                          << "Float"
                                          << "0.6666666666666666";
    QTest::newRow("float of a whole number") << "DEC 4 ENTER"
                                             << "Float"
                                             << "4.0";
    QTest::newRow("character") << "DEC 2 3 3 ENTER"
                               << "Character"
                               << "\u00E9";
}

void ClipboardTest::copyXAs() {
    QFETCH(QString, keys);
    QFETCH(QString, item);
    QFETCH(QString, copied);
    Window window;
    window.Click(keys);
    const CalcState before = window.dialog.Engine().state;
    // Seeded with other text, so a copy that wrote nothing cannot pass by luck.
    Clipboard()->setText(QStringLiteral("unchanged"));
    WithContextMenu(window.dialog, [&item](QMenu& menu) {
        QAction* action = MenuAction(menu, item);
        QVERIFY(action != nullptr && action->isEnabled());
        action->trigger();
    });
    QCOMPARE(Clipboard()->text(), copied);
    // Copying must change neither the engine flags nor beep, since it is only a read of X.
    QCOMPARE(window.dialog.Engine().state.flags, before.flags);
    QCOMPARE(window.dialog.beepCount, 0);
}

// 300 cannot be a character, so the Character item is shown but disabled. Each item's text carries
// a tab and then its preview: 300 is 0x12c.
void ClipboardTest::characterFormIsOffOutsideItsRange() {
    Window window;
    window.Click(QStringLiteral("DEC 3 0 0 ENTER"));
    WithContextMenu(window.dialog, [](QMenu& menu) {
        QAction* character = MenuAction(menu, QStringLiteral("Character"));
        QVERIFY(character != nullptr);
        QVERIFY(!character->isEnabled());
        // Each item shows the text it would copy.
        QCOMPARE(MenuAction(menu, QStringLiteral("Hexadecimal"))->text(),
                 QStringLiteral("Hexadecimal\t0x12c"));
    });
}

// Ctrl+C copies X in the form the display uses: 0xff in HEX, and a float entry with a point even
// though the display shows a comma.
void ClipboardTest::ctrlCCopiesTheShownFormOrTheSelection() {
    Window window;
    window.Click(QStringLiteral("HEX F F ENTER"));
    QTest::keyClick(KeyTarget(window), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(Clipboard()->text(), QStringLiteral("0xff"));
    window.Click(QStringLiteral("FLO 1 . 5"));
    QTest::keyClick(KeyTarget(window), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(Clipboard()->text(), QStringLiteral("1.5")); // the entry, with a point
    // In the display without a selection, Ctrl+C is still the window's copy...
    window.Display()->setFocus();
    window.Display()->deselect();
    QTest::keyClick(window.Display(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(Clipboard()->text(), QStringLiteral("1.5"));
    // ...and with one it copies the selection, as a line edit does.
    window.Display()->setSelection(0, 2);
    QTest::keyClick(window.Display(), Qt::Key_C, Qt::ControlModifier);
    // The selection covers the first two characters of the display text 1,5, so the copy is 1,
    // with the comma as displayed.
    QCOMPARE(Clipboard()->text(), QStringLiteral("1,"));
    QCOMPARE(window.dialog.beepCount, 0);
}

// Copying an entry still being typed reads it without committing it. Flags, X and Y stay as they
// were, and the display still shows 34.
void ClipboardTest::copyingAnEntryCommitsNothing() {
    Window window;
    window.Click(QStringLiteral("DEC 1 2 ENTER 3 4"));
    const CalcState before = window.dialog.Engine().state;
    QTest::keyClick(KeyTarget(window), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(Clipboard()->text(), QStringLiteral("34"));
    const CalcState& after = window.dialog.Engine().state;
    QCOMPARE(after.flags, before.flags);
    QCOMPARE(after.X().B, before.X().B);
    QCOMPARE(after.Y().B, before.Y().B);
    QCOMPARE(window.Display()->text(), QStringLiteral("34"));
}

void ClipboardTest::ctrlCCopiesAnEntryAsTheDisplayShowsIt_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("copied");
    QTest::addColumn<QString>("display");
    // Builds DEC followed by twenty-two 9s. The value needs more than the twenty digits of the
    // largest 64-bit number.
    QString nines = QStringLiteral("DEC");
    for (int i = 0; i < 22; ++i)
        nines += QStringLiteral(" 9");
    // Past 64 bits: the commit would wrap it, the copy does not.
    QTest::newRow("22 nines in DEC")
        << nines << QString(22, QLatin1Char('9')) << QString(22, QLatin1Char('9'));
    // A refused key after backspace's lone zero: the entry is still that zero.
    QTest::newRow("refused digit in BIN") << "BIN 1 ENTER BSP B"
                                          << "0b0"
                                          << "0";
    QTest::newRow("refused digit in CHAR") << "DEC 3 2 f HEX BSP 9"
                                           << "0"
                                           << "0";
}

// The clipboard is cleared first, so a copy that produced nothing leaves empty text and fails the
// compare.
void ClipboardTest::ctrlCCopiesAnEntryAsTheDisplayShowsIt() {
    QFETCH(QString, keys);
    QFETCH(QString, copied);
    QFETCH(QString, display);
    Window window;
    window.Click(keys);
    Clipboard()->clear();
    QTest::keyClick(KeyTarget(window), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(Clipboard()->text(), copied);
    QCOMPARE(window.Display()->text(), display);
}

// Each row has the keys pressed first, the clipboard text, and the display, mode label and beep
// count expected after Ctrl+V. An accepted paste beeps nothing. A refused paste beeps once and
// leaves 7 shown.
void ClipboardTest::ctrlVPastes_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("beeps");
    QTest::newRow("hex literal in decimal") << "DEC"
                                            << "0x1F"
                                            << "31"
                                            << "DEC" << 0;
    // Eighteen hex digits, all F, fill 64 bits, which DEC shows signed as -1.
    QTest::newRow("unsigned max is minus one") << "DEC"
                                               << "0xFFFFFFFFFFFFFFFF"
                                               << "-1"
                                               << "DEC" << 0;
    // Apostrophe separators and the ull suffix are accepted: 1'000'000 is F4240 in HEX.
    QTest::newRow("grouped with suffix") << "HEX"
                                         << "1'000'000ull"
                                         << "F4240"
                                         << "HEX" << 0;
    // No keys are pressed. The blanks and newline around the text are ignored, the comma is read
    // as a decimal point, and the display shows 2,50 in FLOT.
    QTest::newRow("float with comma") << ""
                                      << " 2,5\n"
                                      << "2,50"
                                      << "FLOT" << 0;
    QTest::newRow("float in hex rounds") << "HEX"
                                         << "2.5"
                                         << "3"
                                         << "HEX" << 0;
    QTest::newRow("binary in binary") << "BIN"
                                      << "0b1010"
                                      << "1010"
                                      << "BIN" << 0;
    // In character mode, after 65 showed A, the pasted 66 shows B.
    QTest::newRow("character") << "DEC 6 5 f HEX"
                               << "66"
                               << "B"
                               << "CHAR" << 0;
    QTest::newRow("two numbers beep") << "DEC 7"
                                      << "1 0x2"
                                      << "7"
                                      << "DEC" << 1;
    // Separators belong to integers: a decimal number with one is two numbers.
    QTest::newRow("decimals then a blank beep") << "DEC 7"
                                                << "3.14 15"
                                                << "7"
                                                << "DEC" << 1;
    QTest::newRow("a decimal and an exponent beep") << "DEC 7"
                                                    << "0.1 2e3"
                                                    << "7"
                                                    << "DEC" << 1;
    QTest::newRow("mixed ll beeps") << "DEC 7"
                                    << "5lL"
                                    << "7"
                                    << "DEC" << 1;
    // Unlike the rows that beep, a blank inside one integer is taken as grouping, so 1 000 reads
    // as 1000.
    QTest::newRow("blank in an integer") << "DEC 7"
                                         << "1 000"
                                         << "1000"
                                         << "DEC" << 0;
    QTest::newRow("out of range beeps") << "DEC 7"
                                        << "18446744073709551616"
                                        << "7"
                                        << "DEC" << 1;
    QTest::newRow("garbage beeps") << "DEC 7"
                                   << "seven"
                                   << "7"
                                   << "DEC" << 1;
    QTest::newRow("empty beeps") << "DEC 7"
                                 << ""
                                 << "7"
                                 << "DEC" << 1;
}

// After an accepted paste, the same Ctrl+V is sent to the focused display. It must paste again as
// a number and not insert text: the display is unchanged, the first paste has been lifted into Y
// so Y equals X, and nothing beeps.
void ClipboardTest::ctrlVPastes() {
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(QString, display);
    QFETCH(QString, mode);
    QFETCH(int, beeps);
    Window window;
    window.Click(keys);
    Clipboard()->setText(text);
    QTest::keyClick(KeyTarget(window), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(window.Display()->text(), display);
    QCOMPARE(window.Label(IDC_MODE), mode);
    QCOMPARE(window.dialog.beepCount, beeps);
    // With the display focused, Ctrl+V is the same paste, never typing.
    if (beeps == 0) {
        window.Display()->setFocus();
        QTest::keyClick(window.Display(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(window.Display()->text(), display);
        QCOMPARE(window.dialog.Engine().state.Y().B, window.dialog.Engine().state.X().B);
        QCOMPARE(window.dialog.beepCount, 0);
    }
}

// Paste works from the window's context menu (0b1111 shows F in HEX) and from the display's own
// menu. The second paste of -1 shows 64 set bits in HEX and lifts the earlier 15 into Y.
void ClipboardTest::menuAndDisplayMenuPaste() {
    Window window;
    window.Click(QStringLiteral("HEX"));
    Clipboard()->setText(QStringLiteral("0b1111"));
    WithContextMenu(window.dialog, [](QMenu& menu) {
        QAction* paste = MenuAction(menu, QStringLiteral("Paste"));
        QVERIFY(paste != nullptr);
        paste->trigger();
    });
    QCOMPARE(window.Display()->text(), QStringLiteral("F"));
    Clipboard()->setText(QStringLiteral("-1"));
    WithContextMenu(*window.Display(), [](QMenu& menu) {
        QAction* paste = nullptr;
        for (QAction* action : menu.actions()) {
            // The display's item is matched by a part of its text, since its caption can carry
            // more than the word Paste.
            if (action->text().contains(QStringLiteral("Paste"))) paste = action;
        }
        QVERIFY(paste != nullptr && paste->isEnabled());
        paste->trigger();
    });
    QCOMPARE(window.Display()->text(), QStringLiteral("FFFFFFFFFFFFFFFF"));
    QCOMPARE(window.dialog.Engine().state.Y().B, 15);
    QCOMPARE(window.dialog.beepCount, 0); // the typing filter never saw it
}

void ClipboardTest::displayMenuRefusesHandEditingOutsideCharacterMode() {
    // The line edit's items, known by their shortcuts; Delete has none and follows Paste.
    const auto states = [](const QMenu& menu) {
        QMap<QString, bool> enabled;
        QString previous;
        for (const QAction* action : menu.actions()) {
            const QString key = action->text().section(QLatin1Char('\t'), 1);
            const QString name = key.isEmpty() && previous == QLatin1String("Ctrl+V")
                                     ? QStringLiteral("Delete")
                                     : key;
            if (!name.isEmpty()) enabled[name] = action->isEnabled();
            previous = key;
        }
        return enabled;
    };
    Window window;
    window.Click(QStringLiteral("DEC 1 2"));
    window.Display()->selectAll();
    Clipboard()->setText(QStringLiteral("5"));
    WithContextMenu(*window.Display(), [&](QMenu& menu) {
        const QMap<QString, bool> enabled = states(menu);
        // Each default passed to value() is the opposite of the expected state, so an item missing
        // from the menu fails the compare.
        QCOMPARE(enabled.value(QStringLiteral("Ctrl+X"), true), false);
        QCOMPARE(enabled.value(QStringLiteral("Delete"), true), false);
        QCOMPARE(enabled.value(QStringLiteral("Ctrl+Z"), true), false);
        QCOMPARE(enabled.value(QStringLiteral("Ctrl+C"), false), true);
        QCOMPARE(enabled.value(QStringLiteral("Ctrl+V"), false), true);
    });
    // ENTER commits 12, and f HEX then switches to character mode, where cutting and deleting in
    // the display are allowed again.
    window.Click(QStringLiteral("ENTER f HEX"));
    QCOMPARE(window.Label(IDC_MODE), QStringLiteral("CHAR"));
    window.Display()->selectAll();
    WithContextMenu(*window.Display(), [&](QMenu& menu) {
        const QMap<QString, bool> enabled = states(menu);
        QCOMPARE(enabled.value(QStringLiteral("Ctrl+X"), false), true);
        QCOMPARE(enabled.value(QStringLiteral("Delete"), false), true);
    });
}

QTEST_MAIN(ClipboardTest)
#include "clipboard_test.moc"
