/*
 * Lets scripts read the collision records of mesh parts and add records of their own. Both
 * directions use the same layout, a surface table with vertices and indices and a boxInfo table
 * with two corners, so what one function fills in the other can take. The manager comes from
 * argument 1, and scripts obtain it through the static Instance function. The opener is handed to
 * AutoRunner by the register function at the end.
 */
#include "logic/csg/bindings/MeshPartManagerScriptClass.h"

#include "engine/script/AutoRunner.h"
#include "engine/script/LuaClassName.h"
#include "engine/script/LuaValue.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/VectorTables.h"
#include "engine/script/class_def.h"
#include "logic/csg/MeshPartManager.h"

#include <lua.hpp>

namespace QUADRON
{
namespace
{
MeshPartManager* meshPartManagerInstance() { return MeshPartManager::Instance(); }

// Leaves the finished list on top of the stack, where the caller gives it a name with
// lua_setfield. Lua lists start at 1, hence i + 1.
template <typename T, typename Push>
void pushArray(lua_State* L, const std::vector<T>& values, Push push)
{
    lua_createtable(L, static_cast<int>(values.size()), 0);
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        push(L, values[i]);
        lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
    }
}

// (self, out, mesh): out.surface = {vertices, indices}, out.boxInfo = {boxVMax, boxVMin}, empty
// for a mesh without a record; an empty manager leaves out untouched.
int getCollisionInfoAsTable(lua_State* L)
{
    MeshPartManager* manager = LUA_REGISTER::ObjectConversion<MeshPartManager>::read(L, 1);
    // Checked before anything else is done with the arguments, since the results are written into
    // this table and not returned.
    luaL_checktype(L, 2, LUA_TTABLE);
    const ZEPH::String mesh = LUA_REGISTER::LuaValue<ZEPH::String>::read(L, 3);
    if (manager == nullptr || !manager->hasCollisionInfos())
        return 0;
    const CollisionInfo record = manager->findCollisionInfo(mesh);
    lua_newtable(L);
    pushArray(L, record.vertices, &LUA_REGISTER::pushVector3Table);
    lua_setfield(L, -2, "vertices");
    pushArray(L, record.indices, [](lua_State* state, std::int32_t index) { lua_pushinteger(state, index); });
    lua_setfield(L, -2, "indices");
    lua_newtable(L);
    LUA_REGISTER::pushVector3Table(L, record.boxVMax);
    lua_setfield(L, -2, "boxVMax");
    LUA_REGISTER::pushVector3Table(L, record.boxVMin);
    lua_setfield(L, -2, "boxVMin");
    // boxInfo lies above surface on the stack, so it has to be stored first; each lua_setfield
    // takes off the top table.
    lua_setfield(L, 2, "boxInfo");
    lua_setfield(L, 2, "surface");
    return 0;
}

// The table at the top as a field of the item, raising an error when it is no table.
void requireField(lua_State* L, int item, const char* name, lua_Integer position)
{
    // On success the field stays on the stack. loadLocalMeshPartData counts on that to address
    // surface and boxInfo by position.
    lua_getfield(L, item, name);
    if (!lua_istable(L, -1))
        luaL_error(L, "loadLocalMeshPartData: item %d has no table %s", static_cast<int>(position), name);
}

// A missing field, or one that is no table, gives an empty list and no error, unlike a missing
// surface or boxInfo.
std::vector<ZEPH::Vector3> readVectors(lua_State* L, int table, const char* name)
{
    std::vector<ZEPH::Vector3> values;
    lua_getfield(L, table, name);
    if (lua_istable(L, -1))
    {
        const lua_Integer count = LUA_REGISTER::readRawArrayLength(L, -1, "loadLocalMeshPartData: a field's list");
        for (lua_Integer i = 1; i <= count; ++i)
        {
            lua_rawgeti(L, -1, i);
            values.push_back(LUA_REGISTER::readVector3(L, -1));
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
    return values;
}

std::vector<std::int32_t> readIndices(lua_State* L, int table)
{
    std::vector<std::int32_t> values;
    lua_getfield(L, table, "indices");
    if (lua_istable(L, -1))
    {
        const lua_Integer count = LUA_REGISTER::readRawArrayLength(L, -1, "loadLocalMeshPartData: a field's list");
        for (lua_Integer i = 1; i <= count; ++i)
        {
            lua_rawgeti(L, -1, i);
            // An element without an integer form becomes 0 rather than being dropped, so later
            // indices keep their places in the triangles.
            values.push_back(static_cast<std::int32_t>(lua_tointegerx(L, -1, nullptr)));
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
    return values;
}

// An absent corner is zero; one that is not a table the invalid vector.
ZEPH::Vector3 readCorner(lua_State* L, int table, const char* name)
{
    lua_getfield(L, table, name);
    const ZEPH::Vector3 corner = lua_isnil(L, -1) ? ZEPH::Vector3(0.0f, 0.0f, 0.0f) : LUA_REGISTER::readVector3(L, -1);
    lua_pop(L, 1);
    return corner;
}

// (self, list): each item {meshPartName, surface = {vertices, indices}, boxInfo = {boxVMax,
// boxVMin}} becomes a loaded record unless its mesh has one already.
int loadLocalMeshPartData(lua_State* L)
{
    MeshPartManager* manager = LUA_REGISTER::ObjectConversion<MeshPartManager>::read(L, 1);
    luaL_checktype(L, 2, LUA_TTABLE);
    const lua_Integer count = LUA_REGISTER::readRawArrayLength(L, 2, "loadLocalMeshPartData");
    // Without a manager the loop does not start and the call returns quietly, though a second
    // argument that is no table has already raised its error.
    for (lua_Integer i = 1; i <= count && manager != nullptr; ++i)
    {
        lua_rawgeti(L, 2, i);
        const int item = lua_gettop(L);
        // An error here or in requireField ends the call midway: records of earlier items have
        // already been handed to the manager.
        if (!lua_istable(L, item))
            return luaL_error(L, "loadLocalMeshPartData: item %d is no table", static_cast<int>(i));
        lua_getfield(L, item, "meshPartName");
        // An item without a name does not raise an error; its record is handed over under an empty
        // name.
        const ZEPH::String mesh = lua_isnil(L, -1) ? ZEPH::String() : LUA_REGISTER::LuaValue<ZEPH::String>::read(L, -1);
        requireField(L, item, "surface", i);
        requireField(L, item, "boxInfo", i);
        CollisionInfo record;
        // The fields lie above the item in the order they were fetched: with item at 3, the name
        // is at 4, surface at 5 and boxInfo at 6. Another lua_getfield between them would shift
        // these offsets.
        record.vertices = readVectors(L, item + 2, "vertices");
        record.indices = readIndices(L, item + 2);
        record.boxVMax = readCorner(L, item + 3, "boxVMax");
        record.boxVMin = readCorner(L, item + 3, "boxVMin");
        manager->addLocalCollisionInfo(L, mesh, std::move(record));
        // Drops the item and its three fields together, so the stack does not grow with the list
        // and the next item lands at 3 again.
        lua_settop(L, 2);
    }
    return 0;
}

void openMeshPartManagerScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(MeshPartManager), "MeshPartManager");
    LUA_REGISTER::class_def<MeshPartManager>("MeshPartManager", L)
        .staticFunction<&meshPartManagerInstance>("Instance")
        .function("getCollisionInfoAsTable", &getCollisionInfoAsTable)
        .function("loadLocalMeshPartData", &loadLocalMeshPartData);
}
}

void registerMeshPartManagerScriptClass() { LUA_REGISTER::AutoRunner::addOnce(&openMeshPartManagerScriptClass); }
}
