#include "engine/resource/FileResourceManager.h"
#include "engine/resource/ResourceRootPaths.h"
#include "engine/root/Root.h"
#include "engine/script/LuaCModules.h"
#include "engine/script/LuaEngine.h"
#include "logic/scriptlib/limits/GameScriptLimits.h"
#include "logic/scriptlib/memoryfile/MemoryFileLib.h"
#include "logic/scriptlib/misc/MiscLuaLib.h"
#include "logic/scriptlib/serialize/SerializeLib.h"
#include "logic/scriptlib/telnet/TelnetServerLib.h"
#include "logic/world/World.h"
#include "logic/world/WorldSettingSwitches.h"

namespace QUADRON
{
namespace
{
struct WorldScriptModule
{
    const char* name;
    lua_CFunction open; // null: the misc library, which registers itself
};

// In the order they are opened; "misc" without the functions that start or wait for programs.
const WorldScriptModule kWorldScriptModules[] = {
    {"lfs", luaopen_lfs},
    {"cjson", luaopen_cjson},
    {"seri", luaopen_serialize},
    {"telnetserver", luaopen_telnetserver},
    {MiscLuaLib::ModuleName, nullptr},
    {"memoryfile", luaopen_memoryfile},
    {"socket.core", luaopen_socket_core},
    {"mime.core", luaopen_mime_core},
};

ZEPH::String worldRootPath()
{
    const ZEPH::ResourceRootPaths* folders = ZEPH::ResourceRootPaths::current();
    return folders != nullptr ? folders->getRootPath() : ZEPH::String();
}
}

void World::readGameSetting()
{
    ZEPH::FileResourceManager* resources = ZEPH::FileResourceManager::Instance();
    ZEPH::Root* root = ZEPH::Root::Instance();
    if (resources == nullptr || root == nullptr)
        return;
    ZEPH::String text;
    resources->readFileInGame("setting.json", text);
    WorldSettingSwitches switches;
    if (WorldSettingSwitches::parse(text, switches))
        root->setUseBlockCollider(switches.applyToBlockColliderSwitch(root->isUseBlockCollider()));
}

// Into package.loaded as require would put it; a global some module makes of itself goes.
void World::openScriptModules(lua_State* L)
{
    for (const WorldScriptModule& module : kWorldScriptModules)
    {
        luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
        const bool loaded = lua_getfield(L, -1, module.name) != LUA_TNIL;
        lua_pop(L, 2);
        // An engine the world takes over may have them already (the client's).
        if (loaded)
            continue;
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
        if (lua_rawequal(L, -1, -2))
        {
            lua_pushnil(L);
            lua_setglobal(L, module.name);
        }
        lua_pop(L, 3);
    }
}

void World::setWorldScriptGlobals(lua_State* L, const ZEPH::String& gameName, const ZEPH::String& language)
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
    LUA_REGISTER::LuaValue<World*>::push(L, this);
    lua_setfield(L, -2, "CurWorld");
    lua_pushlstring(L, language.data(), language.size());
    lua_setfield(L, -2, "Lang");
    lua_pop(L, 1);
}

void World::initScript(const ZEPH::String& scriptRoot, const ZEPH::String& gameName, const ZEPH::String& language,
                       const ZEPH::String& entryScript)
{
    lua_State* L = getLuaState();
    const ZEPH::String root = worldRootPath();
    m_pLuaEngine->addSearchPath(root.c_str());
    m_pLuaEngine->addSearchPath((root + "lua").c_str());
    m_pLuaEngine->addSearchPath((root + scriptRoot).c_str());

    openScriptModules(L);
    // The game's scripts are downloaded code: no programs, files only in the game's folders,
    // source chunks only.
    GameScriptLimits::apply(L);

    setWorldScriptGlobals(L, gameName, language);
    lua_pushboolean(L, 0);
    lua_setglobal(L, "DEBUG");
    if (lua_getglobal(L, "MEMORY_FILE") == LUA_TNIL)
    {
        const ZEPH::Root* engineRoot = ZEPH::Root::Instance();
        const ZEPH::String memoryFile = engineRoot != nullptr ? engineRoot->getMemoryFile() : ZEPH::String();
        lua_pushlstring(L, memoryFile.data(), memoryFile.size());
        lua_setglobal(L, "MEMORY_FILE");
    }
    lua_pop(L, 1);

    const ZEPH::String entry = root + scriptRoot + (entryScript.empty() ? ZEPH::String("/main.lua") : "/" + entryScript);
    m_bScriptLoaded = m_pLuaEngine->doFile(entry.c_str());
    lua_settop(L, 0);
}
}
