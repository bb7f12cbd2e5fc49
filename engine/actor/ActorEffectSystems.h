#pragma once

#include "engine/memory/String.h"

namespace ZEPH
{
class EffectSystem;

// Where actors and their skills get and return their effect systems: the engine's effect
// system manager, unless a maker is installed in its place (a test's effects with fixed boxes
// and lengths), whose effects go back to its destroyer. Without either an actor goes without
// effects, as it does when a file is missing.
struct ActorEffectSystems
{
    using Maker = EffectSystem* (*)(const String& name, const String& fileName, bool isUI);
    using Destroyer = void (*)(EffectSystem* system);

    static void install(Maker maker, Destroyer destroyer)
    {
        s_maker = maker;
        s_destroyer = destroyer;
    }
    static EffectSystem* createEffectSystem(const String& name, const String& fileName, bool isUI);
    static void destroyEffectSystem(EffectSystem* system);

private:
    static inline Maker s_maker = nullptr;
    static inline Destroyer s_destroyer = nullptr;
};
}
