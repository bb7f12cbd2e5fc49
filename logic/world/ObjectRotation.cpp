/*
 * Turns an object's collider and keeps three records in step: the collider's transform, the
 * object's own yaw, pitch and roll, and the rotation of its scene node. The setters pass
 * differences to rotate, which lets tryRotate turn the collider, test it against the map and put
 * it back when something blocks the turn. Axis turns skip that test and work backwards, reading
 * the object's angles off the turned collider. Yaw counts the opposite way in the collider, so it
 * changes sign wherever the two meet.
 */
#include "engine/debug/SwitchableProfiler.h"
#include "engine/math/Math.h"
#include "logic/physics/BulletMath.h"
#include "logic/physics/CollisionTestCollectors.h"
#include "logic/physics/InstanceRigidBody.h"
#include "logic/physics/PhysicsWorld.h"
#include "logic/world/CollisionClassNames.h"
#include "logic/world/MapInstance.h"
#include "logic/world/Object.h"
#include "logic/world/ObjectConfigs.h"
#include "logic/world/World.h"

#include <cmath>

namespace QUADRON
{
namespace
{
// Below this length an axis has no direction.
constexpr float ShortestAxis = 1e-8f;
// Up axes closer than this count as aligned.
constexpr float AlignedAxisDistance = 1e-5f;

// Angles that are no numbers turn nothing.
float turnOf(float degrees) { return std::isfinite(degrees) ? degrees : 0.0f; }

// An axis with a direction: finite and not too short.
bool isUsableAxis(const ZEPH::Vector3& axis)
{
    return std::isfinite(axis.x) && std::isfinite(axis.y) && std::isfinite(axis.z) && axis.length() > ShortestAxis;
}

// Bullet hands out x, y, z and w by name, while the engine's constructor takes w first.
ZEPH::Quaternion rotationOf(const btMatrix3x3& basis)
{
    btQuaternion q;
    basis.getRotation(q);
    return ZEPH::Quaternion(q.w(), q.x(), q.y(), q.z());
}

// The nearest quarter turn of an angle folded into [-180, 180): -2 to 2.
std::int32_t quarterTurnOf(float degrees)
{
    // fmod keeps the sign of the angle, so both ends need folding: 270 becomes -90 and -270
    // becomes 90.
    float folded = std::fmod(degrees, 360.0f);
    if (folded >= 180.0f)
        folded -= 360.0f;
    else if (folded < -180.0f)
        folded += 360.0f;
    // Adding a half before the floor rounds to the nearest turn, with ties going up: 45 gives 1,
    // -45 gives 0 and -180 gives -2.
    return ZEPH::Math::FloorToInt(folded / 90.0f + 0.5f);
}

ZEPH::Quaternion quarterTurnRotation(std::int32_t pitchTurns, std::int32_t yawTurns, std::int32_t rollTurns)
{
    return ZEPH::Quaternion::fromEulerAngles(static_cast<float>(pitchTurns) * 90.0f,
                                             static_cast<float>(yawTurns) * -90.0f,
                                             static_cast<float>(rollTurns) * 90.0f);
}

// Contacts no deeper than this only touch: faces resting on each other meet at distance 0, give
// or take the rounding of the contact test.
constexpr float TouchingDepth = 1e-4f;

// Whether the turned collider overlaps anything that may stop the turn; the first such contact
// ends the test. Touching is no overlap, or a resting object could never turn.
class TurnBlockTest : public BooleanCollisionTest<ContactTestCallback>
{
public:
    explicit TurnBlockTest(const Object& turning)
        : m_turning(turning)
    {
    }

    void onResult(const Result& contact) override
    {
        // Bullet reports overlap as a negative distance: a contact at -0.00005 is ignored, one at
        // -0.01 blocks the turn.
        if (contact.distance < -TouchingDepth)
            BooleanCollisionTest::onResult(contact);
    }

    bool needsCollisionWithInstance(Instance* instance, btBroadphaseProxy*) const override
    {
        // Pushable objects never stop a turn; others do only if the turning object can collide
        // with them.
        if (const auto* object = dynamic_cast<const Object*>(instance))
            return !object->getObjectConfig()->pushable && m_turning.canCollideWith(*object);
        if (instance != nullptr && instance->isKindOf(CollisionClassNames::collisionObject()))
            return m_turning.getObjectConfig()->checkCollisionObjectCollision;
        // What is neither an object nor a collision object, a null instance included, stays in the
        // test.
        return true;
    }

