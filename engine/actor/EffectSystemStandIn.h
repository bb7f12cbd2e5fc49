#pragma once

#include "engine/memory/String.h"

namespace ZEPH
{
class EffectSystem;

// Where actors get their effect systems until the engine makes an effect system manager: it
// answers none for every file, so an actor goes without them as it does when a file is missing,
// unless a maker is installed (a test's effects with their boxes and lengths). The maker's
// effects go back to its destroyer.
struct EffectSystemStandIn
{
    using Maker = EffectSystem* (*)(const String& name, const String& fileName, bool isUI);
    using Destroyer = void (*)(EffectSystem* system);

    static void install(Maker maker, Destroyer destroyer)
    {
        s_maker = maker;
        s_destroyer = destroyer;
    }
    static EffectSystem* createEffectSystem(const String& name, const String& fileName, bool isUI)
    {
        return s_maker != nullptr ? s_maker(name, fileName, isUI) : nullptr;
    }
    static void destroyEffectSystem(EffectSystem* system)
    {
        if (system != nullptr && s_destroyer != nullptr)
            s_destroyer(system);
    }

private:
    static inline Maker s_maker = nullptr;
    static inline Destroyer s_destroyer = nullptr;
};
}
