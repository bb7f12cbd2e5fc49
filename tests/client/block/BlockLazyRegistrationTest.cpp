/*
 * Checks how blocks are registered on first use, when a look-up on the main thread makes the
 * scripts load the block. Other threads may not run scripts or change the table: they get the
 * shared default record, and their request waits in a queue until the main thread drains it with
 * realCall. The Lua handler logs each request before acting on it, so the tests can compare what
 * was asked, and how often, with the record that results.
 */
#include "client/audio/MainThreadCalls.h"
#include "logic/asynccall/UAsyncCall.h"
#include "tests/client/block/BlockConfigTestSupport.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <thread>

namespace
{
using QUADRON::BlockConfigClient;

// Scripts whose "block_event" answers "registerBlock" with a table of render pass 3 (which
// reads as 5) through the test's loader, and counts its calls.
class BlockLazyRegistration : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogCapture::install();
        // Look-ups from other threads need this queue, so it is installed before a test can make
        // one.
        GameClient::MainThreadCalls::install(&queue);
        // Lua can call only a plain function, so the fixture travels as an upvalue and the static
        // callbacks fetch it from there.
        lua_pushlightuserdata(blocks.L, this);
        lua_pushcclosure(blocks.L, &loadGuideBlock, 1);
        lua_setglobal(blocks.L, "loadGuideBlock");
        lua_pushlightuserdata(blocks.L, this);
        lua_pushcclosure(blocks.L, &lookUpBlock, 1);
        lua_setglobal(blocks.L, "lookUpBlock");
        // The call is logged first, so the request for 13 is counted although it then fails
        // without loading anything. Id 14 looks itself up while its registration is still running.
        ASSERT_EQ(luaL_dostring(blocks.L, "calls = {}\n"
                                          "function block_event(kind, id)\n"
                                          "  calls[#calls + 1] = kind .. ' ' .. id\n"
                                          "  if id == 13 then error('no block 13') end\n"
                                          "  if id == 14 then lookUpBlock(id) end\n"
                                          "  loadGuideBlock(id)\n"
                                          "end"),
                  LUA_OK);
    }
    // The pointer is withdrawn while the queue still exists, as the queue is destroyed only with
    // the fixture.
    void TearDown() override { GameClient::MainThreadCalls::install(nullptr); }

    static int loadGuideBlock(lua_State* L)
    {
        auto* self = static_cast<BlockLazyRegistration*>(lua_touserdata(L, lua_upvalueindex(1)));
        const lua_Integer id = luaL_checkinteger(L, 1);
        lua_newtable(L);
        lua_pushinteger(L, 3);
        lua_setfield(L, -2, "renderPass");
        // The new table is on top of the stack, hence index -1.
        self->blocks.manager->loadBlockConfig(L, id, -1, false);
        return 0;
    }

    static int lookUpBlock(lua_State* L)
    {
        auto* self = static_cast<BlockLazyRegistration*>(lua_touserdata(L, lua_upvalueindex(1)));
        self->blocks.config(std::int32_t(luaL_checkinteger(L, 1)));
        return 0;
    }

    // Joins the logged calls with commas and gives an empty string if there were none. It clears
    // the whole Lua stack, so a test must not keep values there across it.
    std::string scriptCalls()
    {
        luaL_dostring(blocks.L, "return table.concat(calls, ',')");
        std::string calls = lua_tostring(blocks.L, -1);
        lua_settop(blocks.L, 0);
        return calls;
    }

    // What a thread other than the main thread is answered.
    const BlockConfigClient* askFromAnotherThread(std::int32_t id)
    {
        const BlockConfigClient* answer = nullptr;
        std::thread tessellation([&] {
            for (int i = 0; i < 3; ++i)
                answer = &blocks.config(id);
        });
        // Joining before the return makes the thread's last write to answer visible here.
        tessellation.join();
        return answer;
    }

    // Declared before blocks and so destroyed after it: the queue outlives the world.
    QUADRON::UAsyncCall queue;
    BlockConfigWorld blocks;
};
}

TEST_F(BlockLazyRegistration, TheMainThreadAsksTheScriptsBeforeTheLookUp)
{
    blocks.manager->registerBlockIds({5});
    const BlockConfigClient& config = blocks.config(5);
    EXPECT_EQ(scriptCalls(), "registerBlock 5");
    EXPECT_EQ(config.renderPass, 5);
    // The space after the id keeps the search from also matching ids such as 50.
    EXPECT_EQ(LogCapture::countContaining("Cannot find the config of id: 5 "), 0u);
    // Registered now: the scripts are not asked again.
    blocks.config(5);
    EXPECT_EQ(scriptCalls(), "registerBlock 5");
    // An id that was never named for lazy registration takes the missing path at once.
    EXPECT_EQ(blocks.config(6).faceTextures[0], "debug.png");
    EXPECT_EQ(scriptCalls(), "registerBlock 5");
}

