/*
 * Exposes the process-wide sampling profiler to Lua as a module of four functions, so all states
 * that load it share one profiler and one log switch.
 */
#include "logic/scriptlib/profiler/LsProfilerLib.h"

#include "logic/scriptlib/profiler/LuaSamplingProfiler.h"
#include "logic/scriptlib/profiler/ProfilerLog.h"

namespace QUADRON
{
namespace
{
int startSampling(lua_State* L)
{
    // Null for a missing or non-string argument; the profiler refuses that when it checks the
    // path. The numbers, by contrast, raise a Lua error when they are not integers.
    const char* fileName = lua_tostring(L, 1);
    const auto interval = static_cast<std::uint32_t>(luaL_checkinteger(L, 2));
    const auto duration = static_cast<std::uint32_t>(luaL_checkinteger(L, 3));
    lua_pushinteger(L, LuaSamplingProfiler::instance().start(L, fileName, interval, duration));
    return 1;
}

int stopSampling(lua_State* L)
{
    lua_pushinteger(L, LuaSamplingProfiler::instance().stop());
    return 1;
}

int enableLog(lua_State*)
{
    ProfilerLog::setVerbose(true);
    return 0;
}

int disableLog(lua_State*)
{
    ProfilerLog::setVerbose(false);
    return 0;
}

const luaL_Reg ModuleFunctions[] = {{"start_sampling", startSampling},
                                    {"stop_sampling", stopSampling},
                                    {"enable_log", enableLog},
                                    {"disable_log", disableLog},
                                    {nullptr, nullptr}};
}
}

extern "C" int luaopen_lsprofiler(lua_State* L)
{
    // luaL_newlib takes the table's size from the array itself, so ModuleFunctions must stay an
    // array and not become a pointer.
    luaL_newlib(L, QUADRON::ModuleFunctions);
    return 1;
}
