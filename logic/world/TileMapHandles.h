#pragma once

#include <cstdint>

namespace QUADRON
{
class TileMap2d;

// The living tile maps by handle (low 16 bits a slot, high 16 bits the slot's generation, in a
// table of script handles), so a script that keeps a map after its room was removed or rebuilt
// finds nothing instead of freed memory or a later map. Main thread only, as the maps are.
class TileMapHandles
{
public:
    static constexpr std::uint32_t InvalidHandle = 0xFFFFFFFFu;

    // InvalidHandle, logged, once every slot is held or retired.
    static std::uint32_t add(TileMap2d* map);
    static void remove(std::uint32_t handle);
    // Null for a stale or invalid handle.
    static TileMap2d* resolve(std::uint32_t handle);
};
}
