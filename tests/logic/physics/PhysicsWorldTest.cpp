/*
 * Drives a PhysicsWorld through a test fixture and checks its stepping, filtering, removal,
 * joints, part transforms and debug drawing. A typical test builds bodies with the fixture's
 * helpers, runs physics().tick(), then reads results from the Bullet world behind dynamics() or
 * from the parts. Many tests turn on ownership: the fixture's objects list holds shared pointers
 * to the collision objects while the world is handed raw ones, so the order of removing and
 * releasing matters. Another recurring theme is the IteratorInvalidationChecker scope, which
 * stands for a walk over the world; removals asked for inside it are finished when the outermost
 * scope ends.
 */
#include "logic/physics/CollisionFilter.h"
#include "logic/physics/IteratorInvalidationChecker.h"
#include "logic/physics/QDSimulationIslandManager.h"
#include "tests/logic/physics/PhysicsTestSupport.h"

#include <BulletDynamics/ConstraintSolver/btPoint2PointConstraint.h>

#include <cmath>
#include <functional>

using namespace PhysicsTest;
using QUADRON::PhysicsWorld;

namespace
{
// The substep number that the dispatcher reads, seen at the start of every substep.
std::vector<int> g_seenAtSubstepStart;

// Bullet takes a plain function pointer as tick callback, so the readings go to a namespace-level
// vector instead of a fixture member.
void recordSubstepStart(btDynamicsWorld* world, btScalar)
{
    g_seenAtSubstepStart.push_back(static_cast<QUADRON::CollisionDispatcher*>(world->getDispatcher())->getSubstepNumber());
}
}

class PhysicsWorldTest : public PhysicsFixture
{
protected:
    // The numbers the counter took after each of the first count substeps. How many substeps a
    // tick runs depends on the rounding of the accumulated time, so ticks run until enough did.
    std::vector<int> firstSubstepNumbers(std::size_t count)
    {
        // The vector outlives a call, and one test calls this helper three times, so old readings
        // have to go first.
        g_seenAtSubstepStart.clear();
        // The last argument makes this a pre-tick callback, run before each substep. The number
        // seen at the start of substep n + 1 is therefore the one left by substep n.
        dynamics().setInternalTickCallback(&recordSubstepStart, nullptr, true);
        // count + 1 starts are wanted, because the first reading is thrown away. At three substeps
        // a tick and count 6, two ticks give 6 readings, which is not yet enough, and the third
        // gives 9. Ten ticks bound the loop if substeps fail to come.
        for (int tick = 0; tick < 10 && g_seenAtSubstepStart.size() <= count; ++tick)
            physics().tick();
        // Drops the reading from before the first substep. This needs at least one substep to have
        // run, or begin() + 1 would pass the end.
        std::vector<int> numbers(g_seenAtSubstepStart.begin() + 1, g_seenAtSubstepStart.end());
        // The last substep has no successor to report its number, so it is read from the
        // dispatcher directly.
        numbers.push_back(physics().getDispatcher()->getSubstepNumber());
        // Cuts surplus readings. With too few it pads with zeros, which no expected sequence
        // contains, so the comparison fails visibly.
        numbers.resize(count);
        return numbers;
    }

    // Adds a plain collision object, not a rigid body, and returns a raw pointer that stays valid
    // as long as the objects list holds the shared one.
    btCollisionObject* object(const btVector3& position, bool isStatic, int group, int mask)
    {
        auto made = std::make_shared<btCollisionObject>();
        // The shape has to be set before addObject, which refuses an object without one.
        made->setCollisionShape(box(btVector3(1, 1, 1)).get());
        made->setWorldTransform(btTransform(btQuaternion::getIdentity(), position));
        // Bullet constructs a collision object with CF_STATIC_OBJECT set, so a moving one needs
        // the flag cleared, and before it is added, since adding treats static objects
        // differently.
        if (!isStatic)
            made->setCollisionFlags(made->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
        objects.push_back(made);
        physics().addObject(made.get(), group, mask);
        return made.get();
    }
};

// A physicsTickRate above zero sets the rate, capped at MaxTickRate; otherwise phyHz and
// phyMaxSubTick apply, with 120 and 6 when they are absent. The limit belonging to a tick rate is
// rate / 20 rounded up: 20 gives 1, 30 gives 1.5 and so 2, 60 gives 3. In the last case only the
// rate is capped, while the configured substep limit stays as given.
TEST_F(PhysicsWorldTest, StepParametersFollowTheTickRateOrTheFallback)
{
    struct Case
    {
        const char* settings;
        int rate;
        int limit;
    };
    const Case cases[] = {
        {R"({"physicsTickRate": 0})", 120, 6},
        {R"({"physicsTickRate": -3})", 120, 6},
        {R"({"physicsTickRate": 1})", 1, 1},
        {R"({"physicsTickRate": 20})", 20, 1},
        {R"({"physicsTickRate": 30})", 30, 2},
        {R"({"physicsTickRate": 60})", 60, 3},
        {R"({"phyHz": 90, "phyMaxSubTick": 4})", 90, 4},
        // A fallback below 1 would divide by zero in the substep counter.
        {R"({"phyHz": 0, "phyMaxSubTick": 0})", 1, 1},
        // A game's rate of millions had each tick take rate / 20 whole steps.
        {R"({"physicsTickRate": 2147483647})", PhysicsWorld::MaxTickRate, PhysicsWorld::MaxTickRate / 20},
        {R"({"physicsTickRate": 1000000})", PhysicsWorld::MaxTickRate, PhysicsWorld::MaxTickRate / 20},
        {R"({"phyHz": 1000000000, "phyMaxSubTick": 2147483647})", PhysicsWorld::MaxTickRate, 2147483647},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.settings);
        configure(c.settings);
        const PhysicsWorld::StepParameters step = PhysicsWorld::stepParameters();
        EXPECT_EQ(step.rate, c.rate);
        EXPECT_EQ(step.substepLimit, c.limit);
        EXPECT_FLOAT_EQ(step.fixedStep, 1.0f / float(c.rate));
    }
}

