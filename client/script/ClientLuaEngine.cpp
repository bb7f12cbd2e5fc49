#include "client/script/ClientLuaEngine.h"

#include "client/input/ShaderScriptModule.h"
#include "engine/resource/ResourceRootPaths.h"
#include "engine/root/Root.h"
#include "logic/bindings/EngineLogicScriptClasses.h"
#include "logic/scriptlib/gamemodules/GameScriptModules.h"
#include "logic/scriptlib/limits/GameScriptLimits.h"

namespace GameClient
{
namespace
{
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
    // The client's entries come first; the engine and logic classes follow them.
    QUADRON::addEngineLogicScriptEntries();
    auto engine = std::make_shared<LUA_REGISTER::LuaEngine>();
    engine->init();
    lua_State* L = engine->getState();

    const ZEPH::ResourceRootPaths* folders = ZEPH::ResourceRootPaths::current();
    const ZEPH::String rootPath = folders != nullptr ? folders->getRootPath() : ZEPH::String();
    engine->addSearchPath(rootPath.c_str());
    engine->addSearchPath((rootPath + "lua").c_str());
    engine->addSearchPath((rootPath + scriptRoot).c_str());

    QUADRON::GameScriptModules::open(L, QUADRON::GameScriptModules::Profiler::Included);
    QUADRON::GameScriptLimits::apply(L);
    QUADRON::preloadShaderScriptModule(L);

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
