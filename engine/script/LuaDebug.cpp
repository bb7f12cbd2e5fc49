/*
 * Reports script errors and writes script log lines and argument dumps. An exception's text is
 * formatted once, then goes to the error report, the log and two optional global script handlers
 * in turn. Those handlers run in protected calls, and a failure in one is itself reported without
 * calling a handler again, so reporting cannot recurse through them. The stack top is restored
 * after each handler.
 */
#include "engine/script/LuaDebug.h"

#include "engine/log/ErrorReport.h"
#include "engine/log/Log.h"
#include "engine/script/ScriptBounds.h"

#include <lua.hpp>

#include <atomic>
#include <cinttypes>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace LUA_REGISTER
{
namespace
{
// Atomic, so the switch can be flipped on one thread while another is reporting.
std::atomic<bool> s_bReportEnabled{true};

// The handlers are read raw: a strict-mode metatable on the globals must not turn a missing
// handler into an error raised from here.
int pushRawGlobal(lua_State* L, const char* name)
{
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushstring(L, name);
    const int type = lua_rawget(L, -2);
    // Takes out the globals table from under the value, so one value is left on the top even when
    // the global is nil.
    lua_remove(L, -2);
    return type;
}

// The text of the value on the top, or its type name when it has none.
const char* textOrTypeName(lua_State* L)
{
    const char* text = lua_tostring(L, -1);
    return text != nullptr ? text : luaL_typename(L, -1);
}

void reportHandlerFailure(const char* what, const char* error)
{
    // The switch covers the error report alone; the log line is written either way.
    if (LuaDebug::isReportEnabled())
        ZEPH::reportError("%s error: %s", what, error);
    ZEPH_LOG_ERROR("%s error: %s", what, error);
}

std::uintptr_t address(const void* pointer)
{
    return reinterpret_cast<std::uintptr_t>(pointer);
}
}

void LuaDebug::setReportEnabled(bool enabled)
{
    s_bReportEnabled.store(enabled);
}

bool LuaDebug::isReportEnabled()
{
    return s_bReportEnabled.load();
}

bool LuaDebug::scriptException(lua_State* L, const char* format, ...)
{
    char report[ReportBufferSize];
    const std::size_t headerLength = std::strlen(ReportHeader);
    // The extra byte copies the terminator, which the formatted text then overwrites. That text
    // starts right after the header and is cut to the space that remains, so a long message is
    // truncated but still terminated.
    std::memcpy(report, ReportHeader, headerLength + 1);
    va_list args;
    va_start(args, format);
    std::vsnprintf(report + headerLength, ReportBufferSize - headerLength, format, args);
    va_end(args);

    if (isReportEnabled())
        ZEPH::reportError("%s", report);
    // The log comes before the script handlers, so the text has been handed to it even if a
    // handler then fails.
    log(L, ZEPH::LogLevels::Error, report);
    onError(L, "perror", report);
    showErrorMessage(L, report);
    return false;
}

void LuaDebug::log(lua_State* L, const ZEPH::LogLevel& level, const char* text)
{
    // Tested first, so a disabled level costs no stack walk.
    if (!Platform::LogLevelTable::isEnabled(level))
        return;
    lua_Debug frame;
    // Level 0 is the running function and level 1 the one that called it, so a C function logging
    // for a script is recorded at the script's line. With no such level, as when nothing is
    // running, the record below names no source.
    if (L != nullptr && lua_getstack(L, 1, &frame) && lua_getinfo(L, "nSl", &frame))
    {
        const char* source = frame.source;
        // Lua marks a chunk loaded from a file with '@': "@ui/main.lua" is logged as
        // "ui/main.lua".
        if (source[0] == '@')
            ++source;
        // The chunk name and function belong to Lua, which may free them before the record is written.
        Platform::AsyncLogger::captureTransient(source, frame.currentline, frame.name != nullptr ? frame.name : "",
                                                level, "[Lua] %s", text);
        return;
    }
    Platform::AsyncLogger::capture("(unknown)", -1, "", level, "[Lua] %s", text);
}

void LuaDebug::onError(lua_State* L, const char* tag, const char* text)
{
    const int top = lua_gettop(L);
    // A missing on_error is passed over silently, whereas a missing showErrorMessage is reported.
    if (pushRawGlobal(L, "on_error") == LUA_TFUNCTION)
    {
        lua_pushstring(L, tag);
        lua_pushstring(L, text);
        if (protectedCall(L, 2, 0, 0) != LUA_OK)
            reportHandlerFailure("on_error", textOrTypeName(L));
    }
    // Drops whatever is left: the non-function value, the error of a failed call, or nothing after
    // a success.
    lua_settop(L, top);
}

void LuaDebug::showErrorMessage(lua_State* L, const char* text)
{
    const int top = lua_gettop(L);
    if (pushRawGlobal(L, "showErrorMessage") == LUA_TFUNCTION)
    {
        lua_pushstring(L, text);
        if (protectedCall(L, 1, 0, 0) == LUA_OK)
        {
            lua_settop(L, top);
            return;
        }
    }
    // The value on the top is the handler that is no function, or the error of its call; the
    // report itself has reached the log already, so it finishes normally.
    reportHandlerFailure("showErrorMessage", textOrTypeName(L));
    lua_settop(L, top);
}

void LuaDebug::enumArguments(lua_State* L)
{
    // The count is taken once; the table case below pops what it pushes, so indices 1 to count
    // keep naming the arguments.
    const int count = lua_gettop(L);
    ZEPH_LOG_ERROR("---------- Arguments(%d) ----------", count);
    for (int i = 1; i <= count; ++i)
    {
        switch (lua_type(L, i))
        {
        case LUA_TNIL: ZEPH_LOG_ERROR("\t%d) nil", i); break;
        case LUA_TBOOLEAN: ZEPH_LOG_ERROR("\t%d) %s", i, lua_toboolean(L, i) ? "true" : "false"); break;
        case LUA_TLIGHTUSERDATA:
            ZEPH_LOG_ERROR("\t%d) lightuserdata(0x%08" PRIxPTR ")", i, address(lua_touserdata(L, i)));
            break;
        // Integers are printed as floating point too: 3 appears as 3.000000.
        case LUA_TNUMBER: ZEPH_LOG_ERROR("\t%d) %f", i, static_cast<double>(lua_tonumber(L, i))); break;
        case LUA_TSTRING: ZEPH_LOG_ERROR("\t%d) \"%s\"", i, lua_tostring(L, i)); break;
        case LUA_TTABLE:
        {
            // This lookup follows __index, so an object whose class table supplies "__name" is
            // shown by that name. A numeric name is turned into text on the pushed copy, not in
            // the table.
            const int nameType = lua_getfield(L, i, "__name");
            const char* name = nameType == LUA_TSTRING || nameType == LUA_TNUMBER ? lua_tostring(L, -1) : "table";
            ZEPH_LOG_ERROR("\t%d) %s(0x%08" PRIxPTR ")", i, name, address(lua_topointer(L, i)));
            // Popped only after logging, since name may point into the string on the stack.
            lua_pop(L, 1);
            break;
        }
        case LUA_TFUNCTION:
            ZEPH_LOG_ERROR("\t%d) function(0x%08" PRIxPTR ")", i, address(lua_topointer(L, i)));
            break;
        case LUA_TUSERDATA:
            ZEPH_LOG_ERROR("\t%d) userdata(0x%08" PRIxPTR ")", i, address(lua_touserdata(L, i)));
            break;
        case LUA_TTHREAD: ZEPH_LOG_ERROR("\t%d) thread(0x%08" PRIxPTR ")", i, address(lua_topointer(L, i))); break;
        default: break;
        }
    }
    ZEPH_LOG_ERROR("-------------------------");
}
}