// The counter wraps at the substep limit, not at the tick boundary. At 60 per second both
// coincide, with three substeps a tick. At 30 a tick holds 1.5 substeps on average, so the
// sequence 1, 2, 1, 2 shows that the count carries over from one tick to the next.
TEST_F(PhysicsWorldTest, SubstepNumbersCycleAcrossTicks)
{
    configure(R"({"physicsTickRate": 60})");
    EXPECT_EQ(firstSubstepNumbers(6), (std::vector<int>{1, 2, 3, 1, 2, 3}));
    // 30 per second: one or two substeps a tick as time accumulates, the counter alternating.
    configure(R"({"physicsTickRate": 30})");
    EXPECT_EQ(firstSubstepNumbers(4), (std::vector<int>{1, 2, 1, 2}));
    configure("{}");
    EXPECT_EQ(firstSubstepNumbers(12), (std::vector<int>{1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6}));
}

// One fixed step lasts a whole second here and a tick is a twentieth of one, so the first 19 ticks
// only gather time. The exact comparison with 10.0 works because the body's world transform is
// written by a substep and holds no interpolated value.
TEST_F(PhysicsWorldTest, RateOneAdvancesOnceEveryTwentyTicks)
{
    configure(R"({"physicsTickRate": 1})");
    btRigidBody* falling = body(1, btVector3(0, 10, 0), box(btVector3(0.5f, 0.5f, 0.5f)));
    for (int tick = 1; tick < 20; ++tick)
    {
        physics().tick();
        ASSERT_EQ(falling->getWorldTransform().getOrigin().y(), 10.0f) << tick;
    }
    physics().tick();
    EXPECT_LT(falling->getWorldTransform().getOrigin().y(), 10.0f);
}

TEST_F(PhysicsWorldTest, WithSimulationOffNothingMovesButPairsAreKept)
{
    world->setEnablePhysicsSimulation(false);
    btRigidBody* falling = body(1, btVector3(0, 10, 0), box(btVector3(1, 1, 1)));
    // The centres are half a unit apart and the boxes reach one unit from theirs, so the two
    // overlap and the broadphase should hold one pair even though no substep runs.
    object(btVector3(0, 10.5f, 0), false, 1, -1);
    physics().tick();
    EXPECT_EQ(falling->getWorldTransform().getOrigin().y(), 10.0f);
    EXPECT_EQ(physics().getBroadphase()->getOverlappingPairCache()->getNumOverlappingPairs(), 1);
    world->setEnablePhysicsSimulation(true);
    physics().tick();
    EXPECT_LT(falling->getWorldTransform().getOrigin().y(), 10.0f);
}

