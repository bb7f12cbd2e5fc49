#include "logic/world/TileMapHandles.h"

#include "engine/script/ScriptHandled.h"

namespace QUADRON
{
namespace
{
// Never destroyed: maps that static objects own may go after the function-local statics.
LUA_REGISTER::ScriptHandleTable& tileMapSlots()
{
    static auto* table = new LUA_REGISTER::ScriptHandleTable;
    return *table;
}
}

std::uint32_t TileMapHandles::add(TileMap2d* map) { return tileMapSlots().acquire(map); }

void TileMapHandles::remove(std::uint32_t handle)
{
    if (resolve(handle) != nullptr)
        tileMapSlots().release(handle);
}

TileMap2d* TileMapHandles::resolve(std::uint32_t handle)
{
    return static_cast<TileMap2d*>(tileMapSlots().resolve(handle));
}
}
