/*
 * Puts the client world's class and the client map instance's into script states, world first:
 * registerWorldClientScriptClass queues both openers with AutoRunner, and
 * openWorldClientScriptClassIfMissing runs them directly on a state whose global "WorldClient" is
 * no table.
 */
#include "client/world/bindings/WorldClientScriptClass.h"

#include "client/world/WorldClient.h"
#include "client/world/bindings/MapInstanceClientScriptClass.h"
#include "engine/script/AutoRunner.h"
#include "engine/script/LuaClassName.h"
#include "engine/script/class_def.h"

#include <lua.hpp>

namespace QUADRON
{
void openWorldClientScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(WorldClient), "WorldClient");
    LUA_REGISTER::class_def<WorldClient>("WorldClient", L)
        .parent<World>("World")
        .method("SendScriptPacket", &WorldClient::sendScriptPacket);
}

void openWorldClientScriptClassIfMissing(lua_State* L)
{
    const bool present = lua_getglobal(L, "WorldClient") == LUA_TTABLE;
    // The lookup pushes a value even when the global is missing, so the pop runs either way.
    lua_pop(L, 1);
    if (!present)
    {
        openWorldClientScriptClass(L);
        openMapInstanceClientScriptClass(L);
    }
}

void registerWorldClientScriptClass()
{
    LUA_REGISTER::AutoRunner::addOnce(&openWorldClientScriptClass);
    LUA_REGISTER::AutoRunner::addOnce(&openMapInstanceClientScriptClass);
}
}
