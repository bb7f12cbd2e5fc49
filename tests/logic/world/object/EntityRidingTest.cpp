/*
 * Seats entities on one another and checks both sides of the relation: the rider's position and
 * ride fields, and the children of the mount's compound collision shape. mountAt builds an entity
 * with one seat whose riders' shapes are merged, setRideOn starts, changes or ends a ride, and
 * compoundOf with childIndexOf looks up what became of the shapes. Shapes are compared by address,
 * so a test reads a plain shape before the ride that replaces it on the mount. The cases run from
 * one rider, over chains, circles and new colliders, to turned seats and invalid seat indices.
 */
#include "logic/physics/InstanceRigidBody.h"
#include "logic/physics/ShapeManagingCompoundShape.h"
#include "tests/engine/system/LogCapture.h"
#include "tests/logic/world/object/EntityMovementSupport.h"

#include <cmath>
#include <string>

namespace EntityMovementTest
{
namespace
{
using ObjectTestKinds::TestEntity;
using QUADRON::Entity;
using QUADRON::ShapeManagingCompoundShape;
using ZEPH::Vector3;

// A seat one to the side and half a block up.
const Vector3 SeatOffset(1.0f, 0.5f, 0.0f);

class EntityRiding : public MovementWorld
{
protected:
    // A mount whose riders' shapes join its collider, with one seat.
    TestEntity* mountAt(const Vector3& position, const std::string& keys = "")
    {
        TestEntity* mount = entityAt("rideOnCombineCollision = true, " + keys, position);
        // The tests ride this seat as index 0 and count on index 1 being one past the end.
        mount->config->ridePos.push_back({SeatOffset, 0.0f, false, -1});
        return mount;
    }

    // Null means that the entity still has a shape of its own instead of a compound. The entity
    // must have a collision object, as it is dereferenced unchecked.
    static const ShapeManagingCompoundShape* compoundOf(const Entity& entity)
    {
        return dynamic_cast<const ShapeManagingCompoundShape*>(entity.getCollisionObject()->getCollisionShape());
    }

    // The child of the compound that is the shape, or -1.
    static int childIndexOf(const ShapeManagingCompoundShape& compound, const btCollisionShape* shape)
    {
        // Only addresses are compared, so the shape looked for may be one that its entity no
        // longer uses.
        for (int i = 0; i < compound.getNumChildShapes(); ++i)
            if (compound.getChildShape(i) == shape)
                return i;
        return -1;
    }

    static btCollisionShape* shapeOf(const Entity& entity) { return entity.getCollisionObject()->getCollisionShape(); }
};

// Compares the three origin coordinates and the nine elements of the rotation, each within 1e-4,
// because a child transform is computed through matrix products and need not match bit for bit.
void expectTransformNear(const btTransform& actual, const btTransform& expected)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        EXPECT_NEAR(actual.getOrigin()[axis], expected.getOrigin()[axis], 1e-4f);
        for (int column = 0; column < 3; ++column)
            EXPECT_NEAR(actual.getBasis()[axis][column], expected.getBasis()[axis][column], 1e-4f);
    }
}

