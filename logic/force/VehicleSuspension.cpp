/*
 * Finds the ground below the car and carries the body on it. Both passes cast rays along the
 * body's own down axis through castRay: checkGround sends one from the centre line and turns an
 * airborne body towards level, while simpleSuspension sends one per wheel and applies spring,
 * damper and push-out forces. They share the wheel list and the car normal, which updateMovement
 * reads afterwards to drive and steer. Each pass asks drivenPart first and leaves everything as it
 * was when that gives no part.
 */
#include "engine/debug/SwitchableProfiler.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Ray.h"
#include "logic/force/VehicleControl.h"
#include "logic/instance/Scene.h"
#include "logic/physics/BulletMath.h"
#include "logic/physics/CollisionTestCollectors.h"
#include "logic/physics/PhysicsWorld.h"
#include "logic/world/BasePart.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace QUADRON
{
namespace
{
// The nearest hit on parts and other bodies: the car never drives on itself or on the block grid.
class WheelRayCallback : public ClosestCollisionTest<RayTestCallback>
{
public:
    // Both pointers are borrowed and need to outlive only the one ray test in castRay.
    WheelRayCallback(const Instance* part, const btCollisionObject* body) : m_part(part), m_body(body) {}

    bool needsCollisionWithInstance(Instance* instance, btBroadphaseProxy* proxy) const override
    {
        return instance != m_part && proxy->m_clientObject != m_body;
    }
    bool needsCollisionWithBlock(const BlockPos&, btBroadphaseProxy*) const override { return false; }

private:
    const Instance* m_part;
    const btCollisionObject* m_body;
};

ZEPH::Quaternion rotationOf(const btRigidBody& body)
{
    // Bullet lists a quaternion's w last, the engine's constructor takes it first.
    const btQuaternion q = body.getWorldTransform().getRotation();
    return ZEPH::Quaternion(q.w(), q.x(), q.y(), q.z());
}
}

VehicleControl::RayHit VehicleControl::castRay(BasePart& part, const btRigidBody& body, const ZEPH::Vector3& origin,
                                               const ZEPH::Vector3& direction)
{
    RayHit answer;
    Scene* scene = getScene();
    PhysicsWorld* physics = scene != nullptr ? scene->getPhysicsWorld() : nullptr;
    // Without a scene or physics world the ray counts as a miss, so callers need no check of their
    // own.
    if (physics == nullptr)
        return answer;
    WheelRayCallback callback(&part, &body);
    callback.m_collisionFilterGroup = m_collisionFilterGroup;
    callback.m_collisionFilterMask = m_collisionFilterMask;
    physics->rayTest(ZEPH::Ray(origin, direction), rayLength(), callback);
    if (!callback.hit)
        return answer;
    answer.hit = true;
    answer.normal = callback.result.normal;
    answer.point = callback.result.position;
    answer.fraction = callback.result.hitFraction;
    return answer;
}

void VehicleControl::checkGround()
{
    ZEPH_PROFILE_NAMED("QUADRON::VehicleControl::checkGround");
    btRigidBody* body = nullptr;
    BasePart* part = drivenPart(body);
    if (part == nullptr)
        return;
    const btMatrix3x3& basis = body->getWorldTransform().getBasis();
    const ZEPH::Vector3 down = fromBullet(-basis.getColumn(1));
    // The centre line takes the wheels' height as given, never scaled by the part's size.
    const ZEPH::Vector3 origin = part->toWorldPosition(ZEPH::Vector3(0.0f, m_wheelRelPos.y, 0.0f), false);
    const RayHit ground = castRay(*part, *body, origin, down);
    // Ground steeper than the limit does not count: at the default 0.6 a slope of about 53 degrees
    // is the steepest that holds the car.
    m_onGround = ground.hit && ground.normal.y > m_allowMaxYNormal;
    // With the springs off, the single centre ray answers for all wheels and for the normal.
    if (!m_enableSuspension)
    {
        for (Wheel& wheel : m_wheels)
            wheel.onGround = m_onGround;
        m_carNormal = m_onGround ? ground.normal : ZEPH::Vector3(0.0f, 1.0f, 0.0f);
    }
    if (m_onGround)
        return;
    // In the air the body turns at least half-way towards level each tick.
    const ZEPH::Quaternion q = rotationOf(*body);
    const ZEPH::Quaternion target =
        ZEPH::Quaternion::lookRotation(fromBullet(basis.getColumn(2)), m_carNormal);
    const float d = std::fabs(q.dot(target));
    // Nearly opposite rotations give no usable blend, and the division below would blow up.
    if (d <= 0.0001f)
        return;
    // The further from level, the larger the share: a dot of 1 gives 0.5, and 0.5 or less gives
    // the whole turn.
    const ZEPH::Quaternion level = ZEPH::Quaternion::Slerp(q, target, std::min(0.5f / d, 1.0f), false);
    btTransform transform = body->getWorldTransform();
    transform.setRotation(toBullet(level));
    body->setWorldTransform(transform);
    // Bullet interpolates motion states from this second transform, so the old rotation would
    // still show if it were not updated too.
    body->setInterpolationWorldTransform(transform);
}

void VehicleControl::simpleSuspension()
{
    ZEPH_PROFILE_NAMED("QUADRON::VehicleControl::simpleSuspension");
    btRigidBody* body = nullptr;
    BasePart* part = drivenPart(body);
    // An anchored body has no weight to carry.
    if (part == nullptr || body->getInvMass() == 0.0f)
        return;
    const float inverseMass = body->getInvMass();
    // One wheel's quarter of the body's weight: a mass of 100 under a gravity of -10 gives 250.
    const float weight = -0.25f / inverseMass * body->getGravity().y();
    const float damping = weight * m_dampingRatio;
    // The compression divides by the travel: without a positive one no spring acts.
    const bool springs = m_suspensionTravel > 0.0f && std::isfinite(m_suspensionTravel);
    const btMatrix3x3& basis = body->getWorldTransform().getBasis();
    const btVector3 up = basis.getColumn(1);
    const ZEPH::Vector3 down = fromBullet(-up);
    const btVector3 velocity = body->getLinearVelocity();
    const btVector3 spin = body->getAngularVelocity();
    const ZEPH::Vector3 centre = part->getPosition();
    const float length = rayLength();
    int count = 0;
    ZEPH::Vector3 sum(0.0f, 0.0f, 0.0f);
    for (Wheel& wheel : m_wheels)
    {
        const ZEPH::Vector3 point = part->toWorldPosition(wheel.relPos, false);
        const RayHit hit = castRay(*part, *body, point, down);
        // Any hit counts as contact here, however steep; the slope limit below decides only
        // whether the normal is averaged.
        wheel.onGround = hit.hit;
        // The hit fields keep their former values on a miss, so they are current only while
        // onGround is true.
        if (!hit.hit)
            continue;
        wheel.hitNormal = hit.normal;
        wheel.hitPoint = hit.point;
        const float distance = length * hit.fraction;
        wheel.hitDistance = distance;
        const btVector3 arm = toBullet(point - centre);
        if (springs)
        {
            // The wheel's arm in the part's axes, as the point speed has always been taken.
            const float pointSpeed = toBullet(hit.normal).dot(velocity + spin.cross(toBullet(wheel.relPos)));
            // With both distances at 0.2, a hit at 0.4 gives 0, at 0.3 gives 0.5 and at 0.2 gives
            // 1, where four wheels carry the full weight. The cap of 1.2 is reached at 0.16.
            const float compression = std::min(1.0f - (distance - m_groundDis) / m_suspensionTravel, 1.2f);
            const float lift = (compression * weight - pointSpeed * damping) * up.y();
            body->applyForce(btVector3(0.0f, lift, 0.0f), arm);
        }
        // Closer than the ground distance, a second push along the body's up axis grows with
        // depth: mass 100 at 0.05 too deep gives 400.
        if (distance < m_groundDis)
            body->applyForce(up * (20.0f / inverseMass * (m_groundDis - distance) * 4.0f), arm);
        if (hit.normal.y > m_allowMaxYNormal)
        {
            ++count;
            sum += hit.normal;
        }
    }
    if (count == 0)
    {
        m_carNormal = ZEPH::Vector3(0.0f, 1.0f, 0.0f);
        return;
    }
    m_carNormal = sum / float(count);
    const float size = m_carNormal.length();
    // Normals that cancel out would divide by zero.
    if (size > 1e-8f)
        m_carNormal = m_carNormal / size;
}
}
