#pragma once

#include "engine/memory/String.h"

namespace ZEPH
{
// Named switches of detailed trace logging, set by name from scripts.
class TraceLogToggle
{
public:
    // Sets a registered flag and logs the change; an unknown name is logged and changes nothing.
    static void set(const String& name, bool on);

    // "setAabb": traces of the physics broad phase and the world tick.
    static inline bool s_bSetAabb = false;
};
}
