#pragma once

#include "engine/log/LogConfig.h"

#include <cstddef>

struct lua_State;

namespace LUA_REGISTER
{
// The script exception report and the script-located log records. A failed protected call of
// the program into Lua raises one report, sent in this order to the engine's error report
// (while the report switch is on), the log, the scripts' "on_error" and "showErrorMessage".
// Every function leaves the Lua stack as it found it and raises no Lua error of its own.
class LuaDebug
{
public:
    static constexpr const char* ReportHeader = "SCRIPT_EXCEPTION----------------\n";
    static constexpr std::size_t ReportBufferSize = 4096;

    // Builds and sends the report. Answers the "ScriptExceptionAssert" switch, which reads as off
    // until the engine has a global property table; no caller acts on it.
    static bool scriptException(lua_State* L, const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Writes "[Lua] %s" at the level, located at the calling Lua frame: its source without one
    // leading '@', its current line and its name; "(unknown)", -1 and "" without a frame.
    static void log(lua_State* L, const ZEPH::LogLevel& level, const char* text);

    // Calls the scripts' on_error(tag, text) when it is a function; its failure is logged.
    static void onError(lua_State* L, const char* tag, const char* text);

    // Calls the scripts' showErrorMessage(text); a missing or failing handler is logged.
    static void showErrorMessage(lua_State* L, const char* text);

    // Logs the values of the current Lua call, one record a value, at the error level.
    static void enumArguments(lua_State* L);

    // The process-wide report switch, on by default; the game sets it.
    static void setReportEnabled(bool enabled);
    static bool isReportEnabled();
};
}
