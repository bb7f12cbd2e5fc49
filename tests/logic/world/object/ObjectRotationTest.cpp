/*
 * Checks how an object's yaw, pitch and roll, its node rotation and its physics collider stay in
 * step when the object is turned. Each test places an object with a box collider in the fixture's
 * world, turns it through the object, its node or a Lua script, then compares the angles, the node
 * and the Bullet transform. The configuration flags decide how far the collider follows, and a
 * collision check may refuse a turn altogether. Object yaw and collider yaw have opposite signs
 * throughout: a yaw of 90 goes with a collider turned by -90.
 */
#include "engine/math/Math.h"
#include "logic/instance/InstanceReference.h"
#include "logic/physics/BulletMath.h"
#include "logic/world/bindings/ObjectCollisionScript.h"
#include "tests/logic/world/object/ObjectWorldSupport.h"

#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace ObjectRotationTest
{
namespace
{
using QUADRON::Object;
using ZEPH::Quaternion;
using ZEPH::Vector3;
using namespace ObjectWorldTest;

enum class Mode
{
    Fixed,    // the collider never turns
    YawOnly,  // autoRotateColliderBox alone
    Free,     // rotateFree
    Quarters, // rotateNearBoxAngle
};

// A box standing on the position, as the configurations' colliders do.
std::shared_ptr<QUADRON::EntityConfig> standingBox(Mode mode, const btVector3& halfExtents)
{
    // The collider's centre is raised by half its height, so the bottom face lies on the object's
    // position: with a half height of 0.9 at y = 20 the box spans 20 to 21.8.
    auto config = std::make_shared<QUADRON::EntityConfig>();
    config->collision = true;
    config->collider = QUADRON::ColliderConfig(QUADRON::ColliderShapes::makeBox(halfExtents),
                                               btTransform(btQuaternion::getIdentity(), btVector3(0, halfExtents.y(), 0)));
    // On for Free and Quarters as well, so those two modes add their flag to this one instead of
    // replacing it.
    config->autoRotateColliderBox = mode != Mode::Fixed;
    config->rotateFree = mode == Mode::Free;
    config->rotateNearBoxAngle = mode == Mode::Quarters;
    return config;
}

Quaternion colliderRotation(const Object& object)
{
    btQuaternion q;
    object.getCollisionObject()->getWorldTransform().getBasis().getRotation(q);
    // Bullet lists x, y, z, w while this constructor takes w first, so the components are passed
    // one by one.
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}

// Rotations are equal up to the sign of the quaternion.
void expectSameRotation(const Quaternion& actual, const Quaternion& expected)
{
    // For unit quaternions the dot product is the cosine of half the angle between the rotations,
    // and q and -q turn alike, hence the absolute value. The tolerance of 1e-4 lets through
    // differences of up to about 1.6 degrees.
    const float dot = actual.w * expected.w + actual.x * expected.x + actual.y * expected.y + actual.z * expected.z;
    EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-4f) << "(" << actual.w << ", " << actual.x << ", " << actual.y << ", "
                                             << actual.z << ")";
}

Vector3 extentsOf(Object& object)
{
    // Marked dirty first so that the size is taken from the collider as it stands now, not from a
    // box worked out before the last turn. This is also why the object can't be const.
    object.markAabbDirty();
    const ZEPH::Box box = object.getBoundingBox();
    return box.vMax - box.vMin;
}

void expectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class ObjectRotation : public ObjectWorldFixture
{
protected:
    // The default box has a square base, so a quarter turn about the vertical leaves its world
    // extents unchanged. Tests that need to see a turn in the extents pass three different sizes.
    Object* standing(Mode mode, const Vector3& position, const btVector3& halfExtents = btVector3(0.4f, 0.9f, 0.4f))
    {
        return place(standingBox(mode, halfExtents), position);
    }
};

// Each row places a fresh object, applies its turn and checks every view of the result. The angles
// change in all modes, even where the collider stays put, so a row can expect a yaw of 90 together
// with an unturned collider.
TEST_F(ObjectRotation, AnglesNodeAndColliderFollowTheMode)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        Mode mode;
        // A function rather than plain angles, since a row may call different setters or turn
        // twice. The row "then -10" adds 50 and -10 to 40, which rounds to no quarter; rounding
        // each step by itself would have left one quarter standing.
        std::function<void(Object&)> turn;
        Vector3 angles; // yaw, pitch, roll as scripts see them
        Vector3 node;   // pitch, yaw, roll
        // Yaw appears here negated, pitch and roll with their own sign: angles 30, 20, 10 give a
        // collider of pitch 20, yaw -30, roll 10.
        Quaternion collider;
        // Quarter turns in the order yaw, pitch, roll, each rounded from the total angle after
        // whole turns are taken off. 50 gives 1 and 40 gives 0; a roll of -400 is -40 and gives 0.
        // Halves round upwards, so 135 gives 2 but -135 gives -1, and 180 counts as -180 and gives
        // -2. Left empty for the modes that don't use them.
        std::optional<std::array<std::int32_t, 3>> quarterTurns;
    };
    const Quaternion unturned = Quaternion::IDENTITY;
    const Case cases[] = {
        {"zero deltas", Mode::YawOnly, [](Object& o) { o.rotate(0, 0, 0, true); }, {}, {}, unturned, {}},
        {"not numbers", Mode::Free, [=](Object& o) { o.rotate(nan, infinity, -infinity, true); }, {}, {}, unturned, {}},
        {"yaw to infinity", Mode::YawOnly, [=](Object& o) { o.setRotationYaw(infinity); }, {}, {}, unturned, {}},
        {"yaw 90, collider fixed", Mode::Fixed, [](Object& o) { o.setRotationYaw(90); }, {90, 0, 0}, {0, 90, 0},
         unturned, {}},
        {"yaw 90 about the vertical", Mode::YawOnly, [](Object& o) { o.setRotationYaw(90); }, {90, 0, 0}, {0, 90, 0},
         Quaternion::fromEulerAngles(0, -90, 0), {}},
        {"pitch 45 in yaw-only mode", Mode::YawOnly, [](Object& o) { o.rotate(0, 45, 0, true); }, {0, 45, 0},
         {45, 0, 0}, unturned, {}},
        {"pitch 45 without the node", Mode::YawOnly, [](Object& o) { o.rotate(0, 45, 0, false); }, {0, 45, 0},
         {}, unturned, {}},
        {"free turn", Mode::Free, [](Object& o) { o.setRotation(30, 20, 10); }, {30, 20, 10}, {20, 30, 10},
         Quaternion::fromEulerAngles(20, -30, 10), {}},
        {"quarter turns of 50", Mode::Quarters, [](Object& o) { o.rotate(50, 0, 0, true); }, {50, 0, 0},
         {0, 50, 0}, Quaternion::fromEulerAngles(0, -90, 0), std::array<std::int32_t, 3>{1, 0, 0}},
        {"then -10", Mode::Quarters, [](Object& o) { o.rotate(50, 0, 0, true); o.rotate(-10, 0, 0, true); },
         {40, 0, 0}, {0, 40, 0}, unturned, std::array<std::int32_t, 3>{0, 0, 0}},
        {"yaw total 180", Mode::Quarters, [](Object& o) { o.setRotationYaw(180); }, {180, 0, 0}, {0, 180, 0},
         Quaternion::fromEulerAngles(0, 180, 0), std::array<std::int32_t, 3>{-2, 0, 0}},
        {"yaw total 135", Mode::Quarters, [](Object& o) { o.setRotationYaw(135); }, {135, 0, 0}, {0, 135, 0},
         Quaternion::fromEulerAngles(0, -180, 0), std::array<std::int32_t, 3>{2, 0, 0}},
        {"yaw total -135", Mode::Quarters, [](Object& o) { o.setRotationYaw(-135); }, {-135, 0, 0},
         {0, -135, 0}, Quaternion::fromEulerAngles(0, 90, 0), std::array<std::int32_t, 3>{-1, 0, 0}},
        {"pitch and roll quarters", Mode::Quarters, [](Object& o) { o.rotate(0, 100, -400, true); }, {0, 100, -400},
         {100, 0, -400}, Quaternion::fromEulerAngles(90, 0, 0), std::array<std::int32_t, 3>{0, 1, 0}},
    };
    float x = 0.5f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Object* object = standing(c.mode, Vector3(x, 20.0f, 0.5f));
        // Earlier objects stay in the world during the loop, so each new one stands 4 further
        // along x, clear of the last.
        x += 4.0f;
        c.turn(*object);
        EXPECT_FLOAT_EQ(object->getRotationYaw(), c.angles.x);
        EXPECT_FLOAT_EQ(object->getRotationPitch(), c.angles.y);
        EXPECT_FLOAT_EQ(object->getRotationRoll(), c.angles.z);
        const Vector3 node = object->getRotation();
        // Compared as rotations, not component by component, because the same turn can be written
        // with different angles, such as a roll of -400 and one of -40.
        expectSameRotation(Quaternion::fromEulerAngles(node), Quaternion::fromEulerAngles(c.node));
        expectSameRotation(colliderRotation(*object), c.collider);
        // The axis rotation must agree with the transform Bullet holds, not with the node, which
        // may be turned while the collider isn't.
        expectSameRotation(object->getAxisRotation(), c.collider);
        if (c.quarterTurns)
        {
            EXPECT_EQ(object->getQuarterTurns(), *c.quarterTurns);
        }
    }
}

