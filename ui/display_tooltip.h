// The display's tooltip: while its text is wider than the display (a 64-digit binary), it shows
// the whole value in groups of four characters from the right; otherwise there is none.
#pragma once

#include <QObject>
#include <QString>

class QEvent;

namespace kalvo {

class CWindowHost;

/// The text in groups of four characters from the right, a space between groups.
QString GroupedInFours(const QString& text);

class CDisplayTooltip : public QObject {
public:
    explicit CDisplayTooltip(CWindowHost& host);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Update();

    CWindowHost& host_;
};

} // namespace kalvo
