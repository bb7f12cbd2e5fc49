#pragma once

#include "engine/script/LuaEngine.h"

#include <lua.hpp>

#include <algorithm>
#include <memory>
#include <string>

namespace Bench
{
// A script engine whose main script defines, empty, what a game's main script defines for the
// world to call as it starts and goes (on_init_game, release_game) and the handlers named; a
// world started with it logs no call of a missing function.
inline std::shared_ptr<LUA_REGISTER::LuaEngine> gameScriptEngine(const std::string& handlers = {})
{
    auto engine = std::make_shared<LUA_REGISTER::LuaEngine>();
    engine->init();
    std::string script = "function on_init_game() end function release_game() end";
    for (std::size_t start = 0; start < handlers.size();)
    {
        const std::size_t end = std::min(handlers.find(' ', start), handlers.size());
        if (end > start)
            script += " function " + handlers.substr(start, end - start) + "() end";
        start = end + 1;
    }
    luaL_dostring(engine->getState(), script.c_str());
    return engine;
}
}
