#include "engine/script/NativeCharge.h"

#include "engine/script/LuaEngine.h"
#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
using LUA_REGISTER::NativeCharge;
using LUA_REGISTER::ScriptBounds;

constexpr std::size_t Megabyte = std::size_t(1) << 20;

std::vector<NativeCharge>& kept()
{
    static std::vector<NativeCharge> s_kept;
    return s_kept;
}

// What a binding does for an object a script keeps: a megabyte that no collection frees.
int keepMegabyte(lua_State* L)
{
    kept().push_back(NativeCharge::take(L, Megabyte, NativeCharge::EndedBy::Owner));
    return 0;
}

class NativeChargeTest : public ScriptTest::EngineTest
{
protected:
    void TearDown() override
    {
        kept().clear();
        EngineTest::TearDown();
    }
};

// Inside a call the charges and the state's own bytes share the limit: the charge that would
// pass it raises Lua's error in the script, and the next call may charge again once they go. The
// program's own charges between calls, as its own pushes, are never refused.
TEST_F(NativeChargeTest, ChargesPastTheLimitAreRefusedInTheCall)
{
    ScriptBounds& bounds = engine.bounds();
    lua_register(L, "keepMegabyte", &keepMegabyte);
    ASSERT_EQ(run("function grow() for i = 1, 64 do keepMegabyte() end end "
                  "function once() keepMegabyte() end"),
              "");
    bounds.setMemoryLimit(bounds.bytesInUse() + 8 * Megabyte);
    ScriptTest::LogCapture::clear();
    EXPECT_FALSE(engine.callFunction("grow"));
    EXPECT_GE(kept().size(), 7u);
    EXPECT_LE(kept().size(), 8u);
    EXPECT_EQ(bounds.nativeBytesInUse(), kept().size() * Megabyte);
    bool reported = false;
    for (const std::string& line : ScriptTest::LogCapture::texts())
        reported = reported || line.find("not enough memory") != std::string::npos;
    EXPECT_TRUE(reported);

    const NativeCharge outside = NativeCharge::take(L, 64 * Megabyte, NativeCharge::EndedBy::Owner);
    EXPECT_EQ(outside.bytes(), 64 * Megabyte);
    kept().clear();
    EXPECT_EQ(bounds.nativeBytesInUse(), 64 * Megabyte);
}

// A charge behind a proxy paces the collector only past the proxy's bytes, but the limit counts
// all of it: a script keeping such objects is refused as for any charge.
TEST_F(NativeChargeTest, AChargeBehindAProxyCountsEveryByteAgainstTheLimit)
{
    ScriptBounds& bounds = engine.bounds();
    lua_register(L, "keepBehindProxy", [](lua_State* state) {
        kept().push_back(NativeCharge::takeBehindProxy(state, Megabyte, Megabyte));
        return 0;
    });
    ASSERT_EQ(run("function grow() for i = 1, 64 do keepBehindProxy() end end"), "");
    bounds.setMemoryLimit(bounds.bytesInUse() + 8 * Megabyte);
    EXPECT_FALSE(engine.callFunction("grow"));
    EXPECT_GE(kept().size(), 7u);
    EXPECT_LE(kept().size(), 8u);
    EXPECT_EQ(bounds.nativeBytesInUse(), kept().size() * Megabyte);
}

// A charge resized up, down and across a refusal, and split into parts that each go alone.
TEST_F(NativeChargeTest, ResizesAndSplitsKeepTheCountWhole)
{
    ScriptBounds& bounds = engine.bounds();
    NativeCharge charge;
    ASSERT_TRUE(charge.resize(L, 3 * Megabyte, NativeCharge::EndedBy::Collector));
    ASSERT_TRUE(charge.resize(L, 2 * Megabyte, NativeCharge::EndedBy::Collector));
    EXPECT_EQ(bounds.nativeBytesInUse(), 2 * Megabyte);
    {
        NativeCharge part = charge.split(Megabyte + 1);
        NativeCharge beyond = part.split(5 * Megabyte);
        EXPECT_EQ(beyond.bytes(), Megabyte + 1);
        EXPECT_EQ(part.bytes(), 0u);
        EXPECT_EQ(bounds.nativeBytesInUse(), 2 * Megabyte);
    }
    EXPECT_EQ(bounds.nativeBytesInUse(), Megabyte - 1);
    NativeCharge moved = std::move(charge);
    moved = NativeCharge();
    EXPECT_EQ(bounds.nativeBytesInUse(), 0u);
}

