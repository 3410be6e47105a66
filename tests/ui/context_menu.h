// Runs something on a context menu while it is open: the menu is modal, so the work is queued
// before the menu event and done from inside the menu's loop.
#pragma once

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace kalvo {

/// Opens target's context menu, hands it to `act`, then closes it.
inline void WithContextMenu(QWidget& target, const std::function<void(QMenu&)>& act) {
    bool opened = false;
    QTimer::singleShot(0, &target, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        opened = menu != nullptr;
        if (menu == nullptr) return;
        act(*menu);
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            target.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&target, &event);
    QVERIFY2(opened, "no context menu opened");
}

/// The menu's action whose text (before any tab) is `text`, looking into submenus too.
inline QAction* MenuAction(const QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions()) {
        if (action->text().section(QLatin1Char('\t'), 0, 0) == text) return action;
        if (const QMenu* sub = action->menu()) {
            if (QAction* found = MenuAction(*sub, text)) return found;
        }
    }
    return nullptr;
}

} // namespace kalvo
