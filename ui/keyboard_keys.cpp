#include "keyboard_keys.h"

#include "calc_engine.h"
#include "keyboard_map.h"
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
#include <utility>

namespace kalvo {

namespace {

// The shared table's key names as Qt keys: a printable ASCII character's Qt::Key is its
// upper-case code; the named keys are listed.
constexpr int QtKey(std::string_view name) {
    if (name.size() == 1) return static_cast<unsigned char>(name[0]);
    constexpr std::array<std::pair<std::string_view, int>, 14> named{{
        {"Return", Qt::Key_Return},
        {"Enter", Qt::Key_Enter},
        {"Tab", Qt::Key_Tab},
        {"Backspace", Qt::Key_Backspace},
        {"Up", Qt::Key_Up},
        {"Down", Qt::Key_Down},
        {"PgDown", Qt::Key_PageDown},
        {"F3", Qt::Key_F3},
        {"F4", Qt::Key_F4},
        {"F5", Qt::Key_F5},
        {"F6", Qt::Key_F6},
        {"F7", Qt::Key_F7},
        {"F8", Qt::Key_F8},
        {"F9", Qt::Key_F9},
    }};
    for (const auto& [keyName, key] : named) {
        if (keyName == name) return key;
    }
    return 0;
}

constexpr std::array<KeyboardKey, kKeyboardBindings.size()> kKeyboardMap = [] {
    std::array<KeyboardKey, kKeyboardBindings.size()> map{};
    for (std::size_t i = 0; i < map.size(); ++i) {
        const KeyboardBinding& binding = kKeyboardBindings[i];
        map[i] = {binding.token, QtKey(binding.key), binding.ctrl, binding.printable};
    }
    return map;
}();

constexpr bool EveryKeyKnown() {
    for (const KeyboardKey& key : kKeyboardMap) {
        if (key.key == 0) return false;
    }
    return true;
}
static_assert(EveryKeyKnown(), "a key name of the shared table has no Qt key");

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
