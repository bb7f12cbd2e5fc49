#include "client/script/ClientLuaEngine.h"

#include "engine/resource/ResourceRootPaths.h"
#include "engine/root/Root.h"
#include "engine/script/LuaCModules.h"
#include "logic/scriptlib/limits/GameScriptLimits.h"
#include "logic/scriptlib/memoryfile/MemoryFileLib.h"
#include "logic/scriptlib/misc/MiscLuaLib.h"
#include "logic/scriptlib/profiler/LsProfilerLib.h"
#include "logic/scriptlib/serialize/SerializeLib.h"
#include "logic/scriptlib/telnet/TelnetServerLib.h"

namespace GameClient
{
namespace
{
struct ClientScriptModule
{
    const char* name;
    lua_CFunction open; // null: the misc library, which registers itself
};

// In the order they are opened; "misc" without the functions that start or wait for programs.
const ClientScriptModule kClientScriptModules[] = {
    {"lfs", luaopen_lfs},
    {"cjson", luaopen_cjson},
    {"seri", luaopen_serialize},
    {"telnetserver", luaopen_telnetserver},
    {QUADRON::MiscLuaLib::ModuleName, nullptr},
    {"lsprofiler", luaopen_lsprofiler},
    {"memoryfile", luaopen_memoryfile},
    {"socket.core", luaopen_socket_core},
    {"mime.core", luaopen_mime_core},
};

// Into package.loaded as require would put it; a global some module makes of itself goes.
void openClientScriptModule(lua_State* L, const ClientScriptModule& module)
{
    if (module.open == nullptr)
        QUADRON::MiscLuaLib::registerModule(L, QUADRON::MiscLuaLib::ProcessFunctions::LeftOut);
    else
    {
        luaL_requiref(L, module.name, module.open, 0);
        lua_pop(L, 1);
    }
    luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
    lua_getfield(L, -1, module.name);
    lua_getglobal(L, module.name);
    if (lua_rawequal(L, -1, -2))
    {
        lua_pushnil(L);
        lua_setglobal(L, module.name);
    }
    lua_pop(L, 3);
}

void setWorldGlobals(lua_State* L, const ZEPH::String& gameName, const ZEPH::String& language)
{
    if (lua_getglobal(L, "World") != LUA_TTABLE)
    {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setglobal(L, "World");
    }
    lua_pushlstring(L, gameName.data(), gameName.size());
    lua_setfield(L, -2, "GameName");
    lua_pushlstring(L, language.data(), language.size());
    lua_setfield(L, -2, "Lang");
    lua_pop(L, 1);
}
}

std::shared_ptr<LUA_REGISTER::LuaEngine> createClientLuaEngine(const ZEPH::String& scriptRoot,
                                                               const ZEPH::String& gameName,
                                                               const ZEPH::String& language)
{
    auto engine = std::make_shared<LUA_REGISTER::LuaEngine>();
    engine->init();
    lua_State* L = engine->getState();

    const ZEPH::ResourceRootPaths* folders = ZEPH::ResourceRootPaths::current();
    const ZEPH::String rootPath = folders != nullptr ? folders->getRootPath() : ZEPH::String();
    engine->addSearchPath(rootPath.c_str());
    engine->addSearchPath((rootPath + "lua").c_str());
    engine->addSearchPath((rootPath + scriptRoot).c_str());

    for (const ClientScriptModule& module : kClientScriptModules)
        openClientScriptModule(L, module);
    QUADRON::GameScriptLimits::apply(L);

    setWorldGlobals(L, gameName, language);
    lua_pushboolean(L, 0);
    lua_setglobal(L, "DEBUG");
    const ZEPH::Root* root = ZEPH::Root::Instance();
    const ZEPH::String memoryFile = root != nullptr ? root->getMemoryFile() : ZEPH::String();
    lua_pushlstring(L, memoryFile.data(), memoryFile.size());
    lua_setglobal(L, "MEMORY_FILE");

    engine->doFile((rootPath + scriptRoot + "/loader.lua").c_str());
    lua_settop(L, 0);
    return engine;
}
}
