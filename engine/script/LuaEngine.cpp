/*
 * Creates a Lua state, installs the engine's globals and module searcher in it, and finds, loads
 * and runs scripts from disk or a shared archive. init comes before addSearchPath, doFile or any
 * call into scripts, because they work on the state it makes. A script is located first, a disk
 * file is then put to the path filter, and its text is read and compiled, or handed back as text
 * by loadLua. The static callbacks get just a lua_State, so they reach their engine's limits
 * through the pointer init keeps in the registry. Errors pass through l_traceback before they are
 * logged or reported.
 */
#include "engine/script/LuaEngine.h"

#include "engine/log/Log.h"
#include "engine/script/AutoRunner.h"
#include "engine/script/Int64Types.h"
#include "engine/script/LuaDebug.h"
#include "engine/script/ScriptArchive.h"
#include "engine/util/PathUtil.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

namespace LUA_REGISTER
{
namespace
{
// Registry key of the light userdata that init stores and fromState reads back.
const char* const EngineRegistryKey = "luaEngine";
// A location ".<sep>lua/<path>.lua:<line>:" becomes "../res/lua/<path>.lua(<line>):"; the
// path stops at a quote, tab or blank.
const char* const TracebackPattern = "%.[/\\](lua/[^'\t ]+%.lua):([0-9]+):";
// For example "./lua/ui/main.lua:12:" is rewritten as "../res/lua/ui/main.lua(12):"; %1 is the
// path from "lua/" on, %2 the line.
const char* const TracebackReplacement = "../res/%1(%2):";

// Shared by every engine of the process and not owned, so the archive has to outlive the lookups
// made through it.
const ScriptArchive* s_pScriptArchive = nullptr;

// The text of an optional argument: strings and numbers only.
const char* optionalText(lua_State* L, int idx)
{
    // The type is tested first, so an absent or nil argument gives null. lua_tostring turns a
    // number into a string in its stack slot, and the pointer holds while that value stays on the
    // stack.
    const int type = lua_type(L, idx);
    return type == LUA_TSTRING || type == LUA_TNUMBER ? lua_tostring(L, idx) : nullptr;
}

// Works in one pass over the source, so the inserted text is not searched again: "ui.main" with
// "." to "/" gives "ui/main".
ZEPH::String replaceAll(const ZEPH::String& text, const char* from, const ZEPH::String& to)
{
    const std::size_t fromLength = std::strlen(from);
    // An empty search text would match at every position without moving start forward, and the
    // loop would not end.
    if (fromLength == 0)
        return text;
    ZEPH::String result;
    std::size_t start = 0;
    for (std::size_t hit = text.find(from); hit != ZEPH::String::npos; hit = text.find(from, start))
    {
        result.append(text, start, hit - start).append(to);
        start = hit + fromLength;
    }
    return result.append(text, start, ZEPH::String::npos);
}

std::size_t byteOrderMarkLength(const ZEPH::String& text)
{
    // The buffer loader of Lua does not skip a byte-order mark itself, so callers pass it the text
    // from this offset, 3 or 0.
    return text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
}

// Binary mode keeps the bytes as stored. A file that cannot be opened gives the same empty text as
// an empty one.
ZEPH::String readDiskFile(const ZEPH::String& path)
{
    std::ifstream file(path.c_str(), std::ios::binary);
    if (!file)
        return ZEPH::String();
    return ZEPH::String(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// loadLua and searchpathEx: the name in the path, or the name itself; then the alternative
// pair when both parts are given.
LuaEngine::FileKind resolveScript(lua_State* L, const char* failureFormat, ZEPH::String& found)
{
    // Both callers have checked argument 1 with lua_isstring, so name is not null here.
    const char* name = lua_tostring(L, 1);
    const char* path = optionalText(L, 2);
    const char* altName = optionalText(L, 3);
    const char* altPath = optionalText(L, 4);

    LuaEngine::FileKind kind = LuaEngine::NotFound;
    if (path != nullptr)
    {
        kind = LuaEngine::searchpath(name, path, ".", "/", found);
    }
    else
    {
        int fileKind = LuaEngine::NotFound;
        // found is filled before the test and keeps the name even on a miss, so callers must go by
        // the returned kind.
        found = name;
        if (LuaEngine::fileExistsOnDisk(found, fileKind) || LuaEngine::fileExistsInArchive(found, fileKind))
            kind = static_cast<LuaEngine::FileKind>(fileKind);
    }
    if (kind == LuaEngine::NotFound && altName != nullptr && altPath != nullptr)
    {
        kind = LuaEngine::searchpath(altName, altPath, ".", "/", found);
        // A miss is logged just when the alternative pair was tried as well; without that pair
        // NotFound is returned silently.
        if (kind == LuaEngine::NotFound)
            ZEPH_LOG_ERROR(failureFormat, altPath, altName);
    }
    return kind;
}
}

LuaEngine::~LuaEngine() { closeState(); }

void LuaEngine::addCloseCallback(CloseCallback callback) { m_closeCallbacks.push_back(std::move(callback)); }

// Does nothing without a state, so init can call it the first time and the destructor can call it
// at any time.
void LuaEngine::closeState()
{
    if (m_pState == nullptr)
        return;
    // A callback may add another; those run too. The list is gone before the state, so what the
    // callbacks hold of it is released while it is open.
    std::vector<CloseCallback> callbacks;
    while (!m_closeCallbacks.empty())
    {
        // Taking the batch out lets a callback call addCloseCallback without changing the vector
        // being walked; the new entry waits for the next round.
        callbacks.swap(m_closeCallbacks);
        for (const CloseCallback& callback : callbacks)
        {
            // This also runs from the destructor, where an escaping exception would end the
            // process, and one failing callback must not keep the others from running.
            try
            {
                callback(m_pState);
            }
            catch (...)
            {
                ZEPH_LOG_ERROR("Error occurred while closing lua state");
            }
        }
        callbacks.clear();
    }
    // The log must not keep a state that is gone for its fatal-report tracebacks.
    ZEPH::Log::setLuaState(nullptr);
    m_bounds.stopWatching();
    lua_close(m_pState);
    m_pState = nullptr;
}

// All threads of a state share the registry, so this works from a coroutine too. A missing key
// reads as nil, for which lua_touserdata gives null.
LuaEngine* LuaEngine::fromState(lua_State* L)
{
    lua_getfield(L, LUA_REGISTRYINDEX, EngineRegistryKey);
    auto* engine = static_cast<LuaEngine*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return engine;
}

lua_State* LuaEngine::mainThreadOf(lua_State* L)
{
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_MAINTHREAD);
    lua_State* main = lua_tothread(L, -1);
    // The pointer stays valid after the pop because the registry itself still holds the main
    // thread.
    lua_pop(L, 1);
    return main;
}

void LuaEngine::init()
{
    closeState();
    m_pState = ScriptBounds::newState(m_bounds);
    lua_State* L = m_pState;
    ZEPH::Log::setLuaState(L);
    luaL_openlibs(L);

    // The engine's searcher goes second, after the preload searcher.
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "searchers");
    // Moves entries up from the last one so that none is overwritten: with four searchers 4 goes
    // to 5, 3 to 4 and 2 to 3, leaving slot 2 free.
    for (lua_Integer i = static_cast<lua_Integer>(lua_rawlen(L, -1)); i >= 2; --i)
    {
        lua_rawgeti(L, -1, i);
        lua_rawseti(L, -2, i + 1);
    }
    // The package table becomes the searcher's upvalue. It reads path from there on each require,
    // so later changes to package.path count even if a script replaces the global "package".
    lua_pushvalue(L, -2);
    lua_pushcclosure(L, &LuaEngine::l_customLuaLoader, 1);
    lua_rawseti(L, -2, 2);
    lua_pop(L, 2);

