/*
 * Checks the scripts' view of engine diagnostics: memory records, frame counters, log levels and
 * log switches. The tests set values on one side, C++ or Lua, and read them on the other. Much of
 * this state is static and shared by the whole process, so the tests clear or restore what they
 * change.
 */
#include "engine/debug/MemoryProfiler.h"
#include "engine/log/TraceLogToggle.h"
#include "engine/root/FrameState.h"
#include "engine/script/ProxyPush.h"
#include "platform/log/LogLevelTable.h"
#include "tests/logic/bindings/EngineLogicScriptFixture.h"

namespace
{
using EngineInfoScriptClasses = EngineLogicScriptFixture;

TEST_F(EngineInfoScriptClasses, MemoryProfilerReadsItsRecordsAndAnUnknownKindIsZero)
{
    // An earlier test may have left an instance, and the nil check needs there to be none.
    ZEPH::MemoryProfiler::destroy();
    EXPECT_EQ(eval("MemoryProfiler.Instance()"), "nil");
    ZEPH::MemoryProfiler::create();
    ZEPH::MemoryProfiler::Instance()->addCount(ZEPH::MemoryProfiler::Texture);
    ZEPH::MemoryProfiler::Instance()->addBytes(ZEPH::MemoryProfiler::Texture, 4096, false);
    run("p = MemoryProfiler.Instance()");
    EXPECT_EQ(eval("getmetatable(p) == MemoryProfiler"), "true");
    // The script names the kind by number; 4 reads the record written above as Texture.
    EXPECT_EQ(eval("p:getCount(4) .. ' ' .. p:getMemorySize(4)"), "1 4096");
    EXPECT_EQ(eval("p:getCount(77) .. ' ' .. p:getMemorySize(77)"), "0 0");
    ZEPH::MemoryProfiler::destroy();
}

TEST_F(EngineInfoScriptClasses, FrameStateMethodsReadTheScriptsOwnCopy)
{
    // Each field gets a different value, so a method that reads the wrong field shows up in the
    // joined text.
    ZEPH::FrameState state;
    state.textureSizeInBytes = 1;
    state.vertexSize = 2;
    state.drawCalls = 3;
    state.lockTimes = 4;
    state.instantFPS = 59.5f;
    state.vertexNum = 5;
    state.triangleNum = 6;
    state.actorNum[0] = 7;
    state.actorNum[1] = 8;
    state.actorNumHighRender = 9;
    state.actorBoneNum = 10;
    state.globalObjectNum[0] = 11;
    state.globalObjectNum[1] = 12;
    state.staticObjectNum = 13;
    // This is above 2147483647; pushed as a signed 32-bit value it would read as -294967296.
    state.switchShaderTimes = 4000000000u;
    LUA_REGISTER::pushValProxy(L, state);
    lua_setglobal(L, "s");
    // Written after the push. The script must still see 3, which proves it holds a copy.
    state.drawCalls = 99;
    // For the paired counters, true reads element 0 and false element 1: 7 then 8 for actors, 11
    // then 12 for global objects.
    EXPECT_EQ(eval("table.concat({s:getTextureSizeInBytes(), s:getVertexSize(), s:getDrawCalls(), s:getLockTimes(), "
                   "s:getFps(), s:getVertexNum(), s:getTriangleNum(), s:getActorNum(true), s:getActorNum(false), "
                   "s:getActorNumHighRender(), s:getActorBoneNum(), s:getGlobalObjectNum(true), "
                   "s:getGlobalObjectNum(false), s:getStaticObjectNum(), s:getSwitchShaderTimes()}, ' ')"),
              "1 2 3 4 59.5 5 6 7 8 9 10 11 12 13 4000000000");
}

class LogScriptClasses : public EngineLogicScriptFixture
{
protected:
    // The level table outlives the script state, so levels switched off by one test would silence
    // the next.
    void TearDown() override { Platform::LogLevelTable::enableAll(); }
};

TEST_F(LogScriptClasses, MemLogWritesItsLineOnlyWhileInfoIsEnabled)
{
    // Lines captured earlier may already match, so the test compares with this count rather than
    // with 0 and 1.
    const std::size_t before = LogCapture::countContaining("MemLog: tag one   mem: ");
    run("SystemInfo.memLog('tag one')");
    EXPECT_EQ(LogCapture::countContaining("MemLog: tag one   mem: "), before + 1);
    run("LogUtil.disable('INFO') SystemInfo.memLog('tag one')");
    EXPECT_EQ(LogCapture::countContaining("MemLog: tag one   mem: "), before + 1);
}

TEST_F(LogScriptClasses, LevelsAreSetByTheirNames)
{
    using Platform::LogLevelTable;
    namespace Levels = Platform::LogLevels;
    // Levels below the named one go off, while it and the more severe ones stay on.
    run("LogUtil.setHighest('WARNING')");
    EXPECT_FALSE(LogLevelTable::isEnabled(Levels::Debug));
    EXPECT_FALSE(LogLevelTable::isEnabled(Levels::Info));
    EXPECT_TRUE(LogLevelTable::isEnabled(Levels::Warning));
    EXPECT_TRUE(LogLevelTable::isEnabled(Levels::Error));
    // The log's parser reads an unknown name as INFO.
    run("LogUtil.enable('loud')");
    EXPECT_TRUE(LogLevelTable::isEnabled(Levels::Info));
    EXPECT_FALSE(LogLevelTable::isEnabled(Levels::Debug));
    // The unknown name counts as INFO here too, so Debug stays off and Info stays on.
    run("LogUtil.setHighest('whatever')");
    EXPECT_FALSE(LogLevelTable::isEnabled(Levels::Debug));
    EXPECT_TRUE(LogLevelTable::isEnabled(Levels::Info));
    run("LogUtil.disableAll()");
    EXPECT_FALSE(LogLevelTable::isEnabled(Levels::Error));
    run("LogUtil.enableAll() LogUtil.disable('ERROR')");
    EXPECT_TRUE(LogLevelTable::isEnabled(Levels::Debug));
    EXPECT_FALSE(LogLevelTable::isEnabled(Levels::Error));
}

TEST_F(LogScriptClasses, SwitchesAndTheLongestMessage)
{
    EXPECT_EQ(eval("LogUtil.isDisableEngineLog()"), "false");
    run("LogUtil.disableEngineLog() LogUtil.disableLuaLog()");
    // Joined by and, this is true only if both switches are set; the or further down is false only
    // if both are cleared.
    EXPECT_EQ(eval("LogUtil.isDisableEngineLog() and LogUtil.isDisableLuaLog()"), "true");
    run("LogUtil.enableEngineLog() LogUtil.enableLuaLog()");
    EXPECT_EQ(eval("LogUtil.isDisableEngineLog() or LogUtil.isDisableLuaLog()"), "false");

    // Kept for the end of the test, because TearDown restores the levels but not this size.
    const std::size_t longest = Platform::AsyncLogger::getMaxMessageSize();
    run("LogUtil.setMaxMessageSize(300)");
    EXPECT_EQ(Platform::AsyncLogger::getMaxMessageSize(), 300u);
    // Every message is formatted into a buffer of this size: a script cannot make it huge.
    run("LogUtil.setMaxMessageSize(-5)");
    // Sizes are held between 1 and 2^20: -5 is raised to 1, and 2147483647 is lowered to 1048576.
    EXPECT_EQ(Platform::AsyncLogger::getMaxMessageSize(), 1u);
    run("LogUtil.setMaxMessageSize(2147483647)");
    EXPECT_EQ(Platform::AsyncLogger::getMaxMessageSize(), std::size_t(1) << 20);
    Platform::AsyncLogger::setMaxMessageSize(longest);

    // This switch is static as well, and the second call leaves it off for later tests.
    run("LogUtil.toogleTraceLog('setAabb', true)");
    EXPECT_TRUE(ZEPH::TraceLogToggle::s_bSetAabb);
    run("LogUtil.toogleTraceLog('setAabb', false)");
    EXPECT_FALSE(ZEPH::TraceLogToggle::s_bSetAabb);
}
}