    bool needsCollisionWithBlock(const BlockPos& pos, btBroadphaseProxy*) const override
    {
        return m_turning.canCollideWithBlock(pos);
    }

private:
    const Object& m_turning;
};
}

// The deltas are in degrees and come yaw first, while the node's vector holds pitch, yaw, roll as
// x, y, z. A blocked turn changes neither the angles nor the node. With apply false the node is
// left alone, for callers whose node already has the new rotation.
void Object::rotate(float deltaYaw, float deltaPitch, float deltaRoll, bool apply)
{
    deltaYaw = turnOf(deltaYaw);
    deltaPitch = turnOf(deltaPitch);
    deltaRoll = turnOf(deltaRoll);
    if (deltaYaw == 0.0f && deltaPitch == 0.0f && deltaRoll == 0.0f)
        return;
    const ZEPH::Vector3 nodeRotation = getRotation();
    if (m_config->autoRotateColliderBox)
    {
        // This must run before the angles below change, because turnCollider adds the deltas to
        // the old m_yaw, m_pitch and m_roll itself.
        if (!tryRotate(deltaYaw, deltaPitch, deltaRoll))
            return;
        markAabbDirty();
    }
    m_yaw += deltaYaw;
    m_pitch += deltaPitch;
    m_roll += deltaRoll;
    if (apply)
        MovableNode::setRotation(ZEPH::Vector3(nodeRotation.x + deltaPitch, nodeRotation.y + deltaYaw,
                                               nodeRotation.z + deltaRoll));
}

// Turns the collider first and tests it in its new place, then undoes the turn if it is blocked.
// True means the turn stands, which includes an object with no collider.
bool Object::tryRotate(float deltaYaw, float deltaPitch, float deltaRoll)
{
    ZEPH_PROFILE_NAMED("QUADRON::Object::tryRotate");
    if (m_pCollisionObject == nullptr)
        return true;
    // turnCollider overwrites the transform, the quarter turns and the collider angles, so all
    // three are saved. Restoring only the transform would make the next turn start from quarter
    // turns the collider does not have.
    const btTransform savedTransform = m_pCollisionObject->getWorldTransform();
    const std::array<std::int32_t, 3> savedTurns = getQuarterTurns();
    const ZEPH::Vector3 savedAngles = getColliderAngles();
    turnCollider(deltaYaw, deltaPitch, deltaRoll);

    if (!m_config->rotateCheckCollide || m_pMapInstance == nullptr || !isTurnBlocked())
        return true;
    m_pCollisionObject->setWorldTransform(savedTransform);
    m_yawQuarterTurns = savedTurns[0];
    m_pitchQuarterTurns = savedTurns[1];
    m_rollQuarterTurns = savedTurns[2];
    m_colliderPitch = savedAngles.x;
    m_colliderYaw = savedAngles.y;
    m_colliderRoll = savedAngles.z;
    return false;
}

// Chooses the turn by the config: snapped to quarter turns, free on all three axes, or yaw only.
// It makes no collision test and leaves m_yaw, m_pitch and m_roll to the caller, which must still
// hold the old values here.
void Object::turnCollider(float deltaYaw, float deltaPitch, float deltaRoll)
{
    if (m_pCollisionObject == nullptr)
        return;
    deltaYaw = turnOf(deltaYaw);
    deltaPitch = turnOf(deltaPitch);
    deltaRoll = turnOf(deltaRoll);
    ZEPH::Quaternion turn;
    if (m_config->rotateNearBoxAngle)
    {
        // The turn is the step from the old snapped pose to the new one. Going from yaw 40 to 50
        // moves the count from 0 to 1 and turns the collider a full 90 degrees; going from 50 to
        // 60 turns it not at all.
        const ZEPH::Quaternion old = quarterTurnRotation(m_pitchQuarterTurns, m_yawQuarterTurns, m_rollQuarterTurns);
        m_yawQuarterTurns = quarterTurnOf(m_yaw + deltaYaw);
        m_pitchQuarterTurns = quarterTurnOf(m_pitch + deltaPitch);
        m_rollQuarterTurns = quarterTurnOf(m_roll + deltaRoll);
        turn = quarterTurnRotation(m_pitchQuarterTurns, m_yawQuarterTurns, m_rollQuarterTurns) * old.inverse();
    }
    else if (m_config->rotateFree)
    {
        // Euler angles do not add up as rotations, so the step is new times the inverse of old;
        // applied on top of old, it gives exactly new.
        const ZEPH::Quaternion old = ZEPH::Quaternion::fromEulerAngles(m_pitch, -m_yaw, m_roll);
        turn = ZEPH::Quaternion::fromEulerAngles(m_pitch + deltaPitch, -m_yaw - deltaYaw, m_roll + deltaRoll) *
               old.inverse();
    }
    else
        turn = ZEPH::Quaternion::fromEulerAngles(0.0f, -deltaYaw, 0.0f);
    turnColliderAboutPosition(turn);
}

// Needs a collider and a map, both checked by tryRotate. The test takes over the collider's own
// group and mask, so it meets what the collider would meet.
bool Object::isTurnBlocked() const
{
    TurnBlockTest test(*this);
    const auto [group, mask] = colliderFilter();
    test.m_collisionFilterGroup = group;
    test.m_collisionFilterMask = mask;
    m_pMapInstance->getPhysicsWorld().contactTest(m_pCollisionObject.get(), test);
    return test.hit;
}

// The collider's origin may lie away from the object's position, so it swings around it: an origin
// 1 to the side ends 1 to the other side after a half turn. Callers make sure there is a collider.
void Object::turnColliderAboutPosition(const ZEPH::Quaternion& rotation)
{
    const btMatrix3x3 turn(toBullet(rotation));
    const btVector3 position = toBullet(getPosition());
    const btTransform& current = m_pCollisionObject->getWorldTransform();
    m_pCollisionObject->setWorldTransform(
        btTransform(turn * current.getBasis(), turn * (current.getOrigin() - position) + position));
    readColliderAngles();
}

void Object::readColliderAngles()
{
    rotationOf(m_pCollisionObject->getWorldTransform().getBasis())
        .toEulerAngles(m_colliderPitch, m_colliderYaw, m_colliderRoll);
}

// The setters take absolute degrees and turn by the difference, so they too can be blocked. Angles
// are not folded: going from 10 to 370 is a turn of 360.
void Object::setRotationYaw(float degrees) { rotate(degrees - m_yaw, 0.0f, 0.0f, true); }

void Object::setRotationPitch(float degrees) { rotate(0.0f, degrees - m_pitch, 0.0f, true); }

void Object::setRotationRoll(float degrees) { rotate(0.0f, 0.0f, degrees - m_roll, true); }

void Object::setRotation(float yaw, float pitch, float roll)
{
    rotate(yaw - m_yaw, pitch - m_pitch, roll - m_roll, true);
}

// Tilts the collider until its up axis lies along the given axis, then spins it about that axis.
// The spin is relative: two calls with 30 degrees turn it by 60. Nothing here tests for
// collisions.
void Object::setAxisRotation(const ZEPH::Vector3& axis, float degrees)
{
    if (m_pCollisionObject == nullptr || !isUsableAxis(axis))
        return;
    degrees = turnOf(degrees);
    const ZEPH::Quaternion current = rotationOf(m_pCollisionObject->getWorldTransform().getBasis());
    const float x = current.x;
    const float y = current.y;
    const float z = current.z;
    const float w = current.w;
    // The second column of the rotation matrix, which is where the collider's y axis points; no
    // rotation gives (0, 1, 0).
    ZEPH::Vector3 up(2.0f * (x * y - z * w), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + x * w));
    if (up.length() > ShortestAxis)
        up.normalise();
    ZEPH::Vector3 unitAxis = axis;
    unitAxis.normalise();
    const bool noTurn = !(std::fabs(degrees) > 0.0f);
    if ((up - unitAxis).length() > AlignedAxisDistance)
    {
        applyColliderRotation(ZEPH::Quaternion::fromToRotation(up, unitAxis));
        if (noTurn)
        {
            markAabbDirty();
            return;
        }
    }
    else if (noTurn)
        return;
    applyColliderRotation(ZEPH::Quaternion::fromAxisAngle(unitAxis, degrees * ZEPH::Math::DEG_TO_RAD));
    markAabbDirty();
}

