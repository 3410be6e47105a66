// A static text that a screen reader knows by a name of its own: the mode indicator is "mode"
// and the prefix indicator "prefix", whatever they show; what they show is their description
// and their value. The control answers WM_GETOBJECT with the system's accessible object for a
// static text, wrapped so that only the name and the description change.
#pragma once

#include <windows.h>

namespace kalvo {

/// Gives the static control `control` the accessible name `name` (a string that outlives it).
void NameIndicator(HWND control, const wchar_t* name);

} // namespace kalvo
