#pragma once

#include "engine/effect/EffectLayer.h"

#include <cstdint>
#include <string>
#include <vector>

// The quality levels the entity-layer tests step through, each with whether a layer that follows
// quality builds its entities again there: leaving level 0 or reaching it does.
struct EffectQualityStep
{
    std::int32_t level;
    bool replaced;
};
inline constexpr EffectQualityStep kEffectQualitySteps[] = {{2, true}, {1, false}, {2, false}, {0, true}};

// What a layer collects, as plain strings.
inline std::vector<std::string> collectedResources(const ZEPH::EffectLayer& layer)
{
    ZEPH::StringVector names;
    layer.collectResources(names);
    std::vector<std::string> collected;
    for (const ZEPH::String& name : names)
        collected.emplace_back(name.c_str());
    return collected;
}
