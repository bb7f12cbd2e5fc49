#include "logic/physics/BlockCollider.h"

#include "engine/config/WorldConfig.h"
#include "logic/physics/BlockColliderSource.h"
#include "logic/physics/ColliderConfig.h"
#include "logic/physics/CollisionFilter.h"
#include "logic/physics/CollisionKinds.h"

#include <BulletCollision/CollisionShapes/btCollisionShape.h>

namespace QUADRON
{
namespace
{
// The filter of block colliders under the older scheme: a category of their own, meeting every
// category but that one.
constexpr int OldSchemeBlockGroup = 0x42;
constexpr int OldSchemeBlockMask = static_cast<int>(0xFFFFFFBDu);
}

BlockCollider::BlockCollider(BlockColliderSource* manager, const BlockPos& pos, int blockId, int uniqueId)
    : m_pos(pos)
    , m_nBlockId(blockId)
    , m_pManager(manager)
{
    int group = OldSchemeBlockGroup;
    int mask = OldSchemeBlockMask;
    if (ZEPH::WorldConfig::get().useNewCollisionFiltering)
    {
        group = 1;
        mask = CollisionFilter::maskOfGroup(1);
    }
    m_proxy.m_clientObject = this;
    m_proxy.m_collisionFilterGroup = group;
    m_proxy.m_collisionFilterMask = mask;
    m_proxy.m_uniqueId = uniqueId;
    setCollisionFlags(CF_STATIC_OBJECT);
    m_internalType = BlockColliderKind;
    setBroadphaseHandle(&m_proxy);
    setUserPointer(&m_pos);
    setActivationState(ISLAND_SLEEPING);
}

BlockCollider::~BlockCollider() = default;

void BlockCollider::unlock()
{
    if (--m_nLockCount <= 0)
        m_pManager->release(this);
}

void BlockCollider::setShape(const ColliderConfig& record)
{
    setSharedShape(record.shape);
    btTransform placed = record.getTransform();
    placed.getOrigin() += btVector3(btScalar(m_pos.x), btScalar(m_pos.y), btScalar(m_pos.z));
    setWorldTransform(placed);
    if (record.shape != nullptr)
        record.shape->getAabb(placed, m_proxy.m_aabbMin, m_proxy.m_aabbMax);
}

BlockCollider* BlockCollider::fromProxy(const btBroadphaseProxy* proxy)
{
    // Tree proxies count their ids up from 1, so an id this high names a collider's own proxy,
    // whatever kind bits another object may carry.
    if (proxy == nullptr || proxy->m_uniqueId < BlockColliderSource::FirstUniqueId)
        return nullptr;
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object == nullptr || !isBlockCollider(object) || object->getBroadphaseHandle() != proxy)
        return nullptr;
    return static_cast<BlockCollider*>(const_cast<btCollisionObject*>(object));
}
}
