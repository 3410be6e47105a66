// The window's undo and redo (menu items, shortcuts), the tape pane, the keyboard keys' hint,
// keeping above other windows, and the small things: the "Copy X as" submenu's width, the
// panel's column heads, the display's tooltip. What screen readers hear is checked with a real
// accessibility client under X (atspi_check.sh): the offscreen platform has no accessibility
// bridge, so it sends no events.
#include "context_menu.h"
#include "display_tooltip.h"
#include "key_journal.h"
#include "stack_panel.h"
#include "stay_on_top.h"
#include "tape_pane.h"
#include "undo_actions.h"
#include "window_fixture.h"
#include "window_settings.h"

#include <QClipboard>
#include <QFrame>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace kalvo;

namespace {

// Key events in these tests go where a real press would land: the focus widget if there is one,
// else the dialog itself, so a focused child's own key handling is not skipped.
QWidget* KeyTarget(Window& window) {
    QWidget* focus = window.dialog.focusWidget();
    return focus != nullptr ? focus : &window.dialog;
}

/// Opens the window's context menu and reports each named item's enabled and checked state.
struct ItemState {
    // found tells a missing item apart from one that is present but disabled; without it, a
    // mistyped menu text would pass every check that expects the item greyed.
    bool found = false;
    bool enabled = false;
    bool checked = false;
};

// Each call opens and closes the context menu once and reads the action while the menu is up; when
// no item has the text, the all-false default comes back.
ItemState MenuItem(Window& window, const char* text) {
    ItemState state;
    WithContextMenu(window.dialog, [&](QMenu& menu) {
        if (const QAction* action = MenuAction(menu, QString::fromLatin1(text))) {
            state = {true, action->isEnabled(), action->isChecked()};
        }
    });
    return state;
}

/// Triggers the named item of the window's context menu.
void PickMenuItem(Window& window, const char* text) {
    // The item is triggered from inside the menu's loop, and WithContextMenu closes the menu only
    // after this lambda returns.
    WithContextMenu(window.dialog, [&](QMenu& menu) {
        QAction* action = MenuAction(menu, QString::fromLatin1(text));
        QVERIFY2(action != nullptr, text);
        action->trigger();
    });
}

// A name match picks the tape out of every QPlainTextEdit under the dialog; null means no tape
// widget exists yet, which the tape tests check before the tape is first shown.
QPlainTextEdit* Tape(Window& window) {
    for (auto* view : window.dialog.findChildren<QPlainTextEdit*>()) {
        if (view->accessibleName() == QLatin1String("tape")) return view;
    }
    return nullptr;
}

// As with Tape, null means the hint frame was never created, not just hidden; the hint tests tell
// the two apart with isVisible.
QFrame* Hint(Window& window) {
    for (auto* frame : window.dialog.findChildren<QFrame*>()) {
        if (frame->accessibleName() == QLatin1String("keyboard keys hint")) return frame;
    }
    return nullptr;
}

} // namespace

// Each slot builds its own Window, so nothing carries from one test to the next except through a
// state file in a QTemporaryDir, where a test sets one up.
class DailyFeaturesTest : public QObject {
    Q_OBJECT

private slots:
    void undoAndRedoItemsAreGreyedWhenThereIsNothingToDo();
    void undoFromTheMenuRestoresTheDisplayWithoutABeep();
    void shortcutsActOnlyWhileTheKeyboardKeysAreOn_data();
    void shortcutsActOnlyWhileTheKeyboardKeysAreOn();
    void ctrlZInCharacterModeIsTheCalculatorsUndo();
    void pasteAndBitFlipsAreSteps();
    void tapeIsBuiltOnlyWhenShownAndRemembered();
    void tapeShowsKeysAndMarksUndoneSteps();
    void hintShowsOnceAndTurnsTheKeysOn();
    void hintGoesOnTheNextClickAndChangesNothingElse();
    void hintNeverShowsWithTheKeysOn();
    void keepAboveSetsTheFlagAndIsRemembered();
    void copySubmenuIsNarrow();
    void panelColumnHeadsSayWhatTheyAre();
    void displayTooltipGroupsALongValue();
};