void Object::applyColliderRotation(const ZEPH::Quaternion& rotation)
{
    if (m_pCollisionObject == nullptr || !std::isfinite(rotation.w) || !std::isfinite(rotation.x) ||
        !std::isfinite(rotation.y) || !std::isfinite(rotation.z))
        return;
    // rotateBoundingBox turns the collider without updating the stored angles, so they are read
    // afresh; otherwise its turn would be counted into the object's angles below.
    readColliderAngles();
    const ZEPH::Vector3 old = getColliderAngles();
    turnColliderAboutPosition(rotation);
    MovableNode::setRotation(getColliderAngles());
    m_pitch += m_colliderPitch - old.x;
    // The minus carries the opposite yaw sign: a collider yaw going from -10 to -40 adds 30 to
    // m_yaw.
    m_yaw -= m_colliderYaw - old.y;
    m_roll += m_colliderRoll - old.z;
}

// Multiplying on the right turns about the axis in the collider's own frame, and the origin stays
// put. The object's angles and the node do not follow. Unlike the other turns, this one takes
// radians.
void Object::rotateBoundingBox(const ZEPH::Vector3& axis, float radians)
{
    if (m_pCollisionObject == nullptr || !isUsableAxis(axis))
        return;
    const btMatrix3x3 turn(toBullet(ZEPH::Quaternion::fromAxisAngle(axis.normalisedCopy(), turnOf(radians))));
    const btTransform& current = m_pCollisionObject->getWorldTransform();
    m_pCollisionObject->setWorldTransform(btTransform(current.getBasis() * turn, current.getOrigin()));
    markAabbDirty();
}

