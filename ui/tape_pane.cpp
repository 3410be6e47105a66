#include "tape_pane.h"

#include "dialog_look.h"
#include "key_journal.h"
#include "window_host.h"
#include "window_settings.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextOption>

namespace kalvo {

namespace {

// The pane's width in dialog units: a key, a 16-digit display, the mode and the undone mark;
// a longer display (a binary number) scrolls.
constexpr int kTapeWidth = 170;

QString LineText(const TapeLine& line) {
    const std::string text = TapeLineText(line);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

CTapePane::CTapePane(CWindowHost& host) : QObject(&host.Window()), host_(host) {
    host_.AddMenuSection([this](QMenu& menu) {
        QAction* item = menu.addAction(tr(TAPE_MENU_TEXT));
        item->setCheckable(true);
        item->setChecked(shown_);
        connect(item, &QAction::toggled, this, [this](bool on) {
            SetShown(on);
            host_.Settings().SetValue(SETTING_TAPE, on);
        });
    });
    host_.AddChangeListener([this] {
        if (shown_) Refresh(); // hidden, a key costs nothing here
    });
    if (host_.Settings().Value(SETTING_TAPE, false)) SetShown(true);
}

void CTapePane::SetShown(bool shown) {
    if (shown == shown_) return;
    shown_ = shown;
    if (shown && view_ == nullptr) Build();
    const CDialogUnits units(host_.Window().font());
    host_.SetRightPane(shown ? view_ : nullptr, units.ToPixels(0, 0, kTapeWidth, 8).width());
    view_->setVisible(shown);
    if (shown) Refresh();
}

void CTapePane::Build() {
    view_ = new QPlainTextEdit(&host_.Window());
    view_->setReadOnly(true); // selectable and copyable, never typed into
    view_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    view_->setLineWrapMode(QPlainTextEdit::NoWrap);
    view_->setFont(host_.Display()->font());
    // Columns by tab stops, as the font is not fixed-pitch: the key, the display's text ending
    // at the width of a 16-digit number (longer texts go on past it), the mode, the mark.
    const QFontMetricsF metrics(view_->font());
    const qreal gap = metrics.horizontalAdvance(QStringLiteral("  "));
    const qreal displayEnd = metrics.horizontalAdvance(QStringLiteral("ENTER")) + gap +
                             metrics.horizontalAdvance(QString(16, QLatin1Char('8')));
    const qreal modeStart = displayEnd + gap;
    const qreal markStart = modeStart + metrics.horizontalAdvance(QStringLiteral("FLOT")) + gap;
    QTextOption option = view_->document()->defaultTextOption();
    option.setTabs({QTextOption::Tab(displayEnd, QTextOption::RightTab),
                    QTextOption::Tab(modeStart, QTextOption::LeftTab),
                    QTextOption::Tab(markStart, QTextOption::LeftTab)});
    view_->document()->setDefaultTextOption(option);
    view_->setFocusPolicy(Qt::ClickFocus); // the keypad keeps the keyboard until clicked
    view_->setAccessibleName(QStringLiteral("tape"));
    // The tape keeps its own last lines; the widget drops its oldest blocks the same way.
    view_->setMaximumBlockCount(static_cast<int>(host_.Journal().Tape().Capacity()));
    linesShown_ = 0;
    marksShown_ = 0;
}

void CTapePane::Refresh() {
    const CTapeLog& tape = host_.Journal().Tape();
    if (tape.Added() == linesShown_ && tape.MarkChanges() == marksShown_) return;
    const std::uint64_t oldest = tape.Added() - tape.Size();
    if (tape.MarkChanges() != marksShown_ || linesShown_ < oldest || linesShown_ == 0) {
        // A mark changed, or lines were missed: all of the text again.
        QString text;
        for (std::size_t i = 0; i < tape.Size(); ++i) {
            if (i > 0) text += QLatin1Char('\n');
            text += LineText(tape.Line(i));
        }
        view_->setPlainText(text);
    } else {
        for (std::uint64_t serial = linesShown_; serial < tape.Added(); ++serial)
            view_->appendPlainText(LineText(tape.Line(static_cast<std::size_t>(serial - oldest))));
    }
    linesShown_ = tape.Added();
    marksShown_ = tape.MarkChanges();
    QScrollBar* bar = view_->verticalScrollBar();
    bar->setValue(bar->maximum()); // newest last, in sight
}

} // namespace kalvo
