#include "client/app/EntryScriptFailure.h"

#include "client/world/WorldClient.h"
#include "engine/resource/ResourceRootPaths.h"
#include "engine/script/LuaEngine.h"
#include "engine/util/StringUtil.h"

#include <lua.hpp>

#include <string_view>

namespace GameClient
{
using LUA_REGISTER::LuaEngine;

ZEPH::String entryScriptPath(const ZEPH::String& entryScript)
{
    const ZEPH::ResourceRootPaths* folders = ZEPH::ResourceRootPaths::current();
    const ZEPH::String root = folders != nullptr ? folders->getRootPath() : ZEPH::String();
    return root + QUADRON::WorldClient::kScriptRoot + "/" + (entryScript.empty() ? ZEPH::String("main.lua") : entryScript);
}

namespace
{
// Lua names a long chunk by its tail ("...ient/main.lua:2: <reason>"): the whole path takes the
// place of what stands before the first ":<line>: ".
ZEPH::String withWholePath(const ZEPH::String& path, std::string_view message)
{
    for (std::size_t colon = message.find(':'); colon != std::string_view::npos; colon = message.find(':', colon + 1))
    {
        std::size_t end = colon + 1;
        while (end < message.size() && message[end] >= '0' && message[end] <= '9')
            ++end;
        if (end > colon + 1 && message.substr(end, 2) == ": ")
            return path + ZEPH::String(message.substr(colon).data(), message.size() - colon);
    }
    return ZEPH::String(message.data(), message.size());
}
}

ZEPH::String describeEntryScriptFailure(lua_State* L, const ZEPH::String& path)
{
    int kind = LuaEngine::NotFound;
    if (!LuaEngine::fileExistsOnDisk(path, kind) && !LuaEngine::fileExistsInArchive(path, kind))
        return ZEPH::StringUtil::Format("the game's entry script %s is missing or empty", path.c_str());
    if (L == nullptr)
        return ZEPH::StringUtil::Format("the game's entry script %s did not run", path.c_str());
    const ZEPH::String text = LuaEngine::readScript(path, static_cast<LuaEngine::FileKind>(kind));
    const ZEPH::String chunkName = "@" + path;
    const int top = lua_gettop(L);
    ZEPH::String reason;
    if (LuaEngine::loadChunk(L, text, chunkName.c_str()) != LUA_OK)
    {
        const char* error = lua_tostring(L, -1);
        reason = "the game's entry script does not compile: " +
                 (error != nullptr ? withWholePath(path, error) : path);
    }
    else
        reason = ZEPH::StringUtil::Format(
            "the game's entry script %s stopped on an error while it ran (logged above with its line)", path.c_str());
    lua_settop(L, top);
    return reason;
}
}
