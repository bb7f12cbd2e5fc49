#include "logic/instance/InstanceScriptObject.h"

#include "engine/debug/SwitchableProfiler.h"
#include "engine/script/LuaDebug.h"
#include "engine/script/LuaEngine.h"
#include "logic/world/World.h"

namespace QUADRON
{
void callWorldScript(const char* function, const std::function<int(lua_State*)>& pushArguments)
{
    World* world = World::get();
    if (world == nullptr)
        return;
    ZEPH_PROFILE_NAMED(function);
    lua_State* L = world->getLuaState();
    const int top = lua_gettop(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_REGISTER::LuaEngine::TracebackSlot);
    lua_getglobal(L, function);
    const int count = pushArguments(L);
    if (lua_pcall(L, count, 0, top + 1) != LUA_OK)
        LUA_REGISTER::LuaDebug::scriptException(L, "%s", lua_tostring(L, -1));
    lua_settop(L, top);
}
}
