// The About box: template 100 as a native dialog, with its pictures and the version text.
#pragma once

#include <windows.h>

#include <string>

namespace kalvo {

/// The text of the About box's label (IDC_ABOUT_TEXT).
std::wstring AboutText();

/// Shows the About box modally over owner until OK, Enter or Escape closes it.
void RunAboutBox(HINSTANCE instance, HWND owner);

} // namespace kalvo
