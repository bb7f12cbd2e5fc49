/*
 * Runs single collision passes at chosen substep numbers over small scenes and reads the contact
 * manifold they leave. A first pass at substep 3 makes the contact; later passes at other numbers
 * show whether the narrowphase ran again or the kept points were only brought up to date, with a
 * point's life time as the telltale. Other tests check which part each side of a manifold names,
 * from shape tags or from the bodies themselves. The last one steps a whole scene and compares the
 * final transforms exactly.
 */
#include "logic/physics/ContactManifold.h"
#include "tests/logic/physics/PhysicsTestSupport.h"

using namespace PhysicsTest;

class CollisionDispatcherTest : public PhysicsFixture
{
protected:
    // A box resting on a static floor, its contact found once.
    void restBoxOnFloor(const btVector3& boxPosition = btVector3(0, 0.49f, 0))
    {
        // The floor's top lies at -0.5 + 0.5 = 0 and the default box's bottom at 0.49 - 0.5 =
        // -0.01, so the two overlap by 0.01 and the first pass finds a contact.
        floor = body(0, btVector3(0, -0.5f, 0), box(btVector3(5, 0.5f, 5)));
        resting = body(1, boxPosition, box(btVector3(0.5f, 0.5f, 0.5f)));
        collideOnSubstep(3);
    }

    void collideOnSubstep(int substep)
    {
        // The number has to be set before the pass, which decides by it whether a kept contact is
        // recomputed.
        physics().getDispatcher()->setSubstepNumber(substep);
        dynamics().performDiscreteCollisionDetection();
    }

    // Fails the test when there is not exactly one manifold, but cannot stop it: ASSERT macros
    // need a function returning void. It returns null instead, so callers assert on the result
    // before using it.
    QUADRON::ContactManifold* onlyManifold()
    {
        QUADRON::CollisionDispatcher* dispatcher = physics().getDispatcher();
        EXPECT_EQ(dispatcher->getNumManifolds(), 1);
        return dispatcher->getNumManifolds() == 1
                   ? QUADRON::ContactManifold::from(dispatcher->getManifoldByIndexInternal(0))
                   : nullptr;
    }

    // Plain pointers that own nothing, null until a test builds its scene.
    btRigidBody* floor = nullptr;
    btRigidBody* resting = nullptr;
};

TEST_F(CollisionDispatcherTest, RestingContactIsRecomputedOnlyOnEveryThirdSubstep)
{
    restBoxOnFloor();
    QUADRON::ContactManifold* manifold = onlyManifold();
    ASSERT_NE(manifold, nullptr);
    // Stops here when empty, because point 0 is read next.
    ASSERT_GT(manifold->getNumContacts(), 0);
    // The narrowphase ages every point it keeps; a re-evaluation does not.
    const int lifeTime = manifold->getContactPoint(0).getLifeTime();
    // Neither 1 nor 2 is a third substep, so the point must not age in these two passes; at 3 it
    // must.
    collideOnSubstep(1);
    collideOnSubstep(2);
    EXPECT_EQ(manifold->getContactPoint(0).getLifeTime(), lifeTime);
    collideOnSubstep(3);
    EXPECT_GT(manifold->getContactPoint(0).getLifeTime(), lifeTime);
}

TEST_F(CollisionDispatcherTest, ReEvaluationRefreshesThePointsAtTheCurrentTransforms)
{
    restBoxOnFloor();
    QUADRON::ContactManifold* manifold = onlyManifold();
    ASSERT_NE(manifold, nullptr);
    // An unchanged life time after the move shows that the narrowphase did not run, so the new
    // distance can only come from the refresh.
    const int lifeTime = manifold->getContactPoint(0).getLifeTime();
    // Well within the breaking threshold: kept, distances brought up to date.
    resting->getWorldTransform().getOrigin() += btVector3(0, 0.005f, 0);
    collideOnSubstep(1);
    ASSERT_GT(manifold->getNumContacts(), 0);
    EXPECT_EQ(manifold->getContactPoint(0).getLifeTime(), lifeTime);
    // The refreshed distance must agree with the refreshed positions: the gap from B to A measured
    // along B's normal. Raising the box by 0.005 halves the overlap of 0.01, and a stale distance
    // would miss the tolerance of 1e-6 by far.
    const btManifoldPoint& point = manifold->getContactPoint(0);
    EXPECT_NEAR(point.getDistance(), (point.getPositionWorldOnA() - point.getPositionWorldOnB()).dot(point.m_normalWorldOnB),
                1e-6f);
}

