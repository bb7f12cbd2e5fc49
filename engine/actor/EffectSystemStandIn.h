#pragma once

#include "engine/memory/String.h"

namespace ZEPH
{
class EffectSystem;

// Where actors get their effect systems until the engine makes an effect system manager: it
// answers none for every file, so an actor goes without them as it does when a file is missing.
struct EffectSystemStandIn
{
    static EffectSystem* createEffectSystem(const String& /*name*/, const String& /*fileName*/, bool /*isUI*/)
    {
        return nullptr;
    }
    static void destroyEffectSystem(EffectSystem* /*system*/) {}
};
}
