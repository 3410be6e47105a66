/*
 * Inverts the display's colours for a short time, then puts its palette back. Flash saves the
 * palette only when no flash is running, so a second call never saves the inverted one. The
 * single-shot timer ends the flash through Restore.
 */
#include "display_flash.h"

#include <QLineEdit>
#include <QTimer>

namespace kalvo {

// Every colour of each group and role is flipped channel by channel, keeping its alpha: for
// example (255, 255, 255) becomes (0, 0, 0).
QPalette InvertedPalette(const QPalette& palette) {
    QPalette inverted = palette;
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto g = static_cast<QPalette::ColorGroup>(group);
            const auto r = static_cast<QPalette::ColorRole>(role);
            const QColor color = palette.color(g, r);
            inverted.setColor(
                g, r,
                QColor(255 - color.red(), 255 - color.green(), 255 - color.blue(), color.alpha()));
        }
    }
    return inverted;
}

CDisplayFlash::CDisplayFlash(QLineEdit* display)
    : QObject(display), display_(display), timer_(new QTimer(this)) {
    timer_->setSingleShot(true);
    timer_->setInterval(kMilliseconds);
    connect(timer_, &QTimer::timeout, this, [this] { Restore(); });
}

void CDisplayFlash::Flash() {
    if (!Flashing()) {
        // Read before the inverted palette is set, because setting a palette marks the widget as
        // having its own.
        hadOwnPalette_ = display_->testAttribute(Qt::WA_SetPalette);
        saved_ = display_->palette();
        display_->setPalette(InvertedPalette(saved_));
    }
    timer_->start(); // a beep during the flash lengthens it
}

bool CDisplayFlash::Flashing() const {
    return timer_->isActive();
}

void CDisplayFlash::Restore() {
    // A display that followed the window's palette goes on following it.
    display_->setPalette(hadOwnPalette_ ? saved_ : QPalette());
}

} // namespace kalvo
