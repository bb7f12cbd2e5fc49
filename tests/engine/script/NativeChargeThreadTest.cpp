#include "engine/script/NativeCharge.h"

#include "engine/script/ChargedShared.h"
#include "engine/script/ProxyImpl.h"
#include "engine/script/Shared_PtrProxy.h"

#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
using LUA_REGISTER::NativeCharge;

class NativeChargeThreads : public ScriptTest::EngineTest
{
};

// The last owner of a script's object may let it go on any thread (a render worker, a loader):
// charges released on several threads at once, while the state's thread charges more, leave the
// count exact.
TEST_F(NativeChargeThreads, ChargesGoOnAnyThread)
{
    constexpr int Threads = 4;
    constexpr int ChargesEach = 256;
    std::vector<std::vector<NativeCharge>> batches(Threads);
    for (std::vector<NativeCharge>& batch : batches)
        for (int i = 0; i < ChargesEach; ++i)
            batch.push_back(NativeCharge::take(L, 1024, NativeCharge::EndedBy::Owner));
    std::vector<std::thread> releasers;
    for (std::vector<NativeCharge>& batch : batches)
        releasers.emplace_back([taken = std::move(batch)]() mutable { taken.clear(); });
    std::vector<NativeCharge> meanwhile;
    for (int i = 0; i < ChargesEach; ++i)
        meanwhile.push_back(NativeCharge::take(L, 1024, NativeCharge::EndedBy::Collector));
    for (std::thread& releaser : releasers)
        releaser.join();
    EXPECT_EQ(engine.bounds().nativeBytesInUse(), std::size_t(ChargesEach) * 1024);
}

// The state's own thread counts its charges plainly, and releases elsewhere apart: a call that
// charges up to the limit while other threads let charges go stays within the limit and leaves
// the count exact.
TEST_F(NativeChargeThreads, AStateChargesToItsLimitWhileOtherThreadsRelease)
{
    constexpr int Threads = 4;
    constexpr int ChargesEach = 256;
    constexpr std::size_t Kilobyte = 1024;
    std::vector<std::vector<NativeCharge>> batches(Threads);
    for (std::vector<NativeCharge>& batch : batches)
        for (int i = 0; i < ChargesEach; ++i)
            batch.push_back(NativeCharge::take(L, Kilobyte, NativeCharge::EndedBy::Owner));
    static std::vector<NativeCharge> s_kept;
    lua_register(L, "keepKilobyte", [](lua_State* state) {
        s_kept.push_back(NativeCharge::take(state, Kilobyte, NativeCharge::EndedBy::Owner));
        return 0;
    });
    ASSERT_EQ(run("function grow() for i = 1, 1000000 do keepKilobyte() end end"), "");
    LUA_REGISTER::ScriptBounds& bounds = engine.bounds();
    const std::size_t limit = bounds.bytesInUse() + bounds.nativeBytesInUse() + 512 * Kilobyte;
    bounds.setMemoryLimit(limit);

    std::vector<std::thread> releasers;
    for (std::vector<NativeCharge>& batch : batches)
        releasers.emplace_back([taken = std::move(batch)]() mutable { taken.clear(); });
    EXPECT_FALSE(engine.callFunction("grow"));
    for (std::thread& releaser : releasers)
        releaser.join();
    EXPECT_EQ(bounds.nativeBytesInUse(), s_kept.size() * Kilobyte);
    EXPECT_LE(bounds.bytesInUse() + bounds.nativeBytesInUse(), limit);
    EXPECT_GE(s_kept.size(), std::size_t(256));
    s_kept.clear();
    EXPECT_EQ(bounds.nativeBytesInUse(), 0u);
}

// An object a script made may end in another state's collector (a proxy the program pushed
// there held its last share): that collector's thread does not hold the maker's state, so the
// charge goes as one released elsewhere while the maker's thread charges on.
TEST_F(NativeChargeThreads, AnotherStatesCollectorReleasesAsElsewhere)
{
    constexpr int Objects = 512;
    constexpr std::size_t Kilobyte = 1024;
    LUA_REGISTER::LuaEngine other;
    other.init();
    lua_State* otherState = other.getState();
    // Held in a table of the other state until its thread lets them go.
    lua_newtable(otherState);
    for (int i = 1; i <= Objects; ++i)
    {
        auto shared = LUA_REGISTER::makeCharged<int>(NativeCharge::take(L, Kilobyte, NativeCharge::EndedBy::Collector), i);
        LUA_REGISTER::ProxyImpl::create<LUA_REGISTER::Shared_PtrProxy<int>>(otherState, std::move(shared));
        LUA_REGISTER::ProxyImpl::attachClassTable(otherState, "NoClassOfThisName");
        lua_rawseti(otherState, -2, i);
    }
    ASSERT_EQ(engine.bounds().nativeBytesInUse(), Objects * Kilobyte);
    std::thread collector([otherState] {
        lua_settop(otherState, 0);
        lua_gc(otherState, LUA_GCCOLLECT, 0);
    });
    std::vector<NativeCharge> meanwhile;
    for (int i = 0; i < Objects; ++i)
        meanwhile.push_back(NativeCharge::take(L, Kilobyte, NativeCharge::EndedBy::Collector));
    collector.join();
    EXPECT_EQ(engine.bounds().nativeBytesInUse(), Objects * Kilobyte);
}
}
