#include "keyboard_hint.h"

#include "calc_engine.h"
#include "keyboard_keys.h"
#include "keyboard_map.h"
#include "keys.h"
#include "window_host.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace kalvo {

namespace {

// A printable key of the keyboard map, typed without Ctrl or Alt: what would be a keypad key
// with the keyboard keys on.
bool IsKeypadCharacter(const QKeyEvent& event) {
    if ((event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0)
        return false;
    for (const KeyboardKey& key : KeyboardMap()) {
        if (key.printable && key.key == event.key()) return true;
    }
    return false;
}

} // namespace

CKeyboardHint::CKeyboardHint(CWindowHost& host, CKeyboardKeys& keys)
    : QObject(&host.Window()), host_(host), keys_(keys) {
    host.Window().installEventFilter(this);
    for (const int id : {IDC_ENTER, static_cast<int>(IDC_DISPLAY)}) {
        if (QWidget* widget = host.Control(id)) widget->installEventFilter(this);
    }
}

bool CKeyboardHint::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && note_ != nullptr && note_->isVisible()) {
        // The next click anywhere ends the note; one on its button still reaches the button.
        // The press reaches the native window first, then the widget under the mouse.
        if (watched->isWidgetType() && watched != turnOn_) Hide();
        return false;
    }
    if (shown_ || event->type() != QEvent::KeyPress || keys_.IsOn()) return false;
    if (host_.Engine().state.Mode() == MODE_CHAR) return false; // typing is what it does there
    if (IsKeypadCharacter(static_cast<const QKeyEvent&>(*event))) Show();
    return false; // the key goes on as it always did
}

void CKeyboardHint::Show() {
    shown_ = true;
    QWidget& window = host_.Window();
    note_ = new QFrame(&window);
    note_->setFrameStyle(QFrame::Box | QFrame::Plain);
    note_->setAutoFillBackground(true);
    note_->setBackgroundRole(QPalette::ToolTipBase);
    note_->setFocusPolicy(Qt::NoFocus);
    note_->setAccessibleName(QStringLiteral("keyboard keys hint"));
    auto* layout = new QHBoxLayout(note_);
    layout->setContentsMargins(6, 3, 3, 3);
    auto* text = new QLabel(tr(KEYBOARD_HINT_TEXT), note_);
    text->setForegroundRole(QPalette::ToolTipText);
    layout->addWidget(text);
    turnOn_ = new QPushButton(tr(KEYBOARD_HINT_BUTTON), note_);
    turnOn_->setFocusPolicy(Qt::NoFocus); // never takes the focus from the keypad
    turnOn_->setAutoDefault(false);
    layout->addWidget(turnOn_);
    connect(turnOn_, &QPushButton::clicked, this, [this] {
        keys_.SetOn(true);
        Hide();
    });
    note_->adjustSize();
    // Beside the display: just under it, at its left edge, inside the window.
    const QRect display = host_.Display()->geometry();
    const int x = std::max(0, std::min(display.left(), window.width() - note_->width()));
    note_->move(x, display.bottom() + 2);
    note_->raise();
    note_->show();
    // Clicks anywhere in the program end it: watched while it shows.
    qApp->installEventFilter(this);
}

void CKeyboardHint::Hide() {
    qApp->removeEventFilter(this);
    if (note_ != nullptr) note_->hide();
}

} // namespace kalvo
