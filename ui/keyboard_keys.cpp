#include "keyboard_keys.h"

#include "calc_engine.h"
#include "keys.h"
#include "window_host.h"
#include "window_settings.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>

#include <array>

namespace kalvo {

namespace {

// Printable keys type in character mode; the others act in every mode. The function keys of
// the mode keys are those of other programmers' calculators (F5 HEX, F6 DEC, F7 OCT, F8 BIN,
// F9 the sign); the rest are mnemonic: Up and Down step X, PageDown rolls the stack down, Tab
// swaps x and y, Ctrl+S stores, Ctrl+R recalls, Ctrl+L lists, Ctrl+F is the prefix f (the
// letter F alone is the hex digit). Alt with a printable key is its keypad key in every mode.
constexpr std::array<KeyboardKey, 41> kKeyboardMap{{
    {"ENTER", Qt::Key_Return, false, false},
    {"ENTER", Qt::Key_Enter, false, false},
    {"0", Qt::Key_0, false, true},
    {"1", Qt::Key_1, false, true},
    {"2", Qt::Key_2, false, true},
    {"3", Qt::Key_3, false, true},
    {"4", Qt::Key_4, false, true},
    {"5", Qt::Key_5, false, true},
    {"6", Qt::Key_6, false, true},
    {"7", Qt::Key_7, false, true},
    {"8", Qt::Key_8, false, true},
    {"9", Qt::Key_9, false, true},
    {"A", Qt::Key_A, false, true},
    {"B", Qt::Key_B, false, true},
    {"C", Qt::Key_C, false, true},
    {"D", Qt::Key_D, false, true},
    {"E", Qt::Key_E, false, true},
    {"F", Qt::Key_F, false, true},
    {".", Qt::Key_Period, false, true},
    {".", Qt::Key_Comma, false, true}, // European numpads type the comma
    {"CHS", Qt::Key_F9, false, false},
    {"-", Qt::Key_Minus, false, true},
    {"X", Qt::Key_Asterisk, false, true},
    {"\u00F7", Qt::Key_Slash, false, true},
    {"+", Qt::Key_Plus, false, true},
    {"BIN", Qt::Key_F8, false, false},
    {"DEC", Qt::Key_F6, false, false},
    {"OCT", Qt::Key_F7, false, false},
    {"\u20AC", Qt::Key_F3, false, false},
    {"FLO", Qt::Key_F4, false, false},
    {"HEX", Qt::Key_F5, false, false},
    {"x<>y", Qt::Key_Tab, false, false},
    {"BSP", Qt::Key_Backspace, false, false},
    {"++", Qt::Key_Up, false, false},
    {"--", Qt::Key_Down, false, false},
    {"Rv", Qt::Key_PageDown, false, false},
    {"STO", Qt::Key_S, true, false},
    {"RCL", Qt::Key_R, true, false},
    {"ON", Qt::Key_L, true, false},
    {"f", Qt::Key_F, true, false},
    {"g", Qt::Key_G, true, false}, // the g key is disabled: like its click, it does nothing
}};

} // namespace

std::span<const KeyboardKey> KeyboardMap() {
    return kKeyboardMap;
}

QString KeyboardKeyName(const KeyboardKey& key) {
    const QKeyCombination combination(key.ctrl ? Qt::ControlModifier : Qt::NoModifier,
                                      static_cast<Qt::Key>(key.key));
    return QKeySequence(combination).toString(QKeySequence::PortableText);
}

CKeyboardKeys::CKeyboardKeys(CWindowHost& host) : QObject(&host.Window()), host_(host) {
    on_ = host.Settings().Value(SETTING_KEYBOARD, false);
    // The keys reach whichever of these has the focus: the ENTER key, the display, the window.
    host.Window().installEventFilter(this);
    for (const int id : {IDC_ENTER, static_cast<int>(IDC_DISPLAY)}) {
        if (QWidget* widget = host.Control(id)) widget->installEventFilter(this);
    }
    host.AddMenuSection([this](QMenu& menu) {
        QAction* item = menu.addAction(tr("Keyboard keys"));
        item->setCheckable(true);
        item->setChecked(on_);
        connect(item, &QAction::toggled, this, [this](bool checked) { SetOn(checked); });
    });
    LabelButtons();
}

void CKeyboardKeys::SetOn(bool on) {
    on_ = on;
    host_.Settings().SetValue(SETTING_KEYBOARD, on);
    LabelButtons();
}

bool CKeyboardKeys::InCharacterMode() const {
    return host_.Engine().state.Mode() == MODE_CHAR;
}

const KeyboardKey* CKeyboardKeys::Find(const QKeyEvent& event) const {
    // Shift makes the capital letters and, on many layouts, + and *; the numpad is the same key.
    const Qt::KeyboardModifiers held =
        event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    for (const KeyboardKey& key : KeyboardMap()) {
        if (key.key != event.key()) continue;
        if (held == Qt::NoModifier && !key.ctrl) {
            if (key.printable && InCharacterMode()) return nullptr; // it types a character
            return &key;
        }
        if (held == Qt::ControlModifier && key.ctrl) return &key;
        if (held == Qt::AltModifier && key.printable) return &key;
    }
    return nullptr;
}

bool CKeyboardKeys::eventFilter(QObject* watched, QEvent* event) {
    if (!on_ || event->type() != QEvent::KeyPress) return false;
    const auto& keyEvent = static_cast<const QKeyEvent&>(*event);
    if (const KeyboardKey* key = Find(keyEvent)) {
        Press(key->token);
        return true;
    }
    QLineEdit* display = host_.Display();
    // In character mode a character typed anywhere else in the window goes to the display
    // and replaces what it shows, so that the keyboard alone can key a character.
    const QString text = keyEvent.text();
    if (watched != display && InCharacterMode() && text.size() == 1 && text[0].isPrint() &&
        (keyEvent.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0) {
        display->setFocus();
        display->selectAll();
        QKeyEvent typed(QEvent::KeyPress, keyEvent.key(), keyEvent.modifiers(), text);
        QCoreApplication::sendEvent(display, &typed);
        return true;
    }
    // Outside character mode no keystroke reaches the display as text, so its filter can never
    // beep and send the focus away; moving, selecting and copying still work there.
    if (watched == display && !InCharacterMode()) {
        switch (keyEvent.key()) {
        case Qt::Key_Escape:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End: return false;
        default: break;
        }
        return !keyEvent.matches(QKeySequence::Copy) && !keyEvent.matches(QKeySequence::SelectAll);
    }
    return false;
}

void CKeyboardKeys::Press(std::string_view token) {
    const KeyDef* key = FindKey(token);
    auto* button = qobject_cast<QAbstractButton*>(host_.Control(key->controlId));
    if (button == nullptr || !button->isEnabled()) return;
    button->click(); // at once, so that fast typing keeps its order
    // The button shows pressed for a moment, as under the mouse.
    button->setDown(true);
    QTimer::singleShot(100, button, [button] { button->setDown(false); });
}

void CKeyboardKeys::LabelButtons() {
    for (const KeyDef& def : Keypad()) {
        auto* button = qobject_cast<QAbstractButton*>(host_.Control(def.controlId));
        if (button == nullptr) continue;
        const QString shifted = QString::fromUtf8(def.shiftedLabel.data(),
                                                  static_cast<qsizetype>(def.shiftedLabel.size()));
        QStringList keys;
        for (const KeyboardKey& key : KeyboardMap()) {
            if (key.token == def.label) keys << KeyboardKeyName(key);
        }
        QString tip = shifted.isEmpty() ? QString() : QStringLiteral("f: ") + shifted;
        QString description = shifted;
        if (on_) {
            const QString named = QStringLiteral("key: ") + keys.join(QStringLiteral(" or "));
            tip = tip.isEmpty() ? named : tip + QLatin1Char('\n') + named;
            description =
                description.isEmpty() ? named : description + QStringLiteral("; ") + named;
        }
        button->setToolTip(tip);
        button->setAccessibleDescription(description);
    }
}

} // namespace kalvo
