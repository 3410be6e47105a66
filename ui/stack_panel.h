// The stack panel: the whole machine beside the keypad, live. The five stack levels and the
// sixteen registers with both parts, X in every base, the 64 bits of X.B as check boxes that
// flip a bit when clicked, and what the next key will do. It reads the engine through a
// snapshot (snapshot.h) after every change the dialog reports, and sends bit clicks through the
// dialog like any key. Shown, it takes the room right of and below the keypad; hidden, it has
// no widgets (they are made the first time it is shown) and costs nothing per key.
#pragma once

#include "snapshot.h"

#include <QObject>
#include <QString>

#include <array>
#include <vector>

class QCheckBox;
class QLabel;
class QWidget;

namespace kalvo {

class CCalcDlg;

/// The context menu's check item.
inline constexpr char PANEL_MENU_TEXT[] = "Show the stack and registers";

class CStackPanel : public QObject {
public:
    /// Adds the menu item and the change listener; shows the panel when the window's settings
    /// (or --panel) say so.
    explicit CStackPanel(CCalcDlg& dialog);

    bool IsShown() const { return shown_; }
    /// Shows or hides the panel and grows or shrinks the window to match; not remembered.
    void SetShown(bool shown);

private:
    struct Row {
        QLabel* label = nullptr;
        QString text; ///< what the label shows, kept to skip unchanged rows
    };

    void Build();
    void Refresh();
    QLabel* AddLabel(QWidget* parent, const QString& name, int x, int y, int width, int height);
    void SetRow(Row& row, const QString& text, const QString& spoken);

    CCalcDlg& dialog_;
    bool shown_ = false;
    CalcSnapshot snapshot_;

    std::vector<QWidget*> areas_; ///< the containers: right of the keypad, below it
    Row stackHeader_;
    std::array<Row, STACK_LEVELS> stackRows_;
    std::array<Row, REGISTER_COUNT> registerRows_;
    std::array<Row, 8> baseRows_;
    Row baseTitle_;
    Row bitsTitle_;
    Row nextKey_;
    QWidget* bitField_ = nullptr;
    std::array<QCheckBox*, 64> bitBoxes_{};
};

} // namespace kalvo
