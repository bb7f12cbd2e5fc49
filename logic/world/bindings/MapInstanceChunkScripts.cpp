/*
 * Moves chunk data between Lua tables and a map, and copies whole storages into a map. Serializing
 * turns one chunk position into a table with the bytes, their size and a zip flag; deserializing
 * walks a list of such tables, loads each and answers a table of the refused positions. A parse
 * failure travels back as text and is raised as a Lua error only at the very end. The storage
 * copies need the map manager, reached through the map's world.
 */
#include "logic/world/bindings/MapInstanceScriptClass.h"

#include "engine/script/class_def.h"
#include "logic/chunk/MapError.h"
#include "logic/world/MapInstance.h"
#include "logic/world/MapManager.h"
#include "logic/world/World.h"
#include "logic/world/ScriptChunkData.h"

#include <lua.hpp>

#include <exception>
#include <string>

namespace QUADRON
{
namespace
{
MapInstance* chunkMapSelf(lua_State* L) { return LUA_REGISTER::readSelf<MapInstance>(L); }

// The fallback applies only to a missing field. A value that is present but has no integer form
// gives 0: "12" reads as 12, while "abc" and 1.5 read as 0.
std::int32_t chunkCoordinateField(lua_State* L, int table, const char* name, std::int32_t fallback)
{
    std::int32_t value = fallback;
    if (lua_getfield(L, table, name) != LUA_TNIL)
        value = static_cast<std::int32_t>(lua_tointegerx(L, -1, nullptr));
    // lua_getfield pushes a value even when the field is missing, so the pop is needed on both
    // paths.
    lua_pop(L, 1);
    return value;
}

int mapScriptSerializerChunkData(lua_State* L)
{
    ChunkPos pos{2147483647, 2147483647};
    // A missing coordinate counts as 0, so {x=3} asks for chunk 3,0. Without a table the position
    // set above goes to serialize unchanged.
    if (lua_istable(L, 2))
        pos = {chunkCoordinateField(L, 2, "x", 0), chunkCoordinateField(L, 2, "z", 0)};
    const ScriptChunkBlob blob = ScriptChunkData::serialize(*chunkMapSelf(L), pos);
    lua_createtable(L, 0, 3);
    // The length is given explicitly because the bytes may contain zeros, and Lua keeps its own
    // copy, independent of the blob.
    lua_pushlstring(L, blob.data.data(), blob.data.size());
    lua_setfield(L, -2, "data");
    lua_pushinteger(L, blob.chunkBuffSize);
    lua_setfield(L, -2, "chunkBuffSize");
    lua_pushboolean(L, blob.isZip);
    lua_setfield(L, -2, "isZip");
    return 1;
}

void pushRefusedChunk(lua_State* L, const ChunkPos& pos)
{
    lua_createtable(L, 0, 3);
    lua_pushinteger(L, pos.x);
    lua_setfield(L, -2, "x");
    lua_pushinteger(L, 0);
    lua_setfield(L, -2, "y");
    lua_pushinteger(L, pos.z);
    lua_setfield(L, -2, "z");
    // Either branch removes the fetched global, so the new table is left on top for the caller to
    // store, with or without the metatable.
    if (lua_getglobal(L, "Vector3") == LUA_TTABLE)
        lua_setmetatable(L, -2);
    else
        lua_pop(L, 1);
}

// Fills the result table at the top; answers the error text of a blob that did not parse.
std::string loadScriptChunks(lua_State* L, MapInstance& map, int list)
{
    const int result = lua_gettop(L);
    ScriptChunkElement element;
    for (lua_Integer i = 1; lua_istable(L, list) && lua_rawgeti(L, list, i) != LUA_TNIL; ++i)
    {
        const int item = lua_gettop(L);
        std::size_t length = 0;
        // An entry without a non-empty data string ends the whole walk, not just its own turn: if
        // the second of three entries is empty, only the first is loaded. The type is tested first
        // because lua_tolstring would turn a number into a string.
        const char* data = lua_getfield(L, item, "data") == LUA_TSTRING ? lua_tolstring(L, -1, &length) : nullptr;
        if (data == nullptr || length == 0)
        {
            lua_settop(L, result);
            break;
        }
        element.data = std::string_view(data, length);
        // The element lives across the loop, so a missing x, z or isZip keeps the previous entry's
        // value: {x=4, z=7} followed by {x=5} loads 5,7. chunkBuffSize is reset for each entry
        // instead.
        element.pos.x = chunkCoordinateField(L, item, "x", element.pos.x);
        element.pos.z = chunkCoordinateField(L, item, "z", element.pos.z);
        // A boolean is taken as it is; anything else counts as true only if it converts to a
        // number other than zero.
        if (lua_getfield(L, item, "isZip") != LUA_TNIL)
            element.isZip = lua_isboolean(L, -1) ? lua_toboolean(L, -1) != 0 : lua_tonumberx(L, -1, nullptr) != 0;
        lua_pop(L, 1);
        element.chunkBuffSize = 0;
        if (lua_getfield(L, item, "chunkBuffSize") != LUA_TNIL)
            element.chunkBuffSize = lua_tointegerx(L, -1, nullptr);
        lua_pop(L, 1);

        bool unpackFailed = false;
        ScriptChunkData::Outcome outcome = ScriptChunkData::Outcome::Skipped;
        try
        {
            outcome = ScriptChunkData::load(map, element, unpackFailed);
        }
        catch (const std::exception& error)
        {
            lua_settop(L, result);
            return std::string("deserializerChunkData: chunk ") + std::to_string(element.pos.x) + "," +
                   std::to_string(element.pos.z) + " does not parse: " + error.what();
        }
        if (unpackFailed)
        {
            // One flag serves the whole list, and loading carries on after it is set.
            lua_pushinteger(L, 1);
            lua_setfield(L, result, "gzUncompressFail");
        }
        if (outcome == ScriptChunkData::Outcome::Refused)
        {
            // Refused positions are stored under their index in the input list, so the result may
            // have gaps: if only the third chunk is refused, just entry 3 is filled.
            pushRefusedChunk(L, element.pos);
            lua_rawseti(L, result, i);
        }
        lua_settop(L, result); // the data string stays referenced by the list itself
    }
    // The loop can end with the nil or non-table lookup still on the stack; the result table must
    // be on top when the caller returns it.
    lua_settop(L, result);
    map.clearChunkCache();
    return {};
}

int mapScriptDeserializerChunkData(lua_State* L)
{
    MapInstance* map = chunkMapSelf(L);
    // This table has to be the topmost value at the call below, because loadScriptChunks takes the
    // top of the stack as its result.
    lua_newtable(L);
    // Only this flag outlives the inner block. lua_error may leave by a jump that runs no
    // destructors, so the string must be destroyed first; Lua holds its own copy of the text by
    // then.
    bool failed = false;
    {
        const std::string error = loadScriptChunks(L, *map, 2);
        failed = !error.empty();
        if (failed)
        {
            ZEPH_LOG_ERROR("%s", error.c_str());
            lua_pushstring(L, error.c_str());
        }
    }
    if (failed)
        return lua_error(L); // no C++ object left in this frame
    return 1;
}
}

namespace
{
MapManager* chunkMapManager(MapInstance& map)
{
    World* world = map.getWorld();
    return world != nullptr ? world->getMapManager() : nullptr;
}

// copyStorageWithMemoryMap(other map): every chunk and named blob of its storage into ours.
int mapScriptCopyStorageWithMemoryMap(lua_State* L)
{
    MapInstance* map = chunkMapSelf(L);
    MapInstance* source = LUA_REGISTER::LuaValue<MapInstance*>::read(L, 2);
    MapManager* manager = chunkMapManager(*map);
    // The pointers are tested before their storages are asked for. If any link is missing, the
    // call does nothing and the script gets no result to tell it so.
    if (manager != nullptr && source != nullptr && source->getStorage() && map->getStorage())
        manager->copyStorageContent(*source->getStorage(), *map->getStorage());
    return 0;
}

// copyStorageWithMemoryType(path): the storage at the path into ours; the path is checked there.
int mapScriptCopyStorageWithMemoryType(lua_State* L)
{
    MapInstance* map = chunkMapSelf(L);
    const ZEPH::String path = LUA_REGISTER::LuaValue<ZEPH::String>::read(L, 2);
    // The destination comes first in this call, while copyStorageContent above takes the source
    // first.
    if (MapManager* manager = chunkMapManager(*map); manager != nullptr && map->getStorage())
        manager->copyStorageFromPath(*map->getStorage(), path);
    return 0;
}
}

void openMapInstanceChunkScripts(lua_State* L)
{
    LUA_REGISTER::class_def<MapInstance>("MapInstance", L)
        .function("serializerChunkData", &mapScriptSerializerChunkData)
        .function("deserializerChunkData", &mapScriptDeserializerChunkData)
        .function("copyStorageWithMemoryMap", &mapScriptCopyStorageWithMemoryMap)
        .function("copyStorageWithMemoryType", &mapScriptCopyStorageWithMemoryType);
}
}