TEST_F(ObjectRotation, TurnedColliderReportsTheTurnedWorldBox)
{
    // Half extents, so the full box is 1 by 2 by 3. With three different sizes, a quarter turn
    // about the vertical shows as x and z changing places.
    Object* object = standing(Mode::YawOnly, Vector3(0.5f, 20.0f, 0.5f), btVector3(0.5f, 1.0f, 1.5f));
    expectNear(extentsOf(*object), Vector3(1, 2, 3));
    object->setRotationYaw(90);
    expectNear(extentsOf(*object), Vector3(3, 2, 1));
    // The box still stands on the position: the turn is about the vertical through it.
    EXPECT_NEAR(object->getBoundingBox().vMin.y, 20.0f, 1e-4f);
    // The turned box reaches 1.5 to either side of x = 0.5.
    EXPECT_NEAR(object->getBoundingBox().vMin.x, -1.0f, 1e-4f);
    EXPECT_NEAR(object->getColliderAngles().y, -90.0f, 1e-3f);
}

TEST_F(ObjectRotation, TurnIntoAWallIsRefusedAndPutBack)
{
    // A wall filling x from 6 to 7, long enough in z to stand beside the whole box.
    for (int y = 20; y < 23; ++y)
        for (int z = 3; z < 8; ++z)
            setBlock({6, y, z}, SolidBlock);
    for (const Mode mode : {Mode::YawOnly, Mode::Quarters})
    {
        SCOPED_TRACE(static_cast<int>(mode));
        // Thin in x and long in z: at x = 5.5 the box spans 5.3 to 5.7, clear of the wall at 6.
        // Turned by 90 it would span 4 to 7 and cut into it.
        auto config = standingBox(mode, btVector3(0.2f, 0.4f, 1.5f));
        config->rotateCheckCollide = true;
        Object* blocked = place(config, Vector3(5.5f, 20.0f, 5.5f));
        // Taken before the attempt, as the refused turn must leave exactly this transform; the
        // comparison below has no tolerance.
        const btTransform before = blocked->getCollisionObject()->getWorldTransform();
        const Quaternion oldAxis = blocked->getAxisRotation();
        blocked->rotate(90, 0, 0, true);
        EXPECT_EQ(blocked->getRotationYaw(), 0.0f);
        EXPECT_EQ(blocked->getRotation(), Vector3::ZERO);
        // The quarter count is state of its own and has to be put back too, or later turns would
        // start from a quarter the collider never made.
        EXPECT_EQ(blocked->getQuarterTurns(), (std::array<std::int32_t, 3>{0, 0, 0}));
        expectSameRotation(blocked->getAxisRotation(), oldAxis);
        EXPECT_TRUE(blocked->getCollisionObject()->getWorldTransform() == before);
        // Away from the wall the same turn goes through.
        Object* free = place(config, Vector3(0.5f, 20.0f, 5.5f));
        free->rotate(90, 0, 0, true);
        EXPECT_EQ(free->getRotationYaw(), 90.0f);
        // The next mode uses the same two positions, so both objects leave the scene first and
        // can't get in the way of its turns.
        blocked->setScene(nullptr);
        blocked->setMapID(0);
        free->setScene(nullptr);
        free->setMapID(0);
    }
}