TEST_F(EntityRiding, RiderShapeJoinsTheRootCompoundInItsFrameAndLeavesIt)
{
    TestEntity* mount = mountAt(Vector3(2.5f, 1.02f, 7.5f), "autoRotateColliderBox = true");
    mount->setRotationYaw(90.0f);
    // Read before the ride: afterwards the mount's collision object returns the compound, and this
    // shape is only its child 0.
    btCollisionShape* mountShape = shapeOf(*mount);
    TestEntity* rider = entityAt("", Vector3(8.5f, 1.02f, 7.5f));
    btCollisionShape* riderShape = shapeOf(*rider);
    // Both start out nonzero so that the zeros read after mounting show that setRideOn cleared
    // them.
    rider->hitchingToId = mount->getObjID();
    rider->standingPartId = 77;

    rider->setRideOn(mount->getObjID(), 0);
    // The mount's yaw of 90 degrees turns the seat (1, 0.5, 0) into (0, 0.5, 1); added to (2.5,
    // 1.02, 7.5) that gives (2.5, 1.52, 8.5).
    expectNear(rider->getPosition(), Vector3(2.5f, 1.52f, 8.5f), 1e-5f);
    EXPECT_TRUE(rider->onGround);
    EXPECT_EQ(rider->hitchingToId, 0);
    EXPECT_EQ(rider->standingPartId, 0);
    // The configuration's shape, which every entity of the kind shares, became a child of a
    // compound of the mount's own.
    const ShapeManagingCompoundShape* compound = compoundOf(*mount);
    ASSERT_NE(compound, nullptr);
    EXPECT_NE(compound, mount->config->collider.shape.get());
    ASSERT_EQ(compound->getNumChildShapes(), 2);
    // The mount's own shape keeps index 0 and the rider's is appended after it.
    EXPECT_EQ(compound->getChildShape(0), mountShape);
    const int child = childIndexOf(*compound, riderShape);
    ASSERT_EQ(child, 1);
    EXPECT_EQ(rider->rideCombinedShape, riderShape);

    // The rider's transform in the mount's frame: R^T (o_rider - o_mount) and R^T B_rider.
    const btTransform& mountAt = mount->getCollisionObject()->getWorldTransform();
    const btTransform& riderAt = rider->getCollisionObject()->getWorldTransform();
    // A rotation matrix is orthonormal, so its transpose is its inverse and takes world directions
    // back into the mount's frame.
    const btMatrix3x3 back = mountAt.getBasis().transpose();
    expectTransformNear(compound->getChildTransform(child),
                        btTransform(back * riderAt.getBasis(), back * (riderAt.getOrigin() - mountAt.getOrigin())));
    // The mount's box reaches over the seat.
    EXPECT_GT(mount->getBoundingBox().vMax.z, 8.5f + 0.4f);

    // Mounting cleared these, so they are set once more to show that getting off clears them too.
    rider->hitchingToId = mount->getObjID();
    rider->standingPartId = 77;
    // A mount id of 0 ends the ride.
    rider->setRideOn(0, 0);
    EXPECT_EQ(rider->hitchingToId, 0);
    EXPECT_EQ(rider->standingPartId, 0);
    // The mount keeps its compound after the last rider has left, now with its own shape as the
    // one child.
    EXPECT_EQ(compoundOf(*mount)->getNumChildShapes(), 1);
    EXPECT_EQ(rider->rideCombinedShape, nullptr);
    EXPECT_EQ(rider->rideOnId, 0);
    // Without the rider the box ends about half a block from the mount's centre at 7.5, so it is
    // below 8 again.
    EXPECT_LT(mount->getBoundingBox().vMax.z, 8.0f);
}

TEST_F(EntityRiding, ARiderDestroyedWhileRidingLeavesTheMountsCompound)
{
    TestEntity* mount = mountAt(Vector3(2.5f, 1.02f, 7.5f));
    TestEntity* rider = entityAt("", Vector3(8.5f, 1.02f, 7.5f));
    rider->setRideOn(mount->getObjID(), 0);
    ASSERT_EQ(compoundOf(*mount)->getNumChildShapes(), 2);
    // No setRideOn(0, 0) comes first: removing the rider has to take its shape out, or the mount
    // would go on colliding with a shape nobody carries.
    retire(rider);
    EXPECT_EQ(compoundOf(*mount)->getNumChildShapes(), 1);
    EXPECT_LT(mount->getBoundingBox().vMax.z, 8.0f);
}

