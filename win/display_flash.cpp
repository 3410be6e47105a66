/*
 * Inverts the display's colours for kMilliseconds after each beep while the setting is on. OnBeep
 * sets flashing_, repaints the display and starts or restarts the timer. The repaint's colour
 * messages call Colour, which hands back a brush in the window-text colour, and OnTimer ends the
 * flash and repaints again.
 */
#include "display_flash.h"

#include "calc_view.h"

namespace kalvo {

namespace {

// OnTimer claims only this id and passes the window's other timers on.
constexpr UINT_PTR kFlashTimer = 0x4A00;

} // namespace

CWinDisplayFlash::~CWinDisplayFlash() {
    if (inverted_ != nullptr) ::DeleteObject(inverted_);
}

void CWinDisplayFlash::AddMenuItem(HMENU menu) const {
    ::AppendMenuW(menu, MF_STRING | (on_ ? MF_CHECKED : MF_UNCHECKED), CMD_FLASH,
                  L"Flash on refusal");
}

void CWinDisplayFlash::OnBeep() {
    if (!on_ || window_ == nullptr) return;
    // A beep during a flash starts the moment over.
    flashing_ = true;
    ::InvalidateRect(::GetDlgItem(window_, IDC_DISPLAY), nullptr, TRUE);
    ::SetTimer(window_, kFlashTimer, kMilliseconds, nullptr);
}

HBRUSH CWinDisplayFlash::Colour(HDC dc, HWND control) {
    if (!flashing_ || control != ::GetDlgItem(window_, IDC_DISPLAY)) return nullptr;
    // The brush is created on first use and kept until the destructor deletes it.
    if (inverted_ == nullptr) inverted_ = ::CreateSolidBrush(::GetSysColor(COLOR_WINDOWTEXT));
    ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOW));
    ::SetBkColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
    return inverted_;
}

bool CWinDisplayFlash::OnTimer(UINT_PTR timer) {
    if (timer != kFlashTimer) return false;
    ::KillTimer(window_, timer);
    flashing_ = false;
    ::InvalidateRect(::GetDlgItem(window_, IDC_DISPLAY), nullptr, TRUE);
    return true;
}

} // namespace kalvo