TEST_F(ObjectRotation, TurnsOfARestingObjectGoThrough)
{
    // Standing on a floor and against a wall, the collider touches both at distance 0.
    for (int x = 3; x < 8; ++x)
        for (int z = 0; z < 6; ++z)
            setBlock({x, 19, z}, SolidBlock);
    for (int y = 20; y < 23; ++y)
        for (int z = 0; z < 6; ++z)
            setBlock({6, y, z}, SolidBlock);
    for (const Mode mode : {Mode::YawOnly, Mode::Quarters})
    {
        SCOPED_TRACE(static_cast<int>(mode));
        // At x = 5.5 the box spans 5 to 6 and meets the wall face exactly; its bottom at y = 20
        // lies on the floor. The square base covers the same ground after 90 degrees, so the
        // contact stays at 0 and must not count as a collision.
        auto config = standingBox(mode, btVector3(0.5f, 0.4f, 0.5f));
        config->rotateCheckCollide = true;
        Object* resting = place(config, Vector3(5.5f, 20.0f, 2.5f));
        resting->rotate(90, 0, 0, true);
        EXPECT_EQ(resting->getRotationYaw(), 90.0f);
        expectSameRotation(colliderRotation(*resting), Quaternion::fromEulerAngles(0, -90, 0));
        resting->setScene(nullptr);
        resting->setMapID(0);
    }
}