void DailyFeaturesTest::undoAndRedoItemsAreGreyedWhenThereIsNothingToDo() {
    Window window;
    ItemState undo = MenuItem(window, UNDO_MENU_TEXT);
    QVERIFY(undo.found);
    QVERIFY(!undo.enabled);
    QVERIFY(!MenuItem(window, REDO_MENU_TEXT).enabled);
    // Two keys give two steps, so the single undo below leaves one step still to undo.
    window.Click(QStringLiteral("DEC 7"));
    QVERIFY(MenuItem(window, UNDO_MENU_TEXT).enabled);
    QVERIFY(!MenuItem(window, REDO_MENU_TEXT).enabled);
    PickMenuItem(window, UNDO_MENU_TEXT);
    QVERIFY(MenuItem(window, UNDO_MENU_TEXT).enabled); // DEC is still there to undo
    QVERIFY(MenuItem(window, REDO_MENU_TEXT).enabled);
    // A refused key (A in DEC) is no step and keeps the redo.
    window.Click(QStringLiteral("A"));
    QVERIFY(MenuItem(window, REDO_MENU_TEXT).enabled);
    // A digit that DEC accepts is a new step, and a new step drops the redo, unlike the refused A
    // above.
    window.Click(QStringLiteral("5"));
    QVERIFY(!MenuItem(window, REDO_MENU_TEXT).enabled);
}

void DailyFeaturesTest::undoFromTheMenuRestoresTheDisplayWithoutABeep() {
    Window window;
    // FF + 1 = 0x100. The three undos below walk back +, then 1, then ENTER, and the display reads
    // FF both after ENTER and after F F.
    window.Click(QStringLiteral("HEX F F ENTER 1 +"));
    QCOMPARE(window.Display()->text(), QStringLiteral("100"));
    // Beeps are counted from here, so the keys typed before play no part; menu undo and redo must
    // add none.
    const int beeps = window.dialog.beepCount;
    PickMenuItem(window, UNDO_MENU_TEXT);
    QCOMPARE(window.Display()->text(), QStringLiteral("1"));
    // Y still holding 0xFF shows the undo restored the stack, not only the display text.
    QCOMPARE(window.dialog.Engine().state.Y().B, 0xFF);
    PickMenuItem(window, UNDO_MENU_TEXT);
    PickMenuItem(window, UNDO_MENU_TEXT);
    QCOMPARE(window.Display()->text(), QStringLiteral("FF"));
    QCOMPARE(window.dialog.beepCount, beeps);
    PickMenuItem(window, REDO_MENU_TEXT);
    PickMenuItem(window, REDO_MENU_TEXT);
    PickMenuItem(window, REDO_MENU_TEXT);
    QCOMPARE(window.Display()->text(), QStringLiteral("100"));
    QCOMPARE(window.dialog.beepCount, beeps);
    // Nothing to redo: the host's redo is the plain beep.
    window.dialog.Redo();
    QCOMPARE(window.dialog.beepCount, beeps + 1);
    QCOMPARE(window.Display()->text(), QStringLiteral("100"));
}

void DailyFeaturesTest::shortcutsActOnlyWhileTheKeyboardKeysAreOn_data() {
    QTest::addColumn<bool>("keysOn");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("display");
    // The modifiers are kept as int in the data table and cast back to Qt::KeyboardModifiers when
    // the key is sent.
    const int ctrl = Qt::ControlModifier;
    const int ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    // After DEC 1 2 3 undo undo: "1"; each row then presses one key.
    QTest::newRow("Ctrl+Z undoes") << true << int(Qt::Key_Z) << ctrl << "0";
    // Ctrl+Z undoes the 1 back to 0. Either redo brings back the 2, giving 12.
    QTest::newRow("Ctrl+Shift+Z redoes") << true << int(Qt::Key_Z) << ctrlShift << "12";
    QTest::newRow("Ctrl+Y redoes") << true << int(Qt::Key_Y) << ctrl << "12";
    QTest::newRow("keys off: Ctrl+Z does nothing") << false << int(Qt::Key_Z) << ctrl << "1";
    QTest::newRow("keys off: Ctrl+Y does nothing") << false << int(Qt::Key_Y) << ctrl << "1";
}