// A charge may outlive its state (a texture the program still shares, a state that init made
// afresh): it goes later without touching a new state's count or memory that is gone, which the
// sanitizer build shows.
TEST_F(NativeChargeTest, AChargeOutlivesItsState)
{
    ScriptBounds& bounds = engine.bounds();
    NativeCharge fromOldState = NativeCharge::take(L, Megabyte, NativeCharge::EndedBy::Owner);
    engine.init();
    EXPECT_EQ(bounds.nativeBytesInUse(), 0u);
    NativeCharge fromNewState = NativeCharge::take(engine.getState(), Megabyte, NativeCharge::EndedBy::Owner);
    fromOldState.release();
    EXPECT_EQ(bounds.nativeBytesInUse(), Megabyte);

    NativeCharge fromGoneEngine;
    {
        LUA_REGISTER::LuaEngine gone;
        gone.init();
        fromGoneEngine = NativeCharge::take(gone.getState(), Megabyte, NativeCharge::EndedBy::Collector);
    }
    fromGoneEngine.release();
    EXPECT_EQ(fromGoneEngine.bytes(), 0u);
    // The fixture's state, its own again.
    L = engine.getState();
}
}

namespace
{
// What grows away from the state's scripts (an answer arriving for a script's request) is held to
// the same limit on its own thread, whether a call runs or not, and counts with the rest; once the
// state is made afresh or its bounds are gone, nothing more grows on the old count.
TEST_F(NativeChargeTest, AChargeGrowsElsewhereWithinTheLimit)
{
    ScriptBounds& bounds = engine.bounds();
    lua_register(L, "keepMegabyte", &keepMegabyte);
    ASSERT_EQ(run("function keepTwo() keepMegabyte() keepMegabyte() end"), "");
    NativeCharge charge;
    ASSERT_TRUE(charge.resize(L, 1024, NativeCharge::EndedBy::Owner));
    bounds.setMemoryLimit(bounds.bytesInUse() + bounds.nativeBytesInUse() + 4 * Megabyte);
    bool grown = false;
    bool pastLimit = true;
    std::thread elsewhere([&] {
        grown = charge.growElsewhere(7 * Megabyte / 2);
        pastLimit = charge.growElsewhere(5 * Megabyte);
    });
    elsewhere.join();
    EXPECT_TRUE(grown);
    EXPECT_FALSE(pastLimit);
    EXPECT_EQ(charge.bytes(), 7 * Megabyte / 2);
    EXPECT_EQ(bounds.nativeBytesInUse(), 7 * Megabyte / 2);
    // The state's own charges meet what grew elsewhere.
    EXPECT_FALSE(engine.callFunction("keepTwo"));
    EXPECT_EQ(kept().size(), 0u);
    std::thread([&] { charge.release(); }).join();
    EXPECT_TRUE(engine.callFunction("keepTwo"));
    EXPECT_EQ(bounds.nativeBytesInUse(), kept().size() * Megabyte);
    bounds.setMemoryLimit(0);

    NativeCharge ofOldState;
    ASSERT_TRUE(ofOldState.resize(L, 1024, NativeCharge::EndedBy::Owner));
    engine.init();
    L = engine.getState();
    EXPECT_FALSE(ofOldState.growElsewhere(Megabyte));
    EXPECT_EQ(ofOldState.bytes(), 1024u);
    EXPECT_EQ(bounds.nativeBytesInUse(), 0u);
}
}