TEST_F(ObjectRotation, ANewColliderKeepsTheTurnOfTheOld)
{
    // The first two modes follow 30 degrees exactly. Quarters would round 30 to no turn at all and
    // prove nothing, so it uses 90.
    const struct
    {
        Mode mode;
        float yaw;
        Quaternion turned;
    } cases[] = {
        {Mode::YawOnly, 30, Quaternion::fromEulerAngles(0, -30, 0)},
        {Mode::Free, 30, Quaternion::fromEulerAngles(0, -30, 0)},
        {Mode::Quarters, 90, Quaternion::fromEulerAngles(0, -90, 0)},
    };
    float x = 0.5f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Object* object = standing(c.mode, Vector3(x, 20.0f, 0.5f));
        x += 4.0f;
        object->setRotationYaw(c.yaw);
        // The configuration's collider again, and a bounding volume, as scripts set them.
        object->applyConfig();
        expectSameRotation(colliderRotation(*object), c.turned);
        // These are full sizes, unlike the half extents given to the configuration's box: the
        // unturned extents below come out as 1, 2, 3.
        object->setBoundingVolume("Box", 1, 2, 3);
        expectSameRotation(colliderRotation(*object), c.turned);
        EXPECT_FLOAT_EQ(object->getRotationYaw(), c.yaw);
        // Turned back, the new box stands unturned.
        object->setRotationYaw(0);
        expectSameRotation(colliderRotation(*object), Quaternion::IDENTITY);
        expectNear(extentsOf(*object), Vector3(1, 2, 3));
    }
}