TEST_F(CollisionDispatcherTest, SeparatedContactForcesTheNarrowphase)
{
    restBoxOnFloor();
    QUADRON::ContactManifold* manifold = onlyManifold();
    ASSERT_NE(manifold, nullptr);
    // Beyond the breaking threshold, still within the broadphase margins: the pair stays.
    resting->getWorldTransform().getOrigin() += btVector3(0, 0.04f, 0);
    // The box's bottom is now at -0.01 + 0.04 = 0.03, clear of the floor, so the refresh drops the
    // points.
    collideOnSubstep(1);
    // The same pointer shows that the pair kept its manifold, which makes it valid to go on
    // reading it below.
    ASSERT_EQ(onlyManifold(), manifold);
    EXPECT_EQ(manifold->getNumContacts(), 0);
    // No point to trust: the narrowphase runs again on the next substep too.
    resting->getWorldTransform().getOrigin() -= btVector3(0, 0.04f, 0);
    // Substep 2 would normally only refresh, and a refresh cannot create points. Finding some here
    // proves that an empty manifold makes the narrowphase run whatever the number.
    collideOnSubstep(2);
    EXPECT_GT(manifold->getNumContacts(), 0);
}

TEST_F(CollisionDispatcherTest, ContactOfJoinedPartsNamesTheChildPartThatTouched)
{
    TestPart* root = make<TestPart>();
    TestPart* near = make<TestPart>();
    TestPart* floorPart = make<TestPart>();
    // With the body at y 0.49, near sits on the floor while root hangs three units above it. The
    // body itself is made with root, so an answer of near can only come from the child shape that
    // touched.
    auto compound = joinedParts({{root, btVector3(0, 3, 0)}, {near, btVector3(0, 0, 0)}});
    auto floorShape = box(btVector3(5, 0.5f, 5));
    tagAsPartShape(*floorShape, floorPart);
    floor = body(0, btVector3(0, -0.5f, 0), floorShape, floorPart);
    resting = body(1, btVector3(0, 0.49f, 0), compound, root);
    collideOnSubstep(3);
    QUADRON::ContactManifold* manifold = onlyManifold();
    ASSERT_NE(manifold, nullptr);
    ASSERT_GT(manifold->getNumContacts(), 0);
    // Which body becomes side 0 is not assumed; the compound's side is looked up and the floor is
    // the other one.
    const int compoundSide = manifold->getBody0() == resting ? 0 : 1;
    EXPECT_EQ(manifold->getInstance(compoundSide), near);
    EXPECT_EQ(manifold->getInstance(1 - compoundSide), floorPart);
    // Only 0 and 1 are sides; another index gives null.
    EXPECT_EQ(manifold->getInstance(2), nullptr);
}

TEST_F(CollisionDispatcherTest, ShapeTagsMustNameALivePartOfTheSameAddress)
{
    TestPart* part = make<TestPart>();
    auto shape = box(btVector3(0.5f, 0.5f, 0.5f));
    tagAsPartShape(*shape, part);
    // The pointer in the tag stays right while the id no longer matches it, so the tag as a whole
    // must be refused.
    shape->setUserIndex2(int(part->getRuntimeID()) + 1000);
    floor = body(0, btVector3(0, -0.5f, 0), box(btVector3(5, 0.5f, 5)));
    resting = body(1, btVector3(0, 0.49f, 0), shape, part);
    collideOnSubstep(3);
    QUADRON::ContactManifold* manifold = onlyManifold();
    ASSERT_NE(manifold, nullptr);
    // Both sides must be null: the floor has no part, and a refused tag must not fall back on the
    // part its body was made with.
    EXPECT_EQ(manifold->getInstance(0), nullptr);
    EXPECT_EQ(manifold->getInstance(1), nullptr);
}

TEST_F(CollisionDispatcherTest, ManifoldMadeWithoutNarrowphaseNamesOnlyInstanceBodies)
{
    TestPart* part = make<TestPart>();
    btRigidBody* partBody = body(1, btVector3(0, 0, 0), box(btVector3(0.5f, 0.5f, 0.5f)), part);
    auto plain = std::make_shared<btCollisionObject>();
    // Borrows the box just made for partBody, as the manifold only needs two objects with shapes.
    plain->setCollisionShape(shapes.back().get());
    objects.push_back(plain);
    btPersistentManifold* made = physics().getDispatcher()->getNewManifold(partBody, plain.get());
    auto* manifold = QUADRON::ContactManifold::from(made);
    // No narrowphase has written shape tags into this manifold, so they must hold their defaults.
    // Side 0 is then named through its body, while the plain object on side 1 has no instance to
    // name.
    EXPECT_EQ(manifold->shapeUserIndex0, 0);
    EXPECT_EQ(manifold->shapeUserPointer1, nullptr);
    EXPECT_EQ(manifold->getInstance(0), part);
    EXPECT_EQ(manifold->getInstance(1), nullptr);
    // The manifold was requested by hand and belongs to no overlapping pair, so it is handed back
    // by hand.
    physics().getDispatcher()->releaseManifold(made);
}

