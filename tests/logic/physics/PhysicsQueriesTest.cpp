/*
 * Checks the physics world's ray, sweep and contact queries from C++, mostly against unit boxes
 * placed so that the expected fractions, positions and normals can be worked out by hand. A query
 * is handed a callback object that filters and collects: the physics world feeds it hits while it
 * runs, and the test reads them from the object afterwards. What was hit comes back as a
 * TestTarget, which names a part, a block or a plain collision object. Blocks and other engine
 * switches have to be set up before objects are added, because doing so replaces the map and its
 * physics world.
 */
#include "logic/physics/BlockPosHash.h"
#include "logic/physics/CollisionTestCollectors.h"
#include "logic/physics/IteratorInvalidationChecker.h"
#include "tests/logic/physics/PhysicsTestSupport.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleMesh.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>

using namespace PhysicsTest;
using QUADRON::TestTarget;

namespace
{
using ClosestRay = QUADRON::ClosestCollisionTest<QUADRON::RayTestCallback>;
using AllRays = QUADRON::AllHitsCollisionTest<QUADRON::RayTestCallback>;
using ClosestSweep = QUADRON::ClosestCollisionTest<QUADRON::SweepTestCallback>;
using AllSweeps = QUADRON::AllHitsCollisionTest<QUADRON::SweepTestCallback>;
using ClosestContact = QUADRON::ClosestCollisionTest<QUADRON::ContactTestCallback>;
using AllContacts = QUADRON::AllHitsCollisionTest<QUADRON::ContactTestCallback>;
using AnyContact = QUADRON::BooleanCollisionTest<QUADRON::ContactTestCallback>;

// Leaves the rotation at identity, so box faces stay parallel to the axes and lie exactly one half
// extent from the position given here.
btTransform at(const btVector3& position) { return btTransform(btQuaternion::getIdentity(), position); }

ZEPH::Ray rayFrom(const ZEPH::Vector3& origin, const ZEPH::Vector3& direction) { return ZEPH::Ray(origin, direction); }
}

class PhysicsQueriesTest : public PhysicsFixture
{
protected:
    // A static collision object of a unit box, added with the group and mask.
    btCollisionObject* staticBox(const btVector3& position, int group = 1, int mask = -1,
                                 const btVector3& halfExtents = btVector3(0.5f, 0.5f, 0.5f))
    {
        // The physics world is given a raw pointer, so ownership stays in the fixture: box keeps
        // the shape in shapes, and objects keeps the object. TearDown drops the map before either
        // list, so the world goes while its objects still exist.
        auto made = std::make_shared<btCollisionObject>();
        made->setCollisionShape(box(halfExtents).get());
        made->setWorldTransform(at(position));
        objects.push_back(made);
        physics().addObject(made.get(), group, mask);
        return made.get();
    }
};

// Both parts share one body, so the body alone cannot tell which was hit; the target has to come
// from the child shape under the ray. The root's box spans x from -0.5 to 0.5 and the other's from
// 2.5 to 3.5, so the rays at 0.2 and 3.2 meet one child each.
TEST_F(PhysicsQueriesTest, ARayIntoJoinedPartsReportsThePartItHit)
{
    TestPart* root = make<TestPart>();
    TestPart* other = make<TestPart>();
    auto compound = joinedParts({{root, btVector3(0, 0, 0)}, {other, btVector3(3, 0, 0)}});
    body(0, btVector3(0, 0.5f, 0), compound, root);
    struct Case
    {
        float x;
        TestPart* part;
    };
    for (const Case& c : {Case{0.2f, root}, Case{3.2f, other}})
    {
        SCOPED_TRACE(c.x);
        ClosestRay ray;
        physics().rayTest(rayFrom(ZEPH::Vector3(c.x, 10, 0), ZEPH::Vector3(0, -1, 0)), 20, ray);
        ASSERT_TRUE(ray.hit);
        EXPECT_EQ(ray.result.target, TestTarget::fromInstance(c.part));
        EXPECT_NEAR(ray.result.position.y, 1.0f, 1e-4f);
        EXPECT_NEAR(ray.result.normal.y, 1.0f, 1e-4f);
        // The body's centre at 0.5 puts the box tops at y = 1. From y = 10 the ray travels 9 of
        // its 20 units, which is 0.45.
        EXPECT_NEAR(ray.result.hitFraction, 0.45f, 1e-4f);
    }
}