TEST_F(ObjectRotation, ANewColliderTurnsBackEvenWhereTheTurnWouldBeRefused)
{
    for (int y = 20; y < 23; ++y)
        for (int z = 0; z < 6; ++z)
            setBlock({6, y, z}, SolidBlock);
    auto config = standingBox(Mode::YawOnly, btVector3(0.4f, 0.9f, 0.4f));
    config->rotateCheckCollide = true;
    Object* object = place(config, Vector3(5.5f, 20.0f, 2.5f));
    // This turn passes the collision check because the base is square: the box spans x 5.1 to 5.9
    // before and after, short of the wall at 6.
    object->setRotationYaw(90);
    // Three long across x once turned, the new box reaches into the wall: the object keeps its
    // rotation, and the box its turn.
    object->setBoundingVolume("Box", 1, 2, 3);
    EXPECT_EQ(object->getRotationYaw(), 90.0f);
    expectSameRotation(colliderRotation(*object), Quaternion::fromEulerAngles(0, -90, 0));
    expectNear(extentsOf(*object), Vector3(3, 2, 1));
    object->setScene(nullptr);
    object->setMapID(0);
}

TEST_F(ObjectRotation, AxisRotationAndBoundingBoxTurns)
{
    // Fixed mode on purpose: the collider ignores yaw changes there, yet setting an axis or
    // turning the bounding box directly still moves it.
    Object* object = standing(Mode::Fixed, Vector3(0.5f, 20.0f, 0.5f), btVector3(0.5f, 1.0f, 1.5f));
    const btTransform upright = object->getCollisionObject()->getWorldTransform();
    object->setAxisRotation(Vector3(0, 1, 0), 0);
    EXPECT_TRUE(object->getCollisionObject()->getWorldTransform() == upright);
    // A zero or non-finite axis changes nothing, nor does an angle that is no number.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    object->setAxisRotation(Vector3(0, 0, 0), 30);
    object->setAxisRotation(Vector3(nan, 1, 0), 30);
    object->setAxisRotation(Vector3(0, 1, 0), nan);
    object->rotateBoundingBox(Vector3(0, 0, 0), 1.0f);
    object->rotateBoundingBox(Vector3(0, std::numeric_limits<float>::infinity(), 0), 1.0f);
    EXPECT_TRUE(object->getCollisionObject()->getWorldTransform() == upright);

    // The collider's own y axis is laid along the given axis, whose length of 2 doesn't matter. Up
    // becomes +x, a roll of -90, so the x and y extents swap from 1, 2 to 2, 1.
    object->setAxisRotation(Vector3(2, 0, 0), 0);
    const btVector3 up = object->getCollisionObject()->getWorldTransform().getBasis().getColumn(1);
    expectNear(QUADRON::fromBullet(up), Vector3(1, 0, 0), 1e-4f);
    expectNear(extentsOf(*object), Vector3(2, 1, 3));
    // The node follows the collider's angles, and the roll of the collider is the object's.
    EXPECT_NEAR(object->getColliderAngles().z, -90.0f, 1e-3f);
    EXPECT_NEAR(object->getRotation().z, -90.0f, 1e-3f);
    EXPECT_NEAR(object->getRotationRoll(), -90.0f, 1e-3f);

    // About the aligned axis: a turn of the angle, the yaw counted against the collider's.
    Object* turning = standing(Mode::Fixed, Vector3(4.5f, 20.0f, 0.5f));
    // The angle is in degrees and turns the collider by +90, so the object's yaw reads -90.
    turning->setAxisRotation(Vector3(0, 1, 0), 90);
    expectSameRotation(colliderRotation(*turning), Quaternion::fromEulerAngles(0, 90, 0));
    EXPECT_NEAR(turning->getRotationYaw(), -90.0f, 1e-3f);

    // The basis turns about an axis of its own frame; the angles stay.
    Object* tipped = standing(Mode::Fixed, Vector3(8.5f, 20.0f, 0.5f), btVector3(0.5f, 1.0f, 1.5f));
    // This angle is in radians, and an axis of length 3 still gives a plain quarter turn. Only the
    // collider's basis changes: the stored angles remain zero although the extents have swapped,
    // so they can't be used to tell how the box stands.
    tipped->rotateBoundingBox(Vector3(0, 0, 3), ZEPH::Math::HALF_PI);
    expectNear(extentsOf(*tipped), Vector3(2, 1, 3));
    EXPECT_EQ(tipped->getColliderAngles(), Vector3::ZERO);
    EXPECT_EQ(tipped->getRotationRoll(), 0.0f);
}

