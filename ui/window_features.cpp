#include "window_features.h"

#include "clipboard_actions.h"
#include "keyboard_keys.h"
#include "stack_panel.h"
#include "window_host.h"

namespace kalvo {

void AddWindowFeatures(CWindowHost& host) {
    // Each feature is a child of the window, which deletes it. One line per feature.
    new CKeyboardKeys(host);
    new CClipboardActions(host);
    new CStackPanel(host); // builds its widgets when first shown
}

} // namespace kalvo
