// Keyboard keys through the window with real key events: every key of the map does what a
// click on its button does (compared with kalvo-keys and with the engine run headless), the
// setting off leaves keys to the dialog and the display's typing filter, character mode types
// characters, and the setting is remembered between runs.
#include "context_menu.h"
#include "key_runner.h"
#include "keyboard_keys.h"
#include "window_fixture.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <set>

using namespace kalvo;

// Registering these types lets them be QTest data columns, so the rows carry real key and modifier
// types, not plain ints.
Q_DECLARE_METATYPE(Qt::Key)
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

namespace {

// Builds a window with the keyboard keys setting on. Without it, keys fall to the dialog and to
// the display's typing filter.
WindowOptions KeysOn() {
    WindowOptions options;
    options.keyboard = true;
    return options;
}

/// Where a person's key press goes: the window's focus widget, or the window itself.
QWidget* KeyTarget(Window& window) {
    QWidget* focus = window.dialog.focusWidget();
    return focus != nullptr ? focus : &window.dialog;
}

/// kalvo-keys --trace output for the tokens.
QStringList TraceOf(const QStringList& tokens) {
    // Runs kalvo-keys at KALVO_KEYS_PATH with --trace and the tokens, waiting at most ten seconds.
    // Each non-empty line of its output is one trace line, which the caller splits on tabs.
    QProcess keys;
    QStringList arguments{QStringLiteral("--trace")};
    arguments << tokens;
    keys.start(QStringLiteral(KALVO_KEYS_PATH), arguments);
    keys.waitForFinished(10000);
    return QString::fromUtf8(keys.readAllStandardOutput())
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class KeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void eachKeyIsAClickOnItsButton_data();
    void eachKeyIsAClickOnItsButton();
    void mapCoversEveryKeyOnce();
    void keyShowsTheButtonPressed();
    void escapeStillCloses();
    void settingOffLeavesTheTypingFilter();
    void settingOnNothingTypesOutsideCharacterMode();
    void characterModeKeepsItsTyping();
    void tooltipsNameTheKeyWhileOn();
    void settingIsRememberedBetweenRuns();
};

// The documented map, written out independently of the program's table.
void KeyboardTest::eachKeyIsAClickOnItsButton_data() {
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("token");
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    // Each row has a name so a failure says which key broke. Several keys share a token: point,
    // comma and numpad comma are all the . key.
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* token;
    } rows[] = {
        {"0", Qt::Key_0, none, "0"},
        {"1", Qt::Key_1, none, "1"},
        {"2", Qt::Key_2, none, "2"},
        {"3", Qt::Key_3, none, "3"},
        {"4", Qt::Key_4, none, "4"},
        {"5", Qt::Key_5, none, "5"},
        {"6", Qt::Key_6, none, "6"},
        {"7", Qt::Key_7, none, "7"},
        {"8", Qt::Key_8, none, "8"},
        {"9", Qt::Key_9, none, "9"},
        {"numpad 7", Qt::Key_7, Qt::KeypadModifier, "7"},
        {"a", Qt::Key_A, none, "A"},
        {"b", Qt::Key_B, none, "B"},
        {"c", Qt::Key_C, none, "C"},
        {"d", Qt::Key_D, none, "D"},
        {"e", Qt::Key_E, none, "E"},
        {"f is the hex digit", Qt::Key_F, none, "F"},
        {"shift F is the hex digit", Qt::Key_F, Qt::ShiftModifier, "F"},
        {"point", Qt::Key_Period, none, "."},
        {"comma", Qt::Key_Comma, none, "."},
        {"numpad comma", Qt::Key_Comma, Qt::KeypadModifier, "."},
        {"plus", Qt::Key_Plus, none, "+"},
        {"shifted plus", Qt::Key_Plus, Qt::ShiftModifier, "+"},
        {"minus", Qt::Key_Minus, none, "-"},
        {"numpad minus", Qt::Key_Minus, Qt::KeypadModifier, "-"},
        {"asterisk", Qt::Key_Asterisk, none, "X"},
        {"slash", Qt::Key_Slash, none, "\u00F7"},
        {"return", Qt::Key_Return, none, "ENTER"},
        {"numpad enter", Qt::Key_Enter, Qt::KeypadModifier, "ENTER"},
        {"backspace", Qt::Key_Backspace, none, "BSP"},
        {"F3", Qt::Key_F3, none, "\u20AC"},
        {"F4", Qt::Key_F4, none, "FLO"},
        {"F5", Qt::Key_F5, none, "HEX"},
        {"F6", Qt::Key_F6, none, "DEC"},
        {"F7", Qt::Key_F7, none, "OCT"},
        {"F8", Qt::Key_F8, none, "BIN"},
        {"F9", Qt::Key_F9, none, "CHS"},
        {"tab", Qt::Key_Tab, none, "x<>y"},
        {"page down", Qt::Key_PageDown, none, "Rv"},
        {"up", Qt::Key_Up, none, "++"},
        {"down", Qt::Key_Down, none, "--"},
        {"ctrl S", Qt::Key_S, Qt::ControlModifier, "STO"},
        {"ctrl R", Qt::Key_R, Qt::ControlModifier, "RCL"},
        {"ctrl L", Qt::Key_L, Qt::ControlModifier, "ON"},
        {"ctrl F", Qt::Key_F, Qt::ControlModifier, "f"},
        {"ctrl G", Qt::Key_G, Qt::ControlModifier, "g"},
        {"alt plus", Qt::Key_Plus, Qt::AltModifier, "+"},
        {"alt 5", Qt::Key_5, Qt::AltModifier, "5"},
    };
    for (const auto& row : rows) {
        QTest::newRow(row.name) << row.key << row.modifiers << QString::fromUtf8(row.token);
    }
}