ZEPH::Quaternion Object::getAxisRotation() const
{
    return ZEPH::Quaternion::fromEulerAngles(m_colliderPitch, m_colliderYaw, m_colliderRoll);
}

void Object::setBoundingVolume(const LUA_REGISTER::TableVisitor& table)
{
    // A table that fails to parse or gives no shape falls back to the config's collider.
    const bool parsed = ColliderConfig::ParseFromConfig(table, m_ownCollider) && m_ownCollider.hasShape();
    replaceColliderKeepingRotation(parsed ? m_ownCollider : m_config->collider);
}

void Object::replaceColliderKeepingRotation(const ColliderConfig& collider)
{
    const float yaw = m_yaw;
    const float pitch = m_pitch;
    const float roll = m_roll;
    // turnCollider adds its deltas to these angles, so they must be zero while it runs: with yaw
    // 90 left in place, turning by 90 would aim for 180.
    m_yaw = m_pitch = m_roll = 0.0f;
    // The new collider starts unturned, so that turning it back gives the object's rotation
    // once, not on top of the old collider's.
    m_colliderPitch = m_colliderYaw = m_colliderRoll = 0.0f;
    setCollider(collider, getPosition());
    m_rollQuarterTurns = m_pitchQuarterTurns = m_yawQuarterTurns = 0;
    // The node kept its rotation: only the collider turns back, whatever it then meets, and
    // the angles stay the object's.
    if (m_config->autoRotateColliderBox)
    {
        turnCollider(yaw, pitch, roll);
        markAabbDirty();
    }
    m_yaw = yaw;
    m_pitch = pitch;
    m_roll = roll;
}

void Object::followEditedTransform()
{
    if (m_pWorld == nullptr || !m_pWorld->checkEditor(-1))
        return;
    const ZEPH::Vector3 rotation = getRotation();
    // The node already has the edited rotation, so only the collider and the angles catch up. If
    // the turn is blocked, the difference remains and the next call tries it again.
    rotate(rotation.y - m_yaw, rotation.x - m_pitch, rotation.z - m_roll, false);
    centreColliderOnWorldBox();
}

void Object::centreColliderOnWorldBox()
{
    if (m_pCollisionObject == nullptr)
        return;
    const ZEPH::Box box = getWorldAABB(false);
    const float height = box.vMax.y - box.vMin.y;
    const ZEPH::Vector3& position = getPosition();
    if (!std::isfinite(height))
        return;
    btTransform transform = m_pCollisionObject->getWorldTransform();
    // Treats the position as the middle of the box's bottom: a box 4 high puts the origin 2 above
    // it. The collider's turn is kept.
    transform.setOrigin(btVector3(position.x, position.y + height / 2.0f, position.z));
    m_pCollisionObject->setWorldTransform(transform);
    markAabbDirty();
}
}
