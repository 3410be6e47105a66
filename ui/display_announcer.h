// Results read aloud: after every key, paste, typed character, undo, redo and bit flip (every
// change the window reports), the display's text reaches screen readers as a change of its
// value, and a changed mode or prefix indicator as a change of that label's value, through Qt's
// accessibility update events. The text changes themselves (the display's text update, the
// labels' descriptions) are announced by the widgets as the push sets them.
#pragma once

#include <QObject>
#include <QString>

namespace kalvo {

class CWindowHost;

class CDisplayAnnouncer : public QObject {
public:
    explicit CDisplayAnnouncer(CWindowHost& host);

private:
    void Announce();

    CWindowHost& host_;
    QString mode_; ///< the indicators' texts last announced
    QString prefix_;
};

} // namespace kalvo
