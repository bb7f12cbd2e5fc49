/*
 * Drives the timer and the frame statistics through their Lua classes and compares what scripts
 * see with the C++ side. A section opened by script shows up in the timer's tree once its frame
 * has ended, so a test of the tree enables timing, ends a frame to begin measuring, runs the
 * script and ends another frame before it looks. The timer and the statistics are static and
 * shared by the tests, so the fixture stops timing before and after each one and resets the
 * statistics at the end.
 */
#include "client/bindings/ProfilingScriptClasses.h"

#include "engine/debug/CPUTimer.h"
#include "engine/debug/PerformanceStatistics.h"
#include "engine/debug/TimeStamp.h"
#include "engine/debug/TimerNode.h"
#include "engine/script/LuaEngine.h"
#include "tests/engine/debug/DebugTestUtil.h"
#include "tests/support/LuaEval.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstdint>
#include <map>
#include <string>

namespace
{
using DebugTest::child;
using TestSupport::evalLua;
using TestSupport::runLua;
using ZEPH::CPUTimer;
using ZEPH::PerformanceStatistics;

class ProfilingScriptClasses : public ::testing::Test
{
protected:
    ProfilingScriptClasses()
    {
        // An earlier test may have left timing on, so it is stopped before anything else happens.
        stopTiming();
        lua.init();
        L = lua.getState();
        GameClient::openSwitchableProfilerScriptClass(L);
        GameClient::openCPUTimerScriptClass(L);
        GameClient::openPerformanceStatisticsScriptClass(L);
    }
    ~ProfilingScriptClasses() override
    {
        stopTiming();
        PerformanceStatistics::Reset();
    }

    // The switch is a request that the timer takes up at a frame start, so frames are ended after
    // setting it; the flag alone would leave the current frame as it is.
    static void stopTiming()
    {
        CPUTimer::SetEnabled(false);
        endFrame();
        endFrame();
    }
    // The default argument is evaluated at each call, so a frame starts now unless a test gives
    // another stamp.
    static void endFrame(std::int64_t frameStart = ZEPH::TimeStamp::now()) { CPUTimer::StartNewFrame(frameStart); }
    static const ZEPH::TimerNode& root() { return CPUTimer::getTree().getRoot(); }

    // The table the expression gives, read back as name -> integer; a non-integer value reads -1.
    std::map<std::string, std::int64_t> integerTable(const std::string& expression)
    {
        std::map<std::string, std::int64_t> fields;
        if (luaL_dostring(L, ("return " + expression).c_str()) != LUA_OK || !lua_istable(L, -1))
        {
            ADD_FAILURE() << expression << " gave no table";
            lua_settop(L, 0);
            return fields;
        }
        // lua_next wants the previous key on top, and nil to begin with, so popping just the value
        // keeps the walk going. Keys must be strings: lua_tostring would change a number key in
        // place and confuse lua_next.
        lua_pushnil(L);
        while (lua_next(L, -2) != 0)
        {
            fields[lua_tostring(L, -2)] = lua_isinteger(L, -1) ? lua_tointeger(L, -1) : -1;
            lua_pop(L, 1);
        }
        lua_settop(L, 0);
        return fields;
    }

    LUA_REGISTER::LuaEngine lua;
    lua_State* L = nullptr;
};

TEST_F(ProfilingScriptClasses, ScriptSectionsWithTimingOffLeaveNoRecord)
{
    // The last call leaves out the name and is not closed; neither may raise an error.
    ASSERT_EQ(runLua(L, "CPUTimer.StartForLua('untimed_section') CPUTimer.Stop() CPUTimer.StartForLua()"), "");
    EXPECT_EQ(CPUTimer::GetRecordName(0), nullptr);
    // Requested but not yet measuring: the frame is not recorded, so neither is the section.
    ASSERT_EQ(runLua(L, "PerformanceStatistics.SetCPUTimerEnabled(true)"), "");
    EXPECT_TRUE(CPUTimer::IsEnabled());
    ASSERT_EQ(runLua(L, "CPUTimer.StartForLua('untimed_section') CPUTimer.Stop()"), "");
    EXPECT_EQ(CPUTimer::GetRecordName(0), nullptr);
    // This frame began before the request, so ending it must not bring the section into the tree.
    endFrame();
    EXPECT_EQ(child(root(), "untimed_section"), nullptr);
}

TEST_F(ProfilingScriptClasses, AScriptSectionKeepsItsNameAfterTheScriptsTextIsCollected)
{
    CPUTimer::SetEnabled(true);
    endFrame();
    // The name is built at run time, so that only the script holds its text, and then dropped.
    ASSERT_EQ(runLua(L, R"(
        local name = string.rep('script', 2) .. '_tick\0ignored'
        CPUTimer.StartForLua(name)
        CPUTimer.StartForLua(string.rep('inner', 1))
        CPUTimer.Stop()
        CPUTimer.Stop()
        name = nil
        collectgarbage('collect')
        collectgarbage('collect')
    )"),
              "");
    endFrame();
    // The name is 'script' twice plus '_tick'; it ends at the zero byte, so 'ignored' is dropped.
    const ZEPH::TimerNode* section = child(root(), "scriptscript_tick");
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->current().count, 1);
    // inner was opened before the outer section was stopped, which makes it a child of that
    // section and not of the root.
    EXPECT_NE(child(*section, "inner"), nullptr);
}