void KeyboardTest::eachKeyIsAClickOnItsButton() {
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, token);
    // A float and an integer mode, and a key after it, so that prefixes and pending keys show.
    for (const QString& prelude :
         {QStringLiteral("1 2 ENTER 3 4 STO 7"), QStringLiteral("HEX 1 2 ENTER 3 4 STO 7")}) {
        // The window gets the prelude and the trailing 5 as clicks; only the key under test is
        // sent as a real key event.
        const QStringList before = prelude.split(QLatin1Char(' '));
        const QStringList after{QStringLiteral("5")};
        Window window({}, KeysOn());
        window.Click(prelude);
        QTest::keyClick(KeyTarget(window), key, modifiers);
        window.Click(after.join(QLatin1Char(' ')));

        // kalvo-keys runs the same sequence, with the token the key should stand for in the
        // middle.
        const QStringList tokens = before + QStringList{token} + after;
        const QStringList trace = TraceOf(tokens);
        QVERIFY(!trace.isEmpty());
        // The tab fields of the last trace line hold display, mode and prefix at 1 to 3; field 0
        // is not compared.
        const QStringList last = trace.last().split(QLatin1Char('\t'));
        QCOMPARE(window.Display()->text(), last[1]);
        QCOMPARE(window.Label(IDC_MODE), last[2]);
        QCOMPARE(window.Label(IDC_PREFIX), last[3]);
        // A trace line is either a message, whose text is field 1, or a key line whose last field
        // is its beep count; the sum must equal the dialog's count.
        int beeps = 0;
        QStringList messages;
        for (const QString& line : trace) {
            const QStringList fields = line.split(QLatin1Char('\t'));
            if (fields[0] == QLatin1String("message")) {
                messages << fields[1];
            } else {
                beeps += fields.last().toInt();
            }
        }
        QCOMPARE(window.dialog.beepCount, beeps);
        QStringList shown;
        // Newlines in the box text become a literal backslash-n, as a trace line cannot hold a raw
        // newline and the output is split on them.
        for (const Box& box : window.boxes)
            shown << QString(box.text).replace(QLatin1Char('\n'), QLatin1String("\\n"));
        QCOMPARE(shown, messages);

        // The whole state, not only what the display shows, matches the keys run headless.
        CHeadlessView view;
        // A third run of the same tokens, through the engine with a headless view. It compares the
        // flags, each stack level's B and F, and register 7, which STO 7 filled.
        CCalcEngine engine(view);
        InitCalculator(engine);
        CKeyScript script;
        for (const QString& t : tokens)
            QVERIFY(script.Add(t.toStdString()));
        script.Run(engine, view, nullptr);
        const CalcState& got = window.dialog.Engine().state;
        QCOMPARE(got.flags, engine.state.flags);
        for (std::size_t i = 0; i < got.stack.size(); ++i) {
            QCOMPARE(got.stack[i].B, engine.state.stack[i].B);
            QCOMPARE(got.stack[i].F, engine.state.stack[i].F);
        }
        QCOMPARE(got.regs[7].B, engine.state.regs[7].B);
    }
}

