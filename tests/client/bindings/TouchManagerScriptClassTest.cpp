/*
 * Runs Lua snippets against the touch manager and checks the results both as strings returned from
 * Lua and by asking the C++ object. Each test gets a fresh manager and Lua engine, with the
 * manager published to scripts as the global tm. State made on one side is read or destroyed on
 * the other, which shows that both work on the same object.
 */
#include "client/bindings/GUIScriptClasses.h"
#include "client/bindings/TouchManagerScriptClass.h"

#include "engine/gui/TouchManager.h"
#include "engine/script/LuaEngine.h"
#include "tests/engine/system/LogCapture.h"
#include "tests/support/LuaEval.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using ZEPH::TouchManager;

class TouchManagerScriptClass : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogCapture::install();
        manager = ZEPH::Singleton<TouchManager>::create();
        lua.init();
        GameClient::openTouchManagerScriptClass(lua.getState());
        GameClient::openGUIScriptClasses(lua.getState());
        ASSERT_EQ(TestSupport::runLua(lua.getState(), "tm = TouchManager.Instance()"), "");
    }
    // The engine is a member, so it lives until the fixture is destroyed: handles held by scripts
    // outlast the manager.
    void TearDown() override { ZEPH::Singleton<TouchManager>::destroy(); }

    std::string eval(const std::string& expression) { return TestSupport::evalLua(lua.getState(), expression); }

    TouchManager* manager = nullptr;
    LUA_REGISTER::LuaEngine lua;
};

TEST_F(TouchManagerScriptClass, ScriptsMakeFindAndCountTouchesByTheirWholeIds)
{
    // Above 2^32, so a cut to 32 bits would find the touch of id 5 or none.
    const std::string big = "4294967301";
    // The type arrives as 2.9 and is stored as 2: the fraction is dropped, not rounded.
    EXPECT_EQ(eval("tm:createTouch(" + big + ", 2.9, 70) ~= nil"), "true");
    ASSERT_NE(manager->getTouch(4294967301LL), nullptr);
    EXPECT_EQ(manager->getTouch(4294967301LL)->getType(), 2);
    EXPECT_EQ(manager->getTouch(4294967301LL)->getTimeStamp(), 70);
    EXPECT_EQ(eval("tm:getTouch(" + big + ") ~= nil and tm:getTouch(5) == nil"), "true");

    EXPECT_EQ(eval("tm:getSceneTouchCount()"), "1");
    EXPECT_EQ(eval("tm:getSceneTouch1() ~= nil and tm:getSceneTouch2() == nil"), "true");
    // The function wrapper turns a statement followed by a return into one expression, which is
    // what eval takes.
    EXPECT_EQ(eval("(function() tm:tick(3) return tm:getActiveTouch() end)()"), "0");
    EXPECT_EQ(eval("(function() tm:destroyTouch(" + big + ") return tm:getTouch(" + big + ") end)()"), "nil");
    EXPECT_EQ(eval("tm:getSceneTouchCount()"), "0");
}

TEST_F(TouchManagerScriptClass, ASixthTouchIsNilAndLogged)
{
    // Only the growth of this count is checked, so lines captured earlier do not matter.
    const std::size_t overflows = LogCapture::countContaining("The touches is more than MAX_TOUCHES");
    for (int id = 1; id <= TouchManager::MaxTouches; ++id)
        EXPECT_EQ(eval("tm:createTouch(" + std::to_string(id) + ", 1, 0) ~= nil"), "true");
    // Id 6 is unused only while MaxTouches is 5; a higher limit would make the loop create it.
    EXPECT_EQ(eval("tm:createTouch(6, 1, 0)"), "nil");
    EXPECT_EQ(LogCapture::countContaining("The touches is more than MAX_TOUCHES"), overflows + 1);
}

// A script may keep a touch past its finger's release, from the manager or from a UI event: a
// touch that is gone raises an error instead of reaching freed memory.
TEST_F(TouchManagerScriptClass, ATouchKeptPastItsDestructionIsRefused)
{
    ASSERT_EQ(TestSupport::runLua(lua.getState(), "kept = tm:createTouch(7, 2, 40) found = tm:getTouch(7)"), "");
    EXPECT_EQ(eval("kept:getTimeStamp() .. ',' .. found:getType()"), "40,2");
    manager->destroyTouch(7);
    for (const char* call : {"kept:getType()", "found:setIndex(3)", "kept:getTouchPoint()"})
    {
        SCOPED_TRACE(call);
        EXPECT_NE(eval(call).find("access object by invalid handle"), std::string::npos);
    }
    // A new touch of the same id in the same slot is another object.
    ASSERT_NE(manager->createTouch(7, 1, 50), nullptr);
    // The id is live again here, so a handle resolved by id alone would wrongly reach the new
    // touch.
    EXPECT_NE(eval("kept:getType()").find("access object by invalid handle"), std::string::npos);
    EXPECT_EQ(eval("tm:getTouch(7):getType()"), "1");
}
}
