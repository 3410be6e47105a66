// Undo and redo in the window: "Undo" and "Redo" on the context menu, greyed when there is
// nothing to undo or redo, and Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y while the keyboard keys are on.
// Both go to the host (CWindowHost::Undo, Redo), which keeps the steps (key_journal.h).
#pragma once

#include <QObject>

class QEvent;
class QMenu;

namespace kalvo {

class CWindowHost;

inline constexpr char UNDO_MENU_TEXT[] = "Undo";
inline constexpr char REDO_MENU_TEXT[] = "Redo";

class CUndoActions : public QObject {
public:
    /// Adds the two menu items and watches the window, the ENTER key and the display for the
    /// shortcuts.
    explicit CUndoActions(CWindowHost& host);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddMenuItems(QMenu& menu);

    CWindowHost& host_;
};

} // namespace kalvo
