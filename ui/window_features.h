// The features of the window, put together in one place. Each is a class over the host interface
// (window_host.h), owned by the window; the window makes them once, when it is built, so that
// the program, the tests and the benchmarks all get the same window. The bell is the view's own
// (Beep rings it), not a feature. The guards of the program's end (exit_save.h, session_end.h)
// are not features either: CCalcApp::InitInstance makes them around the window's event loop and
// drops them before a signal's own action ends the process.
#pragma once

namespace kalvo {

class CWindowHost;

/// Makes every feature of the window over `host`. Their menu sections come in this order.
void AddWindowFeatures(CWindowHost& host);

} // namespace kalvo
