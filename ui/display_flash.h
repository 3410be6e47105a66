// The visual bell: the display's colours inverted for a moment. Only the display's palette
// changes, never its text, its focus or its selection, so the typing filter sees no event and no
// engine operation runs. A beep during a flash starts the moment over instead of inverting back.
#pragma once

#include <QObject>
#include <QPalette>

class QLineEdit;
class QTimer;

namespace kalvo {

class CDisplayFlash : public QObject {
public:
    /// How long the colours stay inverted.
    static constexpr int kMilliseconds = 100;

    explicit CDisplayFlash(QLineEdit* display);

    /// Inverts the display's colours, and puts them back after kMilliseconds.
    void Flash();
    /// True while the colours are inverted.
    bool Flashing() const;

private:
    void Restore();

    QLineEdit* display_;
    QTimer* timer_;
    QPalette saved_;
    bool hadOwnPalette_ = false;
};

/// A palette with every colour role of every group inverted.
QPalette InvertedPalette(const QPalette& palette);

} // namespace kalvo
