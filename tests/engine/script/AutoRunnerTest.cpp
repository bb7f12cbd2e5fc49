/*
 * Checks the process-wide list of registration functions that runs against a Lua state when its
 * engine is initialised. The linked entries write their names to a shared log, which gives the
 * order they ran in, while a second engine shows that the list is run again and builds separate
 * class tables. The last test adds functions to the list itself, and they stay there for later
 * tests in the process.
 */
#include "engine/script/AutoRunner.h"

#include "entries/RegisteredEntries.h"
#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// The static is built on the first call, so a caller in another translation unit does not depend
// on static initialisation order.
std::vector<std::string>& EntryTest::runLog()
{
    static std::vector<std::string> log;
    return log;
}

namespace
{
using ScriptTest::EngineTest;

class AutoRunnerTest : public EngineTest
{
};

// The entries of the whole-linked library ran in the order of their definitions.
TEST_F(AutoRunnerTest, EntriesOfALinkedLibraryRunInDefinitionOrder)
{
    const std::vector<std::string>& log = EntryTest::runLog();
    ASSERT_GE(log.size(), 3u);
    // The log is shared by the states of this process, so only its tail belongs to the latest run.
    const std::vector<std::string> lastRun(log.end() - 3, log.end());
    EXPECT_EQ(lastRun, (std::vector<std::string>{"first", "EntryWidget", "last"}));
    EXPECT_EQ(eval("EntryWidget.__name"), "EntryWidget");

    ScriptTest::LogCapture::clear();
    LUA_REGISTER::LuaEngine other;
    other.init();
    const auto afterInit = ScriptTest::LogCapture::texts();
    EXPECT_NE(std::find(afterInit.begin(), afterInit.end(), "AutoRunner::doRegister"), afterInit.end());
}

TEST_F(AutoRunnerTest, EverySecondStateGetsItsOwnClassTables)
{
    LUA_REGISTER::LuaEngine other;
    other.init();
    lua_State* second = other.getState();
    lua_getglobal(second, "EntryWidget");
    ASSERT_TRUE(lua_istable(second, -1));
    lua_getglobal(L, "EntryWidget");
    EXPECT_NE(lua_topointer(second, -1), lua_topointer(L, -1));
    lua_pop(L, 1);
    lua_pop(second, 1);
    EXPECT_STREQ(LUA_REGISTER::getLuaClassName(typeid(testengine::SceneManager)), "EngineSceneManager");
}

void openOnceWidget(lua_State* L)
{
    lua_pushinteger(L, 1);
    lua_setglobal(L, "OnceWidget");
}

TEST_F(AutoRunnerTest, AFunctionAddedOnceKeepsItsFirstPlace)
{
    // The list lives for the process: a repeated run finds the function already there.
    const auto isOnceWidget = [](const auto& entry) {
        // target answers null when the entry holds another callable type, such as the lambda added
        // below.
        const auto* target = entry.template target<void (*)(lua_State*)>();
        return target != nullptr && *target == &openOnceWidget;
    };
    const auto& list = LUA_REGISTER::AutoRunner::getList();
    const bool heldBefore = std::any_of(list.begin(), list.end(), isOnceWidget);
    const std::size_t before = list.size();
    LUA_REGISTER::AutoRunner::addOnce(&openOnceWidget);
    LUA_REGISTER::AutoRunner::add([](lua_State*) {});
    LUA_REGISTER::AutoRunner::addOnce(&openOnceWidget);
    // On a first run the widget and the lambda add two entries; on a repeated run only the lambda
    // adds one.
    ASSERT_EQ(list.size(), before + (heldBefore ? 1 : 2));
    EXPECT_EQ(std::count_if(list.begin(), list.end(), isOnceWidget), 1);
    if (!heldBefore)
    {
        EXPECT_TRUE(isOnceWidget(list[before]));
    }
}
}
