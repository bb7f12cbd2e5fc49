/*
 * Exercises both routes by which ActorEffectSystems makes an effect: the engine's
 * EffectSystemManager by default, and the make and destroy pair that ActorTestEffects installs
 * while it lives. The fixture creates the manager singleton over its file tree and writes one
 * loadable effect, spark.effect, for the default route. Looking a name up in the manager shows
 * which route made the effect.
 */
#include "engine/actor/ActorEffectSystems.h"
#include "engine/effect/EffectSystem.h"
#include "engine/effect/EffectSystemManager.h"
#include "tests/engine/actor/ActorEffectTestSupport.h"
#include "tests/engine/effect/EffectBytes.h"
#include "tests/engine/effect/EffectRootFixture.h"

#include <gtest/gtest.h>

using namespace ZEPH;

namespace
{
class ActorEffectSystemsTest : public EffectRootFixture
{
protected:
    void SetUp() override
    {
        EffectRootFixture::SetUp();
        manager = Singleton<EffectSystemManager>::create();
        EffectBytes bytes;
        bytes.u32(0x1000A).text("spark").u32(0).vec3(Vector3(Box::EMPTY_MIN)).vec3(Vector3(Box::EMPTY_MAX));
        tree.write("game/spark.effect", bytes.u8(1).u32(0).u32(0).str());
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the manager goes before the fixture it was created on.
        Singleton<EffectSystemManager>::destroy();
        EffectRootFixture::TearDown();
    }

    EffectSystemManager* manager = nullptr;
};

// Actors' effects are the manager's own: registered under the actor's name, left to the actor by
// the manager's destroy-all, and gone when the actor returns them.
TEST_F(ActorEffectSystemsTest, ActorEffectsAreMadeAndDestroyedByTheEngineManager)
{
    EffectSystem* effect = ActorEffectSystems::createEffectSystem("ActorEffect7", "spark.effect", true);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(manager->getEffectSystem("ActorEffect7"), effect);
    EXPECT_TRUE(effect->isUI());
    // The pointer is used again below, so the effect has to survive this call.
    manager->destroyAllEffectSystems();
    EXPECT_EQ(effect->getName(), "ActorEffect7");
    ActorEffectSystems::destroyEffectSystem(effect);
    EXPECT_EQ(manager->getEffectSystem("ActorEffect7"), nullptr);
    EXPECT_EQ(ActorEffectSystems::createEffectSystem("ActorEffect8", "missing.effect", false), nullptr);
}

TEST_F(ActorEffectSystemsTest, AnInstalledMakerTakesThePlaceOfTheManager)
{
    // The counters are static and are not reset, so the test compares differences, not totals.
    const int made = ActorTestEffects::made;
    const int destroyed = ActorTestEffects::destroyed;
    {
        ActorTestEffects effects;
        EffectSystem* effect = ActorEffectSystems::createEffectSystem("ActorEffect9", "100.effect", false);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(manager->getEffectSystem("ActorEffect9"), nullptr);
        ActorEffectSystems::destroyEffectSystem(effect);
    }
    EXPECT_EQ(ActorTestEffects::made, made + 1);
    EXPECT_EQ(ActorTestEffects::destroyed, destroyed + 1);
    // The scope's end installed a null pair, so the manager is asked again and has no 100.effect
    // to load.
    EXPECT_EQ(ActorEffectSystems::createEffectSystem("ActorEffect10", "100.effect", false), nullptr);
}
}
