// Flash on refusal for the Windows window: while the setting is on, every beep also shows the
// display with its colours inverted (the window's text colour as the background) for a moment.
// Only the colours change, never the text, the focus or the selection, so no engine operation
// runs.
#pragma once

#include <windows.h>

namespace kalvo {

/// The right-click menu's "Flash on refusal" command.
inline constexpr int CMD_FLASH = 40031;

class CWinDisplayFlash {
public:
    static constexpr UINT kMilliseconds = 100;

    explicit CWinDisplayFlash(HWND& window) : window_(window) {}
    CWinDisplayFlash(const CWinDisplayFlash&) = delete;
    CWinDisplayFlash& operator=(const CWinDisplayFlash&) = delete;
    ~CWinDisplayFlash();

    bool IsOn() const { return on_; }
    void SetOn(bool on) { on_ = on; }
    void AddMenuItem(HMENU menu) const;

    /// A beep: inverts the display's colours while the setting is on.
    void OnBeep();
    /// True while the colours are inverted.
    bool Flashing() const { return flashing_; }
    /// The display's colours (WM_CTLCOLOREDIT/STATIC): a brush while flashing, else null.
    HBRUSH Colour(HDC dc, HWND control);
    /// Ends the flash at its timer; true when the timer was the flash's.
    bool OnTimer(UINT_PTR timer);

private:
    HWND& window_;
    HBRUSH inverted_ = nullptr;
    bool on_ = false;
    bool flashing_ = false;
};

} // namespace kalvo
