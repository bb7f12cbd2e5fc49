#pragma once

#include "engine/memory/String.h"
#include "engine/script/LuaDebug.h"
#include "engine/script/LuaValue.h"
#include "engine/script/ScriptBounds.h"
#include "engine/script/ScriptCallScope.h"

#include <lua.hpp>

#include <functional>
#include <vector>

namespace LUA_REGISTER
{
class ScriptArchive;

// Pushes the traceback handler, then the callee: the global of that name when tableIndex is 0,
// else the field of the table at tableIndex (a negative index counts from the top before the
// pushes; nil when the value there is no table). Inline, below: every call into scripts makes
// it.
inline void pushFunction(lua_State* L, int tableIndex, const char* name);
// pushFunction's field of a table.
void pushTableFunction(lua_State* L, int tableIndex, const char* name);
// The report of a failed call, with its error above the handler; false.
bool reportFailedCall(lua_State* L);

// Calls what pushFunction pushed with the argumentCount values above it, dropping the results;
// a failure goes to the script exception report (an error value without text is named by its
// type) and answers false. The handler goes too, leaving the stack as it was before pushFunction.
// Counted from the top, as the callee and its arguments lie above the handler: no read of the
// stack's height on the way in or out.
inline bool callPushedFunction(lua_State* L, int argumentCount)
{
    if (protectedCall(L, argumentCount, 0, -(argumentCount + 2)) != LUA_OK)
        return reportFailedCall(L);
    lua_pop(L, 1);
    return true;
}

// callFunction's call without its timing and profiler scope, for callers that keep their own.
template <typename... Args>
bool pcallFunction(lua_State* L, int tableIndex, const char* name, const Args&... args)
{
    pushFunction(L, tableIndex, name);
    (LuaValue<Args>::push(L, args), ...);
    return callPushedFunction(L, static_cast<int>(sizeof...(Args)));
}

// Owns one Lua state and gives it the engine's globals: the print hook, perror, the script
// loaders, the tracebacks, the 64-bit integer types and every registered class.
class LuaEngine
{
public:
    // Where a script was found.
    enum FileKind
    {
        NotFound = 0,
        InArchive = 1,
        OnDisk = 2,
    };

    // Told that the state is about to close, while it is still open.
    using CloseCallback = std::function<void(lua_State* L)>;

    LuaEngine() = default;
    // Runs the close callbacks, then closes the state.
    ~LuaEngine();
    LuaEngine(const LuaEngine&) = delete;
    LuaEngine& operator=(const LuaEngine&) = delete;

    // Sets up a new state (closing an earlier one); the last step runs the registration entries.
    void init();
    lua_State* getState() const { return m_pState; }
    // The memory bound of the state, kept for a state that init makes afresh.
    ScriptBounds& bounds() { return m_bounds; }

    // Called in the order added before the state closes (at destruction, or when init starts
    // over); one that throws is logged and the rest still run. A callback is called once.
    void addCloseCallback(CloseCallback callback);

    // The engine whose state (or a thread of it) L is; null for a state of no engine.
    static LuaEngine* fromState(lua_State* L);
    // The main thread of L's state: what outlives every coroutine, so references and callbacks
    // kept by the program live and run there.
    static lua_State* mainThreadOf(lua_State* L);

    // Appends ";<directory>/?.lua" to package.path unless "<directory>/?.lua" is in it.
    void addSearchPath(const char* directory);

    // Why doFile did not run a file, for a caller that must say so: Lua's status (LUA_ERRSYNTAX
    // for a compile error; LUA_OK, with no text, for a file that was not found or that the path
    // filter refused) and the error text as logged, a run error's followed by its traceback.
    struct FileError
    {
        int status = LUA_OK;
        ZEPH::String text;
    };

    // Runs the script file (on disk, else in the archives) under the traceback handler; a
    // compile or run error is logged as the print hook would. False when missing or failed,
    // with the reason in error when given (reset on every call).
    bool doFile(const char* name, FileError* error = nullptr);

    // Calls the global function with the arguments under the traceback handler, in a CPU timer
    // section and a profiler scope named after it (tagged "Lua"); a failure (also a global that
    // is no function) raises the script exception report and answers false. Results are dropped
    // and the stack is left as it was.
    template <typename... Args>
    bool callFunction(const char* name, const Args&... args)
    {
        static ScriptCallScope::TagSlot s_luaTag = nullptr;
        ScriptCallScope scope(name, s_luaTag);
        return pcallFunction(m_pState, 0, name, args...);
    }