    registerInt64Types(L);
    lua_gc(L, LUA_GCSETSTEPMUL, 800);

    // Kept in the registry so that l_print goes on using the standard function when a script
    // replaces the global.
    lua_getglobal(L, "tostring");
    lua_rawseti(L, LUA_REGISTRYINDEX, TostringSlot);
    // The tracebacks keep their own references: a state that runs downloaded code keeps only
    // part of the debug library, and its scripts may replace what is left.
    lua_getglobal(L, "debug");
    lua_getfield(L, -1, "traceback");
    lua_rawseti(L, LUA_REGISTRYINDEX, DebugTracebackSlot);
    lua_pop(L, 1);
    lua_getglobal(L, "string");
    lua_getfield(L, -1, "gsub");
    lua_rawseti(L, LUA_REGISTRYINDEX, StringGsubSlot);
    lua_pop(L, 1);
    lua_register(L, "traceback_only", &LuaEngine::l_tracebackOnly);
    lua_pushcfunction(L, &LuaEngine::l_traceback);
    // A second copy is needed because lua_rawseti and lua_setglobal each pop one.
    lua_pushvalue(L, -1);
    lua_rawseti(L, LUA_REGISTRYINDEX, TracebackSlot);
    lua_setglobal(L, "traceback");
    // Must come before the print hook is registered, or g_print would name the hook instead of the
    // standard print.
    lua_getglobal(L, "print");
    lua_setglobal(L, "g_print");
    lua_register(L, "print", &LuaEngine::l_print);
    lua_register(L, "perror", &LuaEngine::l_perror);
    lua_register(L, "loadLua", &LuaEngine::l_loadLua);
    lua_register(L, "searchpathEx", &LuaEngine::l_searchpathEx);