void DailyFeaturesTest::shortcutsActOnlyWhileTheKeyboardKeysAreOn() {
    QFETCH(bool, keysOn);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, display);
    WindowOptions options;
    options.keyboard = keysOn;
    Window window({}, options);
    window.Click(QStringLiteral("DEC 1 2 3"));
    // Undo is called directly, not through a key, so the setup is the same whether the keys are on
    // or off.
    window.dialog.Undo();
    window.dialog.Undo();
    QCOMPARE(window.Display()->text(), QStringLiteral("1"));
    // No row may beep: with the keys off the shortcut is ignored without a sound, and with them on
    // it acts.
    const int beeps = window.dialog.beepCount;
    QTest::keyClick(KeyTarget(window), static_cast<Qt::Key>(key),
                    static_cast<Qt::KeyboardModifiers>(modifiers));
    QCOMPARE(window.Display()->text(), display);
    QCOMPARE(window.dialog.beepCount, beeps);
    // The menu names the shortcuts only while they act.
    WithContextMenu(window.dialog, [&](QMenu& menu) {
        const QAction* undo = MenuAction(menu, QString::fromLatin1(UNDO_MENU_TEXT));
        QVERIFY(undo != nullptr);
        // With the keys off, an empty shortcut keeps the menu from naming a key that would do
        // nothing.
        QCOMPARE(undo->shortcut().isEmpty(), !keysOn);
    });
}