// Two objects pair when each one's group has a bit in the other's mask and at least one of them is
// not static. In the fourth case group 4 meets mask 3, and 4 & 3 is 0, so the open mask -1 on the
// first object does not help.
TEST_F(PhysicsWorldTest, PairFilterMatchesGroupsAndMasksAndNeverPairsTwoStatics)
{
    struct Case
    {
        bool static0;
        int group0;
        int mask0;
        bool static1;
        int group1;
        int mask1;
        bool pairs;
    };
    const Case cases[] = {
        {false, 1, -1, false, 1, -1, true},
        {false, 1, 2, false, 2, 1, true},
        {false, 1, 2, false, 2, 2, false}, // group 1 misses the second mask
        {false, 4, -1, false, 1, 3, false},
        {true, 1, -1, false, 1, -1, true},
        {true, 1, -1, true, 1, -1, false}, // matching filters, both static
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(&c - cases));
        // Configured anew for each case, because the expected count of one or zero leaves no room
        // for objects of an earlier case.
        configure("{}");
        object(btVector3(0, 0, 0), c.static0, c.group0, c.mask0);
        // One unit above the first with the same box, so the bounds overlap in each case and the
        // filter alone decides the count.
        object(btVector3(0, 1, 0), c.static1, c.group1, c.mask1);
        dynamics().computeOverlappingPairs();
        EXPECT_EQ(physics().getBroadphase()->getOverlappingPairCache()->getNumOverlappingPairs(), c.pairs ? 1 : 0);
    }
}

TEST_F(PhysicsWorldTest, StaticObjectWithShapeIsAddedAsleep)
{
    btCollisionObject* withShape = object(btVector3(0, 0, 0), true, 1, -1);
    EXPECT_EQ(withShape->getActivationState(), ISLAND_SLEEPING);
    // Also static by Bullet's default, so the missing shape is the only difference from the object
    // above. It stays out of the world: no broadphase handle, activation state untouched, one line
    // logged.
    auto withoutShape = std::make_shared<btCollisionObject>();
    objects.push_back(withoutShape);
    physics().addObject(withoutShape.get(), 1, -1);
    EXPECT_EQ(withoutShape->getActivationState(), ACTIVE_TAG);
    EXPECT_EQ(withoutShape->getBroadphaseHandle(), nullptr);
    EXPECT_EQ(LogCapture::countContaining("Cannot add a collision object without a collision shape"), 1u);
    btCollisionObject* moving = object(btVector3(5, 0, 0), false, 1, -1);
    EXPECT_EQ(moving->getActivationState(), ACTIVE_TAG);
}

