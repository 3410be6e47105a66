#include "window_features.h"

#include "clipboard_actions.h"
#include "display_announcer.h"
#include "display_tooltip.h"
#include "keyboard_hint.h"
#include "keyboard_keys.h"
#include "stack_panel.h"
#include "stay_on_top.h"
#include "tape_pane.h"
#include "undo_actions.h"
#include "window_host.h"

namespace kalvo {

void AddWindowFeatures(CWindowHost& host) {
    // Each feature is a child of the window, which deletes it. One line per feature.
    auto* keyboardKeys = new CKeyboardKeys(host);
    new CKeyboardHint(host, *keyboardKeys);
    new CUndoActions(host); // its key filters come after the keyboard keys', so run first
    new CClipboardActions(host);
    new CStackPanel(host); // builds its widgets when first shown
    new CTapePane(host);   // likewise
    new CStayOnTop(host);
    new CDisplayAnnouncer(host);
    new CDisplayTooltip(host);
}

} // namespace kalvo
