// The hint that the keyboard keys exist: while they are off, the first time in a run that a
// person types a character that is a keypad key outside character mode, a small note shows
// beside the display, that typing is off, with a button that turns the keyboard keys on (the
// menu item's setting). The key itself goes where it always went (the display's filter beeps as
// before); the note never takes the focus and goes away on the next click anywhere.
#pragma once

#include <QObject>

class QEvent;
class QFrame;
class QPushButton;

namespace kalvo {

class CKeyboardKeys;
class CWindowHost;

class CKeyboardHint : public QObject {
public:
    CKeyboardHint(CWindowHost& host, CKeyboardKeys& keys);

    /// The note, or nullptr until it was first shown.
    QFrame* Note() const { return note_; }
    /// The note's button that turns the keyboard keys on, or nullptr.
    QPushButton* TurnOnButton() const { return turnOn_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Show();
    void Hide();

    CWindowHost& host_;
    CKeyboardKeys& keys_;
    bool shown_ = false; ///< once per run
    QFrame* note_ = nullptr;
    QPushButton* turnOn_ = nullptr;
};

} // namespace kalvo
