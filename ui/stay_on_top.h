// "Keep above other windows" on the context menu: the window asks the window manager to keep it
// above the others (Qt::WindowStaysOnTopHint), remembered in kalvo-window.conf. X11 window
// managers honour the hint; on Wayland only a compositor that takes it from the toolkit does.
#pragma once

#include <QObject>

namespace kalvo {

class CWindowHost;

inline constexpr char ON_TOP_MENU_TEXT[] = "Keep above other windows";

class CStayOnTop : public QObject {
public:
    /// Adds the menu item; sets the hint at once when the settings say so.
    explicit CStayOnTop(CWindowHost& host);

    bool IsOn() const { return on_; }
    /// Sets or clears the hint (a shown window is shown again, as changing it hides it) and
    /// remembers the choice.
    void SetOn(bool on);

private:
    void Apply();

    CWindowHost& host_;
    bool on_ = false;
};

} // namespace kalvo
