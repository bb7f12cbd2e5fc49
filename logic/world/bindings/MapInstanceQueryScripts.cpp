/*
 * Gives scripts the region, touch, nearby and ray queries of a map. Each handler takes the map
 * from index 1 and its arguments from index 2 on, calls the map and turns the answer into a Lua
 * table; the two region calls return no value. Found lists become arrays from 1, and a ray hit
 * becomes named fields written by pushRayCastResult. openMapInstanceQueryScripts adds the handlers
 * to the class that openMapInstanceScriptClass has begun.
 */
#include "logic/world/bindings/MapInstanceScriptClass.h"

#include "engine/script/ScriptFloat.h"
#include "engine/script/VectorTables.h"
#include "engine/script/class_def.h"
#include "logic/instance/Instance.h"
#include "logic/instance/InstanceReference.h"
#include "logic/world/BasePart.h"
#include "logic/world/Entity.h"
#include "logic/world/MapInstance.h"
#include "logic/world/bindings/BlockPosLuaValue.h"

#include <lua.hpp>

namespace QUADRON
{
namespace
{
MapInstance* queryMapSelf(lua_State* L) { return LUA_REGISTER::readSelf<MapInstance>(L); }

// Reads a flag that a script may give as a boolean or as a number. A plain lua_toboolean would
// take the number 0 for true; here 0 gives false and 1 gives true. Nil, a table or text that is no
// number converts to 0 and so gives false.
bool queryScriptBool(lua_State* L, int idx)
{
    if (lua_isboolean(L, idx))
        return lua_toboolean(L, idx) != 0;
    return lua_tonumberx(L, idx, nullptr) != 0;
}

template <typename T>
int pushQueryList(lua_State* L, const std::vector<T*>& list)
{
    // The size only reserves room. For {a, null, b} the entries are 1 and 3 while 2 stays nil, so
    // a script that walks with ipairs stops after a.
    lua_createtable(L, static_cast<int>(list.size()), 0);
    lua_Integer n = 0;
    for (T* item : list)
    {
        ++n;
        if (item == nullptr)
            continue; // the index stays used, the entry nil
        LUA_REGISTER::LuaValue<T*>::push(L, item);
        lua_rawseti(L, -2, n);
    }
    return 1;
}

int mapScriptSetRegion(lua_State* L)
{
    // An id that is missing or has no integer value becomes 0: "7" gives 7, but 2.5 gives 0.
    queryMapSelf(L)->setRegion(static_cast<std::int32_t>(lua_tointegerx(L, 2, nullptr)), readMapBlockPos(L, 3),
                               readMapBlockPos(L, 4), queryScriptBool(L, 5));
    return 0;
}

int mapScriptDelRegion(lua_State* L)
{
    queryMapSelf(L)->delRegion(static_cast<std::int32_t>(lua_tointegerx(L, 2, nullptr)), queryScriptBool(L, 3));
    return 0;
}

int mapScriptGetTouchEntities(lua_State* L)
{
    return pushQueryList(L, queryMapSelf(L)->getTouchEntities(LUA_REGISTER::readVector3(L, 2),
                                                               LUA_REGISTER::readVector3(L, 3), queryScriptBool(L, 4)));
}

int mapScriptGetTouchObject(lua_State* L)
{
    return pushQueryList(L, queryMapSelf(L)->getTouchObject(LUA_REGISTER::readVector3(L, 2), LUA_REGISTER::readVector3(L, 3)));
}

int mapScriptGetTouchParts(lua_State* L)
{
    const std::vector<Instance*> parts =
        queryMapSelf(L)->getTouchParts(LUA_REGISTER::readVector3(L, 2), LUA_REGISTER::readVector3(L, 3));
    lua_createtable(L, static_cast<int>(parts.size()), 0);
    lua_Integer n = 0;
    for (Instance* part : parts)
    {
        LUA_REGISTER::pushInstance(L, part);
        lua_rawseti(L, -2, ++n);
    }
    return 1;
}

int mapScriptGetNearbyEntities(lua_State* L)
{
    return pushQueryList(L, queryMapSelf(L)->getNearbyEntities(LUA_REGISTER::readVector3(L, 2),
                                                                LUA_REGISTER::readFloat(L, 3)));
}

void setTrueField(lua_State* L, const char* name)
{
    // The table must be on top. The pushed value moves it to -2, and lua_setfield pops the value,
    // so the table is on top again for the next field.
    lua_pushboolean(L, 1);
    lua_setfield(L, -2, name);
}

void setIntegerField(lua_State* L, const char* name, lua_Integer value)
{
    lua_pushinteger(L, value);
    lua_setfield(L, -2, name);
}

int mapScriptRayCast(lua_State* L)
{
    RayTestResult hit;
    const bool found = queryMapSelf(L)->rayCast(LUA_REGISTER::readVector3(L, 2), LUA_REGISTER::readVector3(L, 3),
                                                LUA_REGISTER::readFloat(L, 4), hit);
    // The table is made for a miss too, so a script gets an empty table and can test its fields
    // without a nil check.
    lua_newtable(L);
    pushRayCastResult(L, found, hit);
    return 1;
}
}

void pushRayCastResult(lua_State* L, bool found, const RayTestResult& hit)
{
    // On a miss the target is not looked at: the kind is Nothing, and the function returns with
    // the table unchanged.
    const int kind = found ? hit.target.getKind() : TestTarget::Nothing;
    if (kind == TestTarget::Block)
    {
        setTrueField(L, "hitBlock");
        LUA_REGISTER::LuaValue<BlockPos>::push(L, hit.target.getBlockPos());
        lua_setfield(L, -2, "blockPos");
    }
    else if (kind == TestTarget::InstanceTarget)
    {
        Instance* instance = hit.target.findInstance();
        // The order decides the fields: an Object is told by its object id even if a later test
        // would also match. The last branch takes the id from the target, not from the pointer, so
        // it needs no instance.
        if (const auto* object = dynamic_cast<const Object*>(instance))
        {
            setTrueField(L, "hitObject");
            setIntegerField(L, "objId", object->getObjID());
        }
        else if (BasePart::fromInstance(instance) != nullptr)
        {
            setTrueField(L, "hitPart");
            setIntegerField(L, "partId", instance->getInstanceID());
        }
        else
        {
            setTrueField(L, "hitInstance");
            setIntegerField(L, "instanceId", hit.target.getInstanceId());
        }
    }
    else
        return;
    // Only block and instance hits get here, so "hitPos" comes with exactly one of the four hit
    // flags.
    LUA_REGISTER::pushVector3Table(L, hit.position);
    lua_setfield(L, -2, "hitPos");
}

void openMapInstanceQueryScripts(lua_State* L)
{
    LUA_REGISTER::class_def<MapInstance>("MapInstance", L)
        .function("setRegion", &mapScriptSetRegion)
        .function("delRegion", &mapScriptDelRegion)
        .function("getTouchEntities", &mapScriptGetTouchEntities)
        .function("getTouchObject", &mapScriptGetTouchObject)
        .function("getTouchParts", &mapScriptGetTouchParts)
        .function("getNearbyEntities", &mapScriptGetNearbyEntities)
        .function("rayCast", &mapScriptRayCast);
}
}
