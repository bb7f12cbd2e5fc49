/*
 * Checks that one EntityClientHost reference answers tick and view questions from whichever world
 * object the singleton holds at the time of the call, and falls back to fixed defaults once that
 * object is destroyed.
 */
#include "client/entity/EntityClientHost.h"
#include "logic/world/GameSettings.h"
#include "tests/client/world/QuadronTestSupport.h"

namespace QuadronTest
{
namespace
{
class QuadronEntityHost : public QuadronFixture
{
};

TEST_F(QuadronEntityHost, EntitiesReadTheTickAndThePersonViewOfTheCurrentClientWorldObject)
{
    const QUADRON::EntityClientHost& host = QUADRON::EntityClientHost::current();
    quadron->partialTick = 0.25f;
    quadron->gameSettings->setViewMode(0);
    EXPECT_EQ(host.partialTick(), 0.25f);
    EXPECT_EQ(host.tickRate(), quadron->tickRate);
    // At 20 ticks a second one tick lasts 1000 / 20 = 50 ms.
    EXPECT_EQ(host.tickLengthMs(), 50);
    EXPECT_EQ(host.viewMode(), 0);
    quadron->gameSettings->setViewMode(2);
    EXPECT_EQ(host.viewMode(), 2);

    // Without the object the entities see the defaults.
    ZEPH::Singleton<QUADRON::Quadron>::destroy();
    EXPECT_EQ(host.partialTick(), 0.0f);
    EXPECT_EQ(host.tickRate(), 20.0f);
    EXPECT_EQ(host.viewMode(), 1);
}
}
}
