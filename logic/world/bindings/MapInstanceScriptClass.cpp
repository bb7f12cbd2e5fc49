/*
 * Builds the script class of the map: block reads and writes, area operations, masks, saved block
 * data, collision settings and plane objects. Handlers bound with "function" read the Lua stack
 * themselves, with the map at index 1, while those bound with "method" are member functions whose
 * arguments the binding converts. The shared readers for ids and positions turn stack values into
 * the map's types. Once its own entries are in, openMapInstanceScriptClass has the query and chunk
 * functions add theirs to the same class.
 */
#include "logic/world/bindings/MapInstanceScriptClass.h"

#include "engine/script/LuaClassName.h"
#include "engine/script/SharedObjectArgument.h"
#include "engine/script/VectorTables.h"
#include "engine/script/class_def.h"
#include "logic/instance/Scene.h"
#include "logic/world/MapInstance.h"
#include "logic/world/bindings/BlockPosLuaValue.h"

#include <lua.hpp>

namespace QUADRON
{
namespace
{
using BlockPosValue = LUA_REGISTER::LuaValue<BlockPos>;

MapInstance* mapSelf(lua_State* L) { return LUA_REGISTER::readSelf<MapInstance>(L); }

// Elements 1, 2, ... up to the first nil; a non-table gives none.
std::vector<std::uint32_t> readMapScriptIds(lua_State* L, int idx)
{
    std::vector<std::uint32_t> ids;
    if (!lua_istable(L, idx))
        return ids;
    for (lua_Integer n = 1;; ++n)
    {
        // lua_rawgeti pushes a value even when it is nil, so both ways out of the step pop one.
        // {5, nil, 7} gives only 5. The read is raw, so an __index metamethod is not asked.
        if (lua_rawgeti(L, idx, n) == LUA_TNIL)
        {
            lua_pop(L, 1);
            return ids;
        }
        // An element that is no integer is kept as 0, not skipped: {5, "x", 9} gives 5, 0, 9. The
        // cast wraps, so -1 becomes 4294967295.
        ids.push_back(static_cast<std::uint32_t>(lua_tointegerx(L, -1, nullptr)));
        lua_pop(L, 1);
    }
}

// A missing or non-integer argument gives id 0, and no script error is raised for it.
std::uint32_t readMapScriptId(lua_State* L, int idx) { return static_cast<std::uint32_t>(lua_tointegerx(L, idx, nullptr)); }

int mapScriptGetBlockConfigId(lua_State* L)
{
    lua_pushinteger(L, mapSelf(L)->getBlockId(readMapBlockPos(L, 2)));
    return 1;
}

int mapScriptSetBlockConfigId(lua_State* L)
{
    lua_pushboolean(L, mapSelf(L)->setBlockId(readMapBlockPos(L, 2), readMapScriptId(L, 3)));
    return 1;
}

int mapScriptSetBlockConfigIdSimple(lua_State* L)
{
    lua_pushboolean(L, mapSelf(L)->setBlockIdSimple(readMapBlockPos(L, 2), readMapScriptId(L, 3)));
    return 1;
}

// Up to the first element that is not a table; a missing "pos" is 0, 0, 0.
int mapScriptBatchSetBlockConfigs(lua_State* L)
{
    MapInstance* map = mapSelf(L);
    if (!lua_istable(L, 2))
        return 0;
    // Each change raises the map's events, whose handler may close the map.
    const std::shared_ptr<MapInstance> held = map->heldForWalk();
    // The closed state is asked again before each element, so a handler that closes the map ends
    // the batch there; the changes before it stay. The held pointer keeps the map object alive for
    // this test and until the function returns.
    for (lua_Integer n = 1; !map->isClosed(); ++n)
    {
        // The value that ends the list is left on the stack. That does no harm, since the function
        // returns no results and Lua drops what remains.
        if (lua_rawgeti(L, 2, n) != LUA_TTABLE)
            break;
        const BlockPos pos = lua_getfield(L, -1, "pos") == LUA_TNIL ? BlockPos() : readMapBlockPos(L, -1);
        // "pos", or the nil in its place, now lies on top, so the element has moved from -1 to -2.
        // A missing "id" is read as 0.
        lua_getfield(L, -2, "id");
        const std::uint32_t id = readMapScriptId(L, -1);
        // Takes off the id, the position and the element before the block changes. Both values are
        // copied by then, so event handlers run with a level stack, and a long list does not make
        // it grow by three slots an element.
        lua_pop(L, 3);
        map->setBlockId(pos, id);
    }
    return 0;
}

int mapScriptFillBlocksConfigId(lua_State* L)
{
    mapSelf(L)->fillBlocks(readMapBlockPos(L, 2), readMapBlockPos(L, 3), readMapScriptId(L, 4));
    return 0;
}

int mapScriptClearBlocksConfigId(lua_State* L)
{
    // A fourth argument that is no table reaches the map as an empty id list.
    mapSelf(L)->clearBlocksWithIds(readMapBlockPos(L, 2), readMapBlockPos(L, 3), readMapScriptIds(L, 4));
    return 0;
}

int mapScriptClearBlocks(lua_State* L)
{
    // The flag follows Lua's own truth: only false, nil or a missing argument is false, and the
    // number 0 is true. queryScriptBool in the query handlers treats 0 as false.
    mapSelf(L)->clearBlocks(readMapBlockPos(L, 2), readMapBlockPos(L, 3), lua_toboolean(L, 4) != 0);
    return 0;
}

int mapScriptCheckBlockFall(lua_State* L)
{
    BlockPosValue::push(L, mapSelf(L)->checkBlockFall(readMapBlockPos(L, 2)));
    return 1;
}

int mapScriptSaveBlocks(lua_State* L)
{
    const std::string data = mapSelf(L)->saveBlocks(readMapBlockPos(L, 2), readMapBlockPos(L, 3), lua_toboolean(L, 4) != 0);
    // The length is passed because the data may hold zero bytes, where a C string would end. Lua
    // makes its own copy, so the local string may go afterwards.
    lua_pushlstring(L, data.data(), data.size());
    return 1;
}

int mapScriptLoadBlocks(lua_State* L)
{
    std::size_t length = 0;
    // lua_isstring also accepts a number, which lua_tolstring then turns into text in its stack
    // slot. The bytes belong to Lua and stay valid while the string is at index 4, which covers
    // the call below.
    const char* data = lua_isstring(L, 4) ? lua_tolstring(L, 4, &length) : nullptr;
    // Without data the && stops at once: the map is not called and the script gets false.
    lua_pushboolean(L, data != nullptr &&
                           mapSelf(L)->loadBlocks(readMapBlockPos(L, 2), readMapBlockPos(L, 3),
                                                  std::string_view(data, length)));
    return 1;
}

int mapScriptGetBlockMask(lua_State* L)
{
    lua_pushinteger(L, mapSelf(L)->getBlockMask(readMapBlockPos(L, 2)));
    return 1;
}

int mapScriptSetBlockMask(lua_State* L)
{
    lua_pushboolean(L, mapSelf(L)->setBlockMask(readMapBlockPos(L, 2),
                                                static_cast<std::int32_t>(lua_tointegerx(L, 3, nullptr))));
    return 1;
}

int mapScriptFillBlockMask(lua_State* L)
{
    mapSelf(L)->fillBlockMask(readMapBlockPos(L, 2), readMapBlockPos(L, 3),
                              static_cast<std::int32_t>(lua_tointegerx(L, 4, nullptr)));
    return 0;
}

int mapScriptGetPosArrayWithIdsInArea(lua_State* L)
{
    const std::vector<BlockPos> found =
        mapSelf(L)->getPosArrayWithIdsInArea(readMapBlockPos(L, 2), readMapBlockPos(L, 3), readMapScriptIds(L, 4));
    // The positions go in from index 1 without gaps, so the length of the table is the number
    // found, and no match gives an empty table.
    lua_createtable(L, static_cast<int>(found.size()), 0);
    lua_Integer n = 0;
    for (const BlockPos& pos : found)
    {
        BlockPosValue::push(L, pos);
        lua_rawseti(L, -2, ++n);
    }
    return 1;
}

int mapScriptAddStaticCollisionBox(lua_State* L)
{
    // The box at index 3 is not converted here: the map gets the state and the index and reads it
    // itself. The flag at index 4 is read by the typed reader, not by lua_toboolean.
    lua_pushboolean(L, mapSelf(L)->addStaticCollisionBox(LUA_REGISTER::readVector3(L, 2), L, 3,
                                                         LUA_REGISTER::LuaValue<bool>::read(L, 4)));
    return 1;
}

int mapScriptCreateGridTerraria(lua_State* L)
{
    mapSelf(L)->createGridTerraria(L, 2);
    return 0;
}

int mapScriptLoadMoveCfg(lua_State* L)
{
    mapSelf(L)->loadMoveCfg(L, 2);
    return 0;
}

int mapScriptLoadTouchPosY(lua_State* L)
{
    mapSelf(L)->loadTouchPosY(L, 2);
    return 0;
}

int mapScriptLoadTouchupUnlimited(lua_State* L)
{
    mapSelf(L)->loadTouchupUnlimited(L, 2);
    return 0;
}

int mapScriptGetPhysicsWorld(lua_State* L)
{
    // The map gives a reference, so the pointer pushed is never null.
    LUA_REGISTER::LuaValue<PhysicsWorld*>::push(L, &mapSelf(L)->getPhysicsWorld());
    return 1;
}

// A shared plane or nil, which does nothing.
int mapScriptSpawnPlaneObject(lua_State* L)
{
    MapInstance* map = mapSelf(L);
    if (std::shared_ptr<ZEPH::PlaneObject> plane = LUA_REGISTER::readSharedObject<ZEPH::PlaneObject>(L, 2))
        map->spawnPlaneObject(plane);
    return 0;
}

int mapScriptRemovePlaneObject(lua_State* L)
{
    MapInstance* map = mapSelf(L);
    // The map compares by raw pointer here, not by shared handle. The temporary handle lives to
    // the end of the statement and so keeps the plane alive during the call; an empty one hands
    // over null.
    map->removePlaneObject(LUA_REGISTER::readSharedObject<ZEPH::PlaneObject>(L, 2).get());
    return 0;
}

int mapScriptClearBlockIdChanges(lua_State* L)
{
    mapSelf(L)->getBlockIdChanges().clear();
    return 0;
}
}

void openMapInstanceScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(MapInstance), "MapInstance");
    LUA_REGISTER::class_def<MapInstance>("MapInstance", L)
        .function("getBlockConfigId", &mapScriptGetBlockConfigId)
        .function("setBlockConfigId", &mapScriptSetBlockConfigId)
        .function("setBlockConfigIdSimple", &mapScriptSetBlockConfigIdSimple)
        .function("batchSetBlockConfigs", &mapScriptBatchSetBlockConfigs)
        .function("fillBlocksConfigId", &mapScriptFillBlocksConfigId)
        .function("clearBlocksConfigId", &mapScriptClearBlocksConfigId)
        .function("checkBlockFall", &mapScriptCheckBlockFall)
        .function("saveBlocks", &mapScriptSaveBlocks)
        .function("loadBlocks", &mapScriptLoadBlocks)
        .function("clearBlocks", &mapScriptClearBlocks)
        .method("setCacheTimeout", &MapInstance::setCacheTimeout)
        .method("close", &MapInstance::close)
        .function("getBlockMask", &mapScriptGetBlockMask)
        .function("setBlockMask", &mapScriptSetBlockMask)
        .function("fillBlockMask", &mapScriptFillBlockMask)
        .function("addStaticCollisionBox", &mapScriptAddStaticCollisionBox)
        .function("getPosArrayWithIdsInArea", &mapScriptGetPosArrayWithIdsInArea)
        .function("clearBlockIdChanges", &mapScriptClearBlockIdChanges)
        .function("getPhysicsWorld", &mapScriptGetPhysicsWorld)
        .method("get2dPathFinder", &MapInstance::get2dPathFinder)
        .function("createGridTerraria", &mapScriptCreateGridTerraria)
        .function("loadMoveCfg", &mapScriptLoadMoveCfg)
        .function("loadTouchPosY", &mapScriptLoadTouchPosY)
        .function("loadTouchupUnlimited", &mapScriptLoadTouchupUnlimited)
        .method("setCollisionGroupAndMask", &MapInstance::setCollisionGroupAndMask)
        .method("resetCollisionGroupAndMask", &MapInstance::resetCollisionGroupAndMask)
        .method("updateAllEntitiesViewDistance", &MapInstance::updateAllEntitiesViewDistance)
        .function("spawnPlaneObject", &mapScriptSpawnPlaneObject)
        .function("removePlaneObject", &mapScriptRemovePlaneObject);
    // These two calls come after the class name is set and the class is begun above, since they
    // only add entries to it.
    openMapInstanceQueryScripts(L);
    openMapInstanceChunkScripts(L);
}

// The scene's map is known only here, where the map class is.
void openSceneMapScriptEntry(lua_State* L) { LUA_REGISTER::class_def<Scene>("Scene", L).method("getMap", &Scene::getMap); }
}
