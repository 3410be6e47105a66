// The calculator's start and close as the dialog performs them, without any toolkit: what the
// dialog's initialisation and its cancel handling do to the engine. The Qt window and the
// headless key runner both call these, so both start and close alike.
#pragma once

#include "calc_engine.h"

namespace kalvo {

/// The dialog's initialisation: the first (empty) push, the defaults, "-save" ticking and
/// locking the save box, the push, and the comma as the default separator.
void InitCalculator(CCalcEngine& engine);

/// The cancel handling (Escape, the close box): the pull before the window ends.
void CloseCalculator(CCalcEngine& engine);

} // namespace kalvo