    // The same for the function in the field of a global table ("loadingUiPage"."loading_page");
    // a missing table is a failed call like a missing function.
    template <typename... Args>
    bool callTableFunction(const char* table, const char* name, const Args&... args)
    {
        static ScriptCallScope::TagSlot s_luaTag = nullptr;
        ScriptCallScope scope(name, s_luaTag);
        lua_getglobal(m_pState, table);
        const bool succeeded = pcallFunction(m_pState, -1, name, args...);
        lua_pop(m_pState, 1);
        return succeeded;
    }

    // A file on disk outside what the filter allows counts as missing for the loaders of a
    // limited state; the filter logs its refusal.
    using PathFilter = bool (*)(const ZEPH::String& path, const char* function);

    // For a state that runs downloaded code: every loader of the engine (the searcher, doFile,
    // loadLua) refuses precompiled chunks with a logged error, and the loaders and searchpathEx
    // read disk files only where the filter allows. Cannot be undone for the state.
    void limitLoaders(PathFilter filter);
    bool textChunksOnly() const { return m_bTextChunksOnly; }

    // Compiles a chunk as the engine's loaders do: a leading UTF-8 byte-order mark skipped,
    // precompiled chunks refused (logged) when the state's engine is limited. Leaves the chunk
    // or the error text on the stack; answers the Lua status.
    static int loadChunk(lua_State* L, const ZEPH::String& text, const char* chunkName);

    // The other script sources; null (the default) for the disk alone. Not owned.
    static void setScriptArchive(const ScriptArchive* archive);

    // The name with sep replaced by rep, put in place of '?' in each ';'-separated template of
    // path (empty ones skipped): the first candidate on disk, else the first in the archives.
    static FileKind searchpath(const char* name, const char* path, const char* sep, const char* rep,
                               ZEPH::String& found);
    // A file on disk whose size is not zero.
    static bool fileExistsOnDisk(const ZEPH::String& path, int& kind);
    static bool fileExistsInArchive(const ZEPH::String& path, int& kind);
    // The whole text of a found file; empty when it cannot be read.
    static ZEPH::String readScript(const ZEPH::String& path, FileKind kind);

    // Script globals.
    static int l_print(lua_State* L);
    static int l_perror(lua_State* L);
    static int l_loadLua(lua_State* L);
    static int l_searchpathEx(lua_State* L);
    static int l_traceback(lua_State* L);
    static int l_tracebackOnly(lua_State* L);
    // The module searcher of package.searchers[2]; its upvalue is the package table.
    static int l_customLuaLoader(lua_State* L);

    // The print hook's level: the first of "[Debug]", "[Warning]", "[Error]", "[Fatal]" found
    // anywhere in the text, in that order; INFO without one.
    static const ZEPH::LogLevel& printLevel(const char* text);

    // Registry slots of the standard tostring, of the traceback handler, and of the standard
    // debug.traceback and string.gsub that the tracebacks use.
    static constexpr lua_Integer TostringSlot = -1;
    static constexpr lua_Integer TracebackSlot = -2;
    static constexpr lua_Integer DebugTracebackSlot = -3;
    static constexpr lua_Integer StringGsubSlot = -4;
    // The object metatables by class name (ClassTable.cpp): every new object reads it, and an
    // integer key is found without the division that hashes a pointer key.
    static constexpr lua_Integer ObjectMetatablesSlot = -5;
    // takeRegistrySlot hands out the slots from here down (RegistrySlot.h).
    static constexpr lua_Integer FirstTakenSlot = -6;
    // Pushes the function TracebackSlot holds without the registry read: every call into scripts
    // pushes it.
    static void pushTraceback(lua_State* L) { lua_pushcfunction(L, &LuaEngine::l_traceback); }

private:
    // Runs and drops the close callbacks, then closes the state.
    void closeState();
    // Whether the loaders of L's engine may read the disk file.
    static bool diskFileAllowed(lua_State* L, const ZEPH::String& path, const char* function);
    // True, with the refusal logged, for a precompiled text in a limited state.
    static bool refusesPrecompiled(lua_State* L, const ZEPH::String& text, std::size_t skip, const char* name);

    // Before the state: its allocator counts into it until the state is closed.
    ScriptBounds m_bounds;
    lua_State* m_pState = nullptr;
    bool m_bTextChunksOnly = false;
    PathFilter m_pPathFilter = nullptr;
    std::vector<CloseCallback> m_closeCallbacks;
};

inline void pushFunction(lua_State* L, int tableIndex, const char* name)
{
    if (tableIndex != 0)
    {
        pushTableFunction(L, tableIndex, name);
        return;
    }
    LuaEngine::pushTraceback(L);
    lua_getglobal(L, name);
}
}
