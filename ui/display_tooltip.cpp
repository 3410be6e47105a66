/*
 * Keeps the display's tooltip in step with its text: Update measures the text against the line
 * edit's inner width and sets the grouped text as the tooltip only when it does not fit, else
 * clears it. It runs on each change the host reports and on the display's resize and font-change
 * events, which the filter never consumes.
 */
#include "display_tooltip.h"

#include "window_host.h"

#include <QEvent>
#include <QLineEdit>

namespace kalvo {

QString GroupedInFours(const QString& text) {
    QString grouped;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        // A space goes before each index whose count of remaining characters is a multiple of
        // four: for "1010101" (size 7) only i = 3 gets one, giving "101 0101".
        if (i > 0 && (size - i) % 4 == 0) grouped += QLatin1Char(' ');
        grouped += text[i];
    }
    return grouped;
}

CDisplayTooltip::CDisplayTooltip(CWindowHost& host) : QObject(&host.Window()), host_(host) {
    host_.AddChangeListener([this] { Update(); });
    host_.Display()->installEventFilter(this); // a new font or size changes what fits
}

bool CDisplayTooltip::eventFilter(QObject* /*watched*/, QEvent* event) {
    if (event->type() == QEvent::Resize || event->type() == QEvent::FontChange) Update();
    return false;
}

void CDisplayTooltip::Update() {
    QLineEdit* display = host_.Display();
    const QString text = display->text();
    // The room for text: the line edit's frame and margins aside.
    const int room = display->contentsRect().width() - display->textMargins().left() -
                     display->textMargins().right() - 4;
    const bool wider = display->fontMetrics().horizontalAdvance(text) > room;
    const QString tip = wider ? GroupedInFours(text) : QString();
    if (display->toolTip() != tip) display->setToolTip(tip);
}

} // namespace kalvo
