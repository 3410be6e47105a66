/*
 * Ties undo and redo to the context menu and to keyboard shortcuts, sending both to the host. The
 * constructor adds event filters on the window, the ENTER key and the display, and a menu section.
 * Each time the menu opens, that section reads the history and the keyboard setting again.
 */
#include "undo_actions.h"

#include "calc_view.h"
#include "key_journal.h"
#include "keys.h"
#include "window_host.h"
#include "window_settings.h"

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QWidget>

namespace kalvo {

namespace {

enum class Command { None, Undo, Redo };

Command CommandOf(const QKeyEvent& event) {
    // The keypad flag is masked off so that the exact comparisons below still match.
    const Qt::KeyboardModifiers held = event.modifiers() & ~Qt::KeypadModifier;
    // Modifiers must match exactly: Ctrl+Alt+Z, for one, gives None.
    if (event.key() == Qt::Key_Z && held == Qt::ControlModifier) return Command::Undo;
    if (event.key() == Qt::Key_Z && held == (Qt::ControlModifier | Qt::ShiftModifier))
        return Command::Redo;
    if (event.key() == Qt::Key_Y && held == Qt::ControlModifier) return Command::Redo;
    return Command::None;
}

} // namespace

CUndoActions::CUndoActions(CWindowHost& host) : QObject(&host.Window()), host_(host) {
    // Made after the keyboard keys (window_features.cpp), so these filters run before theirs:
    // Ctrl+Z in character mode is an undo of the calculator, not of the display's own text.
    host.Window().installEventFilter(this);
    // Key presses reach the focused widget first, so the filter on the window alone would miss
    // keys these controls handle.
    for (const int id : {IDC_ENTER, static_cast<int>(IDC_DISPLAY)}) {
        if (QWidget* widget = host.Control(id)) widget->installEventFilter(this);
    }
    host.AddMenuSection([this](QMenu& menu) { AddMenuItems(menu); });
}

void CUndoActions::AddMenuItems(QMenu& menu) {
    const bool keys = host_.Settings().Value(SETTING_KEYBOARD, false);
    const CUndoHistory& history = host_.Journal().History();
    QAction* undo = menu.addAction(tr(UNDO_MENU_TEXT));
    // Enabled or greyed as the history stands when the menu opens.
    undo->setEnabled(history.UndoSteps() > 0);
    QAction* redo = menu.addAction(tr(REDO_MENU_TEXT));
    redo->setEnabled(history.RedoSteps() > 0);
    if (keys) {
        // The menu names the shortcuts only while they act.
        undo->setShortcut(QKeySequence(Qt::ControlModifier | Qt::Key_Z));
        redo->setShortcut(QKeySequence(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Z));
    }
    connect(undo, &QAction::triggered, this, [this] { host_.Undo(); });
    connect(redo, &QAction::triggered, this, [this] { host_.Redo(); });
}

bool CUndoActions::eventFilter(QObject* /*watched*/, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    // With the keyboard keys off, every key passes through untouched.
    if (!host_.Settings().Value(SETTING_KEYBOARD, false)) return false;
    switch (CommandOf(static_cast<const QKeyEvent&>(*event))) {
    // Returning true consumes the press, so the display never applies its own text undo.
    case Command::Undo: host_.Undo(); return true;
    case Command::Redo: host_.Redo(); return true;
    case Command::None: return false;
    }
    return false;
}

} // namespace kalvo
