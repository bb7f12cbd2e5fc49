#include "logic/physics/ContactManifold.h"
#include "tests/logic/physics/PhysicsTestSupport.h"

using namespace PhysicsTest;

class CollisionDispatcherTest : public PhysicsFixture
{
protected:
    // A box resting on a static floor, its contact found once.
    void restBoxOnFloor(const btVector3& boxPosition = btVector3(0, 0.49f, 0))
    {
        floor = body(0, btVector3(0, -0.5f, 0), box(btVector3(5, 0.5f, 5)));
        resting = body(1, boxPosition, box(btVector3(0.5f, 0.5f, 0.5f)));
        collideOnSubstep(3);
    }

    void collideOnSubstep(int substep)
    {
        physics().getDispatcher()->setSubstepNumber(substep);
        dynamics().performDiscreteCollisionDetection();
    }

    QUADRON::ContactManifold* onlyManifold()
    {
        QUADRON::CollisionDispatcher* dispatcher = physics().getDispatcher();
        EXPECT_EQ(dispatcher->getNumManifolds(), 1);
        return dispatcher->getNumManifolds() == 1
                   ? QUADRON::ContactManifold::from(dispatcher->getManifoldByIndexInternal(0))
                   : nullptr;
    }

    btRigidBody* floor = nullptr;
    btRigidBody* resting = nullptr;
};

TEST_F(CollisionDispatcherTest, RestingContactIsRecomputedOnlyOnEveryThirdSubstep)
{
    restBoxOnFloor();
    QUADRON::ContactManifold* manifold = onlyManifold();
    ASSERT_NE(manifold, nullptr);
    ASSERT_GT(manifold->getNumContacts(), 0);
    // The narrowphase ages every point it keeps; a re-evaluation does not.
    const int lifeTime = manifold->getContactPoint(0).getLifeTime();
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
    const int lifeTime = manifold->getContactPoint(0).getLifeTime();
    // Well within the breaking threshold: kept, distances brought up to date.
    resting->getWorldTransform().getOrigin() += btVector3(0, 0.005f, 0);
    collideOnSubstep(1);
    ASSERT_GT(manifold->getNumContacts(), 0);
    EXPECT_EQ(manifold->getContactPoint(0).getLifeTime(), lifeTime);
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
    collideOnSubstep(1);
    ASSERT_EQ(onlyManifold(), manifold);
    EXPECT_EQ(manifold->getNumContacts(), 0);
    // No point to trust: the narrowphase runs again on the next substep too.
    resting->getWorldTransform().getOrigin() -= btVector3(0, 0.04f, 0);
    collideOnSubstep(2);
    EXPECT_GT(manifold->getNumContacts(), 0);
}

TEST_F(CollisionDispatcherTest, ContactOfJoinedPartsNamesTheChildPartThatTouched)
{
    TestPart* root = make<TestPart>();
    TestPart* near = make<TestPart>();
    TestPart* floorPart = make<TestPart>();
    auto compound = joinedParts({{root, btVector3(0, 3, 0)}, {near, btVector3(0, 0, 0)}});
    auto floorShape = box(btVector3(5, 0.5f, 5));
    tagAsPartShape(*floorShape, floorPart);
    floor = body(0, btVector3(0, -0.5f, 0), floorShape, floorPart);
    resting = body(1, btVector3(0, 0.49f, 0), compound, root);
    collideOnSubstep(3);
    QUADRON::ContactManifold* manifold = onlyManifold();
    ASSERT_NE(manifold, nullptr);
    ASSERT_GT(manifold->getNumContacts(), 0);
    const int compoundSide = manifold->getBody0() == resting ? 0 : 1;
    EXPECT_EQ(manifold->getInstance(compoundSide), near);
    EXPECT_EQ(manifold->getInstance(1 - compoundSide), floorPart);
    EXPECT_EQ(manifold->getInstance(2), nullptr);
}

TEST_F(CollisionDispatcherTest, ShapeTagsMustNameALivePartOfTheSameAddress)
{
    TestPart* part = make<TestPart>();
    auto shape = box(btVector3(0.5f, 0.5f, 0.5f));
    tagAsPartShape(*shape, part);
    shape->setUserIndex2(int(part->getRuntimeID()) + 1000);
    floor = body(0, btVector3(0, -0.5f, 0), box(btVector3(5, 0.5f, 5)));
    resting = body(1, btVector3(0, 0.49f, 0), shape, part);
    collideOnSubstep(3);
    QUADRON::ContactManifold* manifold = onlyManifold();
    ASSERT_NE(manifold, nullptr);
    EXPECT_EQ(manifold->getInstance(0), nullptr);
    EXPECT_EQ(manifold->getInstance(1), nullptr);
}

TEST_F(CollisionDispatcherTest, ManifoldMadeWithoutNarrowphaseNamesOnlyInstanceBodies)
{
    TestPart* part = make<TestPart>();
    btRigidBody* partBody = body(1, btVector3(0, 0, 0), box(btVector3(0.5f, 0.5f, 0.5f)), part);
    auto plain = std::make_shared<btCollisionObject>();
    plain->setCollisionShape(shapes.back().get());
    objects.push_back(plain);
    btPersistentManifold* made = physics().getDispatcher()->getNewManifold(partBody, plain.get());
    auto* manifold = QUADRON::ContactManifold::from(made);
    EXPECT_EQ(manifold->shapeUserIndex0, 0);
    EXPECT_EQ(manifold->shapeUserPointer1, nullptr);
    EXPECT_EQ(manifold->getInstance(0), part);
    EXPECT_EQ(manifold->getInstance(1), nullptr);
    physics().getDispatcher()->releaseManifold(made);
}
