// Copy and paste for the window: Ctrl+C copies X in the plain form of the current mode (a
// selection in the display is copied as the line edit copies it), the context menu's "Copy X
// as" offers every form, and Ctrl+V or "Paste" (also the display's own Paste) reads the
// clipboard as one number through the engine's OnPaste, never through the typing filter.
#pragma once

#include "value_forms.h"

#include <QObject>

#include <optional>

class QEvent;
class QMenu;
class QPoint;

namespace kalvo {

class CWindowHost;

class CClipboardActions : public QObject {
public:
    /// Watches the window and the display for Ctrl+C and Ctrl+V, gives the display its own
    /// context menu, and adds "Copy X as" and "Paste" to the window's.
    explicit CClipboardActions(CWindowHost& host);

    /// Puts X on the clipboard in `form`, or in the plain form without one; beeps when there is
    /// nothing to copy.
    void Copy(std::optional<ValueForm> form);
    /// Reads the clipboard as one number into X, as a click does.
    void Paste();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddMenuItems(QMenu& menu);
    void ShowDisplayMenu(const QPoint& pos);

    CWindowHost& host_;
};

} // namespace kalvo
