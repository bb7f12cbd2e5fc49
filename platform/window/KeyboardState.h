#pragma once

#include "platform/window/NativeWindow.h"

namespace Platform
{
// True when the X server of the window holds no key of the keyboard down, whoever has the
// keyboard; false while one is down and when there is no X server to ask (no X11 window).
bool desktopHoldsNoKey(const NativeWindow& window);
}