TEST_F(EntityRiding, MountWithoutColliderGetsACompoundOfItsRiders)
{
    TestEntity* mount = mountAt(Vector3(2.5f, 1.02f, 7.5f));
    mount->setBoundingVolume("None", 0.0f, 0.0f, 0.0f);
    // The precondition of the case: with no collision object at all, the ride has to create one
    // and not just swap its shape.
    ASSERT_EQ(mount->getCollisionObject(), nullptr);
    TestEntity* rider = entityAt("", Vector3(8.5f, 1.02f, 7.5f));

    rider->setRideOn(mount->getObjID(), 0);
    const ShapeManagingCompoundShape* compound = compoundOf(*mount);
    ASSERT_NE(compound, nullptr);
    // There is no shape of the mount to take index 0, so the rider's is the first and only child.
    ASSERT_EQ(compound->getNumChildShapes(), 1);
    EXPECT_EQ(compound->getChildShape(0), shapeOf(*rider));
    const btTransform& mountAt = mount->getCollisionObject()->getWorldTransform();
    EXPECT_NEAR(compound->getChildTransform(0).getOrigin().x(),
                rider->getCollisionObject()->getWorldTransform().getOrigin().x() - mountAt.getOrigin().x(), 1e-5f);
}

TEST_F(EntityRiding, RiderOnARiderJoinsTheRootAndCirclesEnd)
{
    TestEntity* root = mountAt(Vector3(2.5f, 1.02f, 7.5f));
    TestEntity* middle = mountAt(Vector3(8.5f, 1.02f, 7.5f));
    // The top one is made with a seat as well, since the root rides it further down.
    TestEntity* top = mountAt(Vector3(8.5f, 1.02f, 10.5f));
    middle->setRideOn(root->getObjID(), 0);
    top->setRideOn(middle->getObjID(), 0);
    const ShapeManagingCompoundShape* compound = compoundOf(*root);
    ASSERT_NE(compound, nullptr);
    EXPECT_EQ(compound->getNumChildShapes(), 3);
    EXPECT_GE(childIndexOf(*compound, shapeOf(*top)), 0);
    // A rider in the middle gets no compound: whatever rides it is merged at the root of the
    // chain, so one compound holds all three shapes.
    EXPECT_EQ(compoundOf(*middle), nullptr);
    // The top rider sits at the seat of the one it rides.
    expectNear(top->getPosition(), middle->getPosition() + SeatOffset, 1e-5f);

    // Scripts close the chain: the root rides the top. Every walk up the chain ends.
    const std::size_t warned = LogCapture::countContaining("ride in a circle");
    root->setRideOn(top->getObjID(), 0);
    EXPECT_EQ(root->rideOnId, top->getObjID());
    // In a circle no entity is the root, so there is no compound for this shape to join, although
    // the ride itself is recorded.
    EXPECT_EQ(root->rideCombinedShape, nullptr);
    // This opens the circle: the top rides nobody, the root still rides the top and the middle
    // rides the root.
    top->setRideOn(0, 0);
    middle->setRideOn(root->getObjID(), 0);
    EXPECT_GT(LogCapture::countContaining("ride in a circle"), warned);
    EXPECT_EQ(top->rideOnId, 0);
}

TEST_F(EntityRiding, NewColliderOfTheRiderIsSeatedAgain)
{
    TestEntity* mount = mountAt(Vector3(2.5f, 1.02f, 7.5f));
    TestEntity* rider = entityAt("", Vector3(8.5f, 1.02f, 7.5f));
    rider->setRideOn(mount->getObjID(), 0);
    // Used from here on only as an address to compare, never dereferenced, because the next step
    // replaces the shape.
    btCollisionShape* before = shapeOf(*rider);

    rider->setBoundingVolume("Box", 0.5f, 0.5f, 0.5f);
    btCollisionShape* after = shapeOf(*rider);
    ASSERT_NE(after, before);
    const ShapeManagingCompoundShape* compound = compoundOf(*mount);
    // Still two: the new shape took the old one's place and was not added beside it.
    EXPECT_EQ(compound->getNumChildShapes(), 2);
    EXPECT_EQ(childIndexOf(*compound, before), -1);
    EXPECT_GE(childIndexOf(*compound, after), 0);
    EXPECT_EQ(rider->rideCombinedShape, after);
}

