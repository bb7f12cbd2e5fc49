/*
 * Opens three script classes that expose the engine's timers, statistics and capture switch as
 * static functions. Most entries bind a native function directly. Small adapters stand in where a
 * script needs something else: a section name that outlives the script's string, a plain 32-bit
 * count, or a map in place of the engine's band type. None of them keeps state here; it stays with
 * the native classes.
 */
#include "client/bindings/ProfilingScriptClasses.h"

#include "engine/debug/CPUTimer.h"
#include "engine/debug/GPUTimer.h"
#include "engine/debug/PerformanceStatistics.h"
#include "engine/debug/SwitchableProfiler.h"
#include "engine/script/class_def.h"

#include <lua.hpp>

#include <cstdint>
#include <map>

namespace GameClient
{
namespace
{
using ZEPH::CPUTimer;
using ZEPH::GPUTimer;
using ZEPH::PerformanceStatistics;
using ZEPH::SwitchableProfiler;

// The text is the script's and may be collected before the frame is folded: the section keeps
// the interned copy. Interning only while the timer records keeps the table free of the names of
// scripts that run untimed.
void startForLua(const char* name)
{
    // With the timer inactive nothing is interned and no section begins, so a script's start call
    // leaves no trace.
    if (CPUTimer::IsActive())
        CPUTimer::Begin(CPUTimer::internName(name));
}

// Fixes the result the binding sees as unsigned 32-bit, whatever integer type the native getter
// returns.
std::uint32_t jankCount() { return static_cast<std::uint32_t>(PerformanceStatistics::GetJankCount()); }

// The band tables as the map type that scripts receive as a table of integers.
template <ZEPH::BandTable::Seconds (*Get)()>
std::map<ZEPH::String, std::uint32_t> bandSeconds()
{
    // Held in a local so that begin and end belong to one container; calling Get twice could pair
    // iterators of two different copies. The map orders the bands by name and keeps one entry per
    // name.
    const ZEPH::BandTable::Seconds bands = Get();
    return {bands.begin(), bands.end()};
}
}

void openSwitchableProfilerScriptClass(lua_State* L)
{
    // Scripts find these entries by the strings, which need not match the native names: IsEnabled
    // is "IsEnable" to a script, so correcting the spelling would break callers.
    LUA_REGISTER::class_def<SwitchableProfiler>("SwitchableProfiler", L)
        .staticFunction<&SwitchableProfiler::Enable>("Enable")
        .staticFunction<&SwitchableProfiler::IsEnabled>("IsEnable")
        .staticFunction<&SwitchableProfiler::GetListenPort>("GetListenPort");
}

void openCPUTimerScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<CPUTimer>("CPUTimer", L)
        .staticFunction<&CPUTimer::End>("Stop")
        .staticFunction<&startForLua>("StartForLua");
}

void openPerformanceStatisticsScriptClass(lua_State* L)
{
    // The CPU and GPU timer switches are listed here, not under "CPUTimer", so scripts reach them
    // through this class. Each band getter gets its own bandSeconds instance, chosen at compile
    // time.
    LUA_REGISTER::class_def<PerformanceStatistics>("PerformanceStatistics", L)
        .staticFunction<&PerformanceStatistics::PrintResults>("PrintResults")
        .staticFunction<&PerformanceStatistics::ProfilePerformance>("ProfilePerformance")
        .staticFunction<&PerformanceStatistics::PrintRecordSeries>("PrintRecordSeries")
        .staticFunction<&CPUTimer::SetEnabled>("SetCPUTimerEnabled")
        .staticFunction<&GPUTimer::SetEnabled>("SetGPUTimerEnabled")
        .staticFunction<&GPUTimer::SetNestingDepthLimit>("SetGPUTimerNestingDepthLimit")
        .staticFunction<&PerformanceStatistics::RecordCurrentTime>("RecordCurrentTimeLua")
        .staticFunction<&PerformanceStatistics::StartRecordCurrentAreaTime>("StartRecordCurrentAreaTime")
        .staticFunction<&PerformanceStatistics::StopRecordCurrentAreaTime>("StopRecordCurrentAreaTime")
        .staticFunction<&PerformanceStatistics::PrintRecordTimeString>("PrintRecordTimeString")
        .staticFunction<&PerformanceStatistics::SetEnableRecordTime>("SetEnableRecordTime")
        .staticFunction<&PerformanceStatistics::SetNeedPrintRecordTime>("SetNeedPrintRecordTime")
        .staticFunction<&jankCount>("GetJankCount")
        .staticFunction<&PerformanceStatistics::GetCPULastFrameRecordTotalTime>("GetCPULastFrameRecordTotalTime")
        .staticFunction<&PerformanceStatistics::GetGPULastFrameRecordTotalTime>("GetGPULastFrameRecordTotalTime")
        .staticFunction<&bandSeconds<&PerformanceStatistics::GetFpsInfo>>("GetFpsInfo")
        .staticFunction<&bandSeconds<&PerformanceStatistics::GetNetPingInfo>>("GetNetPingInfo")
        .staticFunction<&bandSeconds<&PerformanceStatistics::GetLogicPingInfo>>("GetLogicPingInfo");
}
}