    // The raw address is stored, which works because an engine cannot be copied and closes its
    // state before it goes away.
    lua_pushlightuserdata(L, this);
    lua_setfield(L, LUA_REGISTRYINDEX, EngineRegistryKey);
    lua_pushboolean(L, 1);
    lua_setglobal(L, "_WINDOWS");
    lua_getglobal(L, "package");
    // Replaces Lua's default path; addSearchPath("scripts") then makes it "?.lua;scripts/?.lua".
    lua_pushliteral(L, "?.lua");
    lua_setfield(L, -2, "path");
    lua_settop(L, 0);

    AutoRunner::doRegister(L);
}

void LuaEngine::addSearchPath(const char* directory)
{
    lua_State* L = m_pState;
    const int top = lua_gettop(L);
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "path");
    const char* current = lua_tostring(L, -1);
    const ZEPH::String path = current != nullptr ? current : "";
    const ZEPH::String entry = ZEPH::String(directory) + "/?.lua";
    if (path.find(entry) == ZEPH::String::npos)
    {
        const ZEPH::String extended = path + ";" + entry;
        lua_pushlstring(L, extended.data(), extended.size());
        // From the top down the stack holds the new path, the old path and the package table,
        // hence -3.
        lua_setfield(L, -3, "path");
    }
    lua_settop(L, top);
}

bool LuaEngine::doFile(const char* name, FileError* error)
{
    if (error != nullptr)
        *error = FileError();
    lua_State* L = m_pState;
    const int top = lua_gettop(L);
    // The handler lands at top + 1, below the chunk, which is the index given to protectedCall.
    pushTraceback(L);

    const ZEPH::String path(name);
    int kind = NotFound;
    if (!fileExistsOnDisk(path, kind) && !fileExistsInArchive(path, kind))
    {
        lua_settop(L, top);
        return false;
    }
    // The filter applies to disk files alone; archive scripts skip it. A refusal leaves error in
    // its reset state, just like a missing file.
    if (kind == OnDisk && !diskFileAllowed(L, path, "doFile"))
    {
        lua_settop(L, top);
        return false;
    }
    const ZEPH::String text = readScript(path, static_cast<FileKind>(kind));
    // The leading "@" tells Lua that the chunk name is a file name, so messages and tracebacks
    // show the path.
    const ZEPH::String chunkName = "@" + path;
    int status = loadChunk(L, text, chunkName.c_str());
    if (status == LUA_OK)
        status = protectedCall(L, 0, 0, top + 1);
    if (status != LUA_OK)
    {
        const char* text = lua_tostring(L, -1);
        // An error value such as a table has no text and is named by its type. The pointer may
        // belong to the value on the stack, so the stack is cut back after the text has been
        // logged and copied.
        text = text != nullptr ? text : luaL_typename(L, -1);
        LuaDebug::log(L, printLevel(text), text);
        if (error != nullptr)
        {
            error->status = status;
            error->text = text;
        }
    }
    lua_settop(L, top);
    return status == LUA_OK;
}