TEST_F(ObjectRotation, EditedTransformIsFollowedOnlyInEditingMode)
{
    Object* object = standing(Mode::YawOnly, Vector3(0.5f, 20.0f, 0.5f));
    const btTransform before = object->getCollisionObject()->getWorldTransform();
    // Called on the base class by name, which sets the node directly instead of going through the
    // object's own rotation methods. Outside editing mode neither the collider nor the yaw takes
    // notice.
    object->MovableNode::setRotation(Vector3(0, 90, 0));
    EXPECT_TRUE(object->getCollisionObject()->getWorldTransform() == before);
    EXPECT_EQ(object->getRotationYaw(), 0.0f);

    world->setEditor(true);
    // 45 differs from the 90 already on the node, so the yaw read next can only come from this
    // edit.
    object->MovableNode::setRotation(Vector3(0, 45, 0));
    EXPECT_FLOAT_EQ(object->getRotationYaw(), 45.0f);
    expectSameRotation(colliderRotation(*object), Quaternion::fromEulerAngles(0, -45, 0));
    EXPECT_NEAR(object->getRotation().y, 45.0f, 1e-4f);
    // Moved by the editor, the collider stands on the new position.
    object->MovableNode::setPosition(Vector3(3.5f, 21.0f, 0.5f));
    // The collider's origin is its centre, 0.9 above the position: 21 + 0.9 = 21.9.
    expectNear(QUADRON::fromBullet(object->getCollisionObject()->getWorldTransform().getOrigin()), Vector3(3.5f, 21.9f, 0.5f));
    world->setEditor(false);
}

TEST_F(ObjectRotation, ScriptBoundingVolumeKeepsTheRotation)
{
    lua_register(L, "setBoundingVolume", &QUADRON::scriptSetBoundingVolume);
    Object* object = standing(Mode::YawOnly, Vector3(0.5f, 20.0f, 0.5f));
    object->setRotationYaw(90);
    LUA_REGISTER::pushInstance(L, object);
    lua_setglobal(L, "obj");
    ASSERT_TRUE(run("setBoundingVolume(obj, {boundingVolume = {type = 'Box', params = {1, 2, 3}}})")) << error;
    // The script asked for 1 by 2 by 3; the yaw of 90 set beforehand carries over to the new box
    // and swaps x and z.
    expectNear(extentsOf(*object), Vector3(3, 2, 1));
    EXPECT_FLOAT_EQ(object->getRotationYaw(), 90.0f);
    EXPECT_NEAR(object->getRotation().y, 90.0f, 1e-4f);
    // A table without a collider gives the configuration's, turned the same way.
    ASSERT_TRUE(run("setBoundingVolume(obj, {})")) << error;
    expectSameRotation(colliderRotation(*object), Quaternion::fromEulerAngles(0, -90, 0));
    // Twice the default half extents. With its square base this box looks the same turned or not,
    // so the rotation is checked separately above.
    expectNear(extentsOf(*object), Vector3(0.8f, 1.8f, 0.8f));
    EXPECT_FLOAT_EQ(object->getRotationYaw(), 90.0f);
}
}
}
