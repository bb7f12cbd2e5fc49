#include "logic/collisionbody/CollisionObject.h"

#include "engine/root/Root.h"
#include "logic/collisionbody/CollisionBodyNodeImpl.h"
#include "logic/instance/Scene.h"
#include "logic/physics/AlignedAllocator.h"
#include "logic/physics/BulletMath.h"
#include "logic/physics/InstanceCollider.h"
#include "logic/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include <utility>

#include <xmmintrin.h>

namespace QUADRON
{
namespace
{
using namespace CollisionBodyCodes;

// The transform's matrix, each row stored whole: the comparison reads it a row at a time
// straight after, which a store of each element apart would make wait for every store.
ZEPH::Matrix4 rowStoredMatrix(const ZEPH::Transform& transform)
{
    const auto& b = transform.basis.m;
    const ZEPH::Vector3& o = transform.origin;
    ZEPH::Matrix4 matrix;
    _mm_storeu_ps(matrix.m, _mm_setr_ps(b[0][0], b[1][0], b[2][0], 0.0f));
    _mm_storeu_ps(matrix.m + 4, _mm_setr_ps(b[0][1], b[1][1], b[2][1], 0.0f));
    _mm_storeu_ps(matrix.m + 8, _mm_setr_ps(b[0][2], b[1][2], b[2][2], 0.0f));
    _mm_storeu_ps(matrix.m + 12, _mm_setr_ps(o.x, o.y, o.z, 1.0f));
    return matrix;
}

// The bases of two matrices laid out as rowStoredMatrix lays them, compared exactly.
bool sameBasis(const ZEPH::Matrix4& a, const ZEPH::Matrix4& b)
{
    for (int i = 0; i < 12; i += 4)
    {
        if (_mm_movemask_ps(_mm_cmpeq_ps(_mm_loadu_ps(a.m + i), _mm_loadu_ps(b.m + i))) != 0xF)
            return false;
    }
    return true;
}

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

CollisionObject::~CollisionObject() { releaseBody(); }

QUADRON_DEFINE_INSTANCE_TYPE(CollisionObject, MovableNode, "CollisionObject")

CollisionObject* CollisionObject::fromCollider(const btCollisionObject* collider) { return ownerOf(collider); }

// Inline into the tick notification, the only caller: every collision object runs it each tick.
inline void CollisionObject::followBody()
{
    if (m_pCollider == nullptr || getScene() == nullptr)
        return;
    const ZEPH::Matrix4 worldMatrix = rowStoredMatrix(getWorldTransform());
    if (!m_lastWorldMatrix.equals(worldMatrix))
    {
        syncColliderTransform(worldMatrix);
        if (PhysicsWorld* world = physicsWorld())
            world->updateSingleAabb(m_pCollider.get());
    }
}

void CollisionObject::removeBody(PhysicsWorld& world, const std::shared_ptr<InstanceCollider>& collider)
{
    world.removeObject(collider.get(), collider);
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

void CollisionObject::updateCollisionFilter()
{
    if (getScene() == nullptr)
        return;
    leaveWorld();
    addToPhysicsWorld();
}

void CollisionObject::makeBody(std::shared_ptr<btCollisionShape> shape)
{
    m_pCollider = makeAlignedShared<InstanceCollider>(this, std::move(shape));
    m_pCollider->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
    m_bBasisSynced = false;
    syncColliderTransform();
}

void CollisionObject::reshapeBody(std::shared_ptr<btCollisionShape> shape)
{
    m_pCollider->setSharedShape(std::move(shape));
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
    const bool basisKept = m_bBasisSynced && sameBasis(m_lastWorldMatrix, worldMatrix);
    m_lastWorldMatrix = worldMatrix;
    if (!basisKept)
    {
        m_syncedScale = world.getScale();
        m_bBasisSynced = true;
    }
    // A node that only moved keeps the rotation its collider took; nothing else places the
    // collider. Bullet counts the new transform as a change of the object.
    const btMatrix3x3 rotation = basisKept ? m_pCollider->getWorldTransform().getBasis()
                                           : btMatrix3x3(toBullet(world.basis.getRotationQuaternion()));
    m_pCollider->setWorldTransform(btTransform(rotation, toBullet(world.origin)));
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

template class CollisionBodyNode<CollisionObject, InstanceCollider>;
}
