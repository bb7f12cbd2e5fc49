/*
 * Walks a fixed table of module names and open functions and opens those that package.loaded does
 * not hold yet, in the table's order. Each step leaves the Lua stack at the height it found.
 */
#include "logic/scriptlib/gamemodules/GameScriptModules.h"

#include "engine/script/LuaCModules.h"
#include "logic/scriptlib/luasocket/ScriptSocketCore.h"
#include "logic/scriptlib/memoryfile/MemoryFileLib.h"
#include "logic/scriptlib/misc/MiscLuaLib.h"
#include "logic/scriptlib/profiler/LsProfilerLib.h"
#include "logic/scriptlib/serialize/SerializeLib.h"
#include "logic/scriptlib/telnet/TelnetServerLib.h"

#include <lua.hpp>

namespace QUADRON::GameScriptModules
{
namespace
{
struct GameScriptModule
{
    const char* name;
    lua_CFunction open; // null: the misc library, which registers itself
};

const GameScriptModule kGameScriptModules[] = {
    {"lfs", luaopen_lfs},
    {"cjson", luaopen_cjson},
    {"seri", luaopen_serialize},
    {"telnetserver", luaopen_telnetserver},
    {MiscLuaLib::ModuleName, nullptr},
    {"lsprofiler", luaopen_lsprofiler},
    {"memoryfile", luaopen_memoryfile},
    {"socket.core", ScriptSocketCore::open},
    {"mime.core", luaopen_mime_core},
};

bool isGameScriptModuleLoaded(lua_State* L, const char* name)
{
    luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
    // Any value but nil counts as loaded, even false.
    const bool loaded = lua_getfield(L, -1, name) != LUA_TNIL;
    lua_pop(L, 2);
    return loaded;
}

// Into package.loaded as require would put it; a global the module makes of itself goes.
void openGameScriptModule(lua_State* L, const GameScriptModule& module)
{
    if (module.open == nullptr)
        MiscLuaLib::registerModule(L, MiscLuaLib::ProcessFunctions::LeftOut);
    else
    {
        luaL_requiref(L, module.name, module.open, 0);
        lua_pop(L, 1);
    }
    luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
    lua_getfield(L, -1, module.name);
    lua_getglobal(L, module.name);
    // Clears the global only when it is the very value in package.loaded; another value under the
    // same name stays. A dotted name such as "socket.core" is looked up as one plain key.
    if (lua_rawequal(L, -1, -2))
    {
        lua_pushnil(L);
        lua_setglobal(L, module.name);
    }
    lua_pop(L, 3);
}
}

void open(lua_State* L, Profiler profiler)
{
    for (const GameScriptModule& module : kGameScriptModules)
    {
        if (profiler == Profiler::LeftOut && module.open == luaopen_lsprofiler)
            continue;
        // Skipping a loaded module also leaves its global alone, since the clearing happens in
        // openGameScriptModule.
        if (!isGameScriptModuleLoaded(L, module.name))
            openGameScriptModule(L, module);
    }
}
}