TEST_F(PhysicsQueriesTest, ClosestReportsTheNearerPartAndAllHitsBoth)
{
    TestPart* near = partWithBody(0, btVector3(3, 0, 0));
    TestPart* far = partWithBody(0, btVector3(6, 0, 0));
    ClosestRay closest;
    physics().rayTest(rayFrom(ZEPH::Vector3(0, 0, 0), ZEPH::Vector3(1, 0, 0)), 10, closest);
    ASSERT_TRUE(closest.hit);
    EXPECT_EQ(closest.result.target, TestTarget::fromInstance(near));
    // The nearer box begins at x = 2.5, and 2.5 of the ray's 10 units is 0.25: the fraction is
    // measured over the whole query length.
    EXPECT_NEAR(closest.result.hitFraction, 0.25f, 1e-4f);

    AllRays all;
    physics().rayTest(rayFrom(ZEPH::Vector3(0, 0, 0), ZEPH::Vector3(1, 0, 0)), 10, all);
    ASSERT_EQ(all.results.size(), 2u);
    // Hits may arrive in the order in which the broadphase finds the objects, not by distance, so
    // the targets are searched for instead of being compared by index.
    std::vector<TestTarget> targets{all.results[0].target, all.results[1].target};
    EXPECT_NE(std::find(targets.begin(), targets.end(), TestTarget::fromInstance(near)), targets.end());
    EXPECT_NE(std::find(targets.begin(), targets.end(), TestTarget::fromInstance(far)), targets.end());
}

// The centres are 1.01 apart, which leaves a gap of 0.01 between the unit boxes. A threshold of 0
// turns such a pair down, while 0.05 takes it in and reports the gap as a positive distance.
TEST_F(PhysicsQueriesTest, ContactThresholdDecidesAboutObjectsApart)
{
    btCollisionObject* tested = staticBox(btVector3(0, 0, 0));
    // Its broadphase box, as after any move, reaches the contact breaking threshold further.
    physics().updateSingleAabb(staticBox(btVector3(1.01f, 0, 0)));
    struct Case
    {
        float threshold;
        bool hit;
    };
    for (const Case& c : {Case{0.0f, false}, Case{0.05f, true}})
    {
        SCOPED_TRACE(c.threshold);
        ClosestContact contact;
        contact.m_closestDistanceThreshold = c.threshold;
        physics().contactTest(tested, contact);
        EXPECT_EQ(contact.hit, c.hit);
        if (contact.hit)
        {
            EXPECT_NEAR(contact.result.distance, 0.01f, 2e-3f);
        }
    }
}