// Pushes exactly two values in every case, since callPushedFunction finds the handler by counting
// from the top. A nil callee then fails inside the protected call and is reported like any other
// error.
void pushTableFunction(lua_State* L, int tableIndex, const char* name)
{
    // Made absolute before the pushes: with three values on the stack -1 becomes 3, whereas after
    // the handler is pushed -1 would mean the handler.
    tableIndex = lua_absindex(L, tableIndex);
    LuaEngine::pushTraceback(L);
    if (lua_istable(L, tableIndex))
    {
        // A raw read: a script's __index must not raise where no protected call catches it.
        lua_pushstring(L, name);
        lua_rawget(L, tableIndex);
    }
    else
        lua_pushnil(L);
}

bool reportFailedCall(lua_State* L)
{
    // Below the error and the handler; the report may call scripts of its own.
    const int top = lua_gettop(L) - 2;
    const char* error =
        lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER ? lua_tostring(L, -1) : luaL_typename(L, -1);
    // The error goes in as an argument, so a percent sign in it is not taken for a format.
    LuaDebug::scriptException(L, "%s", error);
    lua_settop(L, top);
    return false;
}

// init does not reset these members, so the limits also hold for a state made later by the same
// engine. A null filter still refuses precompiled chunks but leaves disk reads open.
void LuaEngine::limitLoaders(PathFilter filter)
{
    m_bTextChunksOnly = true;
    m_pPathFilter = filter;
}

bool LuaEngine::diskFileAllowed(lua_State* L, const ZEPH::String& path, const char* function)
{
    const LuaEngine* engine = fromState(L);
    // A state without an engine, or an engine without a filter, may read every file.
    return engine == nullptr || engine->m_pPathFilter == nullptr || engine->m_pPathFilter(path, function);
}

int LuaEngine::loadChunk(lua_State* L, const ZEPH::String& text, const char* chunkName)
{
    const std::size_t skip = byteOrderMarkLength(text);
    if (refusesPrecompiled(L, text, skip, chunkName))
    {
        // Left on the stack like a compile error of Lua's own, so callers handle both the same
        // way.
        lua_pushfstring(L, "%s: precompiled chunks are refused", chunkName);
        return LUA_ERRSYNTAX;
    }
    const LuaEngine* engine = fromState(L);
    const bool textOnly = engine != nullptr && engine->m_bTextChunksOnly;
    // Mode "t" makes Lua itself accept source text alone; null accepts text and precompiled
    // chunks.
    return luaL_loadbufferx(L, text.data() + skip, text.size() - skip, chunkName, textOnly ? "t" : nullptr);
}

bool LuaEngine::refusesPrecompiled(lua_State* L, const ZEPH::String& text, std::size_t skip, const char* name)
{
    const LuaEngine* engine = fromState(L);
    // Looks at the first byte after the byte-order mark, as Lua does to recognise a precompiled
    // chunk. The size test comes first so that an empty text is not indexed; it is not refused.
    if (engine == nullptr || !engine->m_bTextChunksOnly || text.size() <= skip || text[skip] != LUA_SIGNATURE[0])
        return false;
    ZEPH_LOG_ERROR("Refused the precompiled chunk %s: this script state loads source text only", name);
    return true;
}

void LuaEngine::setScriptArchive(const ScriptArchive* archive)
{
    s_pScriptArchive = archive;
}

// For "ui.main" and "?.lua;scripts/?.lua" the candidates are "ui/main.lua" and
// "scripts/ui/main.lua", both tried on disk before either is tried in the archive. A disk file
// from a later template therefore beats an archived one from an earlier template. found is left
// alone on a miss.
LuaEngine::FileKind LuaEngine::searchpath(const char* name, const char* path, const char* sep, const char* rep,
                                          ZEPH::String& found)
{
    const ZEPH::String module = replaceAll(name, sep, rep);
    // Pass 1 tries every template on disk, pass 2 every template in the archives.
    for (int pass = 0; pass < 2; ++pass)
    {
        const char* cursor = path;
        while (*cursor != '\0')
        {
            const char* end = std::strchr(cursor, ';');
            if (end == nullptr)
                end = cursor + std::strlen(cursor);
            if (end != cursor)
            {
                const ZEPH::String candidate = replaceAll(ZEPH::String(cursor, end), "?", module);
                int kind = NotFound;
                if (pass == 0 ? fileExistsOnDisk(candidate, kind) : fileExistsInArchive(candidate, kind))
                {
                    found = candidate;
                    return static_cast<FileKind>(kind);
                }
            }
            // Steps over the separator, or stays on the terminating zero, which ends the loop.
            cursor = *end == ';' ? end + 1 : end;
        }
    }
    return NotFound;
}

