/*
 * Changes a loop value while the stream thread still prepares the effect, then runs frames until
 * it plays. The manager is created after the engine root has started and destroyed before the base
 * fixture takes the root down.
 */
#include "client/worldeffect/WorldEffectManager.h"
#include "engine/effect/EffectSystem.h"
#include "tests/engine/effect/EffectThreadsFixture.h"

#include <gtest/gtest.h>

namespace WorldEffectThreadTest
{
namespace
{
// The world effects on a started engine root, whose stream thread prepares their effects.
class WorldEffectThreads : public EffectThreads
{
protected:
    void SetUp() override
    {
        EffectThreads::SetUp();
        effects = ZEPH::Singleton<QUADRON::WorldEffectManager>::create();
    }
    void TearDown() override
    {
        ZEPH::Singleton<QUADRON::WorldEffectManager>::destroy();
        EffectThreads::TearDown();
    }

    QUADRON::WorldEffectManager* effects = nullptr;
};

TEST_F(WorldEffectThreads, ALoopChangeWhilePreparingOnlyQueuesAStart)
{
    QUADRON::SimpleEffect* record = effects->addSimpleEffect("fx.effect", ZEPH::Vector3(0, 0, 0), 0, 0, 0, -1,
                                                             ZEPH::Vector3(1, 1, 1), "p", false);
    ASSERT_NE(record, nullptr);
    ZEPH::EffectSystem* effect = record->mEffect;
    ASSERT_NE(effect, nullptr);
    ASSERT_TRUE(effect->isPreparing());
    // Creation may have queued commands already, so the change is measured against this count.
    const std::size_t queued = effect->getDelayQueue().size();

    record->setRepeatCount(3);
    ASSERT_EQ(effect->getDelayQueue().size(), queued + 1) << "no stop is queued before the start";
    EXPECT_EQ(effect->getDelayQueue().back().command, ZEPH::EffectSystem::EC_START);

    // Exactly one command was added and it is the start, with no stop beside it; once preparation
    // ends, the effect must come out playing.
    ASSERT_TRUE(framesUntil([&] { return !effect->isPreparing(); }));
    EXPECT_EQ(effect->getState(), ZEPH::EffectSystem::ES_PLAYING);
}
}
}
