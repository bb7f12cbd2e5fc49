#pragma once

#include "logic/world/TileBits.h"
#include "logic/world/TileMap2d.h"

#include <cstdint>

namespace QUADRON
{
// The target of an entity's repeated 2-D path searches towards an object or a position: kept
// while the target stays on its tile, so that each search sees which tiles the earlier ones
// closed.
struct NavTarget2d
{
    // -1 for a position.
    std::int32_t objectId = -1;
    std::int32_t roomId = 0;
    std::int32_t depthLimit = 0;
    TileMapPos targetTile;
    // One a tile of the room's map.
    TileBits revisitBits;
};
}
