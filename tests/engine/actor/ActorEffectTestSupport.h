#pragma once

#include "tests/engine/effect/EffectSystemTestKinds.h"

#include "engine/actor/ActorEffectSystems.h"
#include "engine/effect/EffectSystem.h"

#include <string>

// The actors' effects while it lives: "<n>.effect" plays one layer of n milliseconds,
// "forever.effect" one that never ends; every other name makes none. Each effect's box is
// kEffectBox.
class ActorTestEffects
{
public:
    ActorTestEffects() { ZEPH::ActorEffectSystems::install(&make, &destroy); }
    ~ActorTestEffects() { ZEPH::ActorEffectSystems::install(nullptr, nullptr); }

    static inline const ZEPH::Box kEffectBox{ZEPH::Vector3(-1.0f, 0.0f, -1.0f), ZEPH::Vector3(1.0f, 2.0f, 1.0f)};
    static inline int made = 0;
    static inline int destroyed = 0;

private:
    static ZEPH::EffectSystem* make(const ZEPH::String& name, const ZEPH::String& fileName, bool isUI)
    {
        const std::string file = fileName.c_str();
        std::int32_t length = -1;
        if (file != "forever.effect")
        {
            const std::size_t dot = file.find(".effect");
            if (dot == std::string::npos || dot == 0 || file.find_first_not_of("0123456789") != dot)
                return nullptr;
            length = std::stoi(file.substr(0, dot));
        }
        auto* effect = new ZEPH::EffectSystem(name, isUI, false);
        effect->addLayer(new TimedLayer(length));
        effect->getBoundingBox() = kEffectBox;
        ++made;
        return effect;
    }
    static void destroy(ZEPH::EffectSystem* effect)
    {
        ++destroyed;
        delete effect;
    }
};
