/*
 * Drives a part as a four-wheeled car from the tick of group 0. Each tick checks that the part is
 * simulated here and has a body that can be driven, sets up the wheels if needed, then runs
 * suspension, ground check and movement in that order. m_bInited says whether the wheel setup
 * still holds; entering a scene or losing local simulation clears it. The property setters store
 * and report only values that differ.
 */
#include "logic/force/VehicleControl.h"

#include "engine/debug/SwitchableProfiler.h"
#include "logic/constraint/OrderedCompare.h"
#include "logic/physics/BulletMath.h"
#include "logic/physics/PhysicsNumbers.h"
#include "logic/world/BasePart.h"
#include "logic/world/ObjectVectorRules.h"

#include <btBulletDynamicsCommon.h>

namespace QUADRON
{
namespace
{
constexpr float SmallestDeadZone = 0.0001f;
constexpr float DegreesToRadians = 0.017453292f;
}

QUADRON_DEFINE_INSTANCE_TYPE(VehicleControl, Instance, "VehicleControl")

void VehicleControl::notification(std::int32_t code, bool reversed)
{
    if (reversed)
        handleNotification(code);
    Instance::notification(code, reversed);
    if (!reversed)
        handleNotification(code);
}

void VehicleControl::handleNotification(std::int32_t code)
{
    switch (code)
    {
    case 1:
        if (isInScene() && BasePart::fromInstance(getParent()) != nullptr)
        {
            // Forces a new wheel setup on the first tick that can drive, since the parent may be
            // another part than before.
            m_bInited = false;
            enableTick(0);
        }
        break;
    case 2:
        if (isInScene())
            disableTick(0);
        break;
    case TickNotificationBase:
        updateVehicle();
        break;
    default:
        break;
    }
}

ZEPH::Vector3 VehicleControl::getMoveInput() { return ZEPH::Vector3(0.0f, 0.0f, 0.0f); }

void VehicleControl::updateVehicle()
{
    ZEPH_PROFILE_NAMED("QUADRON::VehicleControl::updateVehicle");
    BasePart* part = BasePart::fromInstance(getParent());
    if (part == nullptr)
        return;
    if (!part->isSimulatedLocally())
    {
        // When simulation comes back here, initWheels starts over with zero speed and steering
        // instead of going on from old values.
        m_bInited = false;
        return;
    }
    btRigidBody* body = nullptr;
    // Returning before the setup leaves m_bInited false for a part without a drivable body, so
    // initWheels waits until there is one.
    if (drivenPart(body) == nullptr)
        return;
    if (!m_bInited)
    {
        initWheels();
        m_bInited = true;
    }
    if (m_enableSuspension)
        simpleSuspension();
    // With movement enabled the ground is checked at every tick; without it, only while the car
    // still has speed.
    if (m_enableMove)
    {
        checkGround();
        updateMovement(getMoveInput());
        return;
    }
    // Without input the car keeps braking to a stop and keeps its sideways grip.
    if (std::fabs(m_curSpeed) > 0.0001f)
        checkGround();
    updateMovement(ZEPH::Vector3(0.0f, 0.0f, 0.0f));
}

void VehicleControl::initWheels()
{
    BasePart* part = BasePart::fromInstance(getParent());
    if (part == nullptr)
        return;
    ZEPH::Vector3 wheel = m_wheelRelPos;
    // The offset is then a share of the part's full size: half extents of 2 make a size of 4, so
    // an offset of 0.5 becomes 2.
    if (m_needMulPartSize)
        wheel = wheel * (part->getWorldOBB().halfExtents * 2.0f);
    part->setKeepAwake(true);
    // Contact friction is taken away so that it does not brake the body on top of the grip that
    // updateMovement works out.
    part->setFriction(0.0f);
    part->setLineVelocity(ZEPH::Vector3(0.0f, 0.0f, 0.0f));
    part->setAngleVelocity(ZEPH::Vector3(0.0f, 0.0f, 0.0f));
    m_curSpeed = 0.0f;
    m_curSteerAngle = 0.0f;
    m_carNormal = ZEPH::Vector3(0.0f, 1.0f, 0.0f);
    // Replaces all four wheels, dropping their earlier state. The signs mirror one offset: wheels
    // 0 and 1 take +z, 2 and 3 take -z, and the even ones keep x. An offset of (1, 0, 2) puts
    // wheel 3 at (-1, 0, -2).
    m_wheels.assign(4, Wheel());
    m_wheels[0].relPos = ZEPH::Vector3(wheel.x, wheel.y, wheel.z);
    m_wheels[1].relPos = ZEPH::Vector3(-wheel.x, wheel.y, wheel.z);
    m_wheels[2].relPos = ZEPH::Vector3(wheel.x, wheel.y, -wheel.z);
    m_wheels[3].relPos = ZEPH::Vector3(-wheel.x, wheel.y, -wheel.z);
}

// Answers the part and its body together, or null for both, so callers need only test the returned
// part before they use body.
BasePart* VehicleControl::drivenPart(btRigidBody*& body)
{
    BasePart* part = BasePart::fromInstance(getParent());
    body = part != nullptr && part->isSimulatedLocally() ? part->getConstraintBody() : nullptr;
    // An anchored part's body is the static root that every anchored part of its kind shares:
    // driving it would move them all.
    if (body != nullptr && body->isStaticObject())
        body = nullptr;
    return body != nullptr ? part : nullptr;
}

void VehicleControl::setBodyPosition(const ZEPH::Vector3& position)
{
    btRigidBody* body = nullptr;
    if (drivenPart(body) == nullptr || !isUsableVector(position))
        return;
    // Starting from the current transform keeps the rotation while only the origin changes.
    btTransform transform = body->getWorldTransform();
    transform.setOrigin(toBullet(position));
    body->setWorldTransform(transform);
    // Bullet interpolates motion from this second transform, so it has to jump along with the
    // first.
    body->setInterpolationWorldTransform(transform);
}

void VehicleControl::setBodyRotation(const ZEPH::Vector3& degrees)
{
    btRigidBody* body = nullptr;
    if (drivenPart(body) == nullptr || !isUsableVector(degrees))
        return;
    btQuaternion rotation;
    // Bullet takes yaw, pitch and roll, which turn about Y, X and Z, hence y before x. Degrees of
    // (0, 90, 0) become a yaw of about 1.5708 radians.
    rotation.setEuler(degrees.y * DegreesToRadians, degrees.x * DegreesToRadians, degrees.z * DegreesToRadians);
    btTransform transform = body->getWorldTransform();
    transform.setRotation(rotation);
    body->setWorldTransform(transform);
    body->setInterpolationWorldTransform(transform);
}

ZEPH::Vector3 VehicleControl::getBodyUp()
{
    btRigidBody* body = nullptr;
    if (drivenPart(body) == nullptr)
        return ZEPH::Vector3(0.0f, 1.0f, 0.0f);
    // Column 1 of the basis is the body's own Y axis in world space; an unrotated body gives (0,
    // 1, 0), the same as the fallback above.
    return fromBullet(body->getWorldTransform().getBasis().getColumn(1));
}

void VehicleControl::setSteerVaildStart(float value)
{
    // Zero, negative values and NaN all fail the comparison and are stored as 0.0001.
    storeFloat(m_steerVaildStart, value > SmallestDeadZone ? value : SmallestDeadZone, "steerVaildStart");
}

// The stored end lies 0.0001 above the given value, so 0.5 becomes about 0.5001.
void VehicleControl::setSteerVaildEnd(float value) { storeFloat(m_steerVaildEnd, value + 0.0001f, "steerVaildEnd"); }

void VehicleControl::setEngineVaildStart(float value)
{
    storeFloat(m_engineVaildStart, value > SmallestDeadZone ? value : SmallestDeadZone, "engineVaildStart");
}

void VehicleControl::setDampingRatio(float value)
{
    // The suspension multiplies it by the car's weight into a force on the body.
    if (acceptsPhysicsNumber(value, "VehicleControl dampingRatio"))
        storeFloat(m_dampingRatio, value, "dampingRatio");
}

void VehicleControl::setWheelRelPos(const ZEPH::Vector3& value)
{
    if (!differs(value, m_wheelRelPos))
        return;
    m_wheelRelPos = value;
    report("wheelRelPos");
}

void VehicleControl::setCollisionFilterGroup(std::int32_t value)
{
    if (value == m_collisionFilterGroup)
        return;
    m_collisionFilterGroup = value;
    report("collisionFilterGroup");
}

void VehicleControl::setCollisionFilterMask(std::int32_t value)
{
    if (value == m_collisionFilterMask)
        return;
    m_collisionFilterMask = value;
    report("collisionFilterMask");
}

// The setters pass their field by reference; an unchanged value returns early, so scripts that set
// it at every tick cause no notifications.
void VehicleControl::storeFloat(float& field, float value, const char* name)
{
    if (!differs(value, field))
        return;
    field = value;
    report(name);
}

void VehicleControl::storeFlag(bool& field, bool value, const char* name)
{
    if (value == field)
        return;
    field = value;
    report(name);
}

void VehicleControl::report(const char* name)
{
    const ZEPH::String property(name);
    markPropertyChanged(property);
    notifyPropertyChanged(property, ZEPH::String());
}
}
