#pragma once

struct lua_State;

namespace GameClient
{
// Script classes of the engine's profiling, all of static functions: "SwitchableProfiler"
// (the capture switch and port), "CPUTimer" (script sections of the CPU timing tree) and
// "PerformanceStatistics" (timer switches, record times, reports and the frame figures).
void openSwitchableProfilerScriptClass(lua_State* L);
void openCPUTimerScriptClass(lua_State* L);
void openPerformanceStatisticsScriptClass(lua_State* L);
}
