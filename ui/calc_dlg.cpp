#include "calc_dlg.h"

#include "about_dlg.h"
#include "bell.h"
#include "dialog_look.h"
#include "dialog_templates.h"
#include "kalvo_strings.h"
#include "keys.h"
#include "save_failure_box.h"
#include "window_features.h"
#include "window_icon.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QValidator>

#include <utility>

namespace kalvo {

namespace {

// What the display takes from the keyboard: Latin-1 characters only (the engine's texts are
// single-byte), and no more than the limit that the last push set. A text already over the
// limit (a long rendering) may still shrink.
class CDisplayValidator : public QValidator {
public:
    CDisplayValidator(QLineEdit* display, const int* limit)
        : QValidator(display), display_(display), limit_(limit) {}

    State validate(QString& input, int& /*pos*/) const override {
        for (const QChar c : input) {
            if (c.unicode() > 0xFF) return Invalid;
        }
        const bool tooLong = *limit_ > 0 && input.size() > *limit_;
        return tooLong && input.size() >= display_->text().size() ? Invalid : Acceptable;
    }

private:
    QLineEdit* display_;
    const int* limit_;
};

// A label allowed to wrap shows its words one under another when the key is too narrow.
QString WrappedLabel(const QString& text, const QFont& font, int width) {
    QString words = text.simplified();
    if (QFontMetrics(font).horizontalAdvance(words) + 4 <= width) return words;
    return words.split(QLatin1Char(' ')).join(QLatin1Char('\n'));
}

} // namespace

CCalcDlg::CCalcDlg(SessionOptions options, WindowOptions windowOptions, QWidget* parent)
    : QDialog(parent), options_(std::move(options)),
      settings_(options_.useStateFile ? options_.statePath : std::string()) {
    if (windowOptions.keyboard) settings_.Override(SETTING_KEYBOARD, true);
    if (windowOptions.panel) settings_.Override(SETTING_PANEL, true);
    BuildControls();
    templateSize_ = size();
    AddWindowFeatures(*this);
    bell_ = new CBell(display_, settings_); // a child of the display
    AddMenuSection([this](QMenu& menu) { bell_->AddMenuItems(menu); });
}

void CCalcDlg::Perform(std::string_view key, const std::function<void(CCalcEngine&)>& action) {
    if (key.empty())
        action(engine_);
    else
        journal_.Perform(engine_, key, action);
    NotifyChanged();
}

void CCalcDlg::Undo() {
    journal_.Undo(engine_);
    NotifyChanged();
}

void CCalcDlg::Redo() {
    journal_.Redo(engine_);
    NotifyChanged();
}

void CCalcDlg::ExtendWindow(QSize size) {
    extension_ = size;
    FitWindow();
}

void CCalcDlg::SetRightPane(QWidget* pane, int width) {
    rightPane_ = pane;
    rightPaneWidth_ = pane != nullptr ? width : 0;
    FitWindow();
}

void CCalcDlg::FitWindow() {
    const QSize base = extension_.expandedTo(templateSize_);
    if (rightPane_ != nullptr)
        rightPane_->setGeometry(base.width(), 0, rightPaneWidth_, base.height());
    setFixedSize(base.width() + rightPaneWidth_, base.height());
}

void CCalcDlg::AddChangeListener(std::function<void()> listener) {
    changeListeners_.push_back(std::move(listener));
}

void CCalcDlg::AddMenuSection(std::function<void(QMenu&)> section) {
    menuSections_.push_back(std::move(section));
}

void CCalcDlg::NotifyChanged() {
    for (const auto& listener : changeListeners_)
        listener();
}

CCalcDlg::~CCalcDlg() = default;

void CCalcDlg::BuildControls() {
    // A minimise box, and no maximise box.
    const CDialogUnits units = ApplyTemplate(*this, kCalcTemplate, Qt::WindowMinimizeButtonHint);
    const QFont font = this->font();

    for (const ControlTemplate& control : kCalcControls) {
        const QRect rect = units.ToPixels(control);
        const QString text = TemplateText(control.text);
        QWidget* widget = nullptr;
        switch (control.kind) {
        case ControlKind::PushButton:
        case ControlKind::DefaultButton:
        case ControlKind::HiddenButton: {
            auto* button = new QPushButton(this);
            button->setAutoDefault(false);
            button->setFocusPolicy(Qt::NoFocus);
            if (control.kind == ControlKind::DefaultButton) {
                // ENTER: the default button and the only tab stop.
                enterKey_ = button;
                button->setText(WrappedLabel(text, font, rect.width()));
                button->setDefault(true);
                button->setFocusPolicy(Qt::StrongFocus);
            } else {
                button->setText(text);
            }
            if (control.kind == ControlKind::HiddenButton) {
                button->setAccessibleName(text);
                button->hide();
                connect(button, &QPushButton::clicked, this, [this] { OnCancel(); });
            } else if (const KeyDef* key = FindKeyById(control.id)) {
                button->setAccessibleName(TemplateText(key->label));
                if (!key->shiftedLabel.empty()) {
                    button->setAccessibleDescription(TemplateText(key->shiftedLabel));
                    button->setToolTip(QStringLiteral("f: ") + TemplateText(key->shiftedLabel));
                }
                connect(button, &QPushButton::clicked, this,
                        [this, key] { Perform(key->label, key->click); });
                button->setEnabled(key->enabled);
            }
            widget = button;
            break;
        }
        case ControlKind::Edit: {
            display_ = [this, &font] {
                const CApplicationFontScope fontScope(font);
                return new QLineEdit(this);
            }();
            display_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            display_->setFocusPolicy(Qt::ClickFocus); // no tab stop
            display_->setValidator(new CDisplayValidator(display_, &displayLimit_));
            display_->setAccessibleName(QStringLiteral("display"));
            // textEdited comes from the user's typing only, never from a push.
            connect(display_, &QLineEdit::textEdited, this,
                    [this] { Perform("type", [](CCalcEngine& e) { e.OnDisplayUpdate(); }); });
            widget = display_;
            break;
        }
        case ControlKind::Label:
        case ControlKind::CenteredLabel:
        case ControlKind::SunkenLabel: {
            auto* label = new QLabel(text, this);
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(control.kind == ControlKind::Label ? Qt::AlignLeft | Qt::AlignTop
                                                                   : Qt::AlignCenter);
            if (control.kind == ControlKind::SunkenLabel) {
                label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            }
            if (control.id == 0) {
                // A label row puts character i at 4i dialog units, so that each word stands
                // over its key: the spacing makes up whatever the font's advance lacks.
                QFont rowFont = font;
                rowFont.setLetterSpacing(
                    QFont::AbsoluteSpacing,
                    units.baseX() - QFontMetricsF(font).horizontalAdvance(QLatin1Char('M')));
                label->setFont(rowFont);
            }
            if (control.id == IDC_MODE) {
                modeLabel_ = label;
                label->setAccessibleName(QStringLiteral("mode"));
            } else if (control.id == IDC_PREFIX) {
                prefixLabel_ = label;
                label->setAccessibleName(QStringLiteral("prefix"));
            } else if (control.id == IDC_STATUS) {
                statusLabel_ = label;
                label->setAccessibleName(QStringLiteral("status"));
            }
            widget = label;
            break;
        }
        case ControlKind::Icon:
        case ControlKind::Bitmap: {
            auto* picture = new QLabel(this);
            const QPixmap pixmap = ResourcePixmap(control.text, 32);
            picture->setPixmap(pixmap);
            picture->setAccessibleName(QStringLiteral("picture"));
            // A picture is drawn at its own size from the template's corner.
            picture->setGeometry(QRect(rect.topLeft(), pixmap.size()));
            continue;
        }
        case ControlKind::CheckBox: {
            saveBox_ = new QCheckBox(text, this);
            saveBox_->setFocusPolicy(Qt::NoFocus);
            saveBox_->setAccessibleName(text);
            connect(saveBox_, &QCheckBox::clicked, this,
                    [this] { Perform([](CCalcEngine& e) { e.OnSaveClicked(); }); });
            widget = saveBox_;
            break;
        }
        }
        widget->setGeometry(rect);
        if (control.id != 0) controls_[control.id] = widget;
    }
}

void CCalcDlg::OnInitDialog() {
    SetIconAfterFirstPaint(*this); // the big and the small icon
    InitCalculator(engine_, options_, stateFile_);
    NotifyChanged();
    enterKey_->setFocus();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
}

void CCalcDlg::OnSysCommand(unsigned commandId) {
    if ((commandId & ~0xFU) != CMD_ABOUT) return; // the window manager's own
    SetPendingIconNow(*this);                     // the box takes the window's icon
    CCalcAboutDlg about(this);
    RunBox(about);
}

void CCalcDlg::RunBox(QDialog& box) {
    box.exec();
}

bool CCalcDlg::ReadyToClose() {
    if (autoProxy != nullptr) {
        hide(); // a client still holds the calculator
        return false;
    }
    return true;
}

void CCalcDlg::OnCancel() {
    CloseOnRequest(true);
}

bool CCalcDlg::CloseOnRequest(bool mayAsk) {
    const SaveOutcome outcome = CloseCalculator(engine_, options_, stateFile_);
    if (!outcome.ok) {
        // The state the user asked to keep is not on disk: never close over that silently.
        const bool deleting = engine_.saveChecked != 1;
        if (!mayAsk) {
            ReportSaveFailure(outcome, deleting);
        } else if (!AskCloseAnyway(this, outcome, deleting,
                                   [this](QMessageBox& box) { RunBox(box); })) {
            return false;
        }
    }
    if (!ReadyToClose()) return false;
    done(2);
    return true;
}

void CCalcDlg::closeEvent(QCloseEvent* event) {
    // done() ends the dialog itself; the close event only starts the flow.
    event->ignore();
    if (ReadyToClose()) OnCancel();
}

void CCalcDlg::contextMenuEvent(QContextMenuEvent* event) {
    // Where the window manager offers no system menu to add to, the About item is here.
    QMenu menu(this);
    for (const auto& section : menuSections_) {
        menu.addSeparator();
        section(menu);
    }
    menu.addSeparator();
    QAction* about = menu.addAction(TemplateText(IDS_ABOUTBOX));
    connect(about, &QAction::triggered, this, [this] { OnSysCommand(CMD_ABOUT); });
    menu.exec(event->globalPos());
}

QWidget* CCalcDlg::Control(int id) const {
    const auto found = controls_.find(id);
    return found != controls_.end() ? found->second : nullptr;
}

std::string CCalcDlg::ControlText(int id) {
    QString text;
    if (id == IDC_DISPLAY)
        text = display_->text();
    else if (auto* label = qobject_cast<QLabel*>(Control(id)))
        text = label->text();
    const QByteArray bytes = text.toLatin1();
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

void CCalcDlg::SetControlText(int id, std::string_view text) {
    const QString value = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    if (id == IDC_DISPLAY) {
        if (display_->text() != value) display_->setText(value);
    } else if (auto* label = qobject_cast<QLabel*>(Control(id))) {
        label->setText(value);
        // The label's name says what it is ("mode"); what it shows reaches screen readers and
        // UI automation as its description. Each new description is an event that a screen
        // reader may speak, so an unchanged one is not set again.
        if (label->accessibleDescription() != value) label->setAccessibleDescription(value);
    }
}

void CCalcDlg::LimitText(int id, int maxChars) {
    if (id == IDC_DISPLAY) displayLimit_ = maxChars;
}

int CCalcDlg::CheckState(int id) {
    if (id != IDC_SAVE) return 0;
    switch (saveBox_->checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

void CCalcDlg::SetCheckState(int id, int state) {
    if (id != IDC_SAVE) return;
    saveBox_->setCheckState(state == 1   ? Qt::Checked
                            : state == 2 ? Qt::PartiallyChecked
                                         : Qt::Unchecked);
}

void CCalcDlg::EnableControl(int id, bool enabled) {
    if (QWidget* widget = Control(id)) widget->setEnabled(enabled);
}

void CCalcDlg::ShowControl(int id, bool visible) {
    if (QWidget* widget = Control(id)) widget->setVisible(visible);
}

void CCalcDlg::FocusControl(int id) {
    QWidget* widget = Control(id);
    if (widget == nullptr) return;
    widget->setFocus();
    if (widget == display_) display_->selectAll();
}

void CCalcDlg::FocusPreviousTabStop() {
    enterKey_->setFocus();
}

void CCalcDlg::Beep() {
    bell_->Ring();
}

void CCalcDlg::MessageBox(std::string_view text, BoxIcon icon) {
    SetPendingIconNow(*this); // the box takes the window's icon
    const QString message = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    QMessageBox box(icon == BoxIcon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon,
                    QCoreApplication::applicationName(), message, QMessageBox::Ok, this);
    RunBox(box);
}

} // namespace kalvo
