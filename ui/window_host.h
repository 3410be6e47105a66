// What a feature of the window may ask of the window. A feature (keyboard keys, the clipboard,
// the stack panel, ...) is one class over this interface: it never includes calc_dlg.h, and the
// dialog names no feature. window_features.cpp is the one place that puts them together; adding
// a feature is one line there.
//
// The contract, for every call:
// - A feature calls the host from its constructor (to add its menu section, its change listener,
//   its event filters) and later from Qt's event handlers on the GUI thread; never from another
//   thread, and never while the engine runs an operation (inside Perform's action or a change
//   listener it may only read the engine and its own widgets).
// - The host outlives every feature: features are QObjects parented to Window(), so they go
//   before the window's widgets do.
// - Keys reach the engine only through Perform, so that every change listener (the stack panel,
//   for one) hears of them; a feature that wrote to the engine directly would bypass them.
#pragma once

#include <QSize>

#include <functional>
#include <string_view>

class QLineEdit;
class QMenu;
class QWidget;

namespace kalvo {

class CCalcEngine;
class CKeyJournal;
class CWindowSettings;

class CWindowHost {
public:
    virtual ~CWindowHost() = default;

    /// The calculator. Read it freely; change it only inside Perform.
    virtual CCalcEngine& Engine() = 0;
    /// The window's own settings (kalvo-window.conf beside the state file, or memory only).
    virtual CWindowSettings& Settings() = 0;

    /// Runs an engine operation the way a button click does (a key's `click`, a paste, a bit
    /// flip), then tells every change listener. Beeps and message boxes go through the view as
    /// for a click. `key` names the operation on the tape ("7", "paste", "bit:5") and makes it
    /// a step that Undo can take back when it changes the machine; an empty name (the save box)
    /// is neither.
    virtual void Perform(std::string_view key, const std::function<void(CCalcEngine&)>& action) = 0;
    /// Perform without a name: no tape line, no undo step.
    void Perform(const std::function<void(CCalcEngine&)>& action) { Perform({}, action); }
    /// The undo history and the tape of the keys performed so far.
    virtual const CKeyJournal& Journal() const = 0;
    /// Goes back one step (the machine and the display as they were), or forward again over
    /// the last undo, then tells every change listener; with nothing to undo or redo, the
    /// plain beep.
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    /// `listener` runs after every Perform, every character typed into the display, and once
    /// after the state is loaded at the start. Listeners run in the order they were added.
    virtual void AddChangeListener(std::function<void()> listener) = 0;
    /// `section` adds a feature's items to the window's context menu each time the menu opens;
    /// sections come in the order they were added, each after a separator, above the About item.
    virtual void AddMenuSection(std::function<void(QMenu&)> section) = 0;

    /// The window itself: the parent of a feature's objects and widgets, where its event
    /// filters go, and whose font sets the dialog units.
    virtual QWidget& Window() = 0;
    /// The widget of a control number (a key's button, the save box, a label), or nullptr.
    virtual QWidget* Control(int id) const = 0;
    /// The display (control IDC_DISPLAY): a line edit whose typing goes to the engine's filter.
    virtual QLineEdit* Display() const = 0;
    /// Grows the fixed-size window to hold a feature's widgets right of and below the keypad,
    /// which never moves; an empty size gives the template's size back.
    virtual void ExtendWindow(QSize size) = 0;
    /// Puts `pane` (a child of Window()) right of everything else, `width` pixels wide and as
    /// tall as the window, and widens the window for it; nullptr takes the pane away again.
    virtual void SetRightPane(QWidget* pane, int width) = 0;

protected:
    CWindowHost() = default;
    CWindowHost(const CWindowHost&) = default;
    CWindowHost& operator=(const CWindowHost&) = default;
};

} // namespace kalvo
