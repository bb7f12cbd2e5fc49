/*
 * Checks the penetration solver at three levels: a whole pass that moves the entities of a map,
 * the offset calculation alone on contact pairs written by hand, and the world's own decision
 * whether to solve at all. A whole pass needs its order kept: entities are placed, their flags and
 * bodies set, the overlapping pairs computed, and only then are the offsets applied. The results
 * are compared as displacements from where each entity was placed.
 */
#include "logic/world/PenetrationSolver.h"
#include "logic/physics/QDDiscreteDynamicsWorld.h"
#include "tests/logic/world/object/EntityMovementSupport.h"

#include <string>

namespace EntityMovementTest
{
namespace
{
using ObjectTestKinds::TestEntity;
using QUADRON::PenetrationSolver;
using ZEPH::Vector3;

using PenetrationSolving = MovementWorld;

// Two boxes 0.99 wide with centres 0.69 apart overlap by 0.3: the solver removes that and the
// 0.02 margin.
constexpr float Overlap = 0.3f;
// 0.32 in all, so two entities that share it move 0.16 each.
constexpr float Push = Overlap + 0.02f;

TEST_F(PenetrationSolving, PushesOverlappingEntitiesApart)
{
    // What is written onto one entity after it is placed; a hitchingToId other than 0 makes it
    // count as hitched.
    struct Side
    {
        const char* keys;
        bool control;
        float hp;
        std::int32_t hitchingToId;
    };
    // aMoves and bMoves are expected displacements, not final positions.
    struct Case
    {
        const char* name;
        Side a;
        Side b;
        Vector3 bOffset; // where b stands from a
        Vector3 aMoves;
        Vector3 bMoves;
    };
    const Side local{"pushable = true", true, 10, 0};
    const Side other{"", false, 10, 0};
    // b stands 0.69 to the +x side, so a is pushed towards -x and b towards +x.
    const Vector3 beside(0.99f - Overlap, 0, 0);
    // b stands 1.5 lower, which leaves 0.3 of overlap in height against the full width sideways,
    // so the shortest way out for a is up.
    const Vector3 below(0, -(1.8f - Overlap), 0);
    const Case cases[] = {
        {"two pushable, locally controlled entities share the push", local, local, beside, Vector3(-Push / 2, 0, 0),
         Vector3(Push / 2, 0, 0)},
        {"the local player takes the whole push from an entity that collides", local, other, beside,
         Vector3(-Push, 0, 0), Vector3::ZERO},
        {"a pushable entity nobody here controls stays", {"pushable = true", false, 10, 0}, other, beside,
         Vector3::ZERO, Vector3::ZERO},
        {"a dead entity takes no part", local, {"", false, 0, 0}, beside, Vector3::ZERO, Vector3::ZERO},
        {"nor a hitched one", {"pushable = true", true, 10, 77}, other, beside, Vector3::ZERO, Vector3::ZERO},
        {"an entity pushed up out of another stands on it", local, other, below, Vector3(0, Push, 0), Vector3::ZERO},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Vector3 aAt(2.5f, 3.02f, 7.5f);
        TestEntity* a = entityAt(c.a.keys, aAt);
        TestEntity* b = entityAt(c.b.keys, aAt + c.bOffset);
        for (auto [entity, side] : {std::pair{a, c.a}, std::pair{b, c.b}})
        {
            entity->control = side.control;
            entity->curHp = side.hp;
            entity->hitchingToId = side.hitchingToId;
            // Cleared so that a true value after the solve can only come from the push itself.
            entity->onGround = false;
            // As the client's local player has: two bodies without mass never pair. Entering
            // the physics world again pairs it with what it overlaps.
            if (side.control)
            {
                entity->setColliderMass(1.0f);
                entity->refreshPhysicsMembership();
            }
        }
        // Has to follow the mass and membership changes above, so that the pairs reflect the
        // bodies as they are now.
        dynamics().computeOverlappingPairs();
        PenetrationSolver::ApplyOffsets(map.get());
        expectNear(a->getPosition() - aAt, c.aMoves, 1e-3f);
        expectNear(b->getPosition() - (aAt + c.bOffset), c.bMoves, 1e-3f);
        // Only an upward push puts the entity on what it met.
        const bool pushedUp = c.aMoves.y > 0.0f;
        EXPECT_EQ(a->onGround, pushedUp);
        // Without an upward push the target must still equal a default one, meaning nothing
        // underfoot.
        EXPECT_EQ(a->collidableUnderfoot.target, pushedUp ? QUADRON::TestTarget::fromInstance(b) : QUADRON::TestTarget());
        // Being stood on does not ground the lower entity.
        EXPECT_FALSE(b->onGround);
        // The next case places its entities at the same spot, so these two must be gone or they
        // would overlap the new ones.
        retire(a);
        retire(b);
    }
}

// Unlike the table above, no mass is set here, so the push cannot depend on a pair from Bullet.
TEST_F(PenetrationSolving, TwoEntitiesWithoutMassArePushedApart)
{
    // Their colliders are static bodies, which Bullet never pairs with each other.
    const Vector3 aAt(2.5f, 3.02f, 7.5f);
    const Vector3 bAt = aAt + Vector3(0.99f - Overlap, 0, 0);
    TestEntity* a = entityAt("pushable = true", aAt);
    TestEntity* b = entityAt("pushable = true", bAt);
    for (TestEntity* entity : {a, b})
    {
        entity->control = true;
        entity->onGround = false;
    }
    dynamics().computeOverlappingPairs();
    PenetrationSolver::ApplyOffsets(map.get());
    expectNear(a->getPosition() - aAt, Vector3(-Push / 2, 0, 0), 1e-3f);
    expectNear(b->getPosition() - bAt, Vector3(Push / 2, 0, 0), 1e-3f);
}

TEST_F(PenetrationSolving, ThreeInARowTakeMoreThanOnePass)
{
    // Placed 1.0 apart with boxes 0.99 wide, these do not overlap; the depths come from the pairs
    // below alone.
    TestEntity* left = entityAt("pushable = true", Vector3(1.5f, 1.02f, 7.5f));
    TestEntity* middle = entityAt("pushable = true", Vector3(2.5f, 1.02f, 7.5f));
    TestEntity* right = entityAt("pushable = true", Vector3(3.5f, 1.02f, 7.5f));
    for (TestEntity* entity : {left, middle, right})
        entity->control = true;
    // The normal points from the pair's second entity towards its first, and a negative distance
    // is the depth.
    const Vector3 away(-1, 0, 0);
    const PenetrationSolver::ContactPairs pairs = {{away, -Push, left, middle}, {away, -Push, middle, right}};
    PenetrationSolver::Offsets offsets = PenetrationSolver::CalculateOffsets(pairs);
    ASSERT_EQ(offsets.size(), 3u);
    // What is left of a pair's depth once both offsets are applied. With offsets of -0.16 and 0.16
    // along x it is -0.32 + 0.32 = 0; below zero they still overlap, above zero there is a gap.
    const auto remaining = [&](const PenetrationSolver::ContactPair& pair) {
        return pair.distance + pair.normal.dot(offsets[pair.a] - offsets[pair.b]);
    };
    // One pass leaves the first pair 0.24 deep (the middle went on to the right); later passes
    // take most of that.
    EXPECT_GT(remaining(pairs[0]), -0.05f);
    // A single pass would stop the left one at -0.16; going beyond -0.21 shows that it was pushed
    // again.
    EXPECT_LT(offsets[left].x, -Push / 2 - 0.05f);
    EXPECT_GT(offsets[right].x, 0.0f);
    // An upper bound: the second pair must not be driven more than 0.05 too far apart.
    EXPECT_LE(remaining(pairs[1]), 0.05f);

    // Neither side movable: no entries.
    left->control = middle->control = right->control = false;
    EXPECT_TRUE(PenetrationSolver::CalculateOffsets(pairs).empty());
}

TEST_F(PenetrationSolving, TheWorldTickSolvesOnlyOnAClientWithoutSimulationOrEditor)
{
    struct Case
    {
        const char* name;
        bool simulation;
        bool editor;
        std::int32_t editorType;
        bool pushable;
        bool solves;
    };
    // The first case solves and each later one changes a single setting of it, so that setting
    // alone must be enough to stop the solver.
    const Case cases[] = {
        {"a client without simulation", false, false, 0, true, true},
        {"physics simulation on", true, false, 0, true, false},
        {"in the editor", false, true, 0, true, false},
        {"an editor type", false, false, 2, true, false},
        {"canPushable off", false, false, 0, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        world->setEnablePhysicsSimulation(c.simulation);
        world->setEditor(c.editor);
        world->setEditorType(c.editorType);
        world->canPushable = c.pushable;
        EXPECT_EQ(world->solvesPenetration(), c.solves);
    }
    QUADRON::World server("server");
    // Simulation is off here as in the solving case, so it is not what keeps this world from
    // solving.
    server.setEnablePhysicsSimulation(false);
    EXPECT_FALSE(server.solvesPenetration());
}
}
}
