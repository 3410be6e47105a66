// Keyboard keys: with the "Keyboard keys" setting on, each keypad key has a key of the keyboard,
// and pressing it clicks the button (the same engine routine, beeps and boxes, and the button
// shows pressed for a moment). Off, the window takes keys as a dialog does: Enter is ENTER,
// Escape closes, typing into the display goes to its filter.
//
// The map is the shared table of res/keyboard_map.h (the page reads it too) with each key as
// its Qt::Key, so the docs, the tooltips and the tests read one list.
// Printable keys type into the display in character mode; Alt with the same key reaches the
// keypad key in every mode, and the other keys (function keys, arrows, Ctrl combinations) are
// keypad keys in every mode.
#pragma once

#include <QObject>
#include <QString>

#include <span>
#include <string_view>

class QAction;
class QEvent;
class QKeyEvent;
class QMenu;

namespace kalvo {

class CWindowHost;

/// One keyboard key of a keypad key.
struct KeyboardKey {
    std::string_view token; ///< the keypad key's kalvo-keys token ("7", "÷", "x<>y")
    int key;                ///< the Qt::Key
    bool ctrl;              ///< needs Ctrl held
    bool printable;         ///< types a character: in character mode it goes to the display
};

/// The whole map, in keypad order; a keypad key may have more than one keyboard key (digits
/// on the numpad give the same Qt::Key).
std::span<const KeyboardKey> KeyboardMap();

/// The keyboard key's name as the docs and tooltips print it: "F5", "Ctrl+S", "PgDown".
QString KeyboardKeyName(const KeyboardKey& key);

class CKeyboardKeys : public QObject {
public:
    /// Adds the "Keyboard keys" item to the window's context menu and watches its keys; the
    /// setting (kalvo-window.conf, or --keyboard for one run) decides whether they act.
    explicit CKeyboardKeys(CWindowHost& host);

    bool IsOn() const { return on_; }
    /// Switches the keys on or off and remembers the choice.
    void SetOn(bool on);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// The keypad key a key press stands for, or nullptr.
    const KeyboardKey* Find(const QKeyEvent& event) const;
    bool InCharacterMode() const;
    void Press(std::string_view token);
    /// Tooltips and accessible descriptions name the keyboard key while the keys are on.
    void LabelButtons();

    CWindowHost& host_;
    bool on_ = false;
};

} // namespace kalvo
