// The dialog templates of res/dialog_templates.h as in-memory DLGTEMPLATEEX records, so that
// Windows lays the window out itself: every control at its template position in dialog units,
// in the template's font, with the template's control numbers.
#pragma once

#include "dialog_templates.h"

#include <span>
#include <vector>

namespace kalvo {

/// The bytes of a DLGTEMPLATEEX (DWORD-aligned as the call needs) for the dialog and its
/// controls; pictures name their icon or bitmap resource by number.
std::vector<unsigned long> BuildDialogTemplate(const DialogTemplate& dialog,
                                               std::span<const ControlTemplate> controls,
                                               unsigned long style);

} // namespace kalvo
