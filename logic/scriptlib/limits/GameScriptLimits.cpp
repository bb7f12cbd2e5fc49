#include "logic/scriptlib/limits/GameScriptLimits.h"

#include "engine/log/Log.h"
#include "engine/script/LuaEngine.h"
#include "engine/script/TrackedCoroutines.h"
#include "engine/script/UpvalueBlock.h"
#include "logic/scriptlib/limits/HeldFiles.h"
#include "logic/scriptlib/misc/MiscLuaLib.h"
#include "logic/scriptlib/misc/ScriptFilePath.h"
#include "platform/system/HostInfo.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>

namespace QUADRON
{
namespace
{
// A library function whose path arguments are confined before it runs.
struct ConfinedFunction
{
    const char* library;  // the global or package.loaded name of its table
    const char* function; // its name in that table, also the name in the refusal
    unsigned pathArguments;
    HeldFiles::Opened opened; // what it opens when given a path
};

constexpr unsigned kFirstPath = 1;
constexpr unsigned kFirstTwoPaths = 3;

const ConfinedFunction kConfinedFunctions[] = {
    {"io", "open", kFirstPath, HeldFiles::Opened::File},
    {"io", "lines", kFirstPath, HeldFiles::Opened::LinesOfFile},
    {"io", "input", kFirstPath, HeldFiles::Opened::File},
    {"io", "output", kFirstPath, HeldFiles::Opened::File},
    {"os", "remove", kFirstPath, HeldFiles::Opened::Nothing},
    {"os", "rename", kFirstTwoPaths, HeldFiles::Opened::Nothing},
    {"lfs", "attributes", kFirstPath, HeldFiles::Opened::Nothing},
    {"lfs", "chdir", kFirstPath, HeldFiles::Opened::Nothing},
    {"lfs", "dir", kFirstPath, HeldFiles::Opened::Listing},
    {"lfs", "link", kFirstTwoPaths, HeldFiles::Opened::Nothing},
    {"lfs", "lock_dir", kFirstPath, HeldFiles::Opened::Nothing},
    {"lfs", "mkdir", kFirstPath, HeldFiles::Opened::Nothing},
    {"lfs", "rmdir", kFirstPath, HeldFiles::Opened::Nothing},
    {"lfs", "symlinkattributes", kFirstPath, HeldFiles::Opened::Nothing},
    {"lfs", "touch", kFirstPath, HeldFiles::Opened::Nothing},
    {"lsprofiler", "start_sampling", kFirstPath, HeldFiles::Opened::Nothing},
};

struct RemovedFunction
{
    const char* library;
    const char* function;
};

const RemovedFunction kRemovedFunctions[] = {
    {"os", "execute"},
    {"io", "popen"},
    {"os", "tmpname"},
    {"package", "loadlib"},
};

const char* const kBinaryChunkError = "attempt to load a binary chunk";

// A wrapper's upvalue: the original C function and the wrapper's own data. The wrappers call the
// original by its pointer: scripts reach a wrapper's upvalues through the debug library, and a
// pointer inside a userdata is nothing they can call.
struct WrappedFunction
{
    lua_CFunction original;
    const void* extra;
};

bool confineArgument(lua_State* L, int index, const char* function)
{
    if (lua_type(L, index) != LUA_TSTRING)
        return true;
    std::size_t length = 0;
    const char* path = lua_tolstring(L, index, &length);
    std::string systemPath;
    if (!ScriptFilePath::confine(ZEPH::String(path, length), function, systemPath))
        return false;
    lua_pushlstring(L, systemPath.data(), systemPath.size());
    lua_replace(L, index);
    return true;
}

// Calls the original with the stack as its arguments; answers its results.
int callOriginal(lua_State* L, lua_CFunction original)
{
    lua_pushcfunction(L, original);
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

int callConfined(lua_State* L)
{
    const WrappedFunction wrapped = LUA_REGISTER::readUpvalueBlock<WrappedFunction>(L, &callConfined);
    const auto* entry = static_cast<const ConfinedFunction*>(wrapped.extra);
    for (int index = 1; index <= 2; ++index)
    {
        if ((entry->pathArguments & (1u << (index - 1))) != 0 && !confineArgument(L, index, entry->function))
        {
            lua_pushnil(L);
            lua_pushfstring(L, "%s: refused path '%s'", entry->function, lua_tostring(L, index));
            return 2;
        }
    }
    const bool opens = entry->opened != HeldFiles::Opened::Nothing && lua_type(L, 1) == LUA_TSTRING;
    if (opens && !HeldFiles::makeRoom(L, entry->function))
        return 2;
    const int results = callOriginal(L, wrapped.original);
    if (opens)
        HeldFiles::countOpened(L, results, entry->opened, entry->function);
    return results;
}

// After a load that answered nil and a message: the refusal of a binary chunk is logged.
void logRefusedBinary(lua_State* L, int resultCount, const char* function)
{
    if (resultCount < 2 || !lua_isnil(L, -resultCount) || lua_type(L, -resultCount + 1) != LUA_TSTRING)
        return;
    const char* message = lua_tostring(L, -resultCount + 1);
    if (std::strstr(message, kBinaryChunkError) != nullptr)
        ZEPH_LOG_ERROR("%s refused a precompiled chunk: %s", function, message);
}

// load (chunk [, chunkname [, mode [, env]]]) and loadfile (filename [, mode [, env]]) with the
// mode forced to text; an env passed as nil stays passed.
int callWithTextMode(lua_State* L, lua_CFunction original, int modeIndex, const char* function)
{
    const int count = std::max(lua_gettop(L), modeIndex);
    lua_settop(L, count);
    lua_pushliteral(L, "t");
    lua_replace(L, modeIndex);
    const int results = callOriginal(L, original);
    logRefusedBinary(L, results, function);
    return results;
}

int loadTextOnly(lua_State* L)
{
    const WrappedFunction wrapped = LUA_REGISTER::readUpvalueBlock<WrappedFunction>(L, &loadTextOnly);
    return callWithTextMode(L, wrapped.original, 3, "load");
}

int loadfileTextOnly(lua_State* L)
{
    const WrappedFunction wrapped = LUA_REGISTER::readUpvalueBlock<WrappedFunction>(L, &loadfileTextOnly);
    if (!confineArgument(L, 1, "loadfile"))
    {
        lua_pushnil(L);
        lua_pushfstring(L, "loadfile: refused path '%s'", lua_tostring(L, 1));
        return 2;
    }
    return callWithTextMode(L, wrapped.original, 2, "loadfile");
}

int dofileResults(lua_State* L, int, lua_KContext)
{
    return lua_gettop(L) - 1;
}

int dofileTextOnly(lua_State* L)
{
    if (!confineArgument(L, 1, "dofile"))
        return luaL_error(L, "dofile: refused path '%s'", lua_tostring(L, 1));
    const char* fileName = luaL_optstring(L, 1, nullptr);
    lua_settop(L, 1);
    if (luaL_loadfilex(L, fileName, "t") != LUA_OK)
    {
        if (std::strstr(lua_tostring(L, -1), kBinaryChunkError) != nullptr)
            ZEPH_LOG_ERROR("dofile refused a precompiled chunk: %s", lua_tostring(L, -1));
        return lua_error(L);
    }
    lua_callk(L, 0, LUA_MULTRET, 0, dofileResults);
    return dofileResults(L, 0, 0);
}

// The library table by its global name, else from package.loaded; nil when neither has it.
void pushLibrary(lua_State* L, const char* library)
{
    if (lua_getglobal(L, library) == LUA_TTABLE)
        return;
    lua_pop(L, 1);
    luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
    lua_getfield(L, -1, library);
    lua_remove(L, -2);
}

// Replaces table[name] by closure(original, extra); a function that is no plain C function is
// removed, since its upvalues would be lost.
void wrap(lua_State* L, int table, const char* name, lua_CFunction closure, const void* extra)
{
    lua_getfield(L, table, name);
    const lua_CFunction original = lua_tocfunction(L, -1);
    const bool plain = original != nullptr && lua_getupvalue(L, -1, 1) == nullptr;
    if (!plain && original != nullptr)
        lua_pop(L, 1); // the upvalue getupvalue pushed
    lua_pop(L, 1);
    if (!plain)
    {
        if (original != nullptr)
            ZEPH_LOG_ERROR("GameScriptLimits: %s is no plain C function and is removed", name);
        lua_pushnil(L);
        lua_setfield(L, table, name);
        return;
    }
    LUA_REGISTER::pushUpvalueBlock(L, closure, WrappedFunction{original, extra});
    lua_pushcclosure(L, closure, 1);
    lua_setfield(L, table, name);
}

GameScriptLimits::ExitRequest s_exitRequest = nullptr;

// os.exit of a game script: the application's normal end, with its saves and its own exit code;
// the script goes on to the end of what it runs now.
int requestExit(lua_State* L)
{
    const char* code = lua_isnone(L, 1) ? "" : luaL_tolstring(L, 1, nullptr);
    if (s_exitRequest == nullptr)
    {
        ZEPH_LOG_ERROR("os.exit(%s) from a game script: nothing here can end the game", code);
        return 0;
    }
    ZEPH_LOG_INFO("os.exit(%s) from a game script: the game ends as when its window closes", code);
    s_exitRequest();
    return 0;
}

// What the engine's error handling needs of the debug library; the rest reaches the engine's
// internals (the registry, the upvalues of its C functions, hooks and metatables of every type).
void limitDebug(lua_State* L)
{
    lua_getglobal(L, "debug");
    const bool present = lua_istable(L, -1);
    lua_createtable(L, 0, 2);
    if (present)
    {
        for (const char* kept : {"traceback", "getinfo"})
        {
            lua_getfield(L, -2, kept);
            lua_setfield(L, -2, kept);
        }
    }
    lua_pushvalue(L, -1);
    lua_setglobal(L, "debug");
    luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
    lua_insert(L, -2);
    lua_setfield(L, -2, "debug");
    lua_pop(L, 2);
}

void limitOs(lua_State* L)
{
    pushLibrary(L, "os");
    if (lua_istable(L, -1))
    {
        lua_pushcfunction(L, &requestExit);
        lua_setfield(L, -2, "exit");
    }
    lua_pop(L, 1);
}

bool confinePath(const ZEPH::String& path, const char* function)
{
    std::string ignored;
    return ScriptFilePath::confine(path, function, ignored);
}

void limitPackage(lua_State* L)
{
    lua_getglobal(L, "package");
    lua_pushliteral(L, "");
    lua_setfield(L, -2, "cpath");
    // The preload searcher and the engine's own stay; the standard file searcher (which takes
    // precompiled chunks) and the two native-library searchers go.
    lua_getfield(L, -1, "searchers");
    for (lua_Integer i = static_cast<lua_Integer>(lua_rawlen(L, -1)); i > 2; --i)
    {
        lua_pushnil(L);
        lua_rawseti(L, -2, i);
    }
    lua_pop(L, 2);
}
}

bool GameScriptLimits::apply(lua_State* L)
{
    LUA_REGISTER::LuaEngine* engine = LUA_REGISTER::LuaEngine::fromState(L);
    if (engine == nullptr)
    {
        ZEPH_LOG_ERROR("GameScriptLimits: the state is no script engine's; it is not limited");
        return false;
    }
    // Once a state: the world may be handed the client's engine, limited already.
    if (engine->textChunksOnly())
        return true;
    const int top = lua_gettop(L);
    engine->limitLoaders(&confinePath);

    for (const RemovedFunction& removed : kRemovedFunctions)
    {
        pushLibrary(L, removed.library);
        if (lua_istable(L, -1))
        {
            lua_pushnil(L);
            lua_setfield(L, -2, removed.function);
        }
        lua_pop(L, 1);
    }
    for (const ConfinedFunction& confined : kConfinedFunctions)
    {
        pushLibrary(L, confined.library);
        if (lua_istable(L, -1))
        {
            lua_getfield(L, -1, confined.function);
            const bool present = !lua_isnil(L, -1);
            lua_pop(L, 1);
            if (present)
                wrap(L, lua_gettop(L), confined.function, &callConfined, &confined);
        }
        lua_pop(L, 1);
    }
    HeldFiles::boundClosers(L);
    pushLibrary(L, MiscLuaLib::ModuleName);
    if (lua_istable(L, -1))
        MiscLuaLib::removeProcessFunctions(L, -1);
    lua_pop(L, 1);

    lua_pushglobaltable(L);
    const int globals = lua_gettop(L);
    wrap(L, globals, "load", &loadTextOnly, nullptr);
    wrap(L, globals, "loadfile", &loadfileTextOnly, nullptr);
    wrap(L, globals, "dofile", &dofileTextOnly, nullptr);
    lua_pop(L, 1);

    limitPackage(L);
    limitDebug(L);
    limitOs(L);
    lua_settop(L, top);

    engine->bounds().setMemoryLimit(memoryLimitFor(Platform::HostInfo::physicalMemoryBytes()));
    LUA_REGISTER::trackCoroutines(L);
    engine->bounds().setTimeLimit(CallTimeLimitMs);
    return true;
}

std::size_t GameScriptLimits::memoryLimitFor(std::uint64_t physicalBytes)
{
    const std::uint64_t quarter = physicalBytes / 4;
    if (quarter <= MemoryLimitFloor)
        return MemoryLimitFloor;
    return quarter > std::numeric_limits<std::size_t>::max() ? std::numeric_limits<std::size_t>::max()
                                                             : static_cast<std::size_t>(quarter);
}

void GameScriptLimits::setExitRequest(ExitRequest request)
{
    s_exitRequest = request;
}
}
