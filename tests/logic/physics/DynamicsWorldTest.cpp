/*
 * Tests how the dynamics world groups bodies into islands, puts them to sleep, wakes them through
 * contacts, and handles predictive contacts and breaking welds. Many tests place bodies far apart,
 * join them with manifolds made by hand and call the island manager's steps one at a time, so that
 * each step's effect can be read from the activation states. The order of those calls matters:
 * tagging comes before uniting, and storing the islands after it. Manifolds made by hand are
 * remembered in a list and must be released before the world they came from is replaced or torn
 * down.
 */
#include "logic/physics/ContactManifold.h"
#include "logic/physics/QDSimulationIslandManager.h"
#include "tests/logic/physics/PhysicsTestSupport.h"

using namespace PhysicsTest;
using QUADRON::QDSimulationIslandManager;

class DynamicsWorldTest : public PhysicsFixture
{
protected:
    void SetUp() override
    {
        PhysicsFixture::SetUp();
        // Without gravity the bodies move only as a test tells them to.
        dynamics().setGravity(btVector3(0, 0, 0));
    }

    void TearDown() override
    {
        // Done before the base class tears down, while the dispatcher that made the manifolds is
        // still there to take them back.
        for (btPersistentManifold* manifold : madeManifolds)
            physics().getDispatcher()->releaseManifold(manifold);
        PhysicsFixture::TearDown();
    }

    QDSimulationIslandManager& islands() { return *dynamics().getIslandManager(); }
    btDispatcher* dispatcher() { return physics().getDispatcher(); }

    // Bodies far apart, so only the contacts the test makes join them.
    std::vector<btRigidBody*> bodies(int count)
    {
        std::vector<btRigidBody*> made;
        // Centres 10 apart with half extents of 0.5 leave gaps of 9, so no pair meets by itself.
        for (int i = 0; i < count; ++i)
            made.push_back(body(1, btVector3(10.0f * float(i), 0, 0), box(btVector3(0.5f, 0.5f, 0.5f))));
        return made;
    }

    // A manifold with one point, as the narrowphase would leave it.
    void contact(btRigidBody* a, btRigidBody* b, const btVector3& pointOnB = btVector3(0, 0, 0))
    {
        btPersistentManifold* manifold = dispatcher()->getNewManifold(a, b);
        btManifoldPoint point(btVector3(0, 0, 0), btVector3(0, 0, 0), btVector3(0, 1, 0), 0);
        // The constructor fills only the local points, so the world positions are set by hand.
        // Both get the same value, which records a contact with no gap and no depth.
        point.m_positionWorldOnB = pointOnB;
        point.m_positionWorldOnA = pointOnB;
        manifold->addManifoldPoint(point);
        madeManifolds.push_back(manifold);
    }

    void tagIslands() { islands().updateActivationState(&dynamics(), dispatcher()); }

    // Uses the island tags as indexes into the union-find, so tagIslands must have run first.
    void unite(btRigidBody* a, btRigidBody* b) { islands().getUnionFind().unite(a->getIslandTag(), b->getIslandTag()); }

    static void sleep(std::initializer_list<btRigidBody*> sleepers)
    {
        // Forcing sets the state even on a body whose current state would make the ordinary setter
        // ignore the call.
        for (btRigidBody* sleeper : sleepers)
            sleeper->forceActivationState(ISLAND_SLEEPING);
    }

    // A small sphere two units above the obstacle, falling so fast that its sweep meets it.
    void sweepFastSphereOnto(std::shared_ptr<btCollisionObject> obstacle)
    {
        // Set again because a test may call configure between SetUp and this point.
        dynamics().setGravity(btVector3(0, 0, 0));
        obstacle->setCollisionShape(box(btVector3(0.5f, 0.5f, 0.5f)).get());
        objects.push_back(obstacle);
        physics().addObject(obstacle.get(), 1, -1);
        auto sphere = std::make_shared<btSphereShape>(0.25f);
        shapes.push_back(sphere);
        btRigidBody* fast = body(1, btVector3(0, 2, 0), sphere);
        // One step moves the sphere 200 / 120 = 1.67 units, far over the threshold of 0.01, so it
        // is swept. The swept radius leaves a gap of 2 - 0.2 - 0.5 = 1.3 to the box's top, which
        // the motion covers.
        fast->setCcdMotionThreshold(0.01f);
        fast->setCcdSweptSphereRadius(0.2f);
        fast->setLinearVelocity(btVector3(0, -200, 0));
        // Exactly one substep, so the predictive manifolds it made are still there to be counted.
        dynamics().stepSimulation(1.0f / 120.0f, 1, 1.0f / 120.0f);
    }

    std::vector<btPersistentManifold*> madeManifolds;
};

