#pragma once

#include "engine/memory/String.h"
#include "engine/script/LuaEngine.h"

#include <memory>

namespace GameClient
{
// The client's script engine: the engine's set-up, then the search paths under the engine
// root's folder, the script modules as loaded modules (not globals), the game-script limits
// (the world takes this engine over and runs the game's downloaded scripts in it), the World,
// DEBUG and MEMORY_FILE globals, and last the entry script "/loader.lua" of the script root.
// The root folder comes from the engine root's folders (ZEPH::ResourceRootPaths), MEMORY_FILE
// from the engine root (empty without one). A missing entry script leaves a usable engine.
std::shared_ptr<LUA_REGISTER::LuaEngine> createClientLuaEngine(const ZEPH::String& scriptRoot,
                                                               const ZEPH::String& gameName,
                                                               const ZEPH::String& language);
}
