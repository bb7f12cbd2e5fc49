/*
 * Keeps a scene node and a Bullet rigid body in step. Settings pass a number check, are mostly
 * stored on the node and reach the body at once when there is one; addToPhysicsWorld applies the
 * stored ones again at each addition. The first sync after an addition pushes the node's pose into
 * the body, and from then on syncWithBody copies the body's pose back to the node. Forces,
 * impulses and damping go straight to the body and leave no stored value.
 */
#include "logic/collisionbody/Rigidbody.h"

#include "logic/collisionbody/CollisionBodyNodeImpl.h"
#include "logic/instance/Scene.h"
#include "logic/physics/BulletMath.h"
#include "logic/physics/InstanceRigidBody.h"
#include "logic/physics/PhysicsNumbers.h"
#include "logic/physics/PhysicsWorld.h"
#include "logic/physics/QDDiscreteDynamicsWorld.h"

#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include <utility>

namespace QUADRON
{
namespace
{
using namespace CollisionBodyCodes;

// One component that differs from INVALID is enough to count as set.
bool isSet(const ZEPH::Vector3& inertia)
{
    return inertia.x != ZEPH::Vector3::INVALID.x || inertia.y != ZEPH::Vector3::INVALID.y ||
           inertia.z != ZEPH::Vector3::INVALID.z;
}
}

Rigidbody::Rigidbody() = default;

// The body is released here because m_pBody is already gone when the base class's destructor runs.
Rigidbody::~Rigidbody() { releaseBody(); }

QUADRON_DEFINE_INSTANCE_TYPE(Rigidbody, MovableNode, "Rigidbody")

// Only a rigid body can be one: the internal type rejects a collider before the cast is tried.
Rigidbody* Rigidbody::fromCollider(const btCollisionObject* collider)
{
    if (collider == nullptr || (collider->getInternalType() & btCollisionObject::CO_RIGID_BODY) == 0)
        return nullptr;
    return ownerOf(collider);
}

void Rigidbody::removeBody(PhysicsWorld& world, const std::shared_ptr<InstanceRigidBody>& body)
{
    world.removeRigidBody(body.get(), body);
}

// The body restarts from the stored velocities, not from those the simulation had given it, and
// the node's pose is pushed into it again at the next sync.
void Rigidbody::readd()
{
    leaveWorld();
    addToPhysicsWorld();
}

void Rigidbody::applyMassProps(float mass)
{
    if (m_pBody == nullptr || m_pBody->getCollisionShape() == nullptr)
        return;
    btVector3 inertia(0, 0, 0);
    if (isSet(m_customLocalInertia))
        inertia = toBullet(m_customLocalInertia);
    else
        m_pBody->getCollisionShape()->calculateLocalInertia(mass, inertia);
    m_pBody->setMassProps(mass, inertia);
    // Bullet derives the world-space tensor from the local inertia and the rotation; without this
    // it would keep the old inertia until the next update.
    m_pBody->updateInertiaTensor();
}

void Rigidbody::addToPhysicsWorld()
{
    PhysicsWorld* world = physicsWorld();
    if (world == nullptr || m_pBody == nullptr)
        return;
    // Mass comes before gravity, because Bullet's setGravity multiplies the acceleration by the
    // mass the body has at that moment.
    applyMassProps(m_fMass);
    if (m_bUseGravity)
        m_pBody->setGravity(world->getDynamicsWorld()->getGravity());
    else
        m_pBody->setFlags(m_pBody->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    m_pBody->setLinearVelocity(toBullet(m_lineVelocity));
    m_pBody->setAngularVelocity(toBullet(m_angleVelocity * DegreesToRadians));
    m_pBody->setFriction(m_fFriction);
    m_pBody->setRollingFriction(m_fRollingFriction);
    world->addRigidBody(m_pBody.get(), m_filter.effectiveGroup(), m_filter.effectiveMask());
    m_bPendingSync = true;
    enableTick(TickGroup);
}

void Rigidbody::makeBody(std::shared_ptr<btCollisionShape> shape)
{
    m_pBody = InstanceRigidBody::create(this, m_fMass, std::move(shape));
    // Bullet marks a body of zero mass as static. The mark is cleared here, and applyMassProps
    // sets it again at the addition if the mass is still zero.
    m_pBody->setCollisionFlags(0);
    placeAtNode();
}

void Rigidbody::reshapeBody(std::shared_ptr<btCollisionShape> shape)
{
    m_pBody->setCollisionShape(std::move(shape));
    // The shape's inertia depends on its form, so the mass properties are worked out again once
    // the new shape is in place.
    applyMassProps(m_fMass);
    placeAtNode();
}

void Rigidbody::placeAtNode()
{
    m_pBody->setWorldTransform(btTransform(toBullet(getWorldQuaternion()), toBullet(getPosition())));
}

void Rigidbody::syncWithBody()
{
    PhysicsWorld* world = physicsWorld();
    if (world == nullptr || m_pBody == nullptr)
        return;
    btCollisionShape* shape = m_pBody->getCollisionShape();
    // The scaling goes in before the bounding box is updated, as the box is computed from the
    // scaled shape. Without this push, the copy below would undo a move the node made since its
    // body was last placed.
    if (m_bPendingSync)
    {
        placeAtNode();
        shape->setLocalScaling(toBullet(getScale()));
        m_pBody->activate(true);
        world->updateSingleAabb(m_pBody.get());
        m_bPendingSync = false;
    }
    const btTransform& placed = m_pBody->getWorldTransform();
    ZEPH::Transform pose;
    pose.setPosition(fromBullet(placed.getOrigin()));
    pose.setRotation(fromBullet(placed).getRotation());
    // A Bullet transform carries no scale, so the pose takes it from the shape; otherwise the node
    // would lose its own.
    pose.setScale(fromBullet(shape->getLocalScaling()));
    applyWorldMatrix(pose);
}

void Rigidbody::applyWorldMatrix(const ZEPH::Transform& transform)
{
    // A resting body costs the node no change and its listeners no notification.
    if (transform == getWorldTransform())
        return;
    setWorldTransform(transform, true, true, false);
}

// Unforced activation leaves static and kinematic bodies as they are. The body is not tested here,
// so callers return early without one.
void Rigidbody::wake() { m_pBody->activate(false); }

void Rigidbody::setMass(float mass)
{
    if (!acceptsPhysicsAmount(mass, "Rigidbody:setMass"))
        return;
    m_fMass = mass;
    applyMassProps(mass);
}

float Rigidbody::getMass() const
{
    if (m_pBody == nullptr)
        return m_fMass;
    // Bullet keeps the inverse mass: 0.25 gives back 4, and the 0 of a static body is returned as
    // 0 instead of being divided by.
    const btScalar inverse = m_pBody->getInvMass();
    return inverse != 0 ? 1.0f / inverse : 0.0f;
}

void Rigidbody::setFriction(float value)
{
    if (!acceptsPhysicsNumber(value, "Rigidbody:setFriction"))
        return;
    m_fFriction = value;
    if (m_pBody != nullptr)
        m_pBody->setFriction(value);
}

float Rigidbody::getFriction() const { return m_pBody != nullptr ? m_pBody->getFriction() : m_fFriction; }

void Rigidbody::setRollingFriction(float value)
{
    if (!acceptsPhysicsNumber(value, "Rigidbody:setRollingFriction"))
        return;
    m_fRollingFriction = value;
    if (m_pBody != nullptr)
        m_pBody->setRollingFriction(value);
}

float Rigidbody::getRollingFriction() const
{
    return m_pBody != nullptr ? m_pBody->getRollingFriction() : m_fRollingFriction;
}

void Rigidbody::setLineVelocity(const ZEPH::Vector3& velocity)
{
    if (!acceptsPhysicsVector(velocity, "Rigidbody:setLineVelocity"))
        return;
    m_lineVelocity = velocity;
    if (m_pBody == nullptr)
        return;
    wake();
    m_pBody->setLinearVelocity(toBullet(velocity));
}

void Rigidbody::setAngleVelocity(const ZEPH::Vector3& velocity)
{
    if (!acceptsPhysicsVector(velocity, "Rigidbody:setAngleVelocity"))
        return;
    m_angleVelocity = velocity;
    if (m_pBody == nullptr)
        return;
    wake();
    // The node keeps degrees and Bullet takes radians: 180 degrees per second becomes about
    // 3.1416.
    m_pBody->setAngularVelocity(toBullet(velocity * DegreesToRadians));
}

void Rigidbody::setCustomLocalInertia(const ZEPH::Vector3& inertia)
{
    if (!acceptsPhysicsAmounts(inertia, "Rigidbody:setCustomLocalInertia"))
        return;
    m_customLocalInertia = inertia;
    applyMassProps(m_fMass);
}

ZEPH::Vector3 Rigidbody::getLocalInertia() const
{
    // With a body, an applied custom inertia of (2, 4, 5) reads back as (0.5, 0.25, 0.2).
    return m_pBody != nullptr ? fromBullet(m_pBody->getInvInertiaDiagLocal()) : m_customLocalInertia;
}

void Rigidbody::setGravityEnable(bool flag)
{
    m_bUseGravity = flag;
    PhysicsWorld* world = physicsWorld();
    if (world == nullptr || m_pBody == nullptr)
        return;
    // Outside a world only the choice is stored, and addToPhysicsWorld acts on it later.
    m_pBody->setGravity(flag ? world->getDynamicsWorld()->getGravity() : btVector3(0, 0, 0));
}

void Rigidbody::applyForce(const ZEPH::Vector3& force, const ZEPH::Vector3& relativePosition)
{
    if (!acceptsPhysicsVector(force, "Rigidbody:applyForce") ||
        !acceptsPhysicsVector(relativePosition, "Rigidbody:applyForce's position"))
        return;
    if (m_pBody == nullptr)
        return;
    wake();
    // The position is an offset from the centre of mass in world axes: a force of (1, 0, 0) at (0,
    // 1, 0) also adds a torque of (0, 0, -1). Bullet sums forces until they are cleared after the
    // step.
    m_pBody->applyForce(toBullet(force), toBullet(relativePosition));
}

void Rigidbody::applyTorque(const ZEPH::Vector3& torque)
{
    if (!acceptsPhysicsVector(torque, "Rigidbody:applyTorque"))
        return;
    if (m_pBody == nullptr)
        return;
    wake();
    m_pBody->applyTorque(toBullet(torque));
}

void Rigidbody::applyImpulse(const ZEPH::Vector3& impulse, const ZEPH::Vector3& relativePosition)
{
    if (!acceptsPhysicsVector(impulse, "Rigidbody:applyImpulse") ||
        !acceptsPhysicsVector(relativePosition, "Rigidbody:applyImpulse's position"))
        return;
    if (m_pBody == nullptr)
        return;
    wake();
    // Unlike a force, an impulse changes the velocity at once, by impulse times inverse mass.
    m_pBody->applyImpulse(toBullet(impulse), toBullet(relativePosition));
}

void Rigidbody::setDamping(float linear, float angular)
{
    if (!acceptsPhysicsNumber(linear, "Rigidbody:setDamping") || !acceptsPhysicsNumber(angular, "Rigidbody:setDamping"))
        return;
    if (m_pBody != nullptr)
        m_pBody->setDamping(linear, angular);
}

void Rigidbody::applyDamping(float timeStep)
{
    if (!acceptsPhysicsAmount(timeStep, "Rigidbody:applyDamping"))
        return;
    // Bullet scales velocities by (1 - damping) to the power of the time step: linear damping 0.5
    // over a step of 2 leaves a quarter of the speed.
    if (m_pBody != nullptr)
        m_pBody->applyDamping(timeStep);
}

void Rigidbody::forceSetPosition(const ZEPH::Vector3& position)
{
    if (!acceptsPhysicsVector(position, "Rigidbody:forceSetPosition"))
        return;
    if (m_pBody == nullptr)
        return;
    // Only the origin changes; rotation and velocities stay, and the node follows at its next
    // sync. While the push after an addition is still pending, that sync places the body at the
    // node instead.
    m_pBody->getWorldTransform().setOrigin(toBullet(position));
    m_pBody->activate(true);
}

void Rigidbody::setKinematicBody(bool flag)
{
    if (m_pBody == nullptr)
        return;
    const int kinematic = btCollisionObject::CF_KINEMATIC_OBJECT;
    if (flag)
    {
        m_pBody->setCollisionFlags(m_pBody->getCollisionFlags() | kinematic);
        return;
    }
    m_pBody->setCollisionFlags(m_pBody->getCollisionFlags() & ~kinematic);
    // Woken only after the flag is cleared, since unforced activation skips a kinematic body.
    wake();
}

// Emits the base class's members here, where the implementation header is included; the extern
// declaration in the class's header relies on it.
template class CollisionBodyNode<Rigidbody, InstanceRigidBody>;
}
