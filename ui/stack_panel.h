// The stack panel: the whole machine beside the keypad, live. The five stack levels and the
// sixteen registers with both parts, X in every base, the 64 bits of X.B as check boxes that
// flip a bit when clicked, and what the next key will do. It reads the engine through a
// snapshot (snapshot.h) after every change the window reports, and sends bit clicks through the
// window like any key. Shown, it takes the room right of and below the keypad; hidden, it has
// no widgets (they are made the first time it is shown) and costs nothing per key.
#pragma once

#include "snapshot.h"

#include <QCheckBox>
#include <QObject>
#include <QString>
#include <QWidget>

#include <array>
#include <vector>

class QLabel;

namespace kalvo {

class CWindowHost;

/// The context menu's check item.
inline constexpr char PANEL_MENU_TEXT[] = "Show the stack and registers";

/// One row of the panel: fixed-pitch text (a line or two), reachable with Tab. Screen readers
/// get its name ("X", "register 3", "hexadecimal") and, as its description, what it shows.
/// It paints its text itself: a focusable QLabel lays its text out as a document on every
/// change, which would cost more than the rest of a key.
class CPanelRow : public QWidget {
public:
    CPanelRow(const QString& name, QWidget* parent);
    /// Shows text; spoken is the description screen readers get. Unchanged texts cost nothing.
    void SetText(const QString& text, const QString& spoken);
    const QString& Text() const { return text_; }
    void SetWordWrap(bool wrap) { wordWrap_ = wrap; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString text_;
    bool wordWrap_ = false;
};

/// One bit of the field: a check box (so screen readers and tests know it as one) that draws
/// itself as a plain square, filled when the bit is set. The style's check box costs ten times
/// as much to paint, and a roll of the stack can repaint all 64.
class CBitBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

class CStackPanel : public QObject {
public:
    /// Adds the menu item and the change listener; shows the panel when the window's settings
    /// (or --panel) say so.
    explicit CStackPanel(CWindowHost& host);

    bool IsShown() const { return shown_; }
    /// Shows or hides the panel and grows or shrinks the window to match; not remembered.
    void SetShown(bool shown);

private:
    void Build();
    void Refresh();
    CPanelRow* AddRow(QWidget* parent, const QString& name, int x, int y, int width, int height);

    CWindowHost& host_;
    bool shown_ = false;
    CalcSnapshot snapshot_;

    std::vector<QWidget*> areas_; ///< the containers: right of the keypad, below it
    CPanelRow* stackHeader_ = nullptr;
    std::array<CPanelRow*, STACK_LEVELS> stackRows_{};
    std::array<CPanelRow*, REGISTER_COUNT> registerRows_{};
    std::array<CPanelRow*, 8> baseRows_{};
    CPanelRow* baseTitle_ = nullptr;
    CPanelRow* bitsTitle_ = nullptr;
    CPanelRow* nextKey_ = nullptr;
    QWidget* bitField_ = nullptr;
    std::array<CBitBox*, 64> bitBoxes_{};
    bool settingBits_ = false; ///< the refresh is setting the boxes: no toggle is a key
};

} // namespace kalvo