void KeyboardTest::mapCoversEveryKeyOnce() {
    std::set<std::string_view> mapped;
    // Each pair of key code and Ctrl flag may appear once; the set's insert returns false on a
    // repeat.
    std::set<std::pair<int, bool>> used;
    for (const KeyboardKey& key : KeyboardMap()) {
        mapped.insert(key.token);
        // No keyboard key stands for two keypad keys.
        QVERIFY2(used.insert({key.key, key.ctrl}).second, qPrintable(KeyboardKeyName(key)));
    }
    for (const KeyDef& def : Keypad())
        QVERIFY2(mapped.count(def.label) == 1, def.label.data());
    // Together with every keypad label being found, equal sizes leave no room for a mapped token
    // that names no keypad key.
    QCOMPARE(mapped.size(), Keypad().size());
}

void KeyboardTest::keyShowsTheButtonPressed() {
    Window window({}, KeysOn());
    QAbstractButton* seven = window.Button(1007);
    QTest::keyClick(KeyTarget(window), Qt::Key_7);
    QCOMPARE(window.Display()->text(), QStringLiteral("7"));
    // The button is down right after the key. QTRY_VERIFY then spins the event loop until it is
    // released.
    QVERIFY(seven->isDown());
    QTRY_VERIFY(!seven->isDown());
    // Fast typing keeps every key, in order.
    QTest::keyClicks(KeyTarget(window), QStringLiteral("777"));
    QCOMPARE(window.Display()->text(), QStringLiteral("7777"));
}

void KeyboardTest::escapeStillCloses() {
    Window window({}, KeysOn());
    QTest::keyClick(KeyTarget(window), Qt::Key_Escape);
    QVERIFY(!window.dialog.isVisible());
    QCOMPARE(window.dialog.result(), 2);
}

void KeyboardTest::settingOffLeavesTheTypingFilter() {
    Window window;
    window.Click(QStringLiteral("HEX 1 2"));
    // With the setting off a digit on the ENTER key does nothing, and Return is ENTER.
    QTest::keyClick(KeyTarget(window), Qt::Key_5);
    QCOMPARE(window.Display()->text(), QStringLiteral("12"));
    QTest::keyClick(KeyTarget(window), Qt::Key_Return);
    QCOMPARE(window.dialog.Engine().state.EntryState(), 3U);
    QCOMPARE(window.dialog.beepCount, 0);
    // Typing into the display: the text comes back, the focus moves to ENTER, a beep.
    window.Display()->setFocus();
    QTest::keyClick(window.Display(), Qt::Key_A);
    QCOMPARE(window.Display()->text(), QStringLiteral("12"));
    QCOMPARE(window.dialog.beepCount, 1);
    QCOMPARE(window.dialog.focusWidget(), window.Button(IDC_ENTER));
    // With the setting off, the tooltip has no key line; tooltipsNameTheKeyWhileOn shows the same
    // button with one.
    QCOMPARE(window.Button(1027)->toolTip(), QStringLiteral("f: char"));
}

void KeyboardTest::settingOnNothingTypesOutsideCharacterMode() {
    Window window({}, KeysOn());
    window.Click(QStringLiteral("HEX 1 2"));
    window.Display()->setFocus();
    // A key of the map acts; any other is dropped: no text, no filter, no beep, no focus move.
    QTest::keyClick(window.Display(), Qt::Key_A);
    // A is in the map and is a hex digit, so in HEX it appends to 12.
    QCOMPARE(window.Display()->text(), QStringLiteral("12A"));
    for (const Qt::Key key : {Qt::Key_Z, Qt::Key_Delete, Qt::Key_Space, Qt::Key_Exclam})
        QTest::keyClick(window.Display(), key);
    QCOMPARE(window.Display()->text(), QStringLiteral("12A"));
    QCOMPARE(window.dialog.beepCount, 0);
    // The focus stays on the display, unlike the setting-off case, where a refused key moved it to
    // ENTER.
    QCOMPARE(window.dialog.focusWidget(), window.Display());
}