TEST_F(PhysicsWorldTest, RemovingABodyWakesOnlyItsSleepingDynamicPartners)
{
    auto shape = box(btVector3(0.5f, 0.5f, 0.5f));
    btRigidBody* removed = body(1, btVector3(0, 0, 0), shape);
    btRigidBody* dynamicPartner = body(1, btVector3(0, 1, 0), shape);
    btRigidBody* staticPartner = body(0, btVector3(0, -1, 0), shape);
    btRigidBody* kinematicPartner = body(1, btVector3(1, 0, 0), shape);
    // The body has mass 1 and so is not static; the flag alone makes it kinematic. This separates
    // the kinematic case from the static one, which comes from mass 0.
    kinematicPartner->setCollisionFlags(kinematicPartner->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    btRigidBody* stranger = body(1, btVector3(9, 0, 0), shape);
    QUADRON::CollisionDispatcher* dispatcher = physics().getDispatcher();
    std::vector<btPersistentManifold*> manifolds;
    for (btRigidBody* partner : {dynamicPartner, staticPartner, kinematicPartner})
    {
        partner->forceActivationState(ISLAND_SLEEPING);
        // Contacts are made by hand, without a tick, so that no simulation changes the activation
        // states set here. The removed body is the second one in each manifold, and the partner
        // has to be found on the other side.
        manifolds.push_back(dispatcher->getNewManifold(partner, removed));
    }
    // Asleep as well but sharing no manifold with the removed body, which shows that waking
    // follows contacts.
    stranger->forceActivationState(ISLAND_SLEEPING);

    physics().removeRigidBody(removed);

    EXPECT_EQ(dynamicPartner->getActivationState(), ACTIVE_TAG);
    EXPECT_EQ(staticPartner->getActivationState(), ISLAND_SLEEPING);
    EXPECT_EQ(kinematicPartner->getActivationState(), ISLAND_SLEEPING);
    EXPECT_EQ(stranger->getActivationState(), ISLAND_SLEEPING);
    // The test asked the dispatcher for these manifolds, so it gives them back itself.
    for (btPersistentManifold* manifold : manifolds)
        dispatcher->releaseManifold(manifold);
}

TEST_F(PhysicsWorldTest, RemovalInsideAWalkRunsWhenTheWalkEnds)
{
    auto shape = box(btVector3(0.5f, 0.5f, 0.5f));
    btRigidBody* doomed = body(1, btVector3(0, 0, 0), shape);
    std::weak_ptr<btCollisionObject> watch = objects.back();
    std::shared_ptr<btCollisionObject> keepAlive = objects.back();
    // From here keepAlive is the last strong reference, and moving it into removeRigidBody leaves
    // the pending removal as sole owner. A copy left behind would keep watch from expiring at the
    // end.
    objects.pop_back();
    const int before = dynamics().getNumCollisionObjects();
    {
        QUADRON::IteratorInvalidationChecker::Scope query;
        physics().removeRigidBody(doomed, std::move(keepAlive));
        EXPECT_EQ(dynamics().getNumCollisionObjects(), before);
        EXPECT_FALSE(watch.expired());
        // Adds are not put off.
        body(1, btVector3(5, 0, 0), shape);
        EXPECT_EQ(dynamics().getNumCollisionObjects(), before + 1);
        {
            // Ending an inner scope must not carry out the removal, because the outer walk is
            // still going on.
            QUADRON::IteratorInvalidationChecker::Scope nested;
        }
        EXPECT_EQ(dynamics().getNumCollisionObjects(), before + 1);
    }
    // Back to the starting count: one body was added and the doomed one has now left.
    EXPECT_EQ(dynamics().getNumCollisionObjects(), before);
    EXPECT_TRUE(watch.expired());
    // Said once a process, whichever change came first.
    EXPECT_EQ(LogCapture::countContainingInProcess("Unsafe to add/remove collision objects!"), 1u);
    EXPECT_EQ(LogCapture::countContainingInProcess("******* STACKDUMP *******"), 1u);
}

TEST_F(PhysicsWorldTest, PartThatDropsItsBodyDuringTouchDispatchLeavesTheWorldConsistent)
{
    // The part's lower face lies 0.05 below the floor's top at y = 0, so the first tick already
    // finds a contact and calls onTouch.
    TestPart* part = partWithBody(1, btVector3(0, 0.45f, 0));
    body(0, btVector3(0, -0.5f, 0), box(btVector3(5, 0.5f, 5)));
    std::weak_ptr<btCollisionObject> watch = part->getBody();
    part->onTouch = [&] {
        // The handler may run again for the same part after the body is gone, and would then
        // dereference null.
        if (!part->getBody())
            return;
        // The raw pointer is taken first, since setBody(nullptr) clears the part's own reference
        // and the list entry still has to be found by address.
        btCollisionObject* raw = part->getBody().get();
        physics().removeRigidBody(btRigidBody::upcast(raw), part->getBody());
        part->setBody(nullptr);
        std::erase_if(objects, [raw](const auto& held) { return held.get() == raw; });
        // Both the part and the list have let go by now, so the reference passed to
        // removeRigidBody is what keeps the body alive until the dispatch is over.
        EXPECT_FALSE(watch.expired());
    };
    physics().tick();
    ASSERT_FALSE(part->touches.empty());
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(dynamics().getNumCollisionObjects(), 1);
    // A second tick steps the world with the body freed, and would show a leftover reference to
    // it.
    physics().tick();
    EXPECT_EQ(dynamics().getNumCollisionObjects(), 1);
}

TEST_F(PhysicsWorldTest, TransformCopyMovesSimulatedPartsOnly)
{
    TestPart* falling = partWithBody(1, btVector3(0, 10, 0));
    // The part's position is the body origin plus this offset, so the two differ by 0.25 in y
    // after the copy.
    falling->setShapeOffset(ZEPH::Vector3(0, 0.25f, 0));
    TestPart* sleeping = partWithBody(1, btVector3(5, 10, 0));
    btRigidBody::upcast(sleeping->getCollider())->forceActivationState(ISLAND_SLEEPING);
    TestPart* foreign = partWithBody(1, btVector3(10, 10, 0));
    // The owner differs from the local id, so the copy passes this part over until the local id
    // becomes 77 as well.
    foreign->setNetworkOwner(77);
    physics().tick();
    const btVector3 bodyOrigin = falling->getCollider()->getWorldTransform().getOrigin();
    EXPECT_LT(bodyOrigin.y(), 10.0f);
    EXPECT_NEAR(falling->getPosition().y, bodyOrigin.y() + 0.25f, 1e-5f);
    EXPECT_EQ(sleeping->getPosition().y, 10.0f);
    EXPECT_EQ(foreign->getPosition().y, 10.0f);
    QUADRON::BasePart::setLocalOwnerId(77);
    physics().tick();
    EXPECT_LT(foreign->getPosition().y, 10.0f);
    // The local owner id is static and would otherwise carry over into later tests.
    QUADRON::BasePart::setLocalOwnerId(0);
}

TEST_F(PhysicsWorldTest, JoinedPartsTakeTheirPlaceInTheCompound)
{
    TestPart* root = make<TestPart>();
    TestPart* child = make<TestPart>();
    child->setJoinParent(root);
    child->setShapeOffset(ZEPH::Vector3(0.5f, 0, 0));
    auto compound = joinedParts({{root, btVector3(0, 0, 0)}, {child, btVector3(2, 0, 0)}});
    btRigidBody* made = body(1, btVector3(0, 10, 0), compound, root);
    // Relies on body() having just appended its shared pointer to objects, so nothing may be
    // created in between.
    root->setBody(std::static_pointer_cast<QUADRON::InstanceRigidBody>(objects.back()));
    physics().tick();
    const btVector3 origin = made->getWorldTransform().getOrigin();
    EXPECT_NEAR(root->getPosition().y, origin.y(), 1e-5f);
    // The child's place in the compound, 2, and its own shape offset, 0.5, add up to 2.5.
    EXPECT_NEAR(child->getPosition().x, origin.x() + 2.5f, 1e-5f);
    EXPECT_NEAR(child->getPosition().y, origin.y(), 1e-5f);
}

TEST_F(PhysicsWorldTest, TouchDispatchNamesBothParts)
{
    TestPart* upper = partWithBody(1, btVector3(0, 0.95f, 0));
    TestPart* lower = partWithBody(0, btVector3(0, 0, 0));
    physics().tick();
    // Which of the two parts gets the call is left open, so one touch on either side is enough.
    // The check below then expects that side to name the opposite part.
    ASSERT_FALSE(upper->touches.empty() && lower->touches.empty());
    TestPart* handler = upper->touches.empty() ? lower : upper;
    EXPECT_EQ(handler->touches.front().other, handler == upper ? lower : upper);
}

TEST_F(PhysicsWorldTest, ABodyRemovedWhileTheWorldIsWalkedLeavesTheSimulationAtOnce)
{
    // Without gravity the two bodies stay where they overlap.
    dynamics().setGravity(btVector3(0, 0, 0));
    TestPart* kept = partWithBody(1, btVector3(0, 0, 0));
    TestPart* leaving = partWithBody(1, btVector3(0, 0.9f, 0));
    btRigidBody* body = btRigidBody::upcast(leaving->getCollider());
    btRigidBody* other = btRigidBody::upcast(kept->getCollider());
    auto joint = std::make_shared<btPoint2PointConstraint>(*body, *other, btVector3(0, 0, 0), btVector3(0, 1, 0));
    // False leaves collisions between the joined bodies on; with them off there would be no
    // manifold for this test to lose.
    physics().addConstraint(joint.get(), false);
    physics().tick();
    // Tells whether a contact manifold still refers to the leaving body, on either side.
    const auto namesBody = [this, body] {
        for (int i = 0; i < physics().getDispatcher()->getNumManifolds(); ++i)
        {
            const btPersistentManifold* manifold = physics().getDispatcher()->getManifoldByIndexInternal(i);
            if (manifold->getBody0() == body || manifold->getBody1() == body)
                return true;
        }
        return false;
    };
    // The tick must have produced a contact, or the later check for its absence would prove
    // nothing.
    ASSERT_TRUE(namesBody());
    {
        QUADRON::IteratorInvalidationChecker::Scope walking;
        physics().delConstraint(joint.get(), joint);
        EXPECT_FALSE(joint->isEnabled()) << "a constraint on its way out no longer acts";
        physics().removeRigidBody(body);
        EXPECT_TRUE(physics().isRemovalPending(body));
        EXPECT_FALSE(namesBody()) << "no manifold keeps naming it";
        EXPECT_EQ(dynamics().getNumCollisionObjects(), 2) << "the arrays stay as they are";
        // Entering again waits for the removal.
        physics().addRigidBody(body, 1, -1);
        EXPECT_EQ(dynamics().getNumCollisionObjects(), 2);
        // Copies transforms while a body is still in the array but pending removal. No expectation
        // follows; the call just has to get through.
        physics().updateObjectsTransform();
    }
    EXPECT_FALSE(physics().isRemovalPending(body));
    EXPECT_EQ(dynamics().getNumConstraints(), 0);
    // This local name hides the fixture's objects list for the rest of the test.
    const btCollisionObjectArray& objects = dynamics().getCollisionObjectArray();
    EXPECT_EQ(dynamics().getNumCollisionObjects(), 2);
    // findLinearSearch returns the array's size when nothing is found, so a smaller index means
    // the body is present.
    EXPECT_LT(objects.findLinearSearch(body), objects.size());
    EXPECT_EQ(body->getBroadphaseHandle()->m_collisionFilterMask, -1) << "back with the new filter";
}

// The joint sits midway between the two bodies. With a at y = 2 and b at y = 1 the middle is 1.5,
// which is -0.5 seen from a and +0.5 seen from b. A part without a body yields null and adds no
// constraint.
TEST_F(PhysicsWorldTest, PointJointsAreOwnedAndLeaveWithTheirBodies)
{
    TestPart* a = partWithBody(1, btVector3(0, 2, 0));
    TestPart* b = partWithBody(1, btVector3(0, 1, 0));
    TestPart* bodiless = make<TestPart>();
    btPoint2PointConstraint* joint = physics().createPointJoint(a, b);
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->getPivotInA(), btVector3(0, -0.5f, 0));
    EXPECT_EQ(joint->getPivotInB(), btVector3(0, 0.5f, 0));
    EXPECT_EQ(dynamics().getNumConstraints(), 1);
    EXPECT_EQ(physics().createPointJoint(a, bodiless), nullptr);
    // The test holds just a raw pointer to a joint that the world owns, so it does not touch the
    // joint after this removal.
    physics().removeRigidBody(btRigidBody::upcast(b->getCollider()));
    EXPECT_EQ(dynamics().getNumConstraints(), 0);
    physics().tick();
}