// The boxes overlap by 0.1, so the distance is negative from both sides. Seen from the left box
// the normal points to -x and from the right box to +x, the direction that would push the tested
// object out of the other.
TEST_F(PhysicsQueriesTest, ContactNormalPointsTowardTheTestedObjectFromEitherSide)
{
    btCollisionObject* left = staticBox(btVector3(0, 0, 0));
    btCollisionObject* right = staticBox(btVector3(0.9f, 0, 0));
    for (auto [tested, expectedX] : {std::pair{left, -1.0f}, std::pair{right, 1.0f}})
    {
        SCOPED_TRACE(expectedX);
        ClosestContact contact;
        physics().contactTest(tested, contact);
        ASSERT_TRUE(contact.hit);
        EXPECT_NEAR(contact.result.normal.x, expectedX, 1e-4f);
        EXPECT_LT(contact.result.distance, 0.0f);
    }
    // The manifold's sides as Bullet may hand them: the tested object first or second.
    btManifoldPoint point(btVector3(0, 0, 0), btVector3(0, 0, 0), btVector3(0, 1, 0), -0.1f);
    // The null parent and the -1 for part and index describe a whole shape, not a child of a
    // compound or a triangle of a mesh.
    const btCollisionObjectWrapper first(nullptr, left->getCollisionShape(), left, left->getWorldTransform(), -1, -1);
    const btCollisionObjectWrapper second(nullptr, right->getCollisionShape(), right, right->getWorldTransform(), -1, -1);
    for (auto [tested, expectedY] : {std::pair{left, 1.0f}, std::pair{right, -1.0f}})
    {
        ClosestContact contact;
        // No query runs here, so the test names the tested object itself. Bullet's normal points
        // from the second object toward the first: with left tested its y of 1 is kept, with right
        // tested it is turned to -1. The target is the side that is not being tested.
        contact.testedObject = tested;
        contact.addSingleResult(point, &first, 0, 0, &second, 0, 0);
        ASSERT_TRUE(contact.hit);
        EXPECT_EQ(contact.result.target, TestTarget::ofObject(tested == left ? right : left));
        EXPECT_FLOAT_EQ(contact.result.normal.y, expectedY);
    }
}

// Bullet's own sweep takes a convex shape, so a compound has to be swept by its children. The left
// child comes down at x = -2 and meets nothing; the hit is the right child's.
TEST_F(PhysicsQueriesTest, SweepsOfCompoundsAndOtherShapes)
{
    staticBox(btVector3(2, 0, 0));
    // Two boxes side by side: only the right one passes over the target.
    btCompoundShape pair;
    btBoxShape child(btVector3(0.25f, 0.25f, 0.25f));
    pair.addChildShape(at(btVector3(-2, 0, 0)), &child);
    pair.addChildShape(at(btVector3(2, 0, 0)), &child);
    ClosestSweep sweep;
    physics().sweepTest(&pair, at(btVector3(0, 5, 0)), at(btVector3(0, -5, 0)), sweep, 0);
    ASSERT_TRUE(sweep.hit);
    EXPECT_NEAR(sweep.result.position.y, 0.5f, 1e-3f);
    EXPECT_NEAR(sweep.result.normal.y, 1.0f, 1e-3f);
    // The child touches once its centre is at y = 0.5 + 0.25 = 0.75, after 4.25 of the 10 units,
    // hence 0.425.
    EXPECT_NEAR(sweep.result.hitFraction, 0.425f, 1e-3f);

    // A triangle mesh is concave and cannot be the moving shape. The query then leaves the
    // collector empty and logs one message.
    btTriangleMesh triangles;
    triangles.addTriangle(btVector3(0, 0, 0), btVector3(1, 0, 0), btVector3(0, 0, 1));
    btBvhTriangleMeshShape mesh(&triangles, true);
    AllSweeps meshSweep;
    physics().sweepTest(&mesh, at(btVector3(2, 5, 0)), at(btVector3(2, -5, 0)), meshSweep, 0);
    EXPECT_TRUE(meshSweep.results.empty());
    EXPECT_EQ(LogCapture::countContaining("PhysicsWorld::sweepTest failed. cast shape is not convex or compound."), 1u);
}

