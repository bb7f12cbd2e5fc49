#include "logic/collisionbody/CollisionObject.h"

#include "engine/root/Root.h"
#include "logic/collisionbody/CollisionBodyCodes.h"
#include "logic/collisionbody/CollisionEventRecorder.h"
#include "logic/instance/Scene.h"
#include "logic/physics/AlignedAllocator.h"
#include "logic/physics/BulletMath.h"
#include "logic/physics/InstanceCollider.h"
#include "logic/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include <utility>

namespace QUADRON
{
namespace
{
using namespace CollisionBodyCodes;

bool initiallyActive()
{
    const ZEPH::Root* root = ZEPH::Root::Instance();
    return root == nullptr || root->getRenderSettings().world().collisionObjectInitActive;
}
}

SweepResult CollisionObject::CollideObjNode::sweep(const ZEPH::Vector3&, const ZEPH::Vector3&)
{
    return SweepResult::unobstructed();
}

CollisionObject::CollisionObject() : m_bPhysicsActive(initiallyActive()) {}

CollisionObject::~CollisionObject()
{
    // Taking the collider out ends its contacts, which records for this object once more.
    if (m_pCollider != nullptr)
    {
        leaveWorld();
        m_pCollider->setUserPointer(nullptr);
        m_pCollider.reset();
    }
    m_events.clear();
    CollisionEventRecorder<CollisionObject>::forget(this);
}

const ZEPH::StringName& CollisionObject::staticTypeName()
{
    static const ZEPH::StringName s_name("CollisionObject");
    return s_name;
}

const Instance::TypeKeys& CollisionObject::getTypeKeys()
{
    static const TypeKeys s_keys = derivedTypeKeys(staticTypeName(), MovableNode::getTypeKeys());
    return s_keys;
}

const ZEPH::StringName& CollisionObject::getTypeName() const { return staticTypeName(); }

bool CollisionObject::isKindOf(const ZEPH::StringName& key) const { return containsTypeKey(getTypeKeys(), key); }

bool CollisionObject::isA(const ZEPH::String& className) const
{
    return className == staticTypeName().str() || MovableNode::isA(className);
}

CollisionObject* CollisionObject::fromCollider(const btCollisionObject* collider)
{
    if (collider == nullptr || !isInstanceObject(collider))
        return nullptr;
    return dynamic_cast<CollisionObject*>(static_cast<Instance*>(collider->getUserPointer()));
}

SweepResult CollisionObject::sweep(const ZEPH::Vector3&, const ZEPH::Vector3&) { return SweepResult::unobstructed(); }

PhysicsWorld* CollisionObject::physicsWorld() const
{
    return getScene() != nullptr ? getScene()->getPhysicsWorld() : nullptr;
}

void CollisionObject::notification(std::int32_t code, bool reversed)
{
    if (!reversed)
        MovableNode::notification(code, reversed);
    if (code == EnteredScene)
        addToPhysicsWorld();
    else if (code == LeavingScene)
        removeFromPhysicsWorld();
    else if (code == Tick && m_pCollider != nullptr && getScene() != nullptr)
    {
        const ZEPH::Matrix4 worldMatrix = getWorldTransform().toMatrix4();
        if (!m_lastWorldMatrix.equals(worldMatrix))
        {
            syncColliderTransform(worldMatrix);
            if (PhysicsWorld* world = physicsWorld())
                world->updateSingleAabb(m_pCollider.get());
        }
    }
    if (reversed)
        MovableNode::notification(code, reversed);
}

void CollisionObject::leaveWorld()
{
    PhysicsWorld* world = physicsWorld();
    if (world == nullptr || m_pCollider == nullptr)
        return;
    disableTick(TickGroup);
    world->removeObject(m_pCollider.get(), m_pCollider);
}

void CollisionObject::addToPhysicsWorld()
{
    PhysicsWorld* world = physicsWorld();
    if (world == nullptr || m_pCollider == nullptr)
        return;
    world->addObject(m_pCollider.get(), m_filter.effectiveGroup(), m_filter.effectiveMask());
    if (!m_bIsStatic)
        enableTick(TickGroup);
    if (!m_bPhysicsActive)
        m_pCollider->forceActivationState(DISABLE_SIMULATION);
}

void CollisionObject::removeFromPhysicsWorld() { leaveWorld(); }

void CollisionObject::updateCollisionFilter()
{
    if (getScene() == nullptr)
        return;
    leaveWorld();
    addToPhysicsWorld();
}

void CollisionObject::setCollisionShape(std::shared_ptr<btCollisionShape> shape)
{
    if (m_pCollider != nullptr ? m_pCollider->getSharedShape() == shape : shape == nullptr)
        return;
    leaveWorld();
    if (shape == nullptr)
    {
        m_pCollider->setUserPointer(nullptr);
        m_pCollider.reset();
        return;
    }
    if (m_pCollider == nullptr)
    {
        m_pCollider = makeAlignedShared<InstanceCollider>(this, std::move(shape));
        m_pCollider->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
        syncColliderTransform();
    }
    else
    {
        shape->setLocalScaling(toBullet(getScale()));
        m_pCollider->setSharedShape(std::move(shape));
    }
    addToPhysicsWorld();
}

void CollisionObject::syncColliderTransform()
{
    if (m_pCollider != nullptr)
        syncColliderTransform(getWorldTransform().toMatrix4());
}

void CollisionObject::syncColliderTransform(const ZEPH::Matrix4& worldMatrix)
{
    if (m_pCollider == nullptr)
        return;
    const ZEPH::Transform& world = getWorldTransform();
    m_lastWorldMatrix = worldMatrix;
    if (!m_bBasisSynced || !(world.basis == m_syncedBasis))
    {
        m_syncedBasis = world.basis;
        m_syncedRotation = btMatrix3x3(toBullet(world.basis.getRotationQuaternion()));
        m_syncedScale = world.getScale();
        m_bBasisSynced = true;
    }
    // Bullet counts the new transform as a change of the object.
    m_pCollider->setWorldTransform(btTransform(m_syncedRotation, toBullet(world.origin)));
    // The world basis's scale, without the node's Euler angles; a shape recomputes its extents
    // on every new scaling, so an unchanged one is not given again.
    const btVector3 scale = toBullet(m_syncedScale);
    btCollisionShape* shape = m_pCollider->getCollisionShape();
    if (shape->getLocalScaling() != scale)
        shape->setLocalScaling(scale);
    // Activating an active collider whose deactivation clock stands at zero changes nothing.
    if (m_bPhysicsActive &&
        (m_pCollider->getActivationState() != ACTIVE_TAG || m_pCollider->getDeactivationTime() != btScalar(0)))
        m_pCollider->activate(true);
}

void CollisionObject::setIsStatic(bool flag)
{
    m_bIsStatic = flag;
    if (getScene() == nullptr || m_pCollider == nullptr)
        return;
    if (flag)
        disableTick(TickGroup);
    else
        enableTick(TickGroup);
}

void CollisionObject::setPhysicsActive(bool flag)
{
    m_bPhysicsActive = flag;
    if (m_pCollider != nullptr)
        m_pCollider->forceActivationState(flag ? ACTIVE_TAG : DISABLE_SIMULATION);
}
}