// A script that opens sections and never closes them, or names each one anew, holds the timer's
// tree to its bounds: each node keeps thousands of frames, and a frame of such sections grew it
// by gigabytes.
TEST_F(ProfilingScriptClasses, SectionsAScriptNeverClosesOrNamesAnewKeepTheTreeBounded)
{
    CPUTimer::SetEnabled(true);
    endFrame();
    // The first loop opens 20000 sections inside one another, and the second adds 20000 new names
    // at that depth, so without a bound the tree could gain 40000 nodes.
    ASSERT_EQ(runLua(L, R"(
        for i = 1, 20000 do CPUTimer.StartForLua('unclosed') end
        for i = 1, 20000 do CPUTimer.StartForLua('named' .. i) CPUTimer.Stop() end
    )"),
              "");
    endFrame();
    EXPECT_LE(CPUTimer::getTree().getNodeCount(), ZEPH::TimerTree::MaxNodes);
    // Reaching the bound must not cost the section that came first.
    EXPECT_NE(child(root(), "unclosed"), nullptr);
}

TEST_F(ProfilingScriptClasses, TheFrameTotalsKeepSixtyFourBits)
{
    CPUTimer::SetEnabled(true);
    endFrame();
    // The next frame's total starts at the stamp given: six seconds back, past 32 bits of ns.
    endFrame(ZEPH::TimeStamp::now() - 6'000'000'000);
    endFrame();
    const std::uint64_t total = PerformanceStatistics::GetCPULastFrameRecordTotalTime();
    ASSERT_GT(total, 0x100000000u);
    // The low 32 bits of 6000000000 are 1705032704, so a narrowed total would not match this text.
    EXPECT_EQ(evalLua(L, "PerformanceStatistics.GetCPULastFrameRecordTotalTime()"), std::to_string(total));
    EXPECT_EQ(evalLua(L, "math.type(PerformanceStatistics.GetGPULastFrameRecordTotalTime())"), "integer");
}

TEST_F(ProfilingScriptClasses, TheJankCountIsAWholeNumberOfNoSign)
{
    EXPECT_EQ(evalLua(L, "math.type(PerformanceStatistics.GetJankCount())"), "integer");
    EXPECT_EQ(evalLua(L, "PerformanceStatistics.GetJankCount() >= 0"), "true");
    EXPECT_EQ(evalLua(L, "PerformanceStatistics.GetJankCount()"), std::to_string(PerformanceStatistics::GetJankCount()));
}

TEST_F(ProfilingScriptClasses, TheBandTablesArriveKeyedByTheirBandNames)
{
    PerformanceStatistics::Reset();
    PerformanceStatistics::StartNewFrame();
    PerformanceStatistics::StartNewFrame();
    PerformanceStatistics::AddNetPing(40);
    PerformanceStatistics::AddLogicPing(250);
    // Pairs a script function with its native counterpart. The expected table is built from the
    // native result, so the test does not depend on where the bands begin and end.
    struct Case
    {
        const char* function;
        ZEPH::BandTable::Seconds (*native)();
    } cases[] = {
        {"GetFpsInfo", &PerformanceStatistics::GetFpsInfo},
        {"GetNetPingInfo", &PerformanceStatistics::GetNetPingInfo},
        {"GetLogicPingInfo", &PerformanceStatistics::GetLogicPingInfo},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.function);
        std::map<std::string, std::int64_t> expected;
        for (const auto& [band, seconds] : c.native())
            expected[band.c_str()] = seconds;
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(integerTable(std::string("PerformanceStatistics.") + c.function + "()"), expected);
    }
    // Both tables above come from the same native source, so one band name is also checked as a
    // literal.
    EXPECT_EQ(integerTable("PerformanceStatistics.GetFpsInfo()").count("battle_fps_120"), 1u);
}

TEST_F(ProfilingScriptClasses, TheSwitchesReachTheEngine)
{
    ASSERT_EQ(runLua(L, "PerformanceStatistics.SetCPUTimerEnabled(true)"), "");
    // IsEnabled reports the request itself, so no frame has to end first.
    EXPECT_TRUE(CPUTimer::IsEnabled());
    ASSERT_EQ(runLua(L, "PerformanceStatistics.SetCPUTimerEnabled(false)"), "");
    EXPECT_FALSE(CPUTimer::IsEnabled());
    EXPECT_EQ(evalLua(L, "SwitchableProfiler.IsEnable()"), "false");
    EXPECT_EQ(evalLua(L, "math.type(SwitchableProfiler.GetListenPort())"), "integer");
}
}