// Each case turns (1, 0.5, 0) about one axis: yaw takes x to z, pitch takes y to z, and roll takes
// x to y and y to -x, which gives (-0.5, 1, 0).
TEST_F(EntityRiding, SeatTurnsWithTheBodyAsTheLocksAllow)
{
    struct Case
    {
        const char* locks;
        Vector3 seat; // relative to the mount
    };
    // Yaw, pitch and roll are each 90 degrees; the locks (pitch and roll locked by default)
    // leave one of them at a time.
    const Case cases[] = {
        {"lockRotateBodyYaw = 0, lockRotateBodyPitch = 1, lockRotateBodyRoll = 1", Vector3(0.0f, 0.5f, 1.0f)},
        {"lockRotateBodyYaw = 1, lockRotateBodyPitch = 0, lockRotateBodyRoll = 1", Vector3(1.0f, 0.0f, 0.5f)},
        {"lockRotateBodyYaw = 1, lockRotateBodyPitch = 1, lockRotateBodyRoll = 0", Vector3(-0.5f, 1.0f, 0.0f)},
        {"lockRotateBodyYaw = 1, lockRotateBodyPitch = 1, lockRotateBodyRoll = 1", SeatOffset},
    };
    float z = 3.5f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.locks);
        // The step is added before use, so the mounts stand at z 6.5, 9.5, 12.5 and 15.5. They
        // stay in the world, and the spacing keeps them apart and leaves 3.5 free for the mount
        // after the loop.
        TestEntity* mount = mountAt(Vector3(8.5f, 3.0f, z += 3.0f), c.locks);
        mount->setRotation(90.0f, 90.0f, 90.0f);
        TestEntity* rider = entityAt("", Vector3(2.5f, 1.02f, 7.5f));
        rider->setRideOn(mount->getObjID(), 0);
        expectNear(rider->getPosition() - mount->getPosition(), c.seat, 1e-4f);
        rider->setRideOn(0, 0);
        // Each pass puts a new rider on the same spot, so the old one has to go.
        retire(rider);
    }

    // "useAxisRotation" turns the seat with the object's own rotation, locks or not.
    TestEntity* mount =
        mountAt(Vector3(8.5f, 3.0f, 3.5f), "useAxisRotation = 1, lockRotateBodyYaw = 1");
    mount->setAxisRotation(Vector3(0.0f, 0.0f, 1.0f), 30.0f);
    const Vector3 turned = mount->getAxisRotation() * SeatOffset;
    // Makes sure that the rotation moves the seat noticeably; otherwise an unturned seat would
    // pass the last check as well.
    ASSERT_GT((turned - SeatOffset).length(), 0.1f);
    TestEntity* rider = entityAt("", Vector3(2.5f, 1.02f, 7.5f));
    rider->setRideOn(mount->getObjID(), 0);
    expectNear(rider->getPosition() - mount->getPosition(), turned, 1e-4f);
}

TEST_F(EntityRiding, SeatsOutsideTheListAndDismountsCarryNobody)
{
    TestEntity* mount = mountAt(Vector3(2.5f, 1.02f, 7.5f));
    TestEntity* rider = entityAt("", Vector3(8.5f, 1.02f, 7.5f));
    rider->setRideOn(mount->getObjID(), 0);
    QUADRON::EntityRidePos seat;
    // The mount is returned, and the seat filled in, only while the seat index is within the list.
    EXPECT_EQ(rider->getRideOnEntity(&seat), mount);
    EXPECT_EQ(seat.position, SeatOffset);

    rider->setRideOn(mount->getObjID(), 1); // the seat count
    EXPECT_EQ(rider->getRideOnEntity(), nullptr);
    EXPECT_EQ(compoundOf(*mount)->getNumChildShapes(), 2) << "an invalid seat still merges, unseated";
    rider->setRideOn(mount->getObjID(), -1);
    EXPECT_EQ(rider->getRideOnEntity(), nullptr);
    // No such entity: the old shape leaves, the ids stay, nothing else happens.
    rider->setRideOn(4711, 0);
    // The id is kept though nothing answers to it, so a nonzero rideOnId alone does not prove that
    // there is a mount; getRideOnEntity decides that.
    EXPECT_EQ(rider->rideOnId, 4711);
    EXPECT_EQ(rider->getRideOnEntity(), nullptr);
    EXPECT_EQ(rider->rideCombinedShape, nullptr);
    EXPECT_EQ(compoundOf(*mount)->getNumChildShapes(), 1);
}
}
}
