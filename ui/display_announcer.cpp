#include "display_announcer.h"

#include "calc_view.h"
#include "window_host.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>

namespace kalvo {

namespace {

// A label's text changed: its value follows it. Its description, which screen readers read as
// what it shows, is set by the push itself (and Qt tells them of that change).
void AnnounceLabel(QLabel* label, QString& last) {
    if (label == nullptr || label->text() == last) return;
    last = label->text();
    QAccessibleValueChangeEvent value(label, last);
    QAccessible::updateAccessibility(&value);
}

} // namespace

CDisplayAnnouncer::CDisplayAnnouncer(CWindowHost& host) : QObject(&host.Window()), host_(host) {
    host_.AddChangeListener([this] { Announce(); });
}

void CDisplayAnnouncer::Announce() {
    // Without a screen reader (or a test's handler) listening, nothing is built.
    if (!QAccessible::isActive()) return;
    // A new text of the display is announced by the line edit itself, as a text update (an
    // AT-SPI text-changed event with the new text); a second one here would be said twice. Its
    // value is told after every key, changed or not: ENTER on a result leaves the same text,
    // and a screen reader still says what X is.
    QLineEdit* display = host_.Display();
    QAccessibleValueChangeEvent value(display, display->text());
    QAccessible::updateAccessibility(&value);
    AnnounceLabel(qobject_cast<QLabel*>(host_.Control(IDC_MODE)), mode_);
    AnnounceLabel(qobject_cast<QLabel*>(host_.Control(IDC_PREFIX)), prefix_);
}

} // namespace kalvo
