/*
 * Checks where a client entity is drawn between two ticks: its position, yaw, body yaw, eye and
 * actor rotation at a given partial tick. A test usually places an entity, gives it a move, a
 * carrier, a part or a seat, advances the ticks and compares the getters with numbers worked out
 * by hand. Placement comes before the carrier or part is set, because placing an entity ends its
 * hitching. Further tests cover the state behind the drawing: how updateBodyYaw turns the body,
 * the queue of ride positions and what resetData clears. Locals that an entity or actor points to
 * are detached before the test ends.
 */
#include "tests/client/entity/EntityClientTestSupport.h"

#include "client/entity/ControlBase.h"
#include "client/entity/EntityClientTransforms.h"
#include "engine/scene/SceneNode.h"
#include "logic/instance/Scene.h"
#include "logic/world/BlockConfigManager.h"
#include "logic/world/RootStaticPart.h"
#include "tests/logic/physics/BlockMap.h"
#include "tests/engine/system/LogCapture.h"
#include "tests/logic/world/object/TestEntity.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace EntityClientTest
{
namespace
{
using QUADRON::EntityClient;
using ZEPH::Quaternion;
using ZEPH::Vector3;

// In radians, as fromAxisAngle takes its angle here, while setRotation and fromEulerAngles are
// given degrees.
constexpr float HalfPi = 1.5707963f;

class EntityRenderTransform : public EntityWorldFixture
{
protected:
    // A part at the position turned by degrees about y, scaled by scale, under the instance id.
    static QUADRON::RootStaticPart* makePart(const Vector3& position, float yawDegrees, float scale, std::int64_t id)
    {
        auto* part = new QUADRON::RootStaticPart();
        part->setPosition(position);
        part->setRotation(Vector3(0.0f, yawDegrees, 0.0f));
        part->setScale(Vector3(scale, scale, scale));
        part->setInstanceID(id);
        return part;
    }
    // The test that made the part owns it and must free it through here exactly once. The mark is
    // set on the live object, so it has to come before the delete.
    static void destroy(QUADRON::RootStaticPart* part)
    {
        part->markRemoved();
        delete part;
    }
};

// The eye by the formula of the entity's eye: with q = (w, x, y, z), a = -z h and c = x h.
Vector3 eyeByFormula(const Vector3& p, const Quaternion& q, float h)
{
    const float a = -q.z * h;
    const float c = q.x * h;
    return Vector3(p.x + 2.0f * q.y * c + 2.0f * q.w * a, p.y + h + 2.0f * (q.z * a - q.x * c),
                   p.z - 2.0f * q.y * a + 2.0f * q.w * c);
}

TEST_F(EntityRenderTransform, AServerMoveIsSmoothedFromItsStartToItsEnd)
{
    EntityClient* entity = make();
    entity->setPosition(Vector3(0.0f, 0.0f, 0.0f));
    // The move takes 4 ticks and starts at partial 0.5 of the current tick, so it ends 4.5 ticks
    // from that tick's beginning. Two ticks later at partial 0.5 the fraction is (2.5 - 0.5) / 4 =
    // 0.5, which gives x = 2.
    entity->setMove(0, Vector3(4.0f, 0.0f, 0.0f), 0.0f, 0.0f, 4.0f, 0.5f, false);
    struct Case
    {
        const char* name;
        std::int32_t ticksSinceMove;
        float partial;
        float x;
    };
    const Case cases[] = {
        {"before the move starts", 0, 0.25f, 0.0f},
        {"at its start", 0, 0.5f, 0.0f},
        {"half way", 2, 0.5f, 2.0f},
        {"at its end", 4, 0.5f, 4.0f},
        {"after it", 6, 0.0f, 4.0f},
    };
    std::int32_t advanced = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The cases share one entity and one running move, so their tick counts must not decrease
        // and only the difference is advanced.
        advanceTicks(c.ticksSinceMove - advanced);
        advanced = c.ticksSinceMove;
        expectVectorNear(entity->getInterpolatedPosition(c.partial), Vector3(c.x, 0.0f, 0.0f));
    }
}

TEST_F(EntityRenderTransform, AMoveOfOneTickAtPartialHalfArrivesAtTheNextTicksHalf)
{
    EntityClient* entity = make();
    entity->setPosition(Vector3(0.0f, 0.0f, 0.0f));
    entity->setMove(0, Vector3(1.0f, 0.0f, 0.0f), 0.0f, 0.0f, 1.0f, 0.5f, false);
    // With a start at 0.5 and a length of 1, partial 0.75 is a quarter of the way. After the tick,
    // partial 0.25 is 1.25 from the start of the first tick, thus (1.25 - 0.5) / 1 = 0.75.
    expectVectorNear(entity->getInterpolatedPosition(0.75f), Vector3(0.25f, 0.0f, 0.0f));
    advanceTicks(1);
    expectVectorNear(entity->getInterpolatedPosition(0.25f), Vector3(0.75f, 0.0f, 0.0f));
    expectVectorNear(entity->getInterpolatedPosition(0.5f), Vector3(1.0f, 0.0f, 0.0f));
}

TEST_F(EntityRenderTransform, ANeverPlacedEntityStartsAtItsFirstMove)
{
    EntityClient* entity = make();
    // Without a position it waits far away, which the first move must not sweep from.
    const float unset = QUADRON::Object::UnsetComponent;
    // UnsetComponent in the coordinates marks an entity without a place. Its first move then sets
    // the previous position to the target as well, so even partial 0 of a move of 4 ticks shows
    // the target.
    entity->setPosition(Vector3(unset, unset, unset));
    entity->setMove(0, Vector3(2.0f, 3.0f, 4.0f), 0.0f, 0.0f, 4.0f, 0.0f, false);
    expectVectorNear(entity->m_prevPosition, Vector3(2.0f, 3.0f, 4.0f));
    expectVectorNear(entity->getInterpolatedPosition(0.0f), Vector3(2.0f, 3.0f, 4.0f));
}

TEST_F(EntityRenderTransform, AYawFrom170ToMinus170PassesThrough180)
{
    EntityClient* entity = make();
    entity->setPosition(Vector3(0.0f, 0.0f, 0.0f));
    entity->setRotationYaw(170.0f);
    // The short way from 170 to -170 is +20 degrees, not -340. The yaw is drawn as 170 + 20 *
    // fraction and is not wrapped again, so the finished move reads 190, the same heading as -170.
    entity->setMove(0, Vector3(0.0f, 0.0f, 0.0f), -170.0f, 0.0f, 2.0f, 0.0f, false);
    advanceTicks(1);
    EXPECT_FLOAT_EQ(entity->getRenderYaw(0.0f), 180.0f);
    advanceTicks(1);
    EXPECT_FLOAT_EQ(entity->getRenderYaw(0.5f), 190.0f);
}

// An angle already in range skips the remainder: every angle gives the bits it gave through it.
TEST(EntityClientTransforms, AWrappedAngleIsTheRemainderFormsBitForBit)
{
    // The values sit on and next to the borders of the half-open range from -180 to 180: 180 and
    // 540 must both give -180, and -180 stays as it is. The two zeros and the tiny values show
    // whether sign and precision survive.
    const float cases[] = {0.0f,    -0.0f,   179.99f, 180.0f,   -180.0f,  -180.01f, 359.5f,     360.0f,
                           -360.0f, 540.0f,  -540.0f, 1e-30f,   -1e-30f,  12345.6f, -98765.4f, 1e9f};
    for (const float degrees : cases)
    {
        SCOPED_TRACE(degrees);
        float expected = std::fmod(degrees, 360.0f);
        if (expected >= 180.0f)
            expected -= 360.0f;
        if (expected < -180.0f)
            expected += 360.0f;
        const float wrapped = QUADRON::EntityClientTransforms::wrapDegrees(degrees);
        // The bits are compared because 0.0f == -0.0f holds for floats. The remainder of -0.0f,
        // and that of -360, is -0.0f, and a plain comparison would let a lost sign pass.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(wrapped), std::bit_cast<std::uint32_t>(expected));
        EXPECT_TRUE(wrapped >= -180.0f && wrapped < 180.0f);
    }
    // A NaN fails both range comparisons, so it has to pass through instead of ending up as some
    // angle. It stands outside the loop because its range check would be false.
    EXPECT_TRUE(std::isnan(QUADRON::EntityClientTransforms::wrapDegrees(std::nanf(""))));
}

TEST_F(EntityRenderTransform, CameraModeSmoothsTheCameraTargetUnlessSkipped)
{
    EntityClient* entity = make();
    entity->setPosition(Vector3(0.0f, 0.0f, 0.0f));
    // The camera target is blended by the fraction of this move. After 1 of its 2 ticks the
    // fraction is 0.5, so x runs from 0 to 2 and shows 1, while the entity's own z shows half of 4
    // once the third argument skips the camera.
    entity->setMove(0, Vector3(0.0f, 0.0f, 4.0f), 0.0f, 0.0f, 2.0f, 0.0f, false);
    entity->cameraMode = true;
    entity->m_prevCameraModePos = Vector3(0.0f, 5.0f, 0.0f);
    entity->cameraModePos = Vector3(2.0f, 5.0f, 0.0f);
    advanceTicks(1);
    expectVectorNear(entity->getInterpolatedPosition(0.0f), Vector3(1.0f, 5.0f, 0.0f));
    expectVectorNear(entity->getInterpolatedPosition(0.0f, nullptr, true), Vector3(0.0f, 0.0f, 2.0f));
}

TEST_F(EntityRenderTransform, ARiderSitsOnItsSeatTurnedByTheRiddenEntitysBodyYaw)
{
    auto mountConfig = configOf("horse.actor");
    QUADRON::EntityRidePos seat;
    seat.position = Vector3(1.0f, 0.0f, 0.0f);
    seat.yaw = 30.0f;
    mountConfig->ridePos.push_back(seat);
    EntityClient* mount = make(mountConfig);
    mount->setPosition(Vector3(5.0f, 0.0f, 0.0f));
    // A body yaw of 90 turns the seat's offset (1, 0, 0) into (0, 0, 1), so the seat is at (5, 0,
    // 1). The seat's own yaw of 30 is added to the body yaw for the rider, which gives 120.
    mount->setBodyYaw(90.0f, false);
    EntityClient* rider = make();
    rider->setPosition(Vector3(5.0f, 0.0f, 1.0f));
    rider->rideOnId = mount->getObjID();
    rider->rideOnIdx = 0;

    EXPECT_TRUE(rider->isOnRide());
    expectVectorNear(rider->getInterpolatedPosition(0.5f), Vector3(5.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(rider->getRenderBodyYaw(0.5f), 120.0f);

    // Riding each other, each passes the other once and ends in its own smoothed move.
    mount->rideOnId = rider->getObjID();
    mount->config->ridePos = mountConfig->ridePos;
    rider->config = mountConfig;
    const Vector3 position = rider->getInterpolatedPosition(0.5f);
    EXPECT_TRUE(std::isfinite(position.x) && std::isfinite(position.z));
    EXPECT_TRUE(std::isfinite(rider->getRenderBodyYaw(0.5f)));
}

// A rider's frame finds what it rides once: its three are still the three alone, whatever the
// seat, the mount and the rider's own switches.
TEST_F(EntityRenderTransform, ARidersPlacementIsItsThreeGettersAlone)
{
    struct Case
    {
        const char* name;
        // The mount's config is given one seat by the loop below, so index 3 is meant to point
        // past the list.
        std::int32_t seatIndex;
        bool carMove;
        bool lockYaw;
        bool axisRotation;
        bool mountRides;
        bool ring;
        bool cameraMode;
    };
    const Case cases[] = {
        {"on a seat", 0, false, false, false, false, false, false},
        {"on a seat that is not there", 3, false, false, false, false, false, false},
        {"moving as a car", 0, true, false, false, false, false, false},
        {"with its yaw locked", 0, false, true, false, false, false, false},
        {"turned about an axis", 0, false, false, true, false, false, false},
        {"on a mount that rides another", 0, false, false, false, true, false, false},
        {"in a ring of riders", 0, false, false, false, false, true, false},
        {"in camera mode", 0, false, false, false, false, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto mountConfig = configOf("horse.actor");
        QUADRON::EntityRidePos seat;
        seat.position = Vector3(1.0f, 0.5f, -0.5f);
        seat.yaw = 30.0f;
        mountConfig->ridePos.push_back(seat);
        EntityClient* base = make(mountConfig);
        base->setPosition(Vector3(-3.0f, 0.0f, 2.0f));
        base->setBodyYaw(50.0f, false);
        EntityClient* mount = make(mountConfig);
        mount->setPosition(Vector3(5.0f, 0.0f, 0.0f));
        mount->setMove(0, Vector3(6.0f, 1.0f, 0.0f), 70.0f, 10.0f, 4.0f, 0.0f, false);
        mount->setBodyYaw(90.0f, false);
        // With the pitch lock off, the pitch given by the move takes part in the actor rotation.
        // The placement then has more than a yaw to agree on.
        mount->prop.lockRotateBodyPitch = 0;
        auto riderConfig = configOf("knight.actor");
        riderConfig->carMove = c.carMove;
        riderConfig->useAxisRotation = c.axisRotation ? 1 : 0;
        // The rider's config gets a seat as well because in the ring case the mount rides the
        // rider, so the lookup goes back through it.
        riderConfig->ridePos.push_back(seat);
        EntityClient* rider = make(riderConfig);
        rider->setPosition(Vector3(5.0f, 0.0f, 1.0f));
        rider->setMove(0, Vector3(5.0f, 2.0f, 1.0f), 20.0f, -15.0f, 4.0f, 0.0f, false);
        rider->prop.lockRotateBodyPitch = 0;
        rider->prop.lockRotateBodyYaw = c.lockYaw ? 1 : 0;
        rider->setAxisRotation(Vector3(1.0f, 0.0f, 0.0f), 40.0f);
        rider->cameraMode = c.cameraMode;
        rider->rideOnId = mount->getObjID();
        rider->rideOnIdx = c.seatIndex;
        if (c.mountRides)
            mount->rideOnId = base->getObjID();
        if (c.ring)
            mount->rideOnId = rider->getObjID();
        // The moves last 4 ticks, so after one tick and a half they are still under way and the
        // comparison is made on blended values, not on end points.
        advanceTicks(1);

        const EntityClient::RenderPlacement placement = rider->getRenderPlacement(0.5f);
        expectVectorNear(placement.position, rider->getInterpolatedPosition(0.5f));
        expectVectorNear(placement.eye, rider->getRenderEyePos(0.5f));
        // The quaternions q and -q describe the same rotation, so the dot product of two equal
        // rotations can be 1 or -1. Its absolute value is what has to be 1.
        EXPECT_NEAR(std::abs(placement.actorRotation.dot(rider->getActorRotateQ(0.5f))), 1.0f, 1e-6f);
    }
}

// The placement finds ridden and carrying entities through this: the plain client entity by its
// exact type, its subclass and the logic's own entity through the full cast.
TEST_F(EntityRenderTransform, AnObjectIsFoundAsAClientEntityWhateverItsKind)
{
    EntityClient* plain = make();
    auto* player = make<QUADRON::EntityClientMainPlayer>();
    auto* logic = new ObjectTestKinds::TestEntity(world.get(), nextId++);
    made.push_back(logic);
    struct Case
    {
        QUADRON::Object* object;
        const EntityClient* expected;
    };
    // The logic's own entity is an object but no client entity, so it gives null just as a null
    // pointer does. The cast to const below picks the const form of fromObject, which must agree
    // with the other one.
    for (const Case& c : {Case{plain, plain}, Case{player, player}, Case{logic, nullptr}, Case{nullptr, nullptr}})
    {
        EXPECT_EQ(EntityClient::fromObject(c.object), c.expected);
        EXPECT_EQ(EntityClient::fromObject(static_cast<const QUADRON::Object*>(c.object)), c.expected);
    }
}

TEST_F(EntityRenderTransform, TwoEntitiesStandingOnEachOtherEndInAPlainLerp)
{
    EntityClient* a = make();
    a->setPosition(Vector3(1.0f, 0.0f, 0.0f));
    EntityClient* b = make();
    b->setPosition(Vector3(2.0f, 0.0f, 0.0f));
    // The chain for a is a's own (1, 0, 0), plus b's offset (0, 0, 1), plus a's offset (0, 1, 0),
    // which makes (1, 1, 1). The own position of b, with x = 2, takes no part.
    a->hitchingToId = b->getObjID();
    a->hitchingPos = Vector3(0.0f, 1.0f, 0.0f);
    b->hitchingToId = a->getObjID();
    b->hitchingPos = Vector3(0.0f, 0.0f, 1.0f);
    // a through b back to a, where a's own position ends the chain.
    expectVectorNear(a->getInterpolatedPosition(0.0f), Vector3(1.0f, 1.0f, 1.0f));
}

TEST_F(EntityRenderTransform, AnEntityOnAPartFollowsThePartsRotationWithoutItsScale)
{
    // A quarter turn of the part about y carries the offset (1, 0, 0) to (0, 0, -1), the opposite
    // way to an entity's body yaw of 90. The entity is then at z = -1. Applying the scale of 2
    // would give -2, which is also the entity's own place.
    QUADRON::RootStaticPart* part = makePart(Vector3(10.0f, 0.0f, 0.0f), 90.0f, 2.0f, 0x147000001);
    EntityClient* entity = make();
    entity->setPosition(Vector3(10.0f, 0.0f, -2.0f));
    entity->standingPartId = part->getInstanceID();
    entity->hitchingPos = Vector3(1.0f, 0.0f, 0.0f);
    entity->prevHitchingPos = Vector3(1.0f, 0.0f, 0.0f);
    expectVectorNear(entity->getInterpolatedPosition(0.0f), Vector3(10.0f, 0.0f, -1.0f));
    destroy(part);
    // A part that is gone leaves the entity's own smoothed move.
    expectVectorNear(entity->getInterpolatedPosition(0.0f), Vector3(10.0f, 0.0f, -2.0f));
}

TEST_F(EntityRenderTransform, TheEyeIsTheEyeHeightTurnedByTheActorRotation)
{
    EntityClient* entity = make();
    entity->setPosition(Vector3(1.0f, 2.0f, 3.0f));
    entity->prop.lockRotateBodyPitch = 0;
    entity->setRotationPitch(20.0f, false);
    entity->setBodyYaw(30.0f, false);
    // The body yaw enters with its sign reversed: a body yaw of 30 is a turn of -30 about y. The
    // pitch goes in unchanged, and only because its lock was switched off above.
    const Quaternion q = Quaternion::fromEulerAngles(20.0f, -30.0f, 0.0f);
    const float h = entity->prop.eyeHeight;
    expectVectorNear(entity->getRenderEyePos(0.5f), eyeByFormula(Vector3(1.0f, 2.0f, 3.0f), q, h));

    // Sneaking takes 0.2 off the eye height before the rotation is applied, so the eye drops along
    // the body's tilted up direction and not straight down.
    entity->movingStyle = QUADRON::Entity::Sneak;
    expectVectorNear(entity->getRenderEyePos(0.5f), eyeByFormula(Vector3(1.0f, 2.0f, 3.0f), q, h - 0.2f));

    // The frame's three at once are the three alone.
    const EntityClient::RenderPlacement placement = entity->getRenderPlacement(0.5f);
    expectVectorNear(placement.position, entity->getInterpolatedPosition(0.5f));
    expectVectorNear(placement.eye, entity->getRenderEyePos(0.5f));
    EXPECT_FLOAT_EQ(placement.actorRotation.dot(entity->getActorRotateQ(0.5f)), 1.0f);
}

TEST_F(EntityRenderTransform, ASeatedEntitysEyeIsOnItsMountPointsSeat)
{
    QUADRON::RootStaticPart* part = makePart(Vector3(10.0f, 0.0f, 0.0f), 90.0f, 3.0f, 0x147000002);
    EntityClient* entity = make();
    entity->setPosition(Vector3(0.0f, 0.0f, 0.0f));
    // The seat turned a quarter about x, one up from the part.
    const float seat[12] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f};
    // The twelve floats are a rotation by rows followed by an offset, here (0, 1, 0). The part's
    // scale of 3 must not stretch that offset, so the seat is at (10, 1, 0). The seat's turn
    // carries up to +z and the part's turn carries +z to +x, which puts the eye one eye height
    // along x from there.
    entity->setMountTransform(part, nullptr, seat);
    const Quaternion q = Quaternion::fromAxisAngle(Vector3(0.0f, 1.0f, 0.0f), HalfPi) *
                         Quaternion::fromAxisAngle(Vector3(1.0f, 0.0f, 0.0f), HalfPi);
    expectVectorNear(entity->getRenderEyePos(0.0f), eyeByFormula(Vector3(10.0f, 1.0f, 0.0f), q, entity->prop.eyeHeight));

    const float none[12] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f};
    // A null part with an identity transform takes the entity off its seat. That happens before
    // the part is destroyed, and the eye is then straight above the entity's own position.
    entity->setMountTransform(nullptr, nullptr, none);
    destroy(part);
    expectVectorNear(entity->getRenderEyePos(0.0f), Vector3(0.0f, entity->prop.eyeHeight, 0.0f));
}

TEST_F(EntityRenderTransform, ASeatWhosePartIsGoneIsNoSeat)
{
    QUADRON::RootStaticPart* part = makePart(Vector3(10.0f, 0.0f, 0.0f), 90.0f, 3.0f, 0x147000003);
    EntityClient* entity = make();
    entity->setPosition(Vector3(0.0f, 0.0f, 0.0f));
    const float seat[12] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f};
    entity->setMountTransform(part, nullptr, seat);
    // Freed while the entity still sits on it: the entity falls back to its own place.
    destroy(part);
    expectVectorNear(entity->getRenderEyePos(0.0f), Vector3(0.0f, entity->prop.eyeHeight, 0.0f));
}

TEST_F(EntityRenderTransform, TheBodyTurnsTowardsTheYawOrTheWalkingDirection)
{
    struct Case
    {
        const char* name;
        float yaw;
        float bodyYaw;
        float walked;
        float turnSpeed;
        float bodyYawAfter;
    };
    // Walking towards +x is a heading of -90, held to 75 degrees from the yaw of 0, hence -75. The
    // turn speed of 100 covers the 85 degrees from 10 to -75 in one update, so the clamp decides
    // the result and not the step. The short walk of 0.04 leaves the yaw of 0 as the target, and a
    // body at 10 is inside the dead zone.
    const Case cases[] = {
        {"inside the dead zone of bodyTurnMin", 40.0f, 0.0f, 0.0f, 20.0f, 0.0f},
        {"a step of bodyTurnSpeed", 80.0f, 0.0f, 0.0f, 20.0f, 20.0f},
        {"walking, clamped to bodyTurnMax", 0.0f, 0.0f, 1.0f, 100.0f, -75.0f},
        {"a walk of 0.04 gives no direction", 0.0f, 10.0f, 0.04f, 100.0f, 10.0f},
        {"a walk of 0.06 does", 0.0f, 10.0f, 0.06f, 100.0f, -75.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EntityClient* entity = make();
        entity->setPosition(Vector3(1.0f + c.walked, 0.0f, 1.0f));
        entity->m_prevPosition = Vector3(1.0f, 0.0f, 1.0f);
        entity->isMoving = c.walked > 0.0f;
        entity->setRotationYaw(c.yaw, false);
        entity->setBodyYaw(c.bodyYaw, false);
        entity->prop.bodyTurnSpeed = c.turnSpeed;
        entity->updateBodyYaw();
        EXPECT_FLOAT_EQ(entity->getBodyYaw(), c.bodyYawAfter);
        EXPECT_FLOAT_EQ(entity->getRotationYaw(), c.yaw);
    }
}

TEST_F(EntityRenderTransform, TheEditorTurnsTheBodyWithoutADeadZone)
{
    world->setEditor(true);
    QUADRON::Scene scene(1, nullptr, world.get());
    EntityClient* entity = make();
    entity->setScene(&scene);
    // Ten degrees is well inside the dead zone, where a yaw of 40 does not move the body outside
    // the editor. Here the body follows at once.
    entity->setRotationYaw(10.0f, false);
    entity->updateBodyYaw();
    EXPECT_FLOAT_EQ(entity->getBodyYaw(), 10.0f);
    // The scene is a local of this test, so the entity must let go of it before it is destroyed.
    entity->setScene(nullptr);
}

TEST_F(EntityRenderTransform, ThePreviousBodyYawStaysWithinHalfATurn)
{
    EntityClient* entity = make();
    entity->prop.bodyTurnMin = 0.0f;
    entity->setBodyYaw(170.0f, false);
    entity->setRotationYaw(-170.0f, false);
    // The body turns 20 degrees from 170 to 190, which is stored as -170. The previous yaw is
    // shifted by a full turn from 170 to -190, so the two still differ by 20 and a plain blend
    // takes the short way.
    entity->updateBodyYaw();
    EXPECT_FLOAT_EQ(entity->getBodyYaw(), -170.0f);
    EXPECT_FLOAT_EQ(entity->m_prevBodyYaw, -190.0f);
    // Drawn half way through the tick, the body is at 180, not turned the long way.
    EXPECT_FLOAT_EQ(entity->getRenderBodyYaw(0.5f), -180.0f);
}

TEST_F(EntityRenderTransform, AnEntitySteeredHereFacesWhereItsBodyTurned)
{
    auto* player = make<QUADRON::EntityClientMainPlayer>();
    player->setRotationYaw(80.0f, false);
    player->updateBodyYaw();
    // The body takes one step of 20 towards 80, and the yaw is then pulled back to the body. In
    // the second half the body takes the next step, from 20 to 40, but the yaw keeps its 80.
    EXPECT_FLOAT_EQ(player->getBodyYaw(), 20.0f);
    EXPECT_FLOAT_EQ(player->getRotationYaw(), 20.0f);

    // While the camera turns the body, the yaw stays the camera's.
    host.cameraFollowsBody = true;
    player->setRotationYaw(80.0f, false);
    player->updateBodyYaw();
    EXPECT_FLOAT_EQ(player->getBodyYaw(), 40.0f);
    EXPECT_FLOAT_EQ(player->getRotationYaw(), 80.0f);
}

TEST_F(EntityRenderTransform, TheRideQueueHoldsTheLastPositionsOfTheCarryingActor)
{
    LogCapture::install();
    EntityClient* mount = make();
    EntityClient* rider = make();
    ASSERT_NE(rider->m_actor, nullptr);
    ASSERT_NE(mount->m_actor, nullptr);
    ZEPH::SceneNode carrierNode;
    ZEPH::SceneNode* ownNode = mount->m_actor->m_pSceneNode;
    // The queue is fed from the carrying actor's scene node, so a local node stands in whose
    // position the test can set. The original pointer is kept to be put back at the end.
    mount->m_actor->m_pSceneNode = &carrierNode;
    rider->m_actor->m_pParentActor = mount->m_actor;
    rider->rideOnId = mount->getObjID();

    rider->setRideOnRenderPosQueueSize(3);
    // Four pushes into a queue of 3 drop the oldest entry, x = 1, and leave 2, 3 and 4 from front
    // to back.
    for (float x : {1.0f, 2.0f, 3.0f, 4.0f})
    {
        carrierNode.setWorldPosition(Vector3(x, 0.0f, 0.0f));
        carrierNode.update(false);
        rider->pushRidePosition();
    }
    ASSERT_EQ(rider->m_rideOnRenderPosQueue.size(), 3u);
    EXPECT_FLOAT_EQ(rider->m_rideOnRenderPosQueue.front().x, 2.0f);
    EXPECT_FLOAT_EQ(rider->m_rideOnRenderPosQueue.back().x, 4.0f);

    // A size past the bound is refused and logged: every frame would add a position up to it.
    for (const std::int32_t refused :
         {-1, EntityClient::MaxRideOnRenderPosQueueSize + 1, std::numeric_limits<std::int32_t>::max()})
    {
        SCOPED_TRACE(refused);
        // A refused size changes nothing: the old limit of 3 and the three stored positions stay.
        // The bound itself is accepted further down, so only the value one above it is refused.
        rider->setRideOnRenderPosQueueSize(refused);
        EXPECT_EQ(rider->m_rideOnRenderPosQueue.size(), 3u);
        EXPECT_EQ(rider->m_rideOnRenderPosQueueSize, 3);
    }
    EXPECT_GT(LogCapture::countContaining("a ride queue of 2147483647 frames is refused"), 0);
    rider->setRideOnRenderPosQueueSize(EntityClient::MaxRideOnRenderPosQueueSize);
    EXPECT_EQ(rider->m_rideOnRenderPosQueueSize, EntityClient::MaxRideOnRenderPosQueueSize);
    // A size of 0 turns the queue off. It drops what is stored, and a later push adds nothing.
    rider->setRideOnRenderPosQueueSize(0);
    EXPECT_TRUE(rider->m_rideOnRenderPosQueue.empty());
    rider->pushRidePosition();
    EXPECT_TRUE(rider->m_rideOnRenderPosQueue.empty());

    // The carrier node is a local and the actors live on after it, so both pointers are restored
    // before it goes out of scope.
    rider->m_actor->m_pParentActor = nullptr;
    mount->m_actor->m_pSceneNode = ownNode;
}
}
}

