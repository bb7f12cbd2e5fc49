#include "MiscLuaState.h"
#include "logic/scriptlib/misc/PingTable.h"

#include "engine/script/ScriptStateShare.h"

#include "logic/scriptlib/misc/MiscLuaLib.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

TEST(MiscRuntime, ZlibRoundTripsAndRefusesShortBuffers)
{
    MiscLuaState state;
    EXPECT_TRUE(state.check(R"(
        local text = string.rep('pelorin ', 1000)
        local packed = misc.zlib_compress(text)
        return #packed < #text and misc.zlib_uncompress(packed, #text) == text
           and misc.zlib_uncompress(packed, #text + 10) == text
           and misc.zlib_uncompress(packed, #text - 1) == nil
           and misc.zlib_uncompress('not zlib', 100) == nil
           and misc.zlib_uncompress(packed, -1) == nil)"));
    // Input that does not shrink still compresses.
    EXPECT_TRUE(state.check(R"(
        local seed, bytes = 12345, {}
        for i = 1, 200000 do seed = (seed * 1103515245 + 12345) % 2147483648 bytes[i] = string.char(seed // 65536 % 256) end
        local noise = table.concat(bytes)
        local packed = misc.zlib_compress(noise)
        return packed ~= nil and #packed > #noise and misc.zlib_uncompress(packed, #noise) == noise)"));
    EXPECT_TRUE(state.check("return misc.zlib_uncompress(misc.zlib_compress(''), 0) == ''"));
}

TEST(MiscRuntime, ZlibUncompressTakesOnlyTheMemoryTheDataNeeds)
{
    MiscLuaState state;
    rusage before{};
    ::getrusage(RUSAGE_SELF, &before);
    EXPECT_TRUE(state.check(R"(
        local text = string.rep('pelorin ', 1000)
        local packed = misc.zlib_compress(text)
        return misc.zlib_uncompress(packed, 4294967295) == text
           and misc.zlib_uncompress(packed:sub(1, #packed - 1), 4294967295) == nil
           and misc.zlib_uncompress(packed:sub(1, 20), 4294967295) == nil)"));
    rusage after{};
    ::getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << "peak resident kilobytes grew";
}

TEST(MiscRuntime, ClocksNeverGoBack)
{
    MiscLuaState state;
    EXPECT_TRUE(state.check(R"(
        local a, b = misc.now_microseconds(), misc.now_nanoseconds()
        misc.sleep(2)
        local c, d = misc.now_microseconds(), misc.now_nanoseconds()
        misc.sleep() misc.sleep(-5)
        return math.type(a) == 'integer' and c >= a + 1 and d >= b + 1000000 and d // 1000 >= c)"));
}

TEST(MiscRuntime, SystemInformationAndPings)
{
    MiscLuaState state;
    EXPECT_TRUE(state.check(
        "local info = misc.sys_info() return type(info.sys) == 'string' and type(info.ip) == 'string' and type(info.name) == 'string'"));
    EXPECT_TRUE(state.check("return misc.end_ping('10.255.255.1') == nil"));
    EXPECT_TRUE(state.check("return misc.begin_ping('not an address', 100) == false and misc.end_ping('not an address') == nil"));
    // A pending ping blocks a second one to the same address until its result is taken.
    EXPECT_TRUE(state.check(R"(
        local first = misc.begin_ping('127.0.0.1', 200, true)
        if first ~= true then return first == false end
        if misc.begin_ping('127.0.0.1', 200, true) ~= nil then return false end
        local deadline = misc.now_microseconds() + 30000000
        local result = misc.end_ping('127.0.0.1')
        while result == false and misc.now_microseconds() < deadline do misc.sleep(10) result = misc.end_ping('127.0.0.1') end
        return math.type(result) == 'integer' and misc.end_ping('127.0.0.1') == nil)"));
    EXPECT_TRUE(state.check("misc.begin_ping('127.0.0.1', 200, true) return true"));
    QUADRON::MiscLuaLib::clear_pings();
    EXPECT_TRUE(state.check("return misc.end_ping('127.0.0.1') == nil"));
}

// Each ping in flight holds a thread and a socket for as long as the script asks: a loop of
// pings to new addresses stops at its state's share, so that another state (the client's own
// beside a game) still pings up to its own, and a third state finds the process's bound. A result
// taken, or the end of the state that began them, makes room again.
TEST(MiscRuntime, PingsInFlightStopAtTheStatesShareAndTheProcesssBound)
{
    constexpr std::size_t share = LUA_REGISTER::ScriptStateShare::of(QUADRON::PingTable::MostEntries);
    static_assert(2 * share == QUADRON::PingTable::MostEntries);
    const std::string fill = "share = " + std::to_string(share) +
                             " started = 0 for i = 1, share + 8 do"
                             " if misc.begin_ping(prefix .. i, 60000, true) then started = started + 1 end end"
                             " return started == share";
    MiscLuaState state;
    QUADRON::MiscLuaLib::clear_pings();
    EXPECT_TRUE(state.check("prefix = '127.0.1.' " + fill));
    EXPECT_TRUE(state.check("return misc.begin_ping('127.0.2.1', 60000, true) == false"));
    {
        MiscLuaState ended;
        EXPECT_TRUE(ended.check("prefix = '127.0.3.' " + fill));
        MiscLuaState third;
        EXPECT_TRUE(third.check("return misc.begin_ping('127.0.4.1', 60000, true) == false"));
        QUADRON::MiscLuaLib::clear_pings();
        EXPECT_TRUE(third.check("return misc.begin_ping('127.0.4.1', 60000, true) == true"));
        EXPECT_TRUE(state.check("return misc.begin_ping('127.0.2.1', 60000, true) == true"));
        // A game that ends with its pings unclaimed takes no room from the next one.
        EXPECT_TRUE(ended.check("prefix = '127.0.5.' " + fill));
    }
    MiscLuaState next;
    EXPECT_TRUE(next.check("prefix = '127.0.6.' " + fill));
    QUADRON::MiscLuaLib::clear_pings();
}

// Two states ping the same address apart: neither's begin waits for the other's, and neither's
// end takes the other's result.
TEST(MiscRuntime, EachStateSeesOnlyItsOwnPings)
{
    MiscLuaState game;
    MiscLuaState client;
    QUADRON::MiscLuaLib::clear_pings();
    const std::string waitForResult = R"(
        local deadline = misc.now_microseconds() + 30000000
        local result = misc.end_ping('127.0.0.1')
        while result == false and misc.now_microseconds() < deadline do misc.sleep(10) result = misc.end_ping('127.0.0.1') end
        return math.type(result) == 'integer' and misc.end_ping('127.0.0.1') == nil)";
    EXPECT_TRUE(game.check("return misc.begin_ping('127.0.0.1', 200, true) == true"));
    EXPECT_TRUE(client.check("return misc.end_ping('127.0.0.1') == nil"));
    EXPECT_TRUE(client.check("return misc.begin_ping('127.0.0.1', 200, true) == true"));
    EXPECT_TRUE(game.check(waitForResult));
    EXPECT_TRUE(client.check(waitForResult));
}

TEST(MiscRuntime, CrushNeverReturnsToTheScript)
{
    MiscLuaState state;
    // A native exception, not a script error; the protected call that runs scripts stops it.
    EXPECT_TRUE(state.check("local ok = pcall(misc.crush) return ok == false"));
}