// Bodies resting, sliding, falling asleep and tumbling on a static compound of 144 boxes:
// their transforms after two seconds, bit for bit as the narrowphase gave them before the
// manifolds of compound pairs were kept between substeps.
TEST_F(CollisionDispatcherTest, CompoundPairsStepToTheSameTransforms)
{
    auto grid = std::make_shared<btCompoundShape>();
    shapes.push_back(grid);
    auto unit = box(btVector3(0.5f, 0.5f, 0.5f));
    // Unit boxes one apart form a closed 12 by 12 surface with its top at y 0.5. One shape serves
    // as all 144 children.
    for (int x = 0; x < 12; ++x)
        for (int z = 0; z < 12; ++z)
            grid->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(btScalar(x), 0, btScalar(z))),
                                unit.get());
    floor = body(0, btVector3(0, 0, 0), grid);
    // The centre at 1.0 puts the box's bottom exactly on the surface at 0.5.
    btRigidBody* restingBox = body(1, btVector3(2, 1.0f, 2), box(btVector3(0.5f, 0.5f, 0.5f)));
    btRigidBody* sliding = body(1, btVector3(3, 1.0f, 8), box(btVector3(0.5f, 0.5f, 0.5f)));
    sliding->setLinearVelocity(btVector3(4, 0, 0));
    btRigidBody* dropped = body(1, btVector3(8, 3, 3), box(btVector3(0.5f, 0.5f, 0.5f)));
    TestPart* a = make<TestPart>();
    TestPart* b = make<TestPart>();
    btRigidBody* tumbling =
        body(2, btVector3(6, 2.5f, 6), joinedParts({{a, btVector3(0, 0, 0)}, {b, btVector3(1, 0.5f, 0)}}));
    tumbling->setAngularVelocity(btVector3(0, 2, 1));
    // Forty ticks make the two seconds, so each tick covers 1/20 of a second.
    for (int tick = 0; tick < 40; ++tick)
        physics().tick();
    // Origin, rotation and activation state: two asleep, the slider and the tumbler still moving.
    struct Expected
    {
        btRigidBody* body;
        // Origin x, y, z, then rotation x, y, z, w, in the same order as the actual array below.
        // Hexadecimal literals give the exact bits: 0x1.000004p+1 is about 2.0000005, which a
        // rounded decimal could lose.
        btScalar values[7];
        int state;
    };
    const Expected expected[] = {
        {restingBox,
         {0x1.000004p+1, 0x1.ffffb2p-1, 0x1.00000ep+1,
          0x1.53321ep-19, 0x1.12bc4ap-20, 0x1.8bdc5ap-22, 0x1p+0},
         ISLAND_SLEEPING},
        {sliding,
         {0x1.8bbbe2p+2, 0x1.fffffcp-1, 0x1p+3,
          -0x1.d14ef8p-24, 0x1.7d27aap-25, -0x1.41a5cap-24, 0x1p+0},
         ACTIVE_TAG},
        {dropped,
         {0x1.ffffcep+2, 0x1.fff726p-1, 0x1.80000ep+1,
          0x1.73e994p-19, -0x1.4c530ap-19, -0x1.a0858ap-17, 0x1p+0},
         ISLAND_SLEEPING},
        {tumbling,
         {0x1.8e6482p+2, 0x1.0000e4p+0, 0x1.7f58bep+2,
          0x1.e604fep-17, 0x1.c4816ap-1, 0x1.f60136p-17, 0x1.df181p-2},
         ACTIVE_TAG},
    };
    for (const Expected& each : expected)
    {
        const btTransform& transform = each.body->getWorldTransform();
        const btQuaternion rotation = transform.getRotation();
        const btScalar actual[7] = {transform.getOrigin().x(), transform.getOrigin().y(), transform.getOrigin().z(),
                                    rotation.x(), rotation.y(), rotation.z(), rotation.w()};
        // Compared without tolerance on purpose. A mere change in the order in which contacts are
        // solved can alter the last bits and fail here.
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(actual[i], each.values[i]) << "body at " << each.values[0] << ", value " << i;
        EXPECT_EQ(each.body->getActivationState(), each.state);
    }
}