bool LuaEngine::fileExistsOnDisk(const ZEPH::String& path, int& kind)
{
    std::uint64_t size = 0;
    // An empty file counts as missing, so the lookup can go on to the archive. kind is written on
    // success alone.
    if (!ZEPH::PathUtil::GetFileSize(path, size) || size == 0)
        return false;
    kind = OnDisk;
    return true;
}

bool LuaEngine::fileExistsInArchive(const ZEPH::String& path, int& kind)
{
    if (s_pScriptArchive == nullptr || !s_pScriptArchive->contains(path))
        return false;
    kind = InArchive;
    return true;
}

ZEPH::String LuaEngine::readScript(const ZEPH::String& path, FileKind kind)
{
    if (kind == OnDisk)
        return readDiskFile(path);
    if (kind == InArchive && s_pScriptArchive != nullptr)
        return s_pScriptArchive->readText(path);
    return ZEPH::String();
}

const ZEPH::LogLevel& LuaEngine::printLevel(const char* text)
{
    struct Tag
    {
        const char* text;
        const ZEPH::LogLevel& level;
    };
    static const Tag Tags[] = {{"[Debug]", ZEPH::LogLevels::Debug},
                               {"[Warning]", ZEPH::LogLevels::Warning},
                               {"[Error]", ZEPH::LogLevels::Error},
                               {"[Fatal]", ZEPH::LogLevels::Fatal}};
    // The order of the table decides, not the position in the text: "[Error] after [Debug]" is
    // logged at the debug level.
    for (const Tag& tag : Tags)
    {
        if (std::strstr(text, tag.text) != nullptr)
            return tag.level;
    }
    return ZEPH::LogLevels::Info;
}

int LuaEngine::l_print(lua_State* L)
{
    const int count = lua_gettop(L);
    ZEPH::String text;
    for (int i = 1; i <= count; ++i)
    {
        if (i > 1)
            text += '\t';
        // The standard tostring honours a __tostring metamethod. The argument is copied for the
        // call, so the indices of the remaining ones do not shift.
        lua_rawgeti(L, LUA_REGISTRYINDEX, TostringSlot);
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        if (lua_type(L, -1) == LUA_TSTRING)
        {
            std::size_t length = 0;
            const char* part = lua_tolstring(L, -1, &length);
            text.append(part, length);
        }
        else
            text += luaL_typename(L, i);
        lua_pop(L, 1);
    }
    LuaDebug::log(L, printLevel(text.c_str()), text.c_str());
    return 0;
}

int LuaEngine::l_perror(lua_State* L)
{
    const int count = lua_gettop(L);
    ZEPH::String text;
    for (int i = 1; i <= count; ++i)
    {
        if (i > 1)
            text += '\t';
        const char* part = optionalText(L, i);
        // No metamethod is called here: perror("bad", nil, 3) reports "bad", "nil" and "3"
        // separated by tabs, and a table appears as "table".
        text += part != nullptr ? part : luaL_typename(L, i);
    }
    LuaDebug::scriptException(L, "%s", text.c_str());
    return 0;
}

// Returns the path found and the source text without compiling it, or nothing on failure. A filter
// refusal looks to the script like a missing file.
int LuaEngine::l_loadLua(lua_State* L)
{
    if (!lua_isstring(L, 1))
    {
        ZEPH_LOG_ERROR("loadLua lua_isstring(L, 1) is false! LuaEngine l_loadLua");
        return 0;
    }
    ZEPH::String found;
    const FileKind kind = resolveScript(L, "loadLua can not loadlua [%s/%s]! ", found);
    if (kind == NotFound || (kind == OnDisk && !diskFileAllowed(L, found, "loadLua")))
        return 0;
    const ZEPH::String text = readScript(found, kind);
    const std::size_t skip = byteOrderMarkLength(text);
    // The text goes back to the script and does not pass through loadChunk, so the check for
    // precompiled chunks has to be made here.
    if (refusesPrecompiled(L, text, skip, found.c_str()))
        return 0;
    lua_pushlstring(L, found.data(), found.size());
    lua_pushlstring(L, text.data() + skip, text.size() - skip);
    return 2;
}