TEST_F(BlockLazyRegistration, AnotherThreadGetsTheDefaultAndTheMainThreadRegistersAtItsNextDrain)
{
    blocks.manager->registerBlockIds({7});
    const std::size_t tableSize = blocks.manager->getTableSize();
    const BlockConfigClient* answer = askFromAnotherThread(7);
    // Addresses are compared, so the answer must be the shared default itself and not a copy.
    EXPECT_EQ(answer, &BlockConfigClient::fromConfig(*blocks.manager->getDefaultConfig()));
    EXPECT_EQ(blocks.manager->getTableSize(), tableSize);
    EXPECT_EQ(scriptCalls(), "");

    // The three asks queued one look-up.
    EXPECT_TRUE(queue.realCall());
    // realCall reports whether it ran something, so a false here proves that the repeated asks
    // were merged.
    EXPECT_FALSE(queue.realCall());
    EXPECT_EQ(scriptCalls(), "registerBlock 7");
    EXPECT_EQ(blocks.config(7).renderPass, 5);
}

TEST_F(BlockLazyRegistration, AnotherThreadNeverMakesTheMissingRecordItself)
{
    const std::size_t tableSize = blocks.manager->getTableSize();
    // Id 40 was never named for lazy registration, yet the thread still gets the default, whose
    // face names are empty, and not the placeholder.
    EXPECT_EQ(askFromAnotherThread(40)->faceTextures[0], "");
    EXPECT_EQ(blocks.manager->getTableSize(), tableSize);
    EXPECT_EQ(LogCapture::countContaining("Cannot find the config of id: 40 "), 0u);

    EXPECT_TRUE(queue.realCall());
    EXPECT_GE(LogCapture::countContaining("Cannot find the config of id: 40 "), 1u);
    // Size grows past the id, because the main thread has now stored the placeholder under 40.
    EXPECT_GT(blocks.manager->getTableSize(), 40u);
    // With a record in place the other thread gets it directly, and nothing new is queued.
    EXPECT_EQ(askFromAnotherThread(40)->faceTextures[0], "debug.png");
    EXPECT_FALSE(queue.realCall());
}

TEST_F(BlockLazyRegistration, AScriptErrorIsReportedAndTheBlockDrawsAsThePlaceholder)
{
    blocks.manager->registerBlockIds({13});
    const BlockConfigClient& config = blocks.config(13);
    EXPECT_EQ(scriptCalls(), "registerBlock 13");
    EXPECT_GE(LogCapture::countContaining("no block 13"), 1u);
    // The failed handler left no record, so the look-up goes on along the missing path.
    EXPECT_GE(LogCapture::countContaining("Cannot find the config of id: 13 at getConfig"), 1u);
    EXPECT_EQ(config.faceTextures[5], "debug.png");
    EXPECT_EQ(lua_gettop(blocks.L), 0);
}

TEST_F(BlockLazyRegistration, AHandlerThatLooksItsOwnIdUpIsNotAskedAgain)
{
    blocks.manager->registerBlockIds({14});
    const BlockConfigClient& config = blocks.config(14);
    // One entry means the nested look-up did not call the handler again, which would otherwise
    // recurse without end.
    EXPECT_EQ(scriptCalls(), "registerBlock 14");
    EXPECT_EQ(config.renderPass, 5);
}

TEST_F(BlockLazyRegistration, TheScriptsNameTheIdsAsAnArray)
{
    // The array is the second value on the stack, behind a nil, as an argument following another
    // one would be.
    ASSERT_EQ(luaL_dostring(blocks.L, "return nil, {3, 'x', 4.5, -1, 9}"), LUA_OK);
    blocks.manager->registerBlockIds(blocks.L);
    lua_settop(blocks.L, 0);
    // The string, the fraction and the negative number are skipped one by one; the 9 behind them
    // is still read.
    EXPECT_EQ(blocks.manager->getLazyBlockIds(), (std::set<std::int32_t>{3, 9}));
}

TEST_F(BlockLazyRegistration, AQueuedLookUpOfAGoneTableDoesNothing)
{
    blocks.manager->registerBlockIds({8});
    askFromAnotherThread(8);
    // Destroys the table while a look-up for it is queued. From here on blocks.manager must not be
    // used; scriptCalls needs only the Lua state.
    blocks.world->setBlockConfigManager(nullptr);
    // The queued call still counts as run, but it finds its table gone and asks no script.
    EXPECT_TRUE(queue.realCall());
    EXPECT_EQ(scriptCalls(), "");
}