TEST_F(PhysicsWorldTest, ABodyLeavesWithEveryConstraintThatUsesIt)
{
    // The scope ends when this lambda returns, so a postponed removal is complete before the
    // expectations run.
    const auto inAWalk = [](const std::function<void()>& remove) {
        QUADRON::IteratorInvalidationChecker::Scope walking;
        remove();
    };
    struct Case
    {
        const char* name;
        std::function<void(btRigidBody*)> remove;
    };
    const Case cases[] = {
        {"removeRigidBody", [this](btRigidBody* body) { physics().removeRigidBody(body); }},
        {"removeObject", [this](btRigidBody* body) { physics().removeObject(body); }},
        {"removeRigidBody in a walk", [&](btRigidBody* body) { inAWalk([&] { physics().removeRigidBody(body); }); }},
        {"removeObject in a walk", [&](btRigidBody* body) { inAWalk([&] { physics().removeObject(body); }); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        btRigidBody* kept = body(1, btVector3(0, 2, 0), box(btVector3(0.5f, 0.5f, 0.5f)));
        btRigidBody* leaving = body(1, btVector3(0, 1, 0), box(btVector3(0.5f, 0.5f, 0.5f)));
        auto joint = std::make_shared<btPoint2PointConstraint>(*kept, *leaving, btVector3(0, -0.5f, 0),
                                                               btVector3(0, 0.5f, 0));
        physics().addConstraint(joint.get(), false);
        c.remove(leaving);
        EXPECT_EQ(dynamics().getNumConstraints(), 0);
        EXPECT_EQ(kept->getNumConstraintRefs(), 0);
        // Its owner frees the body; the constraint's owner lets go of the constraint afterwards.
        std::erase_if(objects, [leaving](const auto& held) { return held.get() == leaving; });
        // The joint still holds a reference to the body freed above, so letting go of it must work
        // without reading that body.
        physics().delConstraint(joint.get(), joint);
        physics().tick();
        // Clears the world for the next case, which places its bodies at the same spots.
        physics().removeRigidBody(kept);
    }
}

TEST_F(PhysicsWorldTest, ConstraintsComeBackWithTheirBodies)
{
    btRigidBody* a = body(1, btVector3(0, 2, 0), box(btVector3(0.5f, 0.5f, 0.5f)));
    btRigidBody* b = body(1, btVector3(0, 1, 0), box(btVector3(0.5f, 0.5f, 0.5f)));
    auto joint = std::make_shared<btPoint2PointConstraint>(*a, *b, btVector3(0, -0.5f, 0), btVector3(0, 0.5f, 0));
    // True turns off collisions between the two bodies. Bullet then records the constraint on both
    // of them, so the reference counts in isBack show that this setting came back along with the
    // constraint.
    physics().addConstraint(joint.get(), true);
    const auto isBack = [&] {
        return dynamics().getNumConstraints() == 1 && dynamics().getConstraint(0) == joint.get() &&
               a->getNumConstraintRefs() == 1 && b->getNumConstraintRefs() == 1;
    };

    physics().removeRigidBody(b);
    EXPECT_EQ(dynamics().getNumConstraints(), 0);
    physics().addRigidBody(b, 1, -1);
    EXPECT_TRUE(isBack()) << "with the collisions of its bodies still disabled";
    {
        // Removal and return are both waiting when the scope ends, and the constraint has to
        // survive the pair of them.
        QUADRON::IteratorInvalidationChecker::Scope walking;
        physics().removeObject(b);
        physics().addRigidBody(b, 1, -1);
    }
    EXPECT_TRUE(isBack()) << "out and in within a walk";
    // With both bodies out it waits for the second to come back.
    physics().removeRigidBody(a);
    physics().removeRigidBody(b);
    physics().addRigidBody(b, 1, -1);
    // One body is back, but a constraint needs both, so it stays set aside.
    EXPECT_EQ(dynamics().getNumConstraints(), 0);
    physics().addRigidBody(a, 1, -1);
    EXPECT_TRUE(isBack());
    physics().tick();
    // Let go by its owner while set aside, it never comes back.
    physics().removeRigidBody(a);
    physics().delConstraint(joint.get(), joint);
    physics().addRigidBody(a, 1, -1);
    EXPECT_EQ(dynamics().getNumConstraints(), 0);
}

TEST_F(PhysicsWorldTest, ABodyTakenOutAndBackInAWalkStaysInTheWorld)
{
    auto shape = box(btVector3(0.5f, 0.5f, 0.5f));
    btRigidBody* bodyBack = body(1, btVector3(0, 0, 0), shape);
    btCollisionObject* objectBack = object(btVector3(5, 0, 0), true, 1, -1);
    {
        QUADRON::IteratorInvalidationChecker::Scope walking;
        // As an object refreshes its membership: out as an object, in as a body.
        physics().removeObject(bodyBack);
        physics().addRigidBody(bodyBack, 1, -1);
        physics().removeObject(objectBack);
        physics().addObject(objectBack, 1, -1);
        // Still pending although the add has been requested: the removal is carried out first and
        // the add after it.
        EXPECT_TRUE(physics().isRemovalPending(objectBack));
    }
    const btCollisionObjectArray& all = dynamics().getCollisionObjectArray();
    EXPECT_EQ(dynamics().getNumCollisionObjects(), 2);
    for (btCollisionObject* back : {static_cast<btCollisionObject*>(bodyBack), objectBack})
    {
        EXPECT_LT(all.findLinearSearch(back), all.size());
        EXPECT_NE(back->getBroadphaseHandle(), nullptr);
        EXPECT_FALSE(physics().isRemovalPending(back));
    }
    // The body left as a plain object and came back as a rigid body. Missing from this list it
    // would not be simulated, and a stale entry would make the size 2. The other object is no
    // rigid body and does not count.
    EXPECT_EQ(dynamics().getNonStaticRigidBodies().size(), 1);
}

TEST_F(PhysicsWorldTest, StaticRootSlotsOwnTheirParts)
{
    // Created with plain new because the static root slot takes ownership; a second owner would
    // delete it twice.
    auto* root = new TestPart;
    // Saved now, because root may not be read once the map is gone.
    const std::int64_t runtimeId = root->getRuntimeID();
    auto shape = box(btVector3(1, 1, 1));
    body(0, btVector3(0, 0, 0), shape, root);
    root->setBody(std::static_pointer_cast<QUADRON::InstanceRigidBody>(objects.back()));
    physics().setStaticRoot(3, root);
    EXPECT_EQ(physics().getStaticRoot(3), root);
    EXPECT_EQ(dynamics().getNumCollisionObjects(), 1);
    map.reset();
    EXPECT_EQ(QUADRON::Instance::getByRuntimeId(runtimeId), nullptr);
    // The part's own reference to the body went away with the part, which leaves the one in
    // objects.
    EXPECT_EQ(objects.back().use_count(), 1);
}

TEST_F(PhysicsWorldTest, ContactGraphForgetsARemovedBody)
{
    // Two touching pairs, each with centres 0.95 apart and so overlapping by 0.05, with a gap
    // between the pairs.
    btRigidBody* upper = body(1, btVector3(0, 0.95f, 0), box(btVector3(0.5f, 0.5f, 0.5f)));
    btRigidBody* lower = body(1, btVector3(0, 0, 0), box(btVector3(0.5f, 0.5f, 0.5f)));
    btRigidBody* apart = body(1, btVector3(0, 3, 0), box(btVector3(0.5f, 0.5f, 0.5f)));
    btRigidBody* onApart = body(1, btVector3(0, 3.95f, 0), box(btVector3(0.5f, 0.5f, 0.5f)));
    // Bullet's setGravity also reaches bodies already in the world, so the pairs stay put during
    // the tick.
    dynamics().setGravity(btVector3(0, 0, 0));
    physics().tick();
    const QUADRON::QDSimulationIslandManager& islands = *dynamics().getIslandManager();
    ASSERT_EQ(islands.getContactGraphSize(), 4u);
    // The first body goes: the world moves its last one into the freed place.
    physics().removeRigidBody(upper);
    EXPECT_EQ(islands.getContactGraphSize(), 3u);
    EXPECT_EQ(islands.getContacts(upper), nullptr);
    ASSERT_NE(islands.getContacts(lower), nullptr);
    // An empty list, not null: the body is still in the graph and has merely lost its only
    // contact.
    EXPECT_TRUE(islands.getContacts(lower)->empty());
    ASSERT_NE(islands.getContacts(onApart), nullptr);
    // onApart was added last, so it is the one that changes place in the array. Its contact with
    // apart has to follow it there.
    ASSERT_EQ(islands.getContacts(onApart)->size(), 1u);
    EXPECT_EQ(islands.getContacts(onApart)->front().other, apart);
}

TEST_F(PhysicsWorldTest, CreatedBodiesUseGroupOneAndItsMatrixMask)
{
    configure(R"({"collisionMatrix": [5, 2]})");
    auto shape = box(btVector3(0.5f, 0.5f, 0.5f));
    const btTransform placed(btQuaternion::getIdentity(), btVector3(1, 2, 3));
    for (const bool withMotionState : {false, true})
    {
        SCOPED_TRACE(withMotionState);
        // createRigidBody puts the body into the world but leaves its ownership to the caller.
        std::unique_ptr<btRigidBody> made(physics().createRigidBody(2, placed, shape.get(), withMotionState));
        // A btRigidBody does not delete its motion state, so it needs an owner of its own. It is
        // null when none was asked for.
        std::unique_ptr<btMotionState> motionState(made->getMotionState());
        EXPECT_EQ(made->getBroadphaseHandle()->m_collisionFilterGroup, 1);
        // The matrix is made symmetric: layer 1 leaves layer 0, so group 1's mask loses bit 1.
        EXPECT_EQ(made->getBroadphaseHandle()->m_collisionFilterMask, -3);
        EXPECT_EQ(QUADRON::CollisionFilter::maskOfGroup(1), -3);
        EXPECT_EQ(made->getWorldTransform().getOrigin(), btVector3(1, 2, 3));
        EXPECT_FLOAT_EQ(made->getInvMass(), 0.5f);
        EXPECT_NE(made->getLocalInertia(), btVector3(0, 0, 0));
        EXPECT_EQ(motionState != nullptr, withMotionState);
        // Has to happen before the unique_ptr frees the body at the end of the iteration, or the
        // world would keep a dangling pointer.
        physics().removeRigidBody(made.get());
    }
}

namespace
{
// Counts draw calls instead of rendering. Bullet's default helpers for boxes, spheres and other
// shapes end in drawLine, so a line count above zero means that a shape was drawn. The mode starts
// at 0, which is Bullet's value for no debug drawing.
class LineCounter : public btIDebugDraw
{
public:
    void drawLine(const btVector3&, const btVector3&, const btVector3&) override { ++lines; }
    void drawContactPoint(const btVector3&, const btVector3&, btScalar, int, const btVector3&) override {}
    void reportErrorWarning(const char*) override {}
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int mode) override { m_nMode = mode; }
    int getDebugMode() const override { return m_nMode; }
    void flushLines() override { ++flushes; }

    int lines = 0;
    int flushes = 0;

private:
    int m_nMode = 0;
};
}

TEST_F(PhysicsWorldTest, DebugDrawingDrawsTheWorldAndColliderTables)
{
    body(1, btVector3(0, 0, 0), box(btVector3(0.5f, 0.5f, 0.5f)));
    LineCounter drawer;
    physics().setDebugDrawer(&drawer);
    physics().drawDebug();
    EXPECT_EQ(drawer.flushes, 0); // no debug mode, nothing drawn
    drawer.setDebugMode(btIDebugDraw::DBG_DrawWireframe);
    physics().drawDebug();
    EXPECT_GT(drawer.lines, 0);
    EXPECT_GE(drawer.flushes, 1);

    LineCounter colliderDrawer;
    // Leaves three tables on the Lua stack: collider, position and rotation. Index -3 then names
    // the collider, the lowest of them.
    ASSERT_EQ(luaL_dostring(L, "return {type = 'Sphere', radius = 2}, {x = 1, y = 2, z = 3}, {w = 1}"), LUA_OK);
    EXPECT_EQ(physics().debugDrawCollider(&colliderDrawer, L, -3), 0);
    // This drawer never had a debug mode set, so drawing a single collider does not depend on one,
    // unlike drawDebug.
    EXPECT_GT(colliderDrawer.lines, 0);
    // Removes the three tables, so that -3 points at the collider again for the next chunk.
    lua_pop(L, 3);
    ASSERT_EQ(luaL_dostring(L, "return {type = 'Empty'}, {x = 1, y = 2, z = 3}, {w = 1}"), LUA_OK);
    LineCounter unused;
    physics().debugDrawCollider(&unused, L, -3);
    EXPECT_EQ(unused.lines, 0);
    lua_pop(L, 3);
}