// Answers the path alone and does not read the file; lookup and filter are the same as for
// loadLua.
int LuaEngine::l_searchpathEx(lua_State* L)
{
    if (!lua_isstring(L, 1))
    {
        ZEPH_LOG_ERROR("searchpathEx lua_isstring(L, 1) is false! LuaEngine l_loadFileEx");
        return 0;
    }
    ZEPH::String found;
    const FileKind kind = resolveScript(L, "searchpathEx can not find [%s/%s]! ", found);
    if (kind == NotFound || (kind == OnDisk && !diskFileAllowed(L, found, "searchpathEx")))
        return 0;
    lua_pushlstring(L, found.data(), found.size());
    return 1;
}

int LuaEngine::l_tracebackOnly(lua_State* L)
{
    const int count = lua_gettop(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, DebugTracebackSlot);
    // Placing the function below the arguments passes them all on unchanged to the standard
    // debug.traceback.
    lua_insert(L, 1);
    lua_call(L, count, 1);
    // debug.traceback hands back a message that is neither a string nor nil untouched, and gsub
    // could not work on such a value.
    if (lua_type(L, -1) != LUA_TSTRING)
        return 1;
    lua_rawgeti(L, LUA_REGISTRYINDEX, StringGsubSlot);
    lua_insert(L, -2);
    lua_pushstring(L, TracebackPattern);
    lua_pushstring(L, TracebackReplacement);
    // gsub takes the traceback, pattern and replacement; asking for one result drops its match
    // count.
    lua_call(L, 3, 1);
    return 1;
}

// Runs as the message handler while the failed call's stack still exists, which is what lets the
// traceback show it. Its result replaces the error value the caller sees.
int LuaEngine::l_traceback(lua_State* L)
{
    const int count = lua_gettop(L);
    lua_pushcfunction(L, &LuaEngine::l_tracebackOnly);
    lua_insert(L, 1);
    lua_call(L, count, 1);
    const char* text = optionalText(L, -1);
    // An error value without text is passed to on_error as an empty string, while the value itself
    // is still returned.
    LuaDebug::onError(L, "xpcall", text != nullptr ? text : "");
    return 1;
}

// Follows the searcher protocol of require: a function and an extra value when found, a string
// saying why not so that the next searcher is tried, or a raised error when the file does not
// compile.
int LuaEngine::l_customLuaLoader(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    lua_getfield(L, lua_upvalueindex(1), "path");
    const char* path = lua_tostring(L, -1);
    if (path == nullptr)
        return luaL_error(L, "'package.%s' must be a string", "path");

    ZEPH::String found;
    const FileKind kind = searchpath(name, path, ".", "/", found);
    if (kind == NotFound)
    {
        const ZEPH::String module = replaceAll(name, ".", "/");
        lua_pushlstring(L, module.data(), module.size());
        return 1;
    }
    if (kind == OnDisk && !diskFileAllowed(L, found, "require"))
    {
        lua_pushfstring(L, "\n\trefused file '%s'", found.c_str());
        return 1;
    }
    const ZEPH::String text = readScript(found, kind);
    // With no result at all, require simply moves on to the next searcher.
    if (text.empty())
    {
        ZEPH_LOG_ERROR("Lua load [%s] content is empty! LuaEngine CustomLuaLoader", name);
        return 0;
    }
    const ZEPH::String chunkName = "@" + found;
    if (loadChunk(L, text, chunkName.c_str()) != LUA_OK)
        return luaL_error(L, "error loading module '%s' from file '%s':\n\t%s", name, chunkName.c_str(),
                          lua_tostring(L, -1));
    // loadChunk left the compiled function on top, so this makes the pair that require expects;
    // the module receives the chunk name, "@" included, as its second argument.
    lua_pushlstring(L, chunkName.data(), chunkName.size());
    return 2;
}
}
