#pragma once

#include "logic/mapstorage/BlockPos.h"
#include "logic/physics/ShapeManagingCollider.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>

namespace QUADRON
{
class BlockColliderSource;
struct ColliderConfig;

// The collider of one block, made on demand by the block collider manager and kept alive by a
// lock count: every query that holds it and every broadphase pair it is in hold one lock. It
// is never a member of the collision world or of the broadphase's trees; Bullet meets it only
// through its own proxy, which the broadphase hands out. Static and asleep; its user pointer is
// its block position.
ATTRIBUTE_ALIGNED16(class) BlockCollider : public ShapeManagingCollider
{
public:
    BT_DECLARE_ALIGNED_ALLOCATOR();

    BlockCollider(BlockColliderSource* manager, const BlockPos& pos, int blockId, int uniqueId);
    ~BlockCollider() override;

    // The last unlock destroys the collider.
    void unlock();
    void lock() { ++m_nLockCount; }
    int getLockCount() const { return m_nLockCount; }
    const BlockPos& getBlockPos() const { return m_pos; }
    int getBlockId() const { return m_nBlockId; }
    btBroadphaseProxy* getProxy() { return &m_proxy; }
    const btBroadphaseProxy* getProxy() const { return &m_proxy; }

    // Shares the record's shape, places it at the block and puts the proxy's box around it.
    void setShape(const ColliderConfig& record);

    // The collider behind a block proxy, or null for any other proxy.
    static BlockCollider* fromProxy(const btBroadphaseProxy* proxy);

private:
    int m_nLockCount = 0;
    BlockPos m_pos;
    int m_nBlockId;
    btBroadphaseProxy m_proxy;
    BlockColliderSource* m_pManager;
};
}
