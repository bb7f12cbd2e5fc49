#pragma once

#include "engine/script/RestrictedHandleProxy.h"
#include "logic/world/TileMap2d.h"
#include "logic/world/TileMapHandles.h"

// Scripts hold tile maps by handle: the room owns the map, and a script's object of a removed
// or rebuilt room raises an error instead of reaching freed memory.
template <>
struct LUA_REGISTER::RestrictedHandleTraits<QUADRON::TileMap2d>
{
    static std::uint32_t handleOf(const QUADRON::TileMap2d& map) { return map.getScriptHandle(); }
    static QUADRON::TileMap2d* resolve(std::uint32_t handle) { return QUADRON::TileMapHandles::resolve(handle); }
};
