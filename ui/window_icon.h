// The window's icon, given once the window has painted for the first time. Decoding the six
// sizes and handing them to the window system (a property of some 350 KiB) would otherwise
// come between the start and the first sight of the window; the icon that ends up on the window
// is the same.
#pragma once

class QWidget;

namespace kalvo {

/// Gives the window AppIcon() just after its first paint (or at once, see below).
void SetIconAfterFirstPaint(QWidget& window);

/// Gives the window its icon now if it is still waiting for its first paint: a box opened over
/// a window that has not shown yet takes its icon from it.
void SetPendingIconNow(QWidget& window);

} // namespace kalvo
