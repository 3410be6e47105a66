#include "stay_on_top.h"

#include "window_host.h"
#include "window_settings.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace kalvo {

CStayOnTop::CStayOnTop(CWindowHost& host) : QObject(&host.Window()), host_(host) {
    host_.AddMenuSection([this](QMenu& menu) {
        QAction* item = menu.addAction(tr(ON_TOP_MENU_TEXT));
        item->setCheckable(true);
        item->setChecked(on_);
        connect(item, &QAction::toggled, this, [this](bool on) { SetOn(on); });
    });
    on_ = host_.Settings().Value(SETTING_ON_TOP, false);
    if (on_) Apply(); // before the window is first shown: nothing to show again
}

void CStayOnTop::SetOn(bool on) {
    host_.Settings().SetValue(SETTING_ON_TOP, on);
    if (on == on_) return;
    on_ = on;
    Apply();
}

void CStayOnTop::Apply() {
    QWidget& window = host_.Window();
    const bool visible = window.isVisible();
    // A new flag makes a new native window, which starts hidden where the old one was.
    const QPoint position = window.pos();
    window.setWindowFlag(Qt::WindowStaysOnTopHint, on_);
    if (visible) {
        window.move(position);
        window.show();
    }
}

} // namespace kalvo
