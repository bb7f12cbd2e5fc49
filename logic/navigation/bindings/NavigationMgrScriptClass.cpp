/*
 * Gives Lua the two path queries of a NavigationMgr. Each reads the manager from argument 1 and
 * the start and end from arguments 2 and 3, has the manager fill a local vector, and returns one
 * table of points.
 */
#include "logic/navigation/bindings/NavigationMgrScriptClass.h"

#include "engine/script/LuaClassName.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/VectorTables.h"
#include "engine/script/class_def.h"
#include "logic/classdb/ClassDB.h"
#include "logic/navigation/NavigationMgr.h"

#include <lua.hpp>

#include <cfloat>
#include <cmath>
#include <vector>

namespace QUADRON
{
namespace
{
constexpr float kPathStep = 0.5f;
constexpr float kPathSlop = 0.1f;

NavigationMgr* readManager(lua_State* L)
{
    // An object that is not readable as a NavigationMgr is read as an Instance and then narrowed
    // by its type.
    NavigationMgr* manager = LUA_REGISTER::ObjectConversion<NavigationMgr>::tryRead(L, 1);
    if (manager == nullptr)
        manager = NavigationMgr::fromInstance(LUA_REGISTER::ObjectConversion<Instance>::tryRead(L, 1));
    // luaL_error does not return, so callers get a manager that is not null.
    if (manager == nullptr)
        luaL_error(L, "NavigationMgr method called without a NavigationMgr");
    return manager;
}

bool isUnsetComponent(float value) { return value == FLT_MAX || std::isnan(value); }

// Keys 1 to n; a point that holds the largest float or not a number stays nil.
int pushPointList(lua_State* L, const std::vector<ZEPH::Vector3>& points)
{
    lua_createtable(L, static_cast<int>(points.size()), 0);
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        const ZEPH::Vector3& point = points[i];
        // The skipped point keeps its key: if the second of three is unset, the table holds keys 1
        // and 3.
        if (isUnsetComponent(point.x) || isUnsetComponent(point.y) || isUnsetComponent(point.z))
            continue;
        LUA_REGISTER::pushVector3Table(L, point);
        lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
    }
    return 1;
}

int getPath(lua_State* L)
{
    NavigationMgr* manager = readManager(L);
    std::vector<ZEPH::Vector3> points;
    // The result is not looked at: on false the vector is still empty and the script gets an empty
    // table.
    manager->getSmoothPath(LUA_REGISTER::readVector3(L, 2), LUA_REGISTER::readVector3(L, 3), points, kPathStep,
                           kPathSlop);
    return pushPointList(L, points);
}

int getStraightPath(lua_State* L)
{
    NavigationMgr* manager = readManager(L);
    std::vector<ZEPH::Vector3> points;
    manager->getStraightPath(LUA_REGISTER::readVector3(L, 2), LUA_REGISTER::readVector3(L, 3), points);
    return pushPointList(L, points);
}
}

void openNavigationMgrScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(NavigationMgr), "NavigationMgr");
    // Kept in a local because parent receives a pointer into its text.
    const ZEPH::String parent = ClassDB::getScriptName(Instance::staticTypeName().str());
    LUA_REGISTER::class_def<NavigationMgr>("NavigationMgr", L)
        .parent<Instance>(parent.c_str())
        .function("getPath", &getPath)
        .function("getStraightPath", &getStraightPath);
}
}
