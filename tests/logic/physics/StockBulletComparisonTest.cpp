/*
 * Lets a pile of boxes settle in a plain Bullet world and in the fixture's physics, then compares
 * when each pile sleeps and how high its boxes rest. settle() gets only a tick callback and a
 * pile, so both runs are measured by the same loop. Both piles have the same box count, so heights
 * are compared index by index.
 */
#include "bench/logic/physics/BoxPileScene.h"
#include "tests/logic/physics/PhysicsTestSupport.h"

#include <cmath>

using namespace PhysicsTest;

namespace
{
constexpr int kBoxes = 50;
constexpr int kTicks = 400; // 20 seconds

struct Outcome
{
    std::vector<btScalar> restHeights;
    // Stays -1 if the pile was not asleep within kTicks; settle() goes on ticking while it is
    // negative.
    int ticksToSleep = -1;
};

Outcome settle(const std::function<void()>& tick, const PhysicsBench::BoxPile& pile)
{
    Outcome outcome;
    for (int t = 1; t <= kTicks && outcome.ticksToSleep < 0; ++t)
    {
        tick();
        if (pile.allAsleep())
            outcome.ticksToSleep = t;
    }
    for (const auto& box : pile.boxes())
        outcome.restHeights.push_back(box->getWorldTransform().getOrigin().y());
    return outcome;
}
}

class StockBulletComparisonTest : public PhysicsFixture
{
};

TEST_F(StockBulletComparisonTest, PileOfBoxesSettlesAndSleepsAsInStockBullet)
{
    PhysicsBench::StockWorld stock;
    PhysicsBench::BoxPile stockPile(
        kBoxes, [&](btRigidBody* body) { stock.world.addRigidBody(body); },
        [&](btRigidBody* body) { stock.world.removeRigidBody(body); });
    const Outcome reference = settle([&] { stock.tick(); }, stockPile);

    PhysicsBench::BoxPile pile(
        kBoxes, [&](btRigidBody* body) { physics().addRigidBody(body, 1, -1); },
        [&](btRigidBody* body) { physics().removeRigidBody(body); });
    const Outcome ours = settle([&] { physics().tick(); }, pile);

    // Two piles that never slept would both hold -1 and pass the comparison below, so that is
    // ruled out first.
    ASSERT_GT(reference.ticksToSleep, 0);
    ASSERT_GT(ours.ticksToSleep, 0);
    EXPECT_NEAR(ours.ticksToSleep, reference.ticksToSleep, 4) << "ticks of 0.05 s";
    for (int i = 0; i < kBoxes; ++i)
        EXPECT_NEAR(ours.restHeights[i], reference.restHeights[i], 0.03f) << i;
    std::printf("asleep after %d ticks (stock Bullet: %d)\n", ours.ticksToSleep, reference.ticksToSleep);
}
