/*
 * Lets Lua scripts build, remove and query the path maps of rooms. Thin wrappers read self from
 * argument 1 and the rest by position, call the path finder and push its answer, if it has one.
 * getPathInfo does work of its own: it walks the tiles around a position and returns the centres
 * of the free ones. Registration queues the open function, which defines both script classes on
 * the state it is given.
 */
#include "logic/world/bindings/PathFind2DScriptClass.h"

#include "engine/log/Log.h"
#include "engine/script/AutoRunner.h"
#include "engine/script/LuaClassName.h"
#include "engine/script/LuaValue.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/ScriptFloat.h"
#include "engine/script/VectorTables.h"
#include "engine/script/class_def.h"
#include "logic/world/Object.h"
#include "logic/world/PathFind2D.h"
#include "logic/world/bindings/TileMap2dHandle.h"

#include <lua.hpp>

#include <algorithm>

namespace QUADRON
{
namespace
{
// Bounds the range in both directions; at 16 the table is presized for 2 * 16 * 16 = 512 numbers,
// that is 256 x/z pairs.
constexpr lua_Integer kMaxPathInfoRange = 16;

PathFind2D* pathFinderSelf(lua_State* L) { return LUA_REGISTER::readSelf<PathFind2D>(L); }

// A value that is no number reads as 0 without an error, so left-out arguments do too. A 64-bit
// integer keeps its low 32 bits: 4294967297 reads as 1.
std::int32_t scriptInt(lua_State* L, int idx) { return static_cast<std::int32_t>(lua_tointegerx(L, idx, nullptr)); }
float scriptNumber(lua_State* L, int idx) { return LUA_REGISTER::readFloat(L, idx); }
bool scriptFlag(lua_State* L, int idx) { return LUA_REGISTER::LuaValue<bool>::read(L, idx); }
// Anything that is not an object is none.
Object* scriptObject(lua_State* L, int idx) { return LUA_REGISTER::ObjectConversion<Object>::tryRead(L, idx); }

// (self, roomId, start, radius, collisionGroup, climbHeight, maxSpendGrids, replace)
int scriptBuildRoomPathMap(lua_State* L)
{
    lua_pushboolean(L, pathFinderSelf(L)->buildRoomPathMap(scriptInt(L, 2), LUA_REGISTER::readVector3(L, 3),
                                                           scriptNumber(L, 4), scriptInt(L, 5), scriptNumber(L, 6),
                                                           scriptInt(L, 7), scriptFlag(L, 8)));
    return 1;
}

// (self, roomId, centre, halfX, halfZ, radius, collisionGroup, replace)
int scriptBuildRoomPathMapRect(lua_State* L)
{
    lua_pushboolean(L, pathFinderSelf(L)->buildRoomPathMapRect(scriptInt(L, 2), LUA_REGISTER::readVector3(L, 3),
                                                               scriptNumber(L, 4), scriptNumber(L, 5),
                                                               scriptNumber(L, 6), scriptInt(L, 7), scriptFlag(L, 8)));
    return 1;
}

// (self, roomId), no result.
int scriptRemoveRoomPathMap(lua_State* L)
{
    pathFinderSelf(L)->removeRoomPathMap(scriptInt(L, 2));
    return 0;
}

// (self, roomId, object), no result.
int scriptAddBarrier(lua_State* L)
{
    pathFinderSelf(L)->addBarrier(scriptInt(L, 2), scriptObject(L, 3));
    return 0;
}

// (self, roomId, object, number), no result; a left-out number reads as 0.
int scriptDelBarrier(lua_State* L)
{
    pathFinderSelf(L)->delBarrier(scriptInt(L, 2), scriptObject(L, 3), scriptInt(L, 4));
    return 0;
}

// (self, roomId). The script receives the map's handle, not its pointer, so a rebuilt room cannot
// leave it with a stale address.
int scriptGetPathMap(lua_State* L)
{
    LUA_REGISTER::pushRestrictedHandle(L, pathFinderSelf(L)->getPathMap(scriptInt(L, 2)));
    return 1;
}
}

// (self, roomId, position, range). Returns a flat array x1, z1, x2, z2, ... and the map's radius,
// or no values when the room has no map or the position lies outside it.
int PathFind2D::luaGetPathInfo(lua_State* L)
{
    PathFind2D* self = pathFinderSelf(L);
    const std::int32_t roomId = scriptInt(L, 2);
    const TileMap2d* map = self->getPathMap(roomId);
    if (map == nullptr)
    {
        ZEPH_LOG_ERROR("luaGetPathInfo no room %d", roomId);
        return 0;
    }
    // Not a table: the invalid vector, outside every map.
    const ZEPH::Vector3 position = LUA_REGISTER::readVector3(L, 3);
    TileMap2d::PosT tile;
    if (!map->worldToPos(position, tile))
        return 0;
    // A negative range reaches as far as its size does; either way at most 16 cells, so the
    // table's size and the limit never overflow.
    const lua_Integer range = std::clamp(lua_tointegerx(L, 4, nullptr), -kMaxPathInfoRange, kMaxPathInfoRange);
    const float radius = map->getRadius();
    // Radius 0.5 and range 3 give a reach of 3 and a limit of 9. Squaring drops the sign, so -3
    // gives the same limit, and no tile needs a square root.
    const float reach = 2.0f * radius * float(range);
    const float limit = reach * reach;
    // The size is only a hint: the table grows when more free tiles lie within the limit.
    lua_createtable(L, int(2 * range * range), 0);
    lua_Integer k = 0;
    map->sectorVisit(tile, [&](TileMap2d::PosT t) {
        if (!map->isFree(t))
            return true;
        // Distance is measured on x and z alone, from the exact position rather than its tile's
        // centre; height plays no part.
        const ZEPH::Vector3 c = map->posToWorld(t);
        const float dx = c.x - position.x;
        const float dz = c.z - position.z;
        if (dx * dx + dz * dz > limit)
            return false;
        lua_pushnumber(L, c.x);
        // The pushed number sits on top, so the array is at -2; the store pops the number again. k
        // is raised first, so the array starts at 1.
        lua_rawseti(L, -2, ++k);
        lua_pushnumber(L, c.z);
        lua_rawseti(L, -2, ++k);
        return true;
    });
    // Pushed above the array, so scripts get the array first and the radius second.
    lua_pushnumber(L, radius);
    return 2;
}

void openPathFind2DScriptClasses(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(PathFind2D), "PathFind2D");
    LUA_REGISTER::class_def<PathFind2D>("PathFind2D", L)
        .function("buildRoomPathMap", &scriptBuildRoomPathMap)
        .function("buildRoomPathMapRect", &scriptBuildRoomPathMapRect)
        .function("removeRoomPathMap", &scriptRemoveRoomPathMap)
        .function("addBarrier", &scriptAddBarrier)
        .function("delBarrier", &scriptDelBarrier)
        .function("getPathMap", &scriptGetPathMap)
        .function("getPathInfo", &PathFind2D::luaGetPathInfo);
    LUA_REGISTER::setLuaClassName(typeid(TileMap2d), "TileMap2d");
    LUA_REGISTER::class_def<TileMap2d>("TileMap2d", L);
}

// Defines nothing itself; the classes appear once the runner calls the open function with a state.
void registerPathFind2DScriptClasses()
{
    LUA_REGISTER::AutoRunner::addOnce(&openPathFind2DScriptClasses);
}
}
