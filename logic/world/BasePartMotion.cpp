/*
 * Carries out the movement tests, pushes and contact handling of a part. move and moveUntilCollide
 * sweep through testMove before they place the part, whereas moveAt places it without a sweep.
 * Forces, torques and impulses are checked by acceptsPhysicsVector and then go to the body
 * getConstraintBody returns, which is woken first. Contacts enter at processContactManifold, which
 * records a touch on both parts and lets an anchored part carry an unanchored one through
 * carryRider.
 */
#include "logic/instance/Scene.h"
#include "logic/physics/BulletMath.h"
#include "logic/physics/CollisionTestCollectors.h"
#include "logic/physics/ContactManifold.h"
#include "logic/physics/InstanceRigidBody.h"
#include "logic/physics/PhysicsNumbers.h"
#include "logic/physics/PhysicsWorld.h"
#include "logic/world/BasePart.h"
#include "logic/world/NetworkOwnerJob.h"
#include "logic/world/Object.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <limits>

namespace QUADRON
{
namespace
{
// Bullet's activate(true) without the call: pushes wake a body at every tick.
void wake(btRigidBody& body)
{
    const int state = body.getActivationState();
    // The two disabled states are left alone here because forceActivationState, unlike
    // setActivationState, would overwrite them.
    if (state != ACTIVE_TAG && state != DISABLE_DEACTIVATION && state != DISABLE_SIMULATION)
        body.forceActivationState(ACTIVE_TAG);
    body.setDeactivationTime(0);
}

// The sweep of a part's movement test: the nearest hit among blocks and what the scene lets a
// moved part meet.
class PartMoveCallback : public ClosestCollisionTest<SweepTestCallback>
{
public:
    explicit PartMoveCallback(BasePart& moving)
        : m_moving(moving)
    {
        m_collisionFilterGroup = 1;
        // A mask of -1 has every bit set, so the sweep's own mask turns no group away and the
        // choice falls to needsCollisionWithInstance.
        m_collisionFilterMask = -1;
    }

