#pragma once

#include "engine/memory/String.h"

#include <cstdint>

namespace ZEPH
{
// What a skinned mesh asks of the built-in table. Kind 0 is derived from the flags; kind 6 (a
// merged actor) is only ever set. The name travels with the key and is not looked at.
struct SkinMaterialKey
{
    enum Kind : std::int32_t
    {
        Ordinary = 0,
        Version4 = 1,
        Sky = 2,
        NearestSlice = 3,
        Depth = 4,
        AlphaTest = 5,
        MergeActor = 6
    };

    std::int32_t kind = Ordinary;
    bool transparent = false;
    bool version4 = false;
    bool highQuality = false;
    bool sky = false;
    // Skinned on the processor, without hardware skinning: the static-mesh entries serve.
    bool staticMaterial = false;
    bool nearestSlice = false;
    bool depth = false;
    bool alphaTest = false;
    String name;

    // The kind, or for kind 0 the first flag rule that applies.
    std::int32_t resolvedKind() const;
};

// What a static mesh asks of the built-in table. Kind 0 is derived from the flags; kind 7 (first
// person view) is only ever set.
struct StaticMaterialKey
{
    enum Kind : std::int32_t
    {
        Ordinary = 0,
        Version4 = 1,
        Sky = 2,
        AOWithUV = 3,
        NearestSlice = 4,
        Depth = 5,
        AlphaTest = 6,
        FirstPersonView = 7,
        SceneBatch = 8
    };

    std::int32_t kind = Ordinary;
    bool transparent = false;
    bool version4 = false;
    bool highQuality = false;
    bool sky = false;
    bool aoWithUV = false;
    bool nearestSlice = false;
    bool depth = false;
    bool alphaTest = false;
    bool sceneBatch = false;
    String name;

    std::int32_t resolvedKind() const;
};

// The names body-part loading gives the two keys.
using ActorSkinMaterialKey = SkinMaterialKey;
using ActorStaticMaterialKey = StaticMaterialKey;
}
