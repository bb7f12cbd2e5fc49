#include "engine/script/NativeCharge.h"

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
}