void DailyFeaturesTest::ctrlZInCharacterModeIsTheCalculatorsUndo() {
    WindowOptions options;
    options.keyboard = true;
    Window window({}, options);
    // f HEX enters character mode, and the mode label then reads CHAR; the q typed next is text,
    // not a digit.
    window.Click(QStringLiteral("f HEX"));
    QTest::keyClick(KeyTarget(window), Qt::Key_Q);
    QCOMPARE(window.Display()->text(), QStringLiteral("q"));
    // The key is sent to the display itself, where a line edit has a Ctrl+Z of its own. The mode
    // staying CHAR shows the calculator's undo ran instead.
    QTest::keyClick(window.Display(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(window.Display()->text(), QString());
    QCOMPARE(window.Label(IDC_MODE), QStringLiteral("CHAR"));
    QTest::keyClick(window.Display(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(window.Display()->text(), QStringLiteral("q"));
}

void DailyFeaturesTest::pasteAndBitFlipsAreSteps() {
    WindowOptions options;
    options.panel = true;
    Window window({}, options);
    window.Click(QStringLiteral("HEX 5"));
    // The clipboard holds a 0x-prefixed, lower-case value; pasted in HEX, it shows as ABC.
    QGuiApplication::clipboard()->setText(QStringLiteral("0xabc"));
    PickMenuItem(window, "Paste");
    QCOMPARE(window.Display()->text(), QStringLiteral("ABC"));
    QCheckBox* bit8 = nullptr;
    for (auto* box : window.dialog.findChildren<QCheckBox*>()) {
        if (box->accessibleName() == QLatin1String("bit 8")) bit8 = box;
    }
    QVERIFY(bit8 != nullptr);
    // Bit 8 is 0x100, so flipping it gives 0xABC + 0x100 = 0xBBC.
    QTest::mouseClick(bit8, Qt::LeftButton);
    QCOMPARE(window.Display()->text(), QStringLiteral("BBC"));
    // Two undos walk back the flip, then the paste, to the 5 typed before it.
    window.dialog.Undo();
    QCOMPARE(window.Display()->text(), QStringLiteral("ABC"));
    QVERIFY(!bit8->isChecked()); // the panel heard of the undo
    window.dialog.Undo();
    QCOMPARE(window.Display()->text(), QStringLiteral("5"));
}

void DailyFeaturesTest::tapeIsBuiltOnlyWhenShownAndRemembered() {
    QTemporaryDir folder;
    // The state file in the temporary folder carries the tape setting from the first window to the
    // ones built after it.
    const SessionOptions session = StateFileIn(folder);
    {
        Window window(session);
        const int width = window.dialog.width();
        window.Click(QStringLiteral("DEC 4 2"));
        QVERIFY(Tape(window) == nullptr); // nothing built while hidden
        QVERIFY(!MenuItem(window, TAPE_MENU_TEXT).checked);
        PickMenuItem(window, TAPE_MENU_TEXT);
        QPlainTextEdit* tape = Tape(window);
        QVERIFY(tape != nullptr);
        QVERIFY(tape->isVisible());
        QVERIFY(window.dialog.width() > width);
        QCOMPARE(tape->x(), width); // right of the keypad
        QCOMPARE(tape->font(), window.Display()->font());
        QVERIFY(tape->isReadOnly());
        QVERIFY(tape->textInteractionFlags() & Qt::TextSelectableByMouse);
        // The keys before it was shown are on it.
        QCOMPARE(tape->toPlainText().split(QLatin1Char('\n')).size(), 3);
        PickMenuItem(window, TAPE_MENU_TEXT);
        QVERIFY(!tape->isVisible());
        QCOMPARE(window.dialog.width(), width);
        // The tape is shown again before the window goes, so the value saved is on.
        PickMenuItem(window, TAPE_MENU_TEXT);
    }
    // This is read after the first window is destroyed, so the value comes from the state file.
    // The default of false means only a stored true passes.
    QVERIFY(CWindowSettings(session.statePath).Value(SETTING_TAPE, false));
    Window again(session);
    QVERIFY(Tape(again) != nullptr);
    QVERIFY(MenuItem(again, TAPE_MENU_TEXT).checked);
    // The tape and the panel side by side: the tape right of the panel.
    WindowOptions withPanel;
    withPanel.panel = true;
    // A third window on the same state file, this one with the panel on, while again still exists.
    Window both(session, withPanel);
    QPlainTextEdit* tape = Tape(both);
    QVERIFY(tape != nullptr);
    // QRect::right() is one less than the right edge, so right() + 1 equal to the width puts the
    // tape flush against the dialog's right side.
    QCOMPARE(tape->geometry().right() + 1, both.dialog.width());
    QCOMPARE(tape->height(), both.dialog.height());
    // Only visible direct children are checked, since hidden ones take no room next to the tape.
    for (QWidget* child : both.dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child != tape && child->isVisible())
            QVERIFY2(!child->geometry().intersects(tape->geometry()),
                     qPrintable(child->accessibleName()));
    }
}

void DailyFeaturesTest::tapeShowsKeysAndMarksUndoneSteps() {
    Window window;
    PickMenuItem(window, TAPE_MENU_TEXT);
    QPlainTextEdit* tape = Tape(window);
    QVERIFY(tape != nullptr);
    // Six keys give six lines. Each line holds the key, the display after it and the mode, so 12 +
    // 3 ends on "+ 15 DEC".
    window.Click(QStringLiteral("DEC 1 2 ENTER 3 +"));
    const QStringList lines = tape->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines[0].simplified(), QStringLiteral("DEC 0 DEC"));
    QCOMPARE(lines[5].simplified(), QStringLiteral("+ 15 DEC"));
    // Undo marks the two newest lines, the + and the 3, instead of removing them, so the count
    // stays six.
    window.dialog.Undo();
    window.dialog.Undo();
    QStringList marked = tape->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(marked.size(), 6);
    QVERIFY(marked[5].endsWith(QLatin1String("(undone)")));
    QVERIFY(marked[4].endsWith(QLatin1String("(undone)")));
    QVERIFY(!marked[3].endsWith(QLatin1String("(undone)")));
    // Redo clears the mark from the older of the two, the 3, and leaves only the + marked.
    window.dialog.Redo();
    marked = tape->toPlainText().split(QLatin1Char('\n'));
    QVERIFY(!marked[4].endsWith(QLatin1String("(undone)")));
    QVERIFY(marked[5].endsWith(QLatin1String("(undone)")));
    // Newest last, and in sight: many keys scroll it to its end.
    for (int i = 0; i < 60; ++i)
        window.Click(QStringLiteral("++"));
    // Sixty ++ keys add sixty lines to the six, making 66. The scroll bar must sit at its maximum
    // so the newest line is in view.
    QCOMPARE(tape->blockCount(), 66);
    QVERIFY(tape->verticalScrollBar()->maximum() > 0);
    QCOMPARE(tape->verticalScrollBar()->value(), tape->verticalScrollBar()->maximum());
    // section with -1 takes the text after the last newline, the newest line; its fields are key,
    // display and mode, separated by tabs.
    const QString last = tape->toPlainText().section(QLatin1Char('\n'), -1);
    QCOMPARE(last, QStringLiteral("++\t") + window.Display()->text() + QStringLiteral("\tDEC"));
}

void DailyFeaturesTest::hintShowsOnceAndTurnsTheKeysOn() {
    QTemporaryDir folder;
    const SessionOptions session = StateFileIn(folder);
    Window window(session);
    // The focus is taken before the key, so the test can show that the hint leaves it where it
    // was.
    QWidget* focus = window.dialog.focusWidget();
    // With the keys off, 7 is not a keypad key and the display stays empty, yet the press brings
    // up the hint.
    QTest::keyClick(KeyTarget(window), Qt::Key_7);
    QFrame* hint = Hint(window);
    QVERIFY(hint != nullptr);
    QVERIFY(hint->isVisible());
    QCOMPARE(window.dialog.focusWidget(), focus); // it never takes the focus
    QVERIFY(window.Display()->text().isEmpty());  // the key did what it always did
    auto* turnOn = hint->findChild<QPushButton*>();
    QVERIFY(turnOn != nullptr);
    // NoFocus keeps a click on the button from moving the focus either.
    QCOMPARE(turnOn->focusPolicy(), Qt::NoFocus);
    QTest::mouseClick(turnOn, Qt::LeftButton);
    QVERIFY(!hint->isVisible());
    QVERIFY(window.dialog.Settings().Value(SETTING_KEYBOARD, false));
    QVERIFY(MenuItem(window, "Keyboard keys").checked);
    QTest::keyClick(KeyTarget(window), Qt::Key_7); // now a keypad key
    QCOMPARE(window.Display()->text(), QStringLiteral("7"));
    // A separate CWindowSettings reads the state file, so this checks the setting was written to
    // disk and not only set in the dialog.
    QVERIFY(CWindowSettings(session.statePath).Value(SETTING_KEYBOARD, false));
}

void DailyFeaturesTest::hintGoesOnTheNextClickAndChangesNothingElse() {
    Window window;
    window.Click(QStringLiteral("DEC"));
    // Keys that are no keypad character and character mode's typing show nothing.
    QTest::keyClick(KeyTarget(window), Qt::Key_F5);
    QTest::keyClick(KeyTarget(window), Qt::Key_Q);
    QVERIFY(Hint(window) == nullptr);
    // Typed into the display, a digit is filtered and beeps as it always was.
    window.Display()->setFocus();
    const int beeps = window.dialog.beepCount;
    // The refusal and its one beep happen as before; the hint comes on top of them.
    QTest::keyClick(window.Display(), Qt::Key_5);
    QCOMPARE(window.dialog.beepCount, beeps + 1);
    QFrame* hint = Hint(window);
    QVERIFY(hint != nullptr && hint->isVisible());
    // The display keeps its 0, so the hint changed nothing the key did.
    QCOMPARE(window.Display()->text(), QStringLiteral("0"));
    // A click on a keypad button is the next click: it hides the hint, and the button still acts.
    window.Click(QStringLiteral("1"));
    QVERIFY(!hint->isVisible());
    QCOMPARE(window.Display()->text(), QStringLiteral("1"));
    // Once per run.
    window.Display()->setFocus();
    QTest::keyClick(window.Display(), Qt::Key_5);
    QVERIFY(!hint->isVisible());
    // Hiding the hint with a click leaves the keyboard setting off; only the hint's own button
    // turns it on.
    QVERIFY(!window.dialog.Settings().Value(SETTING_KEYBOARD, false));
}

void DailyFeaturesTest::hintNeverShowsWithTheKeysOn() {
    WindowOptions options;
    options.keyboard = true;
    Window window({}, options);
    // With the keys on, 7 is a keypad key, so no hint frame is ever made.
    QTest::keyClick(KeyTarget(window), Qt::Key_7);
    QCOMPARE(window.Display()->text(), QStringLiteral("7"));
    QVERIFY(Hint(window) == nullptr);
}

void DailyFeaturesTest::keepAboveSetsTheFlagAndIsRemembered() {
    QTemporaryDir folder;
    const SessionOptions session = StateFileIn(folder);
    {
        Window window(session);
        QVERIFY(!(window.dialog.windowFlags() & Qt::WindowStaysOnTopHint));
        QVERIFY(!MenuItem(window, ON_TOP_MENU_TEXT).checked);
        // Changing a shown widget's window flags hides it in Qt, which is why visibility is
        // checked right after.
        PickMenuItem(window, ON_TOP_MENU_TEXT);
        QVERIFY(window.dialog.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(window.dialog.isVisible()); // shown again after the new flag
        // The display is still empty, so showing the window again left the calculator as it was.
        QCOMPARE(window.Display()->text(), QString());
        // The rest of the window's flags stay: a minimise box, no maximise box.
        QVERIFY(window.dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(window.dialog.windowFlags() & Qt::WindowMaximizeButtonHint));
    }
    // This is read from the state file after the first window is gone.
    QVERIFY(CWindowSettings(session.statePath).Value(SETTING_ON_TOP, false));
    {
        Window again(session);
        QVERIFY(again.dialog.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(MenuItem(again, ON_TOP_MENU_TEXT).checked);
        PickMenuItem(again, ON_TOP_MENU_TEXT);
        QVERIFY(!(again.dialog.windowFlags() & Qt::WindowStaysOnTopHint));
    }
    // A default of true means only a stored false passes, so an unwritten value would fail.
    QVERIFY(!CWindowSettings(session.statePath).Value(SETTING_ON_TOP, true));
}

void DailyFeaturesTest::copySubmenuIsNarrow() {
    Window window;
    // HEX 1 CHS gives -1, with all 64 bits set, the longest binary form there is.
    window.Click(QStringLiteral("HEX 1 CHS"));
    WithContextMenu(window.dialog, [&](QMenu& menu) {
        QAction* copyAs = MenuAction(menu, QStringLiteral("Copy X as"));
        QVERIFY(copyAs != nullptr && copyAs->menu() != nullptr);
        QMenu* sub = copyAs->menu();
        QAction* binary = MenuAction(*sub, QStringLiteral("Binary"));
        QVERIFY(binary != nullptr);
        // The text after the tab is the value as shown: at most 22 characters, the leading bits
        // first, and an ellipsis (U+2026) where it was cut.
        const QString shown = binary->text().section(QLatin1Char('\t'), 1);
        QVERIFY2(shown.size() <= 22, qPrintable(shown));
        QVERIFY(shown.startsWith(QLatin1String("0b1111111")));
        QVERIFY(shown.contains(QChar(0x2026)));
        // Narrower than the whole value would make it.
        const QString whole = QStringLiteral("Binary    0b") + QString(64, QLatin1Char('1'));
        // The bound is the width of a label showing all 64 bits; the submenu must be narrower than
        // that.
        QVERIFY(sub->sizeHint().width() < QFontMetrics(sub->font()).horizontalAdvance(whole));
        // The item still copies the whole value.
        binary->trigger();
    });
    // The clipboard is checked after the menu has closed, and it must hold all 64 bits, not the
    // shortened label.
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("0b") + QString(64, QLatin1Char('1')));
}

void DailyFeaturesTest::panelColumnHeadsSayWhatTheyAre() {
    WindowOptions options;
    options.panel = true;
    Window window({}, options);
    CPanelRow* heads = nullptr;
    for (auto* row : window.dialog.findChildren<CPanelRow*>()) {
        if (row->accessibleName() == QLatin1String("stack columns")) heads = row;
    }
    QVERIFY(heads != nullptr);
    // The panel starts in its default mode, which the heads describe as hex and signed integers
    // and a float with 2 places.
    QVERIFY2(heads->Text().contains(QLatin1String("integer, hex")), qPrintable(heads->Text()));
    QVERIFY(heads->Text().contains(QLatin1String("integer, signed")));
    QVERIFY(heads->Text().contains(QLatin1String("float, 2 places")));
    window.Click(QStringLiteral("BIN"));
    QVERIFY2(heads->Text().contains(QLatin1String("integer, binary")), qPrintable(heads->Text()));
    window.Click(QStringLiteral("OCT"));
    QVERIFY(heads->Text().contains(QLatin1String("integer, octal")));
    window.Click(QStringLiteral("f FLO 1")); // the float mode shows the integers in hex
    QVERIFY(heads->Text().contains(QLatin1String("integer, hex")));
    // The 1 after f FLO sets one decimal place, so the float head reads "1 place", in the
    // singular.
    QVERIFY2(heads->Text().contains(QLatin1String("float, 1 place")), qPrintable(heads->Text()));
}

void DailyFeaturesTest::displayTooltipGroupsALongValue() {
    // Grouping runs from the right, so 101010 splits as 10 1010. Four digits or fewer stay whole,
    // and an empty string stays empty.
    QCOMPARE(GroupedInFours(QStringLiteral("101010")), QStringLiteral("10 1010"));
    QCOMPARE(GroupedInFours(QStringLiteral("1111")), QStringLiteral("1111"));
    QCOMPARE(GroupedInFours(QString()), QString());
    Window window;
    window.Click(QStringLiteral("BIN 1 0 1"));
    QVERIFY(window.Display()->toolTip().isEmpty()); // it fits
    // CHS on binary 101 (5) gives -5, which shows as 64 bits.
    window.Click(QStringLiteral("CHS"));
    const QString bits = window.Display()->text();
    QCOMPARE(bits.size(), 64);
    const QString tip = window.Display()->toolTip();
    // 64 bits in 16 groups of four need 15 spaces between them, hence 79 characters.
    QCOMPARE(tip.size(), 64 + 15);
    QCOMPARE(QString(tip).remove(QLatin1Char(' ')), bits);
    // -5 in two's complement ends in 1011, and the group before it is 1111.
    QVERIFY(tip.endsWith(QLatin1String(" 1111 1011")));
    window.Click(QStringLiteral("HEX"));
    // HEX shows the same value in 16 digits, and the display then has no tooltip.
    QVERIFY(window.Display()->toolTip().isEmpty());
}

QTEST_MAIN(DailyFeaturesTest)
#include "daily_features_test.moc"
