#include "clipboard_actions.h"

#include "calc_dlg.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>

#include <array>
#include <memory>

namespace kalvo {

namespace {

struct FormItem {
    ValueForm form;
    const char* text;
};

constexpr std::array<FormItem, 7> kFormItems{{
    {ValueForm::Hex, "Hexadecimal"},
    {ValueForm::Bin, "Binary"},
    {ValueForm::Oct, "Octal"},
    {ValueForm::Dec, "Decimal"},
    {ValueForm::UDec, "Unsigned decimal"},
    {ValueForm::Float, "Float"},
    {ValueForm::Char, "Character"},
}};

QLineEdit* DisplayOf(const CCalcDlg& dialog) {
    return qobject_cast<QLineEdit*>(dialog.Control(IDC_DISPLAY));
}

} // namespace

CClipboardActions::CClipboardActions(CCalcDlg& dialog) : QObject(&dialog), dialog_(dialog) {
    auto* copy = new QShortcut(QKeySequence::Copy, &dialog);
    connect(copy, &QShortcut::activated, this, [this] { Copy(std::nullopt); });
    auto* paste = new QShortcut(QKeySequence::Paste, &dialog);
    connect(paste, &QShortcut::activated, this, [this] { Paste(); });

    QLineEdit* display = DisplayOf(dialog);
    display->installEventFilter(this);
    display->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(display, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { ShowDisplayMenu(pos); });

    dialog.AddMenuSection([this](QMenu& menu) { AddMenuItems(menu); });
}

void CClipboardActions::Copy(std::optional<ValueForm> form) {
    if (const auto text = dialog_.Engine().CopyX(form)) {
        QGuiApplication::clipboard()->setText(
            QString::fromLatin1(text->data(), static_cast<qsizetype>(text->size())));
    }
}

void CClipboardActions::Paste() {
    const QByteArray text = QGuiApplication::clipboard()->text().toUtf8();
    dialog_.Perform([&text](CCalcEngine& engine) {
        engine.OnPaste(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    });
}

bool CClipboardActions::eventFilter(QObject* /*watched*/, QEvent* event) {
    // The display would take Ctrl+V (and Ctrl+C without a selection) for itself; refusing the
    // override hands them to the window's shortcuts.
    if (event->type() != QEvent::ShortcutOverride) return false;
    const auto& keyEvent = static_cast<const QKeyEvent&>(*event);
    if (keyEvent.matches(QKeySequence::Paste)) return true;
    return keyEvent.matches(QKeySequence::Copy) && !DisplayOf(dialog_)->hasSelectedText();
}

void CClipboardActions::AddMenuItems(QMenu& menu) {
    QMenu* copyMenu = menu.addMenu(tr("Copy X as"));
    const CCalcEngine& engine = dialog_.Engine();
    for (const FormItem& item : kFormItems) {
        const std::optional<std::string> text = engine.CopyText(item.form);
        QString label = tr(item.text);
        // Each item shows what it copies; a control character is not shown.
        if (text && (item.form != ValueForm::Char ||
                     (static_cast<unsigned char>(text->front()) >= 0x20 &&
                      (static_cast<unsigned char>(text->front()) < 0x7F ||
                       static_cast<unsigned char>(text->front()) >= 0xA0)))) {
            label += QLatin1Char('\t') +
                     QString::fromLatin1(text->data(), static_cast<qsizetype>(text->size()));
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
    QLineEdit* display = DisplayOf(dialog_);
    const std::unique_ptr<QMenu> menu(display->createStandardContextMenu());
    // Editing by hand is refused outside character mode; Paste reads a number in every mode.
    const bool typing = dialog_.Engine().state.Mode() == MODE_CHAR;
    for (QAction* action : menu->actions()) {
        const QString name = action->objectName();
        if (name == QLatin1String("edit-paste")) {
            auto* paste = new QAction(action->text(), menu.get());
            paste->setShortcut(action->shortcut());
            connect(paste, &QAction::triggered, this, [this] { Paste(); });
            menu->insertAction(action, paste);
            menu->removeAction(action);
        } else if (!typing &&
                   (name == QLatin1String("edit-cut") || name == QLatin1String("edit-delete") ||
                    name == QLatin1String("edit-undo") || name == QLatin1String("edit-redo"))) {
            action->setEnabled(false);
        }
    }
    menu->exec(display->mapToGlobal(pos));
}

} // namespace kalvo