// The query looks at the named object alone, whatever else stands in the world. In the third case
// the box at x = 1.2 is on the path, but the sweep is against the one at y = 5, so there is no
// hit.
TEST_F(PhysicsQueriesTest, SweepAgainstOneTargetIgnoresTinyDisplacements)
{
    btCollisionObject* target = staticBox(btVector3(1.2f, 0, 0));
    btCollisionObject* mover = staticBox(btVector3(0, 0, 0), 1, -1, btVector3(0.3f, 0.3f, 0.3f));
    btCollisionObject* elsewhere = staticBox(btVector3(0, 5, 0));
    struct Case
    {
        const char* name;
        ZEPH::Vector3 displacement;
        btCollisionObject* against;
        bool hit;
    };
    const Case cases[] = {
        {"a displacement of 0.005", {0.005f, 0, 0}, target, false},
        {"onto the target", {1, 0, 0}, target, true},
        {"past a target off the path", {1, 0, 0}, elsewhere, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClosestSweep sweep;
        physics().sweepTestAgainst(mover, c.displacement, c.against, sweep, 0);
        EXPECT_EQ(sweep.hit, c.hit);
        if (sweep.hit)
        {
            // The faces are 1.2 - 0.5 - 0.3 = 0.4 apart and the displacement is 1 long, so contact
            // comes at 0.4 of it.
            EXPECT_NEAR(sweep.result.hitFraction, 0.4f, 1e-3f);
        }
    }
}

// The second box accepts group 256 only, which is the group of the tested box. Under the old
// filtering the query carries that group and passes the mask; under the new one it does not, and
// the overlapping pair goes unreported.
TEST_F(PhysicsQueriesTest, OldFilteringTakesTheGroupOfTheObjectsProxy)
{
    struct Case
    {
        const char* settings;
        bool hit;
    };
    for (const Case& c : {Case{R"({"useNewCollisionFiltering": false})", true},
                          Case{R"({"useNewCollisionFiltering": true})", false}})
    {
        SCOPED_TRACE(c.settings);
        objects.clear();
        configure(c.settings);
        // configure has just built a new map, so both boxes are made again in each round.
        btCollisionObject* tested = staticBox(btVector3(0, 0, 0), 256, -1);
        staticBox(btVector3(0.5f, 0, 0), 1, 256);
        AnyContact contact;
        physics().contactTest(tested, contact);
        EXPECT_EQ(contact.hit, c.hit);
    }
}

// useBlocks rebuilds the map, so it has to come before the block and the part. The block fills x
// from 0 to 1 and the part 2.5 to 3.5, so a box from 0.8 to 2.7 reaches 0.2 into both.
TEST_F(PhysicsQueriesTest, BoxAndShapeContactsAndBlockQueries)
{
    useBlocks();
    setBlock({0, 0, 0}, 1);
    TestPart* part = partWithBody(0, btVector3(3, 0.5f, 0.5f));
    AllContacts box;
    physics().contactTestBox(ZEPH::Box(ZEPH::Vector3(0.8f, 0.2f, 0.2f), ZEPH::Vector3(2.7f, 0.8f, 0.8f)), box);
    ASSERT_EQ(box.results.size(), 2u);
    std::vector<TestTarget> targets{box.results[0].target, box.results[1].target};
    EXPECT_NE(std::find(targets.begin(), targets.end(), TestTarget::ofBlock({0, 0, 0})), targets.end());
    EXPECT_NE(std::find(targets.begin(), targets.end(), TestTarget::fromInstance(part)), targets.end());

    // The probe's lower face is at 1.4 - 0.5 = 0.9, which is 0.1 below the block's top, so the
    // normal toward the probe points up.
    btCollisionObject* probe = staticBox(btVector3(0.5f, 1.4f, 0.5f));
    ClosestContact onBlock;
    physics().contactTestBlock(probe, {0, 0, 0}, onBlock);
    ASSERT_TRUE(onBlock.hit);
    EXPECT_EQ(onBlock.result.target, TestTarget::ofBlock({0, 0, 0}));
    EXPECT_NEAR(onBlock.result.normal.y, 1.0f, 1e-4f);
    ClosestContact onAir;
    physics().contactTestBlock(probe, {5, 0, 5}, onAir);
    EXPECT_FALSE(onAir.hit);

    btBoxShape plank(btVector3(0.5f, 0.5f, 0.5f));
    ClosestRay ray;
    // The ray is tested against the shape and transform passed in, not against the block's own
    // cube: the plank's top is at 2.5 + 0.5 = 3, the cube's at 1.
    physics().rayTestBlock(rayFrom(ZEPH::Vector3(0.5f, 5, 0.5f), ZEPH::Vector3(0, -1, 0)), 10, {0, 0, 0}, &plank,
                           at(btVector3(0.5f, 2.5f, 0.5f)), ray);
    ASSERT_TRUE(ray.hit);
    EXPECT_NEAR(ray.result.position.y, 3.0f, 1e-4f);
    EXPECT_EQ(physics().getBlockColliderManager()->getColliderCount(), 0u);
}

// A ray whose callback refuses every block walks no block cells: it makes no block collider on
// its way, still hits the part behind the block, and leaves the block searches on for the next
// query, which stops at the block.
TEST_F(PhysicsQueriesTest, ARayRefusingEveryBlockWalksNoBlockCells)
{
    // needsBlocks tells the query beforehand that no block matters, and the override gives the
    // same answer for a single block. The two have to agree: a callback that cleared the flag but
    // accepted blocks would not be offered them.
    struct PartsOnly : ClosestRay
    {
        PartsOnly() { needsBlocks = false; }
        bool needsCollisionWithBlock(const QUADRON::BlockPos&, btBroadphaseProxy*) const override { return false; }
    };
    useBlocks();
    setBlock({0, 0, 0}, 1);
    TestPart* part = partWithBody(0, btVector3(3, 0.5f, 0.5f));
    const ZEPH::Ray along = rayFrom(ZEPH::Vector3(-2, 0.5f, 0.5f), ZEPH::Vector3(1, 0, 0));

    PartsOnly past;
    physics().rayTest(along, 10, past);
    ASSERT_TRUE(past.hit);
    EXPECT_EQ(past.result.target, TestTarget::fromInstance(part));
    EXPECT_NEAR(past.result.position.x, 2.5f, 1e-4f);
    EXPECT_EQ(physics().getBlockColliderManager()->getColliderCount(), 0u);
    // Skipping blocks is a state of the shared broadphase, not of the callback, so it has to be
    // undone when the query ends. Left on, it would let the next ray pass through the block.
    EXPECT_FALSE(physics().getBroadphase()->skipsBlocks());

    ClosestRay stopped;
    physics().rayTest(along, 10, stopped);
    ASSERT_TRUE(stopped.hit);
    EXPECT_EQ(stopped.result.target, TestTarget::ofBlock({0, 0, 0}));
    EXPECT_NEAR(stopped.result.position.x, 0.0f, 1e-4f);
}

// A ray's zero direction components are a tiny stand-in inside the ray; the segment still ends
// on the start's axis planes, so a ray straight down along x = 0 or z = 0 meets a floor box where
// stock Bullet's ray of that segment does, as a ray off the planes already did.
TEST_F(PhysicsQueriesTest, ARayStraightDownMeetsAFloorAsStockBulletsRayOfItsSegment)
{
    // A half height of 1 around y = -1 puts the floor's top at y = 0. A ray from 0.3 going down 2
    // units meets it at 0.3 / 2 = 0.15.
    const btVector3 floorHalf(100, 1, 100);
    staticBox(btVector3(0, -1, 0), 1, -1, floorHalf);
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btCollisionWorld stock(&dispatcher, &broadphase, &configuration);
    btBoxShape floorShape(floorHalf);
    btCollisionObject floor;
    floor.setCollisionShape(&floorShape);
    floor.setWorldTransform(at(btVector3(0, -1, 0)));
    stock.addCollisionObject(&floor);
    // One start lies off both axis planes, one on each of them, and one on both at once.
    for (const btVector3& start : {btVector3(5, 0.3f, 7), btVector3(0, 0.3f, 7), btVector3(5, 0.3f, 0),
                                   btVector3(0, 0.3f, 0)})
    {
        SCOPED_TRACE(testing::Message() << start.x() << ", " << start.z());
        const btVector3 end = start - btVector3(0, 2, 0);
        btCollisionWorld::ClosestRayResultCallback reference(start, end);
        // Both worlds have to cast the ray by the same method, because the fraction and the normal
        // are compared exactly below; another method could differ in the last bits.
        reference.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        stock.rayTest(start, end, reference);
        ClosestRay ours;
        ours.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        physics().rayTest(rayFrom(ZEPH::Vector3(start.x(), start.y(), start.z()), ZEPH::Vector3(0, -1, 0)), 2, ours);
        ASSERT_TRUE(reference.hasHit());
        ASSERT_TRUE(ours.hit);
        EXPECT_EQ(ours.result.hitFraction, reference.m_closestHitFraction);
        EXPECT_EQ(ours.result.normal,
                  ZEPH::Vector3(reference.m_hitNormalWorld.x(), reference.m_hitNormalWorld.y(),
                                reference.m_hitNormalWorld.z()));
    }
}

// The probe notes the depth from inside the callback, while the query is still running. A value
// above 0 there and 0 after the return shows that the scope was opened around the callback and
// closed again.
TEST_F(PhysicsQueriesTest, QueriesRunInsideAnIterationScope)
{
    staticBox(btVector3(0, 0, 0));
    struct DepthProbe : QUADRON::RayTestCallback
    {
        void onResult(const QUADRON::RayTestResult&) override { depth = QUADRON::IteratorInvalidationChecker::depth(); }
        int depth = 0;
    } probe;
    physics().rayTest(rayFrom(ZEPH::Vector3(0, 5, 0), ZEPH::Vector3(0, -1, 0)), 10, probe);
    EXPECT_GT(probe.depth, 0);
    EXPECT_EQ(QUADRON::IteratorInvalidationChecker::depth(), 0);
}

// Kind and payload both have to match, so a block at the origin is not the same as an empty
// target, and two plain objects differ by identity.
TEST_F(PhysicsQueriesTest, TargetsCompareByKindAndPayload)
{
    btCollisionObject first;
    btCollisionObject second;
    struct Case
    {
        TestTarget a;
        TestTarget b;
        bool equal;
    };
    const Case cases[] = {
        {TestTarget(), TestTarget(), true},
        {TestTarget::ofBlock({1, 2, 3}), TestTarget::ofBlock({1, 2, 3}), true},
        {TestTarget::ofBlock({1, 2, 3}), TestTarget::ofBlock({1, 2, 4}), false},
        {TestTarget::ofInstanceId(42), TestTarget::ofInstanceId(42), true},
        {TestTarget::ofInstanceId(42), TestTarget::ofInstanceId(43), false},
        {TestTarget::ofObject(&first), TestTarget::ofObject(&second), false},
        {TestTarget::ofBlock({0, 0, 0}), TestTarget(), false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.a == c.b, c.equal);
        // Equal targets must have equal hashes, or a hashed container would fail to find them.
        // Unequal ones may share a hash, so that is not checked.
        if (c.equal)
        {
            EXPECT_EQ(TestTarget::Hash{}(c.a), TestTarget::Hash{}(c.b));
        }
    }
    EXPECT_EQ(TestTarget::Hash{}(TestTarget::ofInstanceId(42)), QUADRON::splitMix64Finish(42));
    // A plain object's address does not enter the hash. Such targets can share a hash and are then
    // told apart by comparison.
    EXPECT_EQ(TestTarget::Hash{}(TestTarget::ofObject(&first)), 0u);
}

// Both neighbours overlap the tested box by 0.1, and one pair of boxes can already give several
// contact points. Still a single result may arrive, because nothing after the first hit can change
// a yes-or-no answer.
TEST_F(PhysicsQueriesTest, ABooleanTestStopsAtTheFirstHit)
{
    btCollisionObject* tested = staticBox(btVector3(0, 0, 0));
    staticBox(btVector3(0.9f, 0, 0));
    staticBox(btVector3(-0.9f, 0, 0));
    struct CountingAny : AnyContact
    {
        // Counts first and then forwards, since the base method is what records the hit.
        void onResult(const QUADRON::ContactTestResult& result) override
        {
            ++results;
            AnyContact::onResult(result);
        }
        int results = 0;
    } any;
    physics().contactTest(tested, any);
    EXPECT_TRUE(any.hit);
    EXPECT_EQ(any.results, 1);
}
