#include "logic/instance/InstanceReference.h"

#include "engine/script/ClassVariable.h"
#include "engine/script/LuaDebug.h"
#include "engine/script/LuaEngine.h"
#include "engine/script/LuaStateLifetime.h"
#include "logic/instance/Instance.h"

#include <lua.hpp>

namespace LUA_REGISTER
{
namespace
{
// The registration in force. Registry references are only meaningful in the state that made
// them, so the record keeps that state and its open flag: a state opened later at the same
// address is another state.
struct InstanceWriterRecord
{
    int idKeyRef = LUA_NOREF;
    int writerRef = LUA_NOREF;
    int objectsRef = LUA_NOREF;
    QUADRON::World* owner = nullptr;
    lua_State* state = nullptr;
    LuaStateLifetime::Flag open;
};

// Constant-initialised, so reading it needs no guard and it exists before any static code runs.
constinit InstanceWriterRecord s_instanceWriterRecord;

inline InstanceWriterRecord& instanceWriterRecord()
{
    return s_instanceWriterRecord;
}

// The record when it serves L's state; a record whose state has closed is cleared here. Inline
// with the slot's push: every instance argument reads it.
[[gnu::always_inline]] inline const InstanceWriterRecord* instanceWriterRecordFor(lua_State* L)
{
    InstanceWriterRecord& record = instanceWriterRecord();
    if (record.state == nullptr)
        return nullptr;
    if (!LuaStateLifetime::isOpen(record.open))
    {
        record = InstanceWriterRecord();
        return nullptr;
    }
    // Most calls come on the main thread itself: no registry read for them.
    return record.state == L || record.state == LuaEngine::mainThreadOf(L) ? &record : nullptr;
}

// Pushes the registered value of the slot, or nil where no registration serves L. A nil value
// has no registry slot of its own (the engine keeps its tostring at the index luaL_ref gives
// for nil), so it is pushed as nil rather than read.
[[gnu::always_inline]] inline void pushInstanceWriterSlot(lua_State* L, const InstanceWriterRecord* record,
                                                          int InstanceWriterRecord::*slot)
{
    if (record != nullptr && record->*slot != LUA_REFNIL && record->*slot != LUA_NOREF)
        lua_rawgeti(L, LUA_REGISTRYINDEX, record->*slot);
    else
        lua_pushnil(L);
}

[[gnu::always_inline]] inline void pushInstanceWriterSlot(lua_State* L, int InstanceWriterRecord::*slot)
{
    pushInstanceWriterSlot(L, instanceWriterRecordFor(L), slot);
}

// Pushes the object the writer keeps for the runtime id and answers true, or pushes nothing
// and answers false. The writer would give that same object without reading its arguments, so
// the call, its handler and the class name are spared; a script can reach the registry, so the
// slot's kind is checked before the table is read.
[[gnu::always_inline]] inline bool pushKeptInstanceObject(lua_State* L, const InstanceWriterRecord* record,
                                                          lua_Integer runtimeId)
{
    if (record == nullptr || record->objectsRef == LUA_NOREF)
        return false;
    if (lua_rawgeti(L, LUA_REGISTRYINDEX, record->objectsRef) != LUA_TTABLE) [[unlikely]]
    {
        lua_pop(L, 1);
        return false;
    }
    if (lua_rawgeti(L, -1, runtimeId) == LUA_TNIL)
    {
        lua_pop(L, 2);
        return false;
    }
    lua_replace(L, -2);
    return true;
}

ClassVariable checkInstanceAccessor(lua_State* L)
{
    const ClassVariable accessor = classVariableAt(L, 2, lua_type(L, 2));
    if (!accessor)
        luaL_argerror(L, 2, lua_pushfstring(L, "accessor expected, got %s", luaL_typename(L, 2)));
    return accessor;
}

// var_get(object, accessor): the accessor reads its object at index 1.
int instanceVarGet(lua_State* L)
{
    checkInstanceAccessor(L).get(L);
    return 1;
}

// var_set(object, accessor, value, key): the accessor takes the value at index 3 and finds the
// key it was written under at index 2, as a class table's own write hands them over.
int instanceVarSet(lua_State* L)
{
    const ClassVariable accessor = checkInstanceAccessor(L);
    lua_settop(L, 4);
    lua_copy(L, 4, 2);
    lua_settop(L, 3);
    accessor.set(L);
    return 0;
}
}

QUADRON::Instance* checkInstance(lua_State* L, int idx)
{
    // Every argument of every bound call with an instance passes here: few API calls.
    const int type = lua_type(L, idx);
    if (type == LUA_TNIL || type == LUA_TNONE)
        return nullptr;
    if (type != LUA_TTABLE)
        luaL_argerror(L, idx, lua_pushfstring(L, "table expected, got %s", luaL_typename(L, idx)));
    if (idx < 0 && idx > LUA_REGISTRYINDEX)
        idx = lua_absindex(L, idx);
    pushInstanceWriterSlot(L, &InstanceWriterRecord::idKeyRef);
    lua_rawget(L, idx);
    int isInteger = 0;
    lua_Integer runtimeId = lua_tointegerx(L, -1, &isInteger);
    if (!isInteger)
        runtimeId = luaL_checkinteger(L, lua_gettop(L)); // raises Lua's own integer error
    lua_pop(L, 1);
    if (runtimeId < 1)
        luaL_error(L, "RuntimeId = %I", runtimeId);
    QUADRON::Instance* instance = QUADRON::Instance::getByRuntimeId(runtimeId);
    if (instance == nullptr)
        luaL_error(L, "Instance[RuntimeId:%I] not found", runtimeId);
    return instance;
}

QUADRON::Instance* findInstance(lua_State* L, int idx)
{
    if (!lua_istable(L, idx))
        return nullptr;
    idx = lua_absindex(L, idx);
    pushInstanceWriterSlot(L, &InstanceWriterRecord::idKeyRef);
    lua_rawget(L, idx);
    int isInteger = 0;
    const lua_Integer runtimeId = lua_tointegerx(L, -1, &isInteger);
    lua_pop(L, 1);
    if (!isInteger || runtimeId < 1)
        return nullptr;
    return QUADRON::Instance::getByRuntimeId(runtimeId);
}

void pushInstance(lua_State* L, QUADRON::Instance* instance)
{
    if (instance == nullptr)
    {
        lua_pushnil(L);
        return;
    }
    const lua_Integer runtimeId = static_cast<lua_Integer>(instance->getRuntimeID());
    const InstanceWriterRecord* record = instanceWriterRecordFor(L);
    if (pushKeptInstanceObject(L, record, runtimeId))
        return;
    LuaEngine::pushTraceback(L);
    const int handler = lua_gettop(L);
    pushInstanceWriterSlot(L, record, &InstanceWriterRecord::writerRef);
    lua_pushinteger(L, runtimeId);
    const ZEPH::String& className = instance->getTypeNameText();
    lua_pushlstring(L, className.data(), className.size());
    lua_pushboolean(L, instance->getRemoved());
    if (LUA_REGISTER::protectedCall(L, 3, 1, handler) != LUA_OK)
    {
        LuaDebug::scriptException(L, "%s", lua_tostring(L, -1));
        lua_pop(L, 1);
        lua_pushnil(L);
    }
    lua_replace(L, handler);
}

void registerInstanceWriter(lua_State* L, int idx, QUADRON::World* owner)
{
    idx = lua_absindex(L, idx);
    luaL_checktype(L, idx, LUA_TTABLE);
    InstanceWriterRecord& record = instanceWriterRecord();
    if (record.state != nullptr && LuaStateLifetime::isOpen(record.open))
    {
        luaL_unref(record.state, LUA_REGISTRYINDEX, record.idKeyRef);
        luaL_unref(record.state, LUA_REGISTRYINDEX, record.writerRef);
        luaL_unref(record.state, LUA_REGISTRYINDEX, record.objectsRef);
    }
    record = InstanceWriterRecord();
    record.owner = owner;
    record.state = LuaEngine::mainThreadOf(L);
    record.open = LuaStateLifetime::of(L);
    lua_getfield(L, idx, "idKey");
    record.idKeyRef = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_getfield(L, idx, "writer");
    record.writerRef = luaL_ref(L, LUA_REGISTRYINDEX);
    if (lua_getfield(L, idx, "__objects") == LUA_TTABLE)
        record.objectsRef = luaL_ref(L, LUA_REGISTRYINDEX);
    else
        lua_pop(L, 1);
    lua_pushcfunction(L, &instanceVarGet);
    lua_setfield(L, idx, "var_get");
    lua_pushcfunction(L, &instanceVarSet);
    lua_setfield(L, idx, "var_set");
}
}