    bool needsCollisionWithInstance(Instance* instance, btBroadphaseProxy*) const override
    {
        const Scene* scene = m_moving.getScene();
        // Without a scene, or with its switch off, no object or part is hit. The moving part and
        // its descendants are left out too, since a sweep that starts inside them would be stopped
        // by them at once.
        const bool sceneLetsCollide = scene != nullptr && scene->getEditorCanCollide();
        if (const auto* object = dynamic_cast<const Object*>(instance))
            return sceneLetsCollide && object->getCollideWithMovingParts();
        BasePart* other = BasePart::fromInstance(instance);
        if (other == nullptr || other == &m_moving)
            return false;
        return sceneLetsCollide && !m_moving.isAncestorOf(other) && other->getSelectable();
    }

private:
    BasePart& m_moving;
};

bool isUsableDisplacement(const ZEPH::Vector3& displacement)
{
    constexpr float largest = std::numeric_limits<float>::max();
    for (const float component : {displacement.x, displacement.y, displacement.z})
    {
        // NaN compares unequal to everything, itself included, so the comparison cannot catch it
        // and it needs its own test.
        if (component == largest || std::isnan(component))
            return false;
    }
    return true;
}

// The contact of a pair counts as a touch while one of them moves and one is simulated.
bool isTouching(const btPersistentManifold& manifold)
{
    // Compared with squared lengths to save a root: 0.05 is a speed of about 0.22, so a body at
    // 0.2 (squared 0.04) does not count as moving.
    constexpr btScalar movingSpeedSquared = 0.05f;
    const btCollisionObject* first = manifold.getBody0();
    const btCollisionObject* second = manifold.getBody1();
    const btRigidBody* bodyA = btRigidBody::upcast(first);
    const btRigidBody* bodyB = btRigidBody::upcast(second);
    const bool moving = (bodyA != nullptr && bodyA->getLinearVelocity().length2() > movingSpeedSquared) ||
                        (bodyB != nullptr && bodyB->getLinearVelocity().length2() > movingSpeedSquared);
    return moving && (!first->isStaticOrKinematicObject() || !second->isStaticOrKinematicObject());
}
}

SweepResult BasePart::testMove(const ZEPH::Vector3& displacement, const ZEPH::Vector3& offset)
{
    SweepResult result;
    PhysicsWorld* world = getPhysicsWorld();
    // A part welded into another root has given up m_pBody, so it gets the default result here, as
    // does one with no world, no shape or nothing to move.
    if (m_pBody == nullptr || world == nullptr || m_spliceInfo.shape == nullptr || displacement == ZEPH::Vector3::ZERO)
        return result;
    const btMatrix3x3& basis = m_pBody->getWorldTransform().getBasis();
    const btTransform from(basis, toBullet(getPosition() + offset));
    const btTransform to(basis, from.getOrigin() + toBullet(displacement));
    PartMoveCallback callback(*this);
    world->sweepTest(m_spliceInfo.shape.get(), from, to, callback, 0.0f);
    float fraction = callback.m_closestHitFraction;
    result.collided = fraction < 1.0f;
    if (result.collided && fraction <= 0.0f)
        fraction = 0.0f;
    ZEPH::Vector3 normal = callback.hit ? callback.result.normal : ZEPH::Vector3::ZERO;
    if (normal != ZEPH::Vector3::ZERO)
    {
        // With displacement (0, -2, 0) and a normal of (0, 1, 0) the dot product is -2, so the
        // ratio drops to 0. A normal across or along the motion keeps the fraction the sweep
        // found.
        normal.normalise();
        // A hit that faces the motion allows none of it.
        if (normal.dot(displacement) < 0.0f)
        {
            result.collided = true;
            fraction = 0.0f;
        }
    }
    result.moveRatio = fraction;
    result.normal = normal;
    if (callback.hit)
    {
        const TestTarget& target = callback.result.target;
        result.targetKind = target.getKind();
        result.targetPayload = target.getKind() == TestTarget::InstanceTarget ? target.getInstanceId() : 0;
        result.point = callback.result.position;
    }
    return result;
}

void BasePart::move(const ZEPH::Vector3& displacement)
{
    // All or nothing: a collision anywhere along the path leaves the part where it was.
    if (!isUsableDisplacement(displacement) || testMove(displacement, ZEPH::Vector3::ZERO).collided)
        return;
    setPosition(getPosition() + displacement);
}

void BasePart::moveUntilCollide(const ZEPH::Vector3& displacement)
{
    if (!isUsableDisplacement(displacement))
        return;
    const SweepResult result = testMove(displacement, ZEPH::Vector3::ZERO);
    // The ratio scales the whole vector: 0.25 of (4, 0, 0) moves the part by 1, and a ratio of 0
    // leaves it in place.
    setPosition(getPosition() + (result.collided ? displacement * result.moveRatio : displacement));
}

void BasePart::moveAt(MovableNode* reference, const ZEPH::Vector3& offset)
{
    if (reference == nullptr)
        return;
    // The offset is added in the reference's own space, so it follows the axes of the reference
    // and not those of the world. Only the position of the transform is replaced.
    const ZEPH::Vector3 local = reference->toLocalPosition(getPosition(), false);
    ZEPH::Transform placed = getWorldTransform();
    placed.setPosition(reference->toWorldPosition(local + offset, false));
    setWorldTransform(placed, false, true, false);
}

void BasePart::applyForce(const ZEPH::Vector3& force, const ZEPH::Vector3& relativePosition)
{
    if (!acceptsPhysicsVector(force, "BasePart:applyForce") ||
        !acceptsPhysicsVector(relativePosition, "BasePart:applyForce's position"))
        return;
    if (btRigidBody* body = getConstraintBody())
    {
        wake(*body);
        // Bullet takes the position relative to the centre of mass: (0, 10, 0) applied at (1, 0,
        // 0) also gives a torque of (0, 0, 10).
        body->applyForce(toBullet(force), toBullet(relativePosition));
    }
}

void BasePart::applyTorque(const ZEPH::Vector3& torque)
{
    if (!acceptsPhysicsVector(torque, "BasePart:applyTorque"))
        return;
    if (btRigidBody* body = getConstraintBody())
        applyTorqueTo(*body, toBullet(torque));
}

void BasePart::applyCentralForceTo(btRigidBody& body, const btVector3& force)
{
    wake(body);
    body.applyCentralForce(force);
}

void BasePart::applyTorqueTo(btRigidBody& body, const btVector3& torque)
{
    wake(body);
    body.applyTorque(torque);
}

void BasePart::applyImpulse(const ZEPH::Vector3& impulse, const ZEPH::Vector3& relativePosition)
{
    if (!acceptsPhysicsVector(impulse, "BasePart:applyImpulse") ||
        !acceptsPhysicsVector(relativePosition, "BasePart:applyImpulse's position"))
        return;
    if (btRigidBody* body = getConstraintBody())
    {
        wake(*body);
        if (body->getInvMass() != 0)
            body->applyImpulse(toBullet(impulse), toBullet(relativePosition));
    }
}

void BasePart::setKeepAwake(bool keep)
{
    // Bullet's own setter keeps a body that never sleeps or is not simulated as it is.
    if (btCollisionObject* collider = getCollider())
        collider->setActivationState(keep ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
}

void BasePart::processContactManifold(btPersistentManifold& manifold, BasePart* other)
{
    if (manifold.getNumContacts() == 0 || other == nullptr || getRemoved() || other->getRemoved())
        return;
    if (isTouching(manifold))
    {
        addTouchingNode(other);
        other->addTouchingNode(this);
        if (NetworkOwnerJob* job = NetworkOwnerJob::ofScene(getScene()))
            job->onPartsTouch(this, other);
    }
    // Runs when exactly one of the two is anchored, and the anchored one does the carrying
    // whichever side of the call it is on. It does not depend on isTouching, so a slow pair is
    // handled as well.
    if (m_bUseAnchor != other->m_bUseAnchor)
        (m_bUseAnchor ? *this : *other).carryRider(manifold, m_bUseAnchor ? *other : *this);
}

void BasePart::carryRider(btPersistentManifold& manifold, BasePart& rider)
{
    constexpr float mostlyVertical = 0.8f;
    const btManifoldPoint& point = manifold.getContactPoint(0);
    // The sign of the normal is dropped, since it depends on which body is B. Above 0.8 means the
    // normal leans less than about 37 degrees from the vertical, so side contacts carry nothing.
    if (std::fabs(point.m_normalWorldOnB.y()) <= mostlyVertical ||
        (m_lineVelocity == ZEPH::Vector3::ZERO && m_angleVelocity == ZEPH::Vector3::ZERO))
        return;
    const ZEPH::Vector3 spin = m_angleVelocity * DegreesToRadians;
    // Replaces the rider's velocity with that of the contact point. A spin of 90 degrees per
    // second about y is 1.571 radians, and for a contact at (2, 0, 0) the cross product adds (0,
    // 0, -3.14).
    rider.setLineVelocity(m_lineVelocity + spin.cross(fromBullet(point.m_localPointA)));
}
}
