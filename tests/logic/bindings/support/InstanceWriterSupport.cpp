/*
 * Prepares Lua states for instance tests: the class entries are added first, then a real or a
 * failing instance writer is registered with a world, and both registering functions hand back the
 * error text with the stack at its entry height.
 */
#include "InstanceWriterSupport.h"

#include "engine/script/LuaValue.h"
#include "logic/bindings/EngineLogicScriptClasses.h"
#include "logic/instance/InstanceReference.h"
#include "logic/nodes/LogicInstanceClasses.h"
#include "logic/world/World.h"

#include <lua.hpp>

namespace BindingsTest
{
void addScriptClasses()
{
    QUADRON::registerLogicInstanceClasses();
    QUADRON::addEngineLogicScriptEntries();
}

std::string registerInstanceWriter(lua_State* L, QUADRON::World* world)
{
    const int top = lua_gettop(L);
    std::string error;
    if (luaL_loadfile(L, INSTANCE_WRITER_SCRIPT) != LUA_OK || lua_pcall(L, 0, 1, 0) != LUA_OK)
    {
        // Copied into the string before lua_settop, since Lua may free the text once it leaves the
        // stack.
        error = lua_tostring(L, -1);
        lua_settop(L, top);
        return error;
    }
    // lua_setglobal pops what it stores, so a copy goes there and the table stays for
    // lua_getfield.
    lua_pushvalue(L, -1);
    lua_setglobal(L, "InstanceWriter");
    lua_getfield(L, -1, "register");
    LUA_REGISTER::LuaValue<QUADRON::World*>::push(L, world);
    if (lua_pcall(L, 1, 0, 0) != LUA_OK)
        error = lua_tostring(L, -1);
    lua_settop(L, top);
    return error;
}

std::string registerFailingInstanceWriter(lua_State* L, QUADRON::World* world)
{
    const int top = lua_gettop(L);
    std::string error;
    if (luaL_dostring(L, "return {idKey = '__runtimeId', writer = function() error('not enough memory') end}") !=
        LUA_OK)
        error = lua_tostring(L, -1);
    else
        LUA_REGISTER::registerInstanceWriter(L, -1, world);
    lua_settop(L, top);
    return error;
}
}