TEST_F(DynamicsWorldTest, BroadphaseOverlapAloneJoinsNoIslands)
{
    auto sphere = std::make_shared<btSphereShape>(1.0f);
    shapes.push_back(sphere);
    btRigidBody* a = body(1, btVector3(0, 0, 0), sphere);
    // The centres are 2.12 apart, more than the two radii of 1 together, yet the bounding boxes
    // overlap because each axis differs by only 1.5. At (1, 1) the distance falls to 1.41 and the
    // spheres touch.
    btRigidBody* b = body(1, btVector3(1.5f, 1.5f, 0), sphere);
    physics().tick();
    ASSERT_EQ(physics().getBroadphase()->getOverlappingPairCache()->getNumOverlappingPairs(), 1);
    EXPECT_NE(a->getIslandTag(), b->getIslandTag());
    // Touching, they share an island.
    b->getWorldTransform().setOrigin(btVector3(1.0f, 1.0f, 0));
    physics().tick();
    EXPECT_EQ(a->getIslandTag(), b->getIslandTag());
}

TEST_F(DynamicsWorldTest, ContactGraphWakesOneDeepBehindASlowBodyAndFourBehindAFastOne)
{
    struct Case
    {
        btScalar speed;
        int wokenDepth;
    };
    for (const Case c : {Case{0.5f, 1}, Case{0.8f, 4}})
    {
        SCOPED_TRACE(c.speed);
        configure("{}");
        std::vector<btRigidBody*> chain = bodies(6);
        // Five contacts link the six bodies in a row, so a body's index is its depth behind
        // chain[0].
        for (int i = 0; i + 1 < 6; ++i)
            contact(chain[i], chain[i + 1]);
        tagIslands();
        // Everything but the head of the chain sleeps, and only the head is given a speed.
        for (int i = 1; i < 6; ++i)
            sleep({chain[i]});
        chain[0]->setLinearVelocity(btVector3(c.speed, 0, 0));
        islands().buildContactGraph(dispatcher(), &dynamics());
        // Woken bodies are left wanting deactivation, not fully active. At speed 0.8 bodies 1 to 4
        // wake and body 5 sleeps on; at 0.5 only body 1 wakes.
        for (int i = 1; i < 6; ++i)
            EXPECT_EQ(chain[i]->getActivationState(), i <= c.wokenDepth ? WANTS_DEACTIVATION : ISLAND_SLEEPING) << i;
        // Released inside the loop because the next case calls configure, and cleared so that
        // TearDown does not release them a second time.
        for (btPersistentManifold* manifold : madeManifolds)
            dispatcher()->releaseManifold(manifold);
        madeManifolds.clear();
    }
}

TEST_F(DynamicsWorldTest, LargeIslandRuleWakesIslandsOfThreeNotTwo)
{
    std::vector<btRigidBody*> b = bodies(5);
    tagIslands();
    // Gives one island of two, {0, 1}, and one of three, {2, 3, 4}. Each keeps an awake member, so
    // only the size can make the difference.
    unite(b[0], b[1]);
    unite(b[2], b[3]);
    unite(b[3], b[4]);
    // Stored after uniting, so that the bodies' tags follow the joined islands.
    islands().storeIslandActivationState(&dynamics());
    sleep({b[1], b[3], b[4]});
    islands().wakeLargeIslands(&dynamics());
    EXPECT_EQ(b[1]->getActivationState(), ISLAND_SLEEPING);
    EXPECT_EQ(b[3]->getActivationState(), WANTS_DEACTIVATION);
    EXPECT_EQ(b[4]->getActivationState(), WANTS_DEACTIVATION);
    // A woken body starts its wait for sleep from zero.
    EXPECT_EQ(b[4]->getDeactivationTime(), 0.0f);
}

TEST_F(DynamicsWorldTest, MotionAgainstTheRecordedContactWakesBeyondTheThreshold)
{
    const btScalar timeStep = 1.0f / 120.0f; // threshold 0.0001
    struct Case
    {
        btScalar moved;
        int state;
    };
    // One move within the threshold, and one beyond it in each direction along the contact normal:
    // approaching and parting must both wake.
    for (const Case c : {Case{0.00005f, ISLAND_SLEEPING}, Case{0.0002f, ACTIVE_TAG}, Case{-0.0002f, ACTIVE_TAG}})
    {
        SCOPED_TRACE(c.moved);
        configure("{}");
        std::vector<btRigidBody*> b = bodies(2);
        b[0]->getWorldTransform().setOrigin(btVector3(0, 1, 0));
        contact(b[0], b[1], btVector3(0, 0, 0));
        tagIslands();
        // The graph has to be built while b[0] is still at y 1, since the later move is measured
        // against what is recorded here.
        islands().buildContactGraph(dispatcher(), &dynamics());
        // Put to sleep after the build, which can itself wake bodies.
        sleep({b[1]});
        b[0]->getWorldTransform().setOrigin(btVector3(0, 1 + c.moved, 0));
        islands().wakeByContactGraph(timeStep);
        EXPECT_EQ(b[1]->getActivationState(), c.state);
        // Waking uses the graph up, so each later wake needs a new build.
        EXPECT_EQ(islands().getContactGraphSize(), 0u);
        for (btPersistentManifold* manifold : madeManifolds)
            dispatcher()->releaseManifold(manifold);
        madeManifolds.clear();
    }
}

