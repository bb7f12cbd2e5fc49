#include "platform/window/KeyboardState.h"

#include <X11/Xlib.h>

#include <algorithm>

namespace Platform
{
bool desktopHoldsNoKey(const NativeWindow& window)
{
    if (!window.exists())
        return false;
    // A bit a key code, set while that key is down.
    char keys[32] = {};
    XQueryKeymap(static_cast<Display*>(window.x11Display), keys);
    return std::all_of(std::begin(keys), std::end(keys), [](char bits) { return bits == 0; });
}
}
