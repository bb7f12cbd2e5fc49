/*
 * Checks calls from the program into scripts: what a failure reports through on_error, what is
 * left on the Lua stack, and what the CPU timer and the profiler record. The fixture builds on
 * EngineTest, whose run and eval define the scripts and read their globals back. Timer frames are
 * ended by hand: after each SetEnabled, endFrame runs twice before a test looks at the records.
 */
#include "engine/debug/CPUTimer.h"
#include "engine/debug/SwitchableProfiler.h"
#include "engine/debug/TimeStamp.h"
#include "engine/script/LuaEngine.h"

#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using ZEPH::CPUTimer;

class ScriptCallTest : public ScriptTest::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Appends every tag with a semicolon, so the final string shows both the number and the
        // order of the reports, as in xpcall;perror; for one failed call.
        ASSERT_EQ(run("function on_error(tag) tags = (tags or '') .. tag .. ';' end"), "");
    }
    void TearDown() override
    {
        CPUTimer::SetEnabled(false);
        endFrame();
        endFrame();
        EngineTest::TearDown();
    }
    static void endFrame() { CPUTimer::StartNewFrame(ZEPH::TimeStamp::now()); }
};

TEST_F(ScriptCallTest, FailuresAreReportedOnceAndLeaveTheStackAsItWas)
{
    ASSERT_EQ(run("function many() return 1, 2, 3 end\n"
                  "function raiseTable() error({code = 7}) end"),
              "");
    // Stands for a value the caller already had on the stack: the top must be 1 again after each
    // call, so neither the three results of many nor an error value may stay behind.
    lua_pushinteger(L, 99);
    struct Case
    {
        const char* name;
        bool succeeds;
        const char* tags;
    };
    const Case cases[] = {
        {"undefinedHook", false, "xpcall;perror;"},
        {"many", true, "nil"},
        {"raiseTable", false, "xpcall;perror;"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Without this reset the tags of undefinedHook would still be there when many has to show
        // nil.
        ASSERT_EQ(run("tags = nil"), "");
        EXPECT_EQ(c.succeeds, engine.callFunction(c.name));
        EXPECT_EQ(eval("tags"), c.tags);
        EXPECT_EQ(lua_gettop(L), 1);
    }
}

TEST_F(ScriptCallTest, TimingBeginsOnlyWhileRecordingWithTheInternedName)
{
    ASSERT_EQ(run("function handle_tick() end"), "");
    CPUTimer::SetEnabled(false);
    endFrame();
    endFrame();
    EXPECT_TRUE(engine.callFunction("handle_tick"));
    EXPECT_EQ(nullptr, CPUTimer::GetRecordName(0));

    CPUTimer::SetEnabled(true);
    endFrame();
    endFrame();
    CPUTimer::ClearRecords();
    char name[] = "handle_tick";
    EXPECT_TRUE(engine.callFunction(name));
    name[0] = 'X';
    const char* interned = "handle_tick";
    // Compares addresses, not text: the record must hold the pointer internName gives for equal
    // text, not the caller's buffer, which by now reads Xandle_tick.
    EXPECT_EQ(CPUTimer::internName(interned), CPUTimer::GetRecordName(0));
    EXPECT_STREQ("handle_tick", CPUTimer::GetRecordName(0));
    // The section was closed: the end record follows.
    EXPECT_EQ(nullptr, CPUTimer::GetRecordName(1));
    EXPECT_EQ(2, CPUTimer::StartNewFrame(ZEPH::TimeStamp::now()));
}

TEST_F(ScriptCallTest, AScopeOpensTheTimerSectionAndTheTaggedProfilerEventOfWhicheverRecords)
{
    struct Case
    {
        bool timer;
        bool profiler;
    };
    const Case cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.timer ? "timer" : "no timer") + (c.profiler ? ", profiler" : ", no profiler"));
        CPUTimer::SetEnabled(c.timer);
        endFrame();
        endFrame();
        CPUTimer::ClearRecords();
        ZEPH::SwitchableProfiler::Enable(c.profiler);
        // Null again in each case, so a tag found afterwards was made under this case's profiler
        // setting.
        LUA_REGISTER::ScriptCallScope::TagSlot tag = nullptr;
        {
            // The braces end the scope, and with it the section, before the profiler is switched
            // off and the records are counted: 2 with the timer on, 0 without.
            const LUA_REGISTER::ScriptCallScope scope("on_tick", tag);
        }
        ZEPH::SwitchableProfiler::Enable(false);
        EXPECT_STREQ(CPUTimer::GetRecordName(0), c.timer ? "on_tick" : nullptr);
        EXPECT_EQ(CPUTimer::StartNewFrame(ZEPH::TimeStamp::now()), c.timer ? 2 : 0);
        ASSERT_EQ(tag != nullptr, c.profiler);
        if (tag != nullptr)
        {
            EXPECT_STREQ(tag->name, "Lua");
            // Made once, then kept by the caller.
            const LUA_REGISTER::ScriptCallScope::TagSlot made = tag;
            ZEPH::SwitchableProfiler::Enable(true);
            {
                const LUA_REGISTER::ScriptCallScope scope("on_tick", tag);
            }
            ZEPH::SwitchableProfiler::Enable(false);
            EXPECT_EQ(tag, made);
        }
    }
}

TEST_F(ScriptCallTest, PcallFunctionReadsTheFieldOfATableAtANegativeIndex)
{
    ASSERT_EQ(run("hooks = {loading_page = function(page) shown = page end}"), "");
    lua_getglobal(L, "hooks");
    lua_pushinteger(L, 1);
    // The stack holds hooks at 1 and the integer at 2, so -2 means the table only as long as
    // nothing more is pushed.
    EXPECT_TRUE(LUA_REGISTER::pcallFunction(L, -2, "loading_page", 15));
    EXPECT_EQ(eval("shown"), "15");
    // Now -1 is the integer, not a table: the call fails and shown keeps 15.
    EXPECT_FALSE(LUA_REGISTER::pcallFunction(L, -1, "loading_page", 16));
    EXPECT_EQ(eval("shown"), "15");
    EXPECT_EQ(lua_gettop(L), 2);
}
}
