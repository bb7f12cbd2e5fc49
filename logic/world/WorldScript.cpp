/*
 * Prepares a game's settings and its Lua state, then runs the entry script. The settings step
 * writes the block-collider switch to the shared engine root and tells the caller whether voxel
 * terrain is on. The script step adds search paths, opens modules, applies limits and sets
 * globals, in that order, before any game file runs. It needs the Lua engine to exist already, and
 * leaves the outcome in the world's script fields.
 */
#include "engine/resource/FileResourceManager.h"
#include "engine/resource/ResourceRootPaths.h"
#include "engine/root/Root.h"
#include "engine/script/LuaEngine.h"
#include "logic/scriptlib/gamemodules/GameScriptModules.h"
#include "logic/scriptlib/limits/GameScriptLimits.h"
#include "logic/world/World.h"
#include "logic/world/WorldSettingSwitches.h"

namespace QUADRON
{
namespace
{
ZEPH::String worldRootPath()
{
    const ZEPH::ResourceRootPaths* folders = ZEPH::ResourceRootPaths::current();
    return folders != nullptr ? folders->getRootPath() : ZEPH::String();
}
}

// False covers missing managers and unparsable text as well as a game without voxel terrain. In
// the first two cases the collider switch keeps its value.
bool World::readGameSetting()
{
    ZEPH::FileResourceManager* resources = ZEPH::FileResourceManager::Instance();
    ZEPH::Root* root = ZEPH::Root::Instance();
    if (resources == nullptr || root == nullptr)
        return false;
    ZEPH::String text;
    resources->readFileInGame("setting.json", text);
    WorldSettingSwitches switches;
    if (!WorldSettingSwitches::parse(text, switches))
        return false;
    root->setUseBlockCollider(switches.applyToBlockColliderSwitch(root->isUseBlockCollider()));
    return switches.useVoxelTerrain;
}

void World::openScriptModules(lua_State* L)
{
    GameScriptModules::open(L, GameScriptModules::Profiler::LeftOut);
}

void World::setWorldScriptGlobals(lua_State* L, const ZEPH::String& gameName, const ZEPH::String& language)
{
    if (lua_getglobal(L, "World") != LUA_TTABLE)
    {
        lua_pop(L, 1);
        lua_newtable(L);
        // lua_setglobal pops one value, so a second reference is pushed to keep the table on the
        // stack for the fields below.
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
    // The parts are joined without a separator, so the root path has to end in one itself.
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
    // A value set earlier is kept, unlike DEBUG, which is overwritten. The pop below removes what
    // lua_getglobal pushed.
    if (lua_getglobal(L, "MEMORY_FILE") == LUA_TNIL)
    {
        const ZEPH::Root* engineRoot = ZEPH::Root::Instance();
        const ZEPH::String memoryFile = engineRoot != nullptr ? engineRoot->getMemoryFile() : ZEPH::String();
        lua_pushlstring(L, memoryFile.data(), memoryFile.size());
        lua_setglobal(L, "MEMORY_FILE");
    }
    lua_pop(L, 1);

    // With root "/g/", scriptRoot "s" and no entryScript this gives "/g/s/main.lua".
    m_strScriptEntryPath = root + scriptRoot + (entryScript.empty() ? ZEPH::String("/main.lua") : "/" + entryScript);
    LUA_REGISTER::LuaEngine::FileError error;
    m_bScriptLoaded = m_pLuaEngine->doFile(m_strScriptEntryPath.c_str(), &error);
    // Separates a script that did not compile from one that failed while running; both leave their
    // text in m_strScriptError.
    m_bScriptCompileError = error.status == LUA_ERRSYNTAX;
    m_strScriptError = error.text;
    lua_settop(L, 0);
}
}
