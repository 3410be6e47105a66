#include "stack_panel.h"

#include "calc_engine.h"
#include "dialog_look.h"
#include "dialog_templates.h"
#include "panel_texts.h"
#include "window_host.h"
#include "window_settings.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionFocusRect>

#include <algorithm>

namespace kalvo {

namespace {

// The panel's grid, in dialog units. The keypad's template is 231 x 146; the X rows stand
// right of it, the stack and register rows below it, and the bit field right of those.
constexpr int kCharWidth = 4; // one character of the fixed-pitch dialog font
constexpr int kLineHeight = 8;
constexpr int kRightX = 236; // X in every base
constexpr int kBelowY = 150; // the top of the lower part

// A level row: name, B in the base, B signed, F, and the mark of parts that differ.
constexpr int kNameChars = 4;
constexpr int kLevelChars =
    kNameChars + SNAPSHOT_INTEGER_CHARS + 1 + SNAPSHOT_DECIMAL_CHARS + 1 + SNAPSHOT_FLOAT_CHARS + 2;
constexpr int kLevelsX = 7; // under the keypad's first column

// An X row: a 7-character name, then the value; binary is two lines of eight groups.
constexpr int kBaseNameChars = 7;
constexpr int kBinaryLineChars = 8 * 5 - 1;
constexpr int kBaseChars = kBaseNameChars + kBinaryLineChars;

// The bit field: a row is its first bit's number, sixteen boxes with a gap after each nibble
// and a wider one between the bytes, and its last bit's number.
constexpr int kBitsX = kLevelsX + kLevelChars * kCharWidth + 10;
constexpr int kBitPitch = 8; // one check box
constexpr int kBitRowPitch = 11;
constexpr int kNibbleGap = 3;
constexpr int kBitNumberWidth = 3 * kCharWidth; // room to spare for a font a little wider
constexpr int kByteGap = 6;
constexpr int kBitRowWidth =
    kBitNumberWidth + 2 + 16 * kBitPitch + 2 * kNibbleGap + kByteGap + 2 + kBitNumberWidth;

constexpr int kPanelWidth = kBitsX + kBitRowWidth + 6;
constexpr int kPanelHeight = kBelowY + (STACK_LEVELS + REGISTER_COUNT + 2) * kLineHeight + 8;
static_assert(kRightX + kBaseChars * kCharWidth + 4 <= kPanelWidth);

enum BaseRow { HexRow, DecRow, UDecRow, OctRow, BinRow, CharRow, FloatRow, FloatBitsRow };

QString Utf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString LevelText(const QString& tag, const QString& integer, const QString& decimal,
                  const QString& floating, bool differ) {
    QString text = tag.leftJustified(kNameChars);
    text += integer.rightJustified(SNAPSHOT_INTEGER_CHARS);
    text += QLatin1Char(' ');
    text += decimal.rightJustified(SNAPSHOT_DECIMAL_CHARS);
    text += QLatin1Char(' ');
    text += floating.rightJustified(SNAPSHOT_FLOAT_CHARS);
    text += differ ? QStringLiteral(" \u2260") : QStringLiteral("  ");
    return text;
}

QString LevelSpoken(const LevelSnapshot& level) {
    QString spoken = QStringLiteral("B ") + Utf8(level.integer) + QStringLiteral(", signed ") +
                     Utf8(level.decimal) + QStringLiteral(", F ") + Utf8(level.floating);
    if (level.partsDiffer) spoken += QStringLiteral(", ") + QString::fromLatin1(PANEL_PARTS_DIFFER);
    return spoken;
}

// A row reads as static text: its name says which row, its description what it shows, and its
// value is the text as drawn.
class CPanelRowAccessible : public QAccessibleWidget {
public:
    explicit CPanelRowAccessible(CPanelRow* row)
        : QAccessibleWidget(row, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return static_cast<const CPanelRow*>(widget())->Text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* PanelRowAccessible(const QString& /*className*/, QObject* object) {
    if (auto* row = dynamic_cast<CPanelRow*>(object)) return new CPanelRowAccessible(row);
    return nullptr;
}

} // namespace

CStackPanel::CStackPanel(CWindowHost& host) : QObject(&host.Window()), host_(host) {
    host_.AddMenuSection([this](QMenu& menu) {
        QAction* item = menu.addAction(QString::fromLatin1(PANEL_MENU_TEXT));
        item->setCheckable(true);
        item->setChecked(shown_);
        connect(item, &QAction::toggled, this, [this](bool on) {
            SetShown(on);
            host_.Settings().SetValue(SETTING_PANEL, on);
        });
    });
    host_.AddChangeListener([this] {
        if (shown_) Refresh(); // hidden, a key costs nothing here
    });
    if (host_.Settings().Value(SETTING_PANEL, false)) SetShown(true);
}

void CStackPanel::SetShown(bool shown) {
    if (shown == shown_) return;
    shown_ = shown;
    if (shown && areas_.empty()) Build();
    const CDialogUnits units(host_.Window().font());
    host_.ExtendWindow(shown ? units.ToPixels(0, 0, kPanelWidth, kPanelHeight).size() : QSize());
    for (QWidget* area : areas_)
        area->setVisible(shown);
    if (shown) Refresh();
}

CPanelRow::CPanelRow(const QString& name, QWidget* parent) : QWidget(parent) {
    setAccessibleName(name);
    // Reachable from the keyboard after the keypad, so a screen reader can walk the rows.
    setFocusPolicy(Qt::TabFocus);
}

void CPanelRow::SetText(const QString& text, const QString& spoken) {
    if (text == text_) return;
    text_ = text;
    setAccessibleDescription(spoken); // a description-changed event of its own
    // Screen readers hear the row's new value as they hear the display's.
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent changed(this, text_);
        QAccessible::updateAccessibility(&changed);
    }
    update();
}

void CPanelRow::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | (wordWrap_ ? Qt::TextWordWrap : 0),
                     text_);
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void CPanelRow::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void CPanelRow::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void CBitBox::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    const int side = std::min(width(), height()) - 3;
    const QRect box((width() - side) / 2, (height() - side) / 2, side, side);
    painter.setPen(palette().color(group, QPalette::WindowText));
    painter.setBrush(palette().color(group, isChecked() ? QPalette::WindowText : QPalette::Base));
    painter.drawRect(box);
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

CPanelRow* CStackPanel::AddRow(QWidget* parent, const QString& name, int x, int y, int width,
                               int height) {
    const CDialogUnits units(host_.Window().font());
    auto* row = new CPanelRow(name, parent);
    const QPoint origin = parent->pos();
    row->setGeometry(units.ToPixels(x, y, width, height).translated(-origin));
    return row;
}

void CStackPanel::Build() {
    static const bool accessibleRows = [] {
        QAccessible::installFactory(PanelRowAccessible);
        return true;
    }();
    (void)accessibleRows;
    const CDialogUnits units(host_.Window().font());
    // Two areas, so that the keypad's corner stays the dialog's own.
    auto* right = new QWidget(&host_.Window());
    right->setGeometry(units.ToPixels(kRightX - 2, 0, kPanelWidth - kRightX + 2, kBelowY - 2));
    auto* below = new QWidget(&host_.Window());
    below->setGeometry(units.ToPixels(0, kBelowY - 2, kPanelWidth, kPanelHeight - kBelowY + 2));
    areas_ = {right, below};

    const int baseWidth = kBaseChars * kCharWidth;
    baseTitle_ =
        AddRow(right, QStringLiteral("X in every base"), kRightX, 6, baseWidth, kLineHeight);
    int y = 6 + kLineHeight + 3;
    for (std::size_t i = 0; i < baseRows_.size(); ++i) {
        const int lines = i == BinRow ? 2 : 1;
        baseRows_[i] = AddRow(right, QString::fromLatin1(PANEL_BASE_NAMES[i]), kRightX, y,
                              baseWidth, lines * kLineHeight);
        y += lines * (kLineHeight + 1);
    }

    const int levelWidth = kLevelChars * kCharWidth;
    y = kBelowY;
    stackHeader_ =
        AddRow(below, QStringLiteral("stack columns"), kLevelsX, y, levelWidth, kLineHeight);
    for (std::size_t i = 0; i < stackRows_.size(); ++i) {
        y += kLineHeight;
        stackRows_[i] = AddRow(below, QString::fromLatin1(PANEL_LEVEL_NAMES[i]), kLevelsX, y,
                               levelWidth, kLineHeight);
    }
    y += kLineHeight + 4;
    for (std::size_t i = 0; i < registerRows_.size(); ++i) {
        registerRows_[i] =
            AddRow(below, Utf8(PanelRegisterName(i)), kLevelsX, y, levelWidth, kLineHeight);
        y += kLineHeight;
    }

    // The bit field: four rows of sixteen, bit 63 first, a gap between nibbles and a wider one
    // between bytes; each row names its first and last bit.
    const int fieldWidth = kBitRowWidth;
    bitsTitle_ =
        AddRow(below, QStringLiteral("bits of X"), kBitsX, kBelowY, fieldWidth, kLineHeight);
    bitField_ = new QWidget(below);
    bitField_->setGeometry(
        units.ToPixels(kBitsX, kBelowY + kLineHeight + 2, fieldWidth, 4 * kBitRowPitch)
            .translated(-below->pos()));
    for (int row = 0; row < 4; ++row) {
        const int top = 63 - 16 * row;
        const int rowY = row * kBitRowPitch;
        auto* first = new QLabel(QString::number(top), bitField_);
        first->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        first->setGeometry(units.ToPixels(0, rowY, kBitNumberWidth, kBitPitch));
        int x = kBitNumberWidth + 2;
        for (int k = 0; k < 16; ++k) {
            const int bit = top - k;
            auto* box = new CBitBox(bitField_);
            box->setAccessibleName(QStringLiteral("bit %1").arg(bit));
            box->setToolTip(QStringLiteral("bit %1").arg(bit));
            box->setFocusPolicy(Qt::TabFocus); // a click leaves the focus on the keypad
            box->setGeometry(units.ToPixels(x, rowY, kBitPitch, kBitPitch));
            // Any change the user makes (a click, Space, a screen reader's toggle action) is a
            // key; the refresh then sets every box from X again.
            connect(box, &QCheckBox::toggled, this, [this, bit] {
                if (settingBits_) return;
                host_.Perform(QStringLiteral("bit:%1").arg(bit).toStdString(),
                              [bit](CCalcEngine& engine) { engine.OnToggleBit(bit); });
            });
            bitBoxes_[static_cast<std::size_t>(bit)] = box;
            x += kBitPitch;
            if (k == 7)
                x += kByteGap;
            else if (k % 4 == 3)
                x += kNibbleGap;
        }
        auto* last = new QLabel(QString::number(top - 15), bitField_);
        last->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        last->setGeometry(units.ToPixels(x + 2, rowY, kBitNumberWidth, kBitPitch));
    }
    nextKey_ = AddRow(below, QStringLiteral("next key"), kBitsX,
                      kBelowY + kLineHeight + 8 + 4 * kBitRowPitch, fieldWidth, 4 * kLineHeight);
    nextKey_->SetWordWrap(true);
}

void CStackPanel::Refresh() {
    TakeSnapshot(host_.Engine(), snapshot_);
    const CalcSnapshot& s = snapshot_;

    const PanelHeads heads = PanelColumnHeads(s.integerBase, host_.Engine().state.floatDigits);
    const QString header =
        LevelText(QString(), Utf8(heads.integer), Utf8(heads.decimal), Utf8(heads.floating), false);
    stackHeader_->SetText(header, header.simplified());
    // The spoken form is built only for a row whose text changed.
    const auto setLevel = [](CPanelRow* row, const QString& text, const LevelSnapshot& level) {
        if (text != row->Text()) row->SetText(text, LevelSpoken(level));
    };
    for (std::size_t i = 0; i < stackRows_.size(); ++i) {
        const LevelSnapshot& level = s.stack[i];
        setLevel(stackRows_[i],
                 LevelText(QString::fromLatin1(PANEL_LEVEL_TAGS[i]), Utf8(level.integer),
                           Utf8(level.decimal), Utf8(level.floating), level.partsDiffer),
                 level);
    }
    for (std::size_t i = 0; i < registerRows_.size(); ++i) {
        const LevelSnapshot& level = s.regs[i];
        setLevel(registerRows_[i],
                 LevelText(Utf8(PanelRegisterTag(i)), Utf8(level.integer), Utf8(level.decimal),
                           Utf8(level.floating), level.partsDiffer),
                 level);
    }

    // Binary: the high groups on the first line, the last eight on the second.
    QString binary = Utf8(s.binary);
    if (binary.size() > kBinaryLineChars) {
        const qsizetype split = binary.size() - kBinaryLineChars;
        binary = binary.left(split - 1) + QLatin1Char('\n') +
                 QString(kBaseNameChars, QLatin1Char(' ')) + binary.mid(split);
    }
    const std::array<QString, 8> values{
        Utf8(s.hex),      Utf8(s.decimal),  Utf8(s.unsignedDecimal),
        Utf8(s.octal),    binary,           Utf8(PanelCharacterText(s.characterCode)),
        Utf8(s.shortest), Utf8(s.floatBits)};
    for (std::size_t i = 0; i < baseRows_.size(); ++i) {
        const QString text =
            QString::fromLatin1(PANEL_BASE_TAGS[i]).leftJustified(kBaseNameChars) + values[i];
        baseRows_[i]->SetText(text, values[i].simplified());
    }
    const bool entryPending = s.typing && !s.entry.empty();
    baseTitle_->SetText(Utf8(PanelBaseTitle(s)),
                        entryPending
                            ? QStringLiteral("an entry is being typed; X is the committed value")
                            : QString());

    bitsTitle_->SetText(Utf8(PanelBitsTitle(s)), QString());
    if (bitField_->isEnabled() != s.bitsClickable) bitField_->setEnabled(s.bitsClickable);
    settingBits_ = true;
    for (std::size_t bit = 0; bit < bitBoxes_.size(); ++bit) {
        bitBoxes_[bit]->setChecked(((s.bits >> bit) & 1) != 0);
    }
    settingBits_ = false;

    const QString next = Utf8(PanelNextKeyText(s));
    nextKey_->SetText(next, next);
}

} // namespace kalvo
