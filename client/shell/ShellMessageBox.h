#pragma once

#include "platform/window/Desktop.h"

namespace Pelorin
{
// The title of the boxes that tell why the game cannot start.
inline constexpr const char* kFriendlyTipsTitle = "Friendly Tips";

// The shell's message boxes, without owner window. A counted run has nobody to close one: it
// goes to both logs instead, as does one that could not be shown (the offscreen driver).
// True when the box was shown.
bool showOrLogMessageBox(const char* title, const char* text,
                         Platform::Desktop::MessageBoxIcon icon = Platform::Desktop::MessageBoxIcon::Information);
}
