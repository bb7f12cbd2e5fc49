#pragma once

#include "engine/math/Vector3.h"
#include "engine/memory/StlAllocator.h"
#include "engine/script/NativeCharge.h"

#include <cstdint>
#include <list>

namespace QUADRON
{
class AtlasSprite;

// A row of texture-atlas sprites that a script shows at a point of the world for a while. The
// world image renderer owns it; the sprites belong to their atlases.
struct WorldImage
{
    ZEPH::Vector3 position;
    float scale = 1.0f;
    // Milliseconds left: 0 is removed by the next world-image pass, a negative value stays.
    std::int32_t duration = 0;
    // In the order of the names that resolved, repeats kept.
    std::list<AtlasSprite*, ZEPH::SA<AtlasSprite*>> sprites;
    std::int32_t maxWidth = 0;
    std::int32_t maxHeight = 0;
    std::int32_t totalWidth = 0;
    // What scripts hold instead of the record; never reused within the process.
    std::uint32_t scriptHandle = 0;
    // A script's image is charged to its state while it stands; the program's carry none.
    LUA_REGISTER::NativeCharge charge;
};
}