namespace EntityClientTest
{
namespace
{
TEST_F(EntityRenderTransform, OnALadderTheBodyFacesTheLadderAndAForcedClimbItsOwnYaw)
{
    constexpr std::uint32_t Ladder = 5;
    world->setBlockConfigManager(std::make_unique<QUADRON::BlockConfigManager>(world.get()));
    lua_State* L = world->getLuaState();
    ASSERT_EQ(luaL_dostring(L, "return {climbSpeed = 0.1, climbDirType = 2, collidableWithObj = false}"), LUA_OK);
    // The table returned by the chunk is on top of the Lua stack, which is the index -1 passed
    // here. The stack is emptied afterwards so that the table does not stay behind.
    ASSERT_TRUE(world->getBlockConfigManager()->loadBlockConfig(L, Ladder, -1, false));
    lua_settop(L, 0);
    PhysicsTest::BlockMap map(1, world.get());
    map.setBlockIdSimple({1, 1, 1}, Ladder);
    EntityClient* entity = make();
    entity->setPosition(Vector3(1.5f, 1.0f, 1.5f));
    map.joinObject(entity);
    // A step of up to 360 degrees lets the body reach its target in one update, so the check sees
    // the climbing direction and not a part of the turn.
    entity->prop.bodyTurnSpeed = 360.0f;
    entity->setRotationYaw(30.0f, false);

    entity->updateBodyYaw();
    EXPECT_FLOAT_EQ(entity->climbYaw, 180.0f);
    // The headings 180 and -180 are the same, and a wrapped body yaw can be either, so the sign is
    // left out.
    EXPECT_FLOAT_EQ(std::fabs(entity->getBodyYaw()), 180.0f);

    // The entity is still in the ladder's block, so this also shows that the forced yaw of 90 wins
    // over the ladder's 180.
    entity->setForceClimbMode(true, 0.05f, 90.0f);
    entity->updateBodyYaw();
    EXPECT_FLOAT_EQ(entity->climbYaw, 90.0f);
    EXPECT_FLOAT_EQ(entity->getBodyYaw(), 90.0f);
    // Takes the entity off the map, which is a local of this test and is destroyed before the
    // fixture.
    entity->setMapID(0);
}
}
}

namespace EntityClientTest
{
namespace
{
TEST_F(EntityRenderTransform, ARevivedEntityStartsStillAtTheOriginAndItsControlForgetsItsInput)
{
    EntityClient* entity = make();
    QUADRON::ControlBase control;
    control.attach(entity);
    entity->setControl(&control);
    // Both inputs are set to something other than 0, so the zeros after resetData can only come
    // from the reset reaching the attached control.
    control.setMove(1.0f, -1.0f);
    entity->setMove(0, Vector3(3.0f, 0.0f, 0.0f), 0.0f, 0.0f, 4.0f, 0.0f, false);
    entity->m_baseAction = "run";

    entity->resetData();
    EXPECT_EQ(control.getForward(), 0.0f);
    EXPECT_EQ(control.getStrafe(), 0.0f);
    EXPECT_EQ(entity->m_moveStartTick, 0.0f);
    expectVectorNear(entity->m_prevPosition, Vector3(0.0f, 0.0f, 0.0f));
    expectVectorNear(entity->motion, Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(entity->m_baseAction, "idle");
    // The control is a local, so the entity must not keep its pointer past the end of the test.
    entity->setControl(nullptr);
}
}
}