TEST_F(DynamicsWorldTest, IslandsSleepWholeButAnAwakeMemberWakesNobody)
{
    std::vector<btRigidBody*> b = bodies(4);
    contact(b[0], b[1]);
    contact(b[2], b[3]);
    tagIslands();
    unite(b[0], b[1]);
    unite(b[2], b[3]);
    islands().storeIslandActivationState(&dynamics());
    // In the first island one body wants to sleep and the other already does, so both end asleep.
    // In the second b[2] is active: it stays awake, but b[3] is not woken by it.
    b[0]->forceActivationState(WANTS_DEACTIVATION);
    sleep({b[1], b[3]});
    islands().buildIslands(dispatcher(), &dynamics());
    EXPECT_EQ(b[0]->getActivationState(), ISLAND_SLEEPING);
    EXPECT_EQ(b[1]->getActivationState(), ISLAND_SLEEPING);
    EXPECT_EQ(b[2]->getActivationState(), ACTIVE_TAG);
    EXPECT_EQ(b[3]->getActivationState(), ISLAND_SLEEPING);
}

TEST_F(DynamicsWorldTest, FastSweepMeetingABlockMakesNoPredictiveContact)
{
    for (const bool block : {false, true})
    {
        SCOPED_TRACE(block);
        configure("{}");
        sweepFastSphereOnto(block ? std::make_shared<BlockLikeObject>() : std::make_shared<btCollisionObject>());
        // The same sweep leaves one predictive manifold on a plain object and none on a block.
        EXPECT_EQ(dynamics().getPredictiveManifolds().size(), block ? 0 : 1);
    }
}

TEST_F(DynamicsWorldTest, RemovingABodyReleasesItsPredictiveManifold)
{
    auto obstacle = std::make_shared<btCollisionObject>();
    sweepFastSphereOnto(obstacle);
    ASSERT_EQ(dynamics().getPredictiveManifolds().size(), 1);
    const int manifolds = physics().getDispatcher()->getNumManifolds();
    physics().removeObject(obstacle.get());
    EXPECT_EQ(dynamics().getPredictiveManifolds().size(), 0);
    // The dispatcher's count must fall as well; an emptied list alone would not show that the
    // manifold was given back.
    EXPECT_LT(physics().getDispatcher()->getNumManifolds(), manifolds);
}

TEST_F(DynamicsWorldTest, StrongContactOfJoinedPartsSplitsOnceAndSkipsTheTouchDispatch)
{
    struct Case
    {
        const char* name;
        float speed; // of the joined parts into the floor
        bool breaks; // the parts' answer when asked
        bool asked;
    };
    const Case cases[] = {
        {"a resting contact holds every weld unasked", 0.0f, true, false},
        {"a blow the welds hold", -20.0f, false, true},
        {"a blow that breaks a weld", -20.0f, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        configure("{}");
        TestPart* root = make<TestPart>();
        TestPart* floorPart = make<TestPart>();
        root->breakAnswer = c.breaks;
        // Both parts give the same answer, so it does not matter which of them is asked.
        floorPart->breakAnswer = c.breaks;
        auto compound = joinedParts({{root, btVector3(0, 0, 0)}});
        auto floorShape = box(btVector3(5, 0.5f, 5));
        tagAsPartShape(*floorShape, floorPart);
        body(0, btVector3(0, -0.5f, 0), floorShape, floorPart);
        body(1, btVector3(0, 0.49f, 0), compound, root)->setLinearVelocity(btVector3(0, c.speed, 0));
        // Must directly follow the creation of the joined body, as it takes the last object in the
        // list to be that body.
        root->setBody(std::static_pointer_cast<QUADRON::InstanceRigidBody>(objects.back()));
        physics().tick();
        const std::size_t asked = root->breakCalls.size() + floorPart->breakCalls.size();
        const std::size_t touched = root->touches.size() + floorPart->touches.size();
        EXPECT_EQ(asked > 0, c.asked);
        // A split needs both the question and a breaking answer. Touches are reported in the other
        // two cases and withheld in the step that split.
        const bool split = c.asked && c.breaks;
        EXPECT_EQ(dynamics().m_partSplitInStep, split);
        EXPECT_EQ(touched > 0, !split);
    }
}
