/*
 * Runs global script functions by name as protected calls; both entry points share one helper and
 * differ in where the state comes from and whether an undefined function is an error.
 */
#include "logic/instance/InstanceScriptObject.h"

#include "engine/debug/SwitchableProfiler.h"
#include "engine/script/LuaDebug.h"
#include "engine/script/LuaEngine.h"
#include "logic/instance/Scene.h"

namespace QUADRON
{
namespace
{
void callScriptGlobal(lua_State* L, const char* function, const std::function<int(lua_State*)>& pushArguments,
                      bool onlyWhenDefined)
{
    if (L == nullptr)
        return;
    ZEPH_PROFILE_NAMED(function);
    const int top = lua_gettop(L);
    LUA_REGISTER::LuaEngine::pushTraceback(L);
    // With onlyWhenDefined false a nil global is still called, so the protected call fails and the
    // error is reported.
    if (lua_getglobal(L, function) != LUA_TFUNCTION && onlyWhenDefined)
    {
        lua_settop(L, top);
        return;
    }
    const int count = pushArguments(L);
    // The traceback handler sits at top + 1, below the function and its count arguments.
    if (LUA_REGISTER::protectedCall(L, count, 0, top + 1) != LUA_OK)
        LUA_REGISTER::LuaDebug::scriptException(L, "%s", lua_tostring(L, -1));
    lua_settop(L, top);
}
}

void callWorldScript(const char* function, const std::function<int(lua_State*)>& pushArguments)
{
    const World* world = Scene::currentWorld();
    if (world != nullptr)
        callScriptGlobal(Scene::getWorldLink().luaState(*world), function, pushArguments, false);
}

void callRemovalHook(lua_State* L, const char* function, const std::function<int(lua_State*)>& pushArguments)
{
    callScriptGlobal(L, function, pushArguments, true);
}
}
