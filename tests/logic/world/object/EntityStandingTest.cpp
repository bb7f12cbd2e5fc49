#include "logic/physics/InstanceRigidBody.h"
#include "logic/world/MoveBase.h"
#include "tests/logic/world/object/EntityMovementSupport.h"

#include <cmath>
#include <string>

namespace EntityMovementTest
{
namespace
{
using ObjectTestKinds::TestEntity;
using QUADRON::Entity;
using QUADRON::TestTarget;
using ZEPH::Vector3;

using EntityStanding = MovementWorld;

// An entity's box is 1.8 high: one standing on another rests this high above it.
constexpr float StackHeight = 1.82f;

TEST_F(EntityStanding, StandingTargetFollowsTheCarrier)
{
    TestEntity* bottom = entityAt("", Vector3(2.5f, 1.02f, 7.5f));
    TestEntity* carrier = entityAt("canHitching = true", Vector3(2.5f, 1.02f + StackHeight, 7.5f));
    TestEntity* rider = entityAt("", Vector3(2.5f, 1.02f + 2 * StackHeight, 7.5f));
    rider->updateCollidableUnderfoot();
    ASSERT_EQ(rider->collidableUnderfoot.target, TestTarget::fromInstance(carrier));

    // A carrier that lets entities hitch carries them itself.
    rider->updateStandingTarget();
    EXPECT_EQ(rider->hitchingToId, carrier->getObjID());
    EXPECT_EQ(rider->hitchingPos, rider->getPosition() - carrier->getPosition());
    EXPECT_EQ(rider->standingPartId, 0);

    // One that does not hands on what carries it, which a sweep down 3 must still meet.
    carrier->config->canHitching = false;
    carrier->hitchingToId = bottom->getObjID();
    rider->updateStandingTarget();
    EXPECT_EQ(rider->hitchingToId, bottom->getObjID());
    EXPECT_EQ(rider->hitchingPos, rider->getPosition() - bottom->getPosition());
    carrier->hitchingToId = 0;
    rider->updateStandingTarget();
    EXPECT_EQ(rider->hitchingToId, 0);

    // Nothing underfoot carries nothing.
    rider->collidableUnderfoot = QUADRON::ContactTestResult();
    rider->hitchingToId = carrier->getObjID();
    rider->updateStandingTarget();
    EXPECT_EQ(rider->hitchingToId, 0);
}

TEST_F(EntityStanding, StandingOnAPartKeepsItsAnchorUntilAnotherPart)
{
    PhysicsTest::TestPart* first = partAt(btVector3(2.5f, 1.25f, 7.5f), btVector3(1.0f, 0.25f, 0.5f));
    PhysicsTest::TestPart* second = partAt(btVector3(5.5f, 1.25f, 7.5f), btVector3(1.0f, 0.25f, 0.5f));
    // Only a part the server numbered (an id of 1 or more) counts as the part stood on before.
    first->setInstanceID(101);
    second->setInstanceID(102);
    TestEntity* walker = entityAt("", Vector3(2.2f, 1.52f, 7.5f));
    walker->updateCollidableUnderfoot();
    ASSERT_EQ(walker->collidableUnderfoot.target, TestTarget::fromInstance(first));
    walker->updateStandingTarget();
    EXPECT_EQ(walker->standingPartId, first->getInstanceID());
    EXPECT_EQ(walker->hitchingToId, 0);
    expectNear(walker->hitchingPos, Vector3(-0.3f, 0.27f, 0), 1e-5f);
    const Vector3 anchor = walker->standingPartAnchor;
    EXPECT_EQ(anchor, walker->hitchingPos);

    // Walking on the same part keeps the anchor.
    walker->lastCollidableUnderfoot = walker->collidableUnderfoot;
    walker->move(Vector3(0.5f, 0, 0));
    walker->updateCollidableUnderfoot();
    walker->updateStandingTarget();
    expectNear(walker->hitchingPos, Vector3(0.2f, 0.27f, 0), 1e-5f);
    EXPECT_EQ(walker->standingPartAnchor, anchor);

    // Stepping onto another part renews it.
    walker->lastCollidableUnderfoot = walker->collidableUnderfoot;
    walker->setPosition(Vector3(5.0f, 1.52f, 7.5f));
    walker->updateCollidableUnderfoot();
    ASSERT_EQ(walker->collidableUnderfoot.target, TestTarget::fromInstance(second));
    walker->updateStandingTarget();
    EXPECT_EQ(walker->standingPartId, second->getInstanceID());
    expectNear(walker->standingPartAnchor, Vector3(-0.5f, 0.27f, 0), 1e-5f);
}

TEST_F(EntityStanding, MoveStatusIsAnnouncedOverAWalkAFallALandingAndASwim)
{
    TestEntity* walker = entityAt("", Vector3(2.5f, 1.02f, 7.5f));
    const std::string id = std::to_string(walker->getObjID());
    // What the late tick does after the move: the status, then the underfoot of the next check.
    const auto lateTick = [&] {
        const bool announced = walker->updateEntityMoveStatus(walker->hasMoved());
        walker->lastCollidableUnderfoot = walker->collidableUnderfoot;
        walker->recordPosition();
        return announced;
    };
    walker->updateCollidableUnderfoot();
    lateTick();
    takeEvents();

    walker->tryMove(Vector3(0.3f, 0, 0), Vector3(0, 0, 1));
    EXPECT_TRUE(lateTick());
    EXPECT_EQ(takeEvents(), "moveStatusChange(" + id + ",3,2)");
    walker->tryMove(Vector3::ZERO, Vector3::ZERO);
    walker->tryMove(Vector3::ZERO, Vector3::ZERO);
    lateTick();
    EXPECT_EQ(takeEvents(), "moveStatusChange(" + id + ",2,3)");
    // Standing where it stood: nothing to announce.
    walker->tryMove(Vector3::ZERO, Vector3::ZERO);
    EXPECT_FALSE(lateTick());
    EXPECT_EQ(takeEvents(), "");

    // Off a ledge: nothing underfoot marks the change, then the landing marks it again.
    walker->setPosition(Vector3(2.5f, 3.02f, 7.5f));
    walker->onGround = false;
    walker->tryMove(Vector3::ZERO, Vector3::ZERO);
    lateTick();
    EXPECT_EQ(takeEvents(), "moveStatusChange(" + id + ",9,1)");
    EXPECT_EQ(walker->fallStartY, 2);
    while (!walker->onGround)
    {
        walker->tryMove(Vector3::ZERO, Vector3::ZERO);
        lateTick();
    }
    EXPECT_EQ(takeEvents(), "moveStatusChange(" + id + ",3,1)");
    EXPECT_EQ(walker->fallStartY, -1);

    walker->setPosition(Vector3(7.5f, 1.02f, 14.5f));
    walker->tryMove(Vector3(0, 0, 0.3f), Vector3(0, 0, 1));
    lateTick();
    EXPECT_EQ(takeEvents(), "moveStatusChange(" + id + ",6,1)");

    // Without "checkMoveStatus" nothing is announced.
    TestEntity* quiet = entityAt("checkMoveStatus = false", Vector3(2.5f, 1.02f, 9.5f));
    quiet->tryMove(Vector3(0.3f, 0, 0), Vector3(0, 0, 1));
    EXPECT_FALSE(quiet->updateEntityMoveStatus(quiet->hasMoved()));
    EXPECT_EQ(takeEvents(), "");
    EXPECT_EQ(quiet->getMoveStatus(), 2);
}

TEST_F(EntityStanding, FlatColliderIsTestedUnscaled)
{
    // Scaled flat: the taller test shape would take an infinite scale.
    TestEntity* flat = entityAt("", Vector3(2.5f, 1.01f, 7.5f));
    btCollisionShape* shape = flat->getRigidBody()->getCollisionShape();
    shape->setLocalScaling(btVector3(1.0f, 0.0f, 1.0f));
    btVector3 low;
    btVector3 high;
    shape->getAabb(btTransform::getIdentity(), low, high);
    ASSERT_EQ(high.y() - low.y(), 0.0f);
    flat->updateCollidableUnderfoot();
    EXPECT_EQ(shape->getLocalScaling(), btVector3(1.0f, 0.0f, 1.0f));
}

TEST_F(EntityStanding, FailedStepPutsPositionAndColliderBack)
{
    TestEntity* walker = entityAt("stepHeight = 0.6", Vector3(4.4f, 1.02f, 4.5f));
    const QUADRON::InstanceRigidBody* body = walker->getRigidBody();
    const btTransform before = body->getWorldTransform();
    const int revision = body->getUpdateRevisionInternal();
    EXPECT_FALSE(walker->tryStepUp(Vector3(0.2f, 0, 0)));
    EXPECT_EQ(walker->getPosition(), Vector3(4.4f, 1.02f, 4.5f));
    EXPECT_EQ(body->getWorldTransform().getOrigin(), before.getOrigin());
    EXPECT_GT(body->getUpdateRevisionInternal(), revision);
}

TEST_F(EntityStanding, RiderSitsAtItsSeatAndDebusPushesOutOfBlocks)
{
    TestEntity* ride = entityAt("", Vector3(2.5f, 1.02f, 7.5f));
    ride->config->ridePos.push_back({Vector3(1, 0.5f, 0), 0.0f, false, -1});
    ride->setRotationYaw(90.0f);
    TestEntity* rider = entityAt("", Vector3(2.5f, 5, 9.5f));
    rider->onGround = false;
    rider->isMoving = true;
    rider->rideOnId = ride->getObjID();
    EXPECT_TRUE(rider->updateRideSeat());
    expectNear(rider->getPosition(), Vector3(2.5f, 1.52f, 8.5f), 1e-5f);
    EXPECT_TRUE(rider->onGround);
    EXPECT_FALSE(rider->isMoving);
    rider->rideOnIdx = 1;
    EXPECT_FALSE(rider->updateRideSeat());
    rider->rideOnIdx = 0;
    rider->cameraMode = true;
    EXPECT_FALSE(rider->updateRideSeat());
    rider->rideOnId = 0;

    // Overlapping the wall by 0.195, the dismount pushes it out on the first pass.
    rider->setPosition(Vector3(4.7f, 1.5f, 4.5f));
    rider->debusFromRide(Vector3::ZERO);
    EXPECT_LT(rider->getPosition().x + 0.495f, 5.0f);
    EXPECT_GE(rider->getPosition().y, 1.0f);
}

TEST_F(EntityStanding, TargetsKnowWhoAimsAtThem)
{
    TestEntity* hunter = entityAt("", Vector3(2.5f, 1.02f, 7.5f));
    TestEntity* first = entityAt("", Vector3(4.5f, 1.02f, 7.5f));
    TestEntity* second = entityAt("", Vector3(6.5f, 1.02f, 7.5f));
    hunter->setTargetId(first->getObjID());
    EXPECT_EQ(first->targetedBy.count(hunter->getObjID()), 1u);
    hunter->setTargetId(second->getObjID());
    EXPECT_TRUE(first->targetedBy.empty());
    EXPECT_EQ(second->targetedBy.count(hunter->getObjID()), 1u);
    hunter->setTargetId(12345); // no such entity: the old target lets go all the same
    EXPECT_TRUE(second->targetedBy.empty());
    EXPECT_EQ(hunter->getTargetId(), 12345);
}

TEST_F(EntityStanding, ColliderMassAndMoveNode)
{
    TestEntity* entity = entityAt("", Vector3(2.5f, 1.02f, 7.5f));
    entity->setColliderMass(2.0f);
    EXPECT_FLOAT_EQ(entity->getRigidBody()->getInvMass(), 0.5f);
    EXPECT_NE(entity->getRigidBody()->getLocalInertia().x(), 0.0f);
    entity->setColliderMass(0.0f);
    EXPECT_EQ(entity->getRigidBody()->getInvMass(), 0.0f);
    world->setEditor(true);
    entity->setColliderMass(2.0f);
    EXPECT_EQ(entity->getRigidBody()->getInvMass(), 0.0f);
    world->setEditor(false);

    class Controller : public QUADRON::MoveBase
    {
    public:
        bool jump(float, float) override { return false; }
        void tryMove(const Vector3&, const Vector3&) override {}
    };
    auto* controller = make<Controller>();
    QUADRON::MoveBase* kept = entity->getMoveNode();
    entity->changeMoveNode(controller);
    EXPECT_EQ(entity->getMoveNode(), kept); // "moveNodeMode" 0 keeps the controller it has
    entity->config->moveNodeMode = 1;
    entity->changeMoveNode(controller);
    EXPECT_EQ(entity->getMoveNode(), controller);
    EXPECT_EQ(controller->getEntity(), entity);
    EXPECT_EQ(controller->getParent(), entity);
}
}

// The refresh after a move that ended with the underfoot test reuses it while the collider has
// not moved in the same tick; a move or a new tick tests again.
TEST_F(EntityStanding, TheUnderfootRefreshTestsAgainOnlyAfterAMoveOrInANewTick)
{
    TestEntity* entity = entityAt("", Vector3(2.5f, 1.02f, 7.5f));
    entity->updateCollidableUnderfoot();
    ASSERT_EQ(entity->collidableUnderfoot.target.getKind(), TestTarget::Block);
    // The floor goes from under it: only a test finds that out.
    setBlock({2, 0, 7}, Air);
    entity->refreshCollidableUnderfoot();
    EXPECT_EQ(entity->collidableUnderfoot.target.getKind(), TestTarget::Block);
    entity->move(Vector3(0.0f, 0.001f, 0.0f));
    entity->refreshCollidableUnderfoot();
    EXPECT_EQ(entity->collidableUnderfoot.target.getKind(), TestTarget::Nothing);

    setBlock({2, 0, 7}, ObjectWorldTest::SolidBlock);
    entity->updateCollidableUnderfoot();
    setBlock({2, 0, 7}, Air);
    world->tick();
    entity->refreshCollidableUnderfoot();
    EXPECT_EQ(entity->collidableUnderfoot.target.getKind(), TestTarget::Nothing);
}
}