void KeyboardTest::characterModeKeepsItsTyping() {
    Window window({}, KeysOn());
    // 6 5, then F6 (DEC) and Return, put 65 in X. Ctrl+F then F5 is f HEX, which enters character
    // mode and shows X as the character A.
    QTest::keyClicks(KeyTarget(window), QStringLiteral("65"));
    QTest::keyClick(KeyTarget(window), Qt::Key_F6);
    QTest::keyClick(KeyTarget(window), Qt::Key_Return);
    // f HEX from the keyboard: Ctrl+F, then F5.
    QTest::keyClick(KeyTarget(window), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClick(KeyTarget(window), Qt::Key_F5);
    QCOMPARE(window.Label(IDC_MODE), QStringLiteral("CHAR"));
    QCOMPARE(window.Display()->text(), QStringLiteral("A"));

    // A character typed outside the display replaces its text; in the display, characters
    // type as they always did: a second one is cut off with a beep.
    QCOMPARE(window.dialog.focusWidget(), window.Button(IDC_ENTER));
    // The fourth argument gives the event its text, x, which is what character mode reads; the
    // press also moves the focus to the display.
    QTest::keyClick(KeyTarget(window), Qt::Key_X, Qt::NoModifier, 'x');
    QCOMPARE(window.Display()->text(), QStringLiteral("x"));
    QCOMPARE(window.dialog.beepCount, 0);
    QCOMPARE(window.dialog.focusWidget(), window.Display());
    QTest::keyClick(window.Display(), Qt::Key_A, Qt::NoModifier, 'a');
    QCOMPARE(window.Display()->text(), QStringLiteral("x"));
    QCOMPARE(window.dialog.beepCount, 1);
    // Enter is ENTER; Alt with + is the + key; a function key leaves character mode.
    QTest::keyClick(window.Display(), Qt::Key_Return);
    // Return enters the x as its code, 120.
    QCOMPARE(window.dialog.Engine().state.X().B, 120);
    QTest::keyClick(window.Display(), Qt::Key_Plus, Qt::AltModifier);
    // After ENTER, X and Y both hold 120, so Alt+Plus, read as the + key, gives 120 + 120 = 240.
    QCOMPARE(window.dialog.Engine().state.X().B, 120 + 120);
    QTest::keyClick(window.Display(), Qt::Key_F6);
    QCOMPARE(window.Label(IDC_MODE), QStringLiteral("DEC"));
    // F6 leaves character mode for DEC, where X reads 240, and the beep count is still the one
    // from the cut-off a.
    QCOMPARE(window.Display()->text(), QStringLiteral("240"));
    QCOMPARE(window.dialog.beepCount, 1);
}

void KeyboardTest::tooltipsNameTheKeyWhileOn() {
    Window window({}, KeysOn());
    // Tooltips put the key on its own line after the button's f text; accessible descriptions join
    // the same parts with a semicolon.
    QCOMPARE(window.Button(1027)->toolTip(), QStringLiteral("f: char\nkey: F5"));
    QCOMPARE(window.Button(1027)->accessibleDescription(), QStringLiteral("char; key: F5"));
    QCOMPARE(window.Button(1016)->toolTip(), QStringLiteral("f: dot\nkey: . or ,"));
    QCOMPARE(window.Button(1036)->toolTip(), QStringLiteral("key: Ctrl+F"));
    QCOMPARE(window.Button(IDC_ENTER)->accessibleDescription(),
             QStringLiteral("key: Return or Enter"));
}

void KeyboardTest::settingIsRememberedBetweenRuns() {
    QTemporaryDir folder;
    const SessionOptions options = StateFileIn(folder);
    {
        Window window(options);
        QTest::keyClick(KeyTarget(window), Qt::Key_7);
        // The keys start off, so 7 does nothing here.
        QCOMPARE(window.Display()->text(), QString());
        WithContextMenu(window.dialog, [](QMenu& menu) {
            QAction* item = MenuAction(menu, QStringLiteral("Keyboard keys"));
            QVERIFY(item != nullptr && item->isCheckable() && !item->isChecked());
            item->trigger();
        });
        QTest::keyClick(KeyTarget(window), Qt::Key_7);
        QCOMPARE(window.Display()->text(), QStringLiteral("7"));
    }
    // The window's settings go to kalvo-window.conf in the state folder, and no kalvo.ini is made
    // there.
    QVERIFY(QFile::exists(folder.filePath(QStringLiteral("kalvo-window.conf"))));
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("kalvo.ini"))));
    {
        Window window(options);
        QTest::keyClick(KeyTarget(window), Qt::Key_7);
        QCOMPARE(window.Display()->text(), QStringLiteral("7"));
        WithContextMenu(window.dialog, [](QMenu& menu) {
            QAction* item = MenuAction(menu, QStringLiteral("Keyboard keys"));
            QVERIFY(item != nullptr && item->isChecked());
            item->trigger(); // off again
        });
    }
    // A third run: the setting turned off in the second run is stored too, so 7 again does
    // nothing.
    Window window(options);
    QTest::keyClick(KeyTarget(window), Qt::Key_7);
    QCOMPARE(window.Display()->text(), QString());
}

QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
