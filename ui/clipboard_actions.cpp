#include "clipboard_actions.h"

#include "calc_engine.h"
#include "window_host.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

#include <array>
#include <memory>

namespace kalvo {

namespace {

// The value an item shows: a long one (64 binary digits) keeps its two ends around a "…", so
// that the submenu is as narrow as its names need and opens beside the menu; the item copies
// the whole value all the same.
QString ShownValue(const QString& value) {
    constexpr qsizetype kLongest = 22;
    constexpr qsizetype kEnd = 9;
    if (value.size() <= kLongest) return value;
    return value.left(kEnd) + QChar(0x2026) + value.right(kEnd);
}

} // namespace

CClipboardActions::CClipboardActions(CWindowHost& host) : QObject(&host.Window()), host_(host) {
    // Ctrl+C and Ctrl+V reach the window from the ENTER key or the window itself, and the
    // display, which would take them for itself, is watched first.
    host.Window().installEventFilter(this);
    QLineEdit* display = host.Display();
    display->installEventFilter(this);
    display->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(display, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { ShowDisplayMenu(pos); });

    host.AddMenuSection([this](QMenu& menu) { AddMenuItems(menu); });
}

void CClipboardActions::Copy(std::optional<ValueForm> form) {
    if (const auto text = host_.Engine().CopyX(form)) {
        QGuiApplication::clipboard()->setText(
            QString::fromLatin1(text->data(), static_cast<qsizetype>(text->size())));
    }
}

void CClipboardActions::Paste() {
    const QByteArray text = QGuiApplication::clipboard()->text().toUtf8();
    host_.Perform("paste", [&text](CCalcEngine& engine) {
        engine.OnPaste(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    });
}

bool CClipboardActions::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const auto& keyEvent = static_cast<const QKeyEvent&>(*event);
    if (keyEvent.matches(QKeySequence::Paste)) {
        Paste(); // never as typing into the display
        return true;
    }
    // A selection in the display is copied as the line edit copies it.
    if (keyEvent.matches(QKeySequence::Copy) &&
        !(watched == host_.Display() && host_.Display()->hasSelectedText())) {
        Copy(std::nullopt);
        return true;
    }
    return false;
}

void CClipboardActions::AddMenuItems(QMenu& menu) {
    QMenu* copyMenu = menu.addMenu(tr("Copy X as"));
    const CCalcEngine& engine = host_.Engine();
    for (const ValueFormItem& item : COPY_FORM_ITEMS) {
        const std::optional<std::string> text = engine.CopyText(item.form);
        QString label = tr(item.title);
        // Each item shows what it copies; a control character is not shown.
        if (text && (item.form != ValueForm::Char ||
                     (static_cast<unsigned char>(text->front()) >= 0x20 &&
                      (static_cast<unsigned char>(text->front()) < 0x7F ||
                       static_cast<unsigned char>(text->front()) >= 0xA0)))) {
            label +=
                QLatin1Char('\t') +
                ShownValue(QString::fromLatin1(text->data(), static_cast<qsizetype>(text->size())));
        }
        QAction* action = copyMenu->addAction(label);
        action->setEnabled(text.has_value());
        const ValueForm form = item.form;
        connect(action, &QAction::triggered, this, [this, form] { Copy(form); });
    }
    QAction* paste = menu.addAction(tr("Paste"));
    paste->setShortcut(QKeySequence::Paste);
    connect(paste, &QAction::triggered, this, [this] { Paste(); });
}

void CClipboardActions::ShowDisplayMenu(const QPoint& pos) {
    QLineEdit* display = host_.Display();
    const std::unique_ptr<QMenu> menu(display->createStandardContextMenu());
    // Editing by hand is refused outside character mode; Paste reads a number in every mode.
    // The line edit's items are known by their shortcuts (their texts are translated), and
    // Delete, which has none, comes right after Paste.
    const bool typing = host_.Engine().state.Mode() == MODE_CHAR;
    const auto hasKey = [](const QAction* action, QKeySequence::StandardKey key) {
        return action->text().endsWith(QLatin1Char('\t') +
                                       QKeySequence(key).toString(QKeySequence::NativeText));
    };
    bool afterPaste = false;
    for (QAction* action : menu->actions()) {
        if (hasKey(action, QKeySequence::Paste)) {
            auto* paste = new QAction(action->text(), menu.get());
            connect(paste, &QAction::triggered, this, [this] { Paste(); });
            menu->insertAction(action, paste);
            menu->removeAction(action);
            afterPaste = true;
            continue;
        }
        if (!typing && (afterPaste || hasKey(action, QKeySequence::Cut) ||
                        hasKey(action, QKeySequence::Undo) || hasKey(action, QKeySequence::Redo))) {
            action->setEnabled(false);
        }
        afterPaste = false;
    }
    menu->exec(display->mapToGlobal(pos));
}

} // namespace kalvo
