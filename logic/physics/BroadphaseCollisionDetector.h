#pragma once

#include "engine/memory/String.h"
#include "logic/physics/EmptyBlockSpan.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <array>
#include <functional>
#include <limits>
#include <map>
#include <unordered_set>
#include <vector>

namespace QUADRON
{
class BlockCollider;
class BlockColliderSource;

// The broadphase of a physics world: Bullet's dynamic AABB trees with a pair cache that knows
// block colliders. Every moving proxy pairs with the colliders of the blocks around it, made on
// demand; ray and box queries meet blocks too. Block proxies live outside the trees and never
// move. Main thread only.
class BroadphaseCollisionDetector : public btDbvtBroadphase
{
public:
    // A plain ray walks at most this many block cells (logged once per world when cut short).
    static constexpr int MaxRayWalkCells = 8192;

    using BlockAction = std::function<void(BlockCollider*)>;
    using MovedProxyCounts = std::map<ZEPH::String, int>;

    explicit BroadphaseCollisionDetector(BlockColliderSource* blocks);
    ~BroadphaseCollisionDetector() override;

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                   int collisionFilterGroup, int collisionFilterMask, btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& callback,
                 const btVector3& aabbMin = btVector3(0, 0, 0), const btVector3& aabbMax = btVector3(0, 0, 0)) override;
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;

    // Bullet's collide with a spread cleaning pass: after every need for cleanup one whole pass
    // over the pairs follows, a share per call, and pairs with blocks are tested against the
    // block's box. Deferred collide is not supported.
    void collide(btDispatcher* dispatcher);

    // The colliders of the blocks in the box, locked, each handed to action, which unlocks it or
    // keeps the lock. The box reaches half a block lower, as colliders may stand taller than
    // their cell, and stays within y 0 to 255. Nothing while block colliders are switched off.
    void forAllBlockCollidersInRange(const btVector3& aabbMin, const btVector3& aabbMax, const BlockAction& action);
    // Pairs the proxy with the block colliders its tree volume overlaps; objects meet blocks
    // through their own sweeps and get none unless their body is dynamic. A box inside sections
    // a search found empty is searched again only once they may have changed.
    void addNearbyBlockProxy(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                             btDispatcher* dispatcher);

    // The engine's block-collider switch (on without an engine root).
    static bool blockCollidersEnabled();
    // While set, the block searches find nothing: for a query that refuses every block.
    void setSkipsBlocks(bool skip) { m_bSkipsBlocks = skip; }
    bool skipsBlocks() const { return m_bSkipsBlocks; }
    // Under voxel terrain the ray queries meet no blocks.
    void setUsesVoxelTerrain(bool on) { m_bUsesVoxelTerrain = on; }
    bool usesVoxelTerrain() const { return m_bUsesVoxelTerrain; }

    int getPairsLeftToClean() const { return m_nPairsLeftToClean; }
    BlockColliderSource* getBlockColliders() const { return m_pBlocks; }

    // With the "setAabb" trace switch on, the proxies moved since the last call, counted per
    // class name of their instance. Logs "<<<< Setaabb %s %d" per class and clears the counts.
    void printMovedProxyCounts();
    const MovedProxyCounts& getMovedProxyCounts() const { return m_movedProxyCounts; }

private:
    // An empty span with the world boxes it answers: those whose search corners, as
    // blockRangeOf floors them, lie at or above low and below high.
    struct KnownEmptySpan
    {
        // Empty slots answer nothing.
        static constexpr btScalar Unbounded = std::numeric_limits<btScalar>::infinity();
        btVector3 low{Unbounded, Unbounded, Unbounded};
        btVector3 high{-Unbounded, -Unbounded, -Unbounded};
        // 16 blocks past the low side in x and z, where a span two chunks wide splits.
        btVector3 split{Unbounded, Unbounded, Unbounded};
        EmptyBlockSpan span;
    };
    // Spans kept by the chunk column of their low corner, one a slot: shared by every proxy, so
    // that neighbours moving through the same empty sections find them warm.
    static constexpr std::size_t EmptySpanSlots = 64;

    bool searchesBlocks() const;
    // The block box of a search of the world box; false when there is none to search.
    bool blockRangeOf(const btVector3& aabbMin, const btVector3& aabbMax, BlockPos& minimum, BlockPos& maximum) const;
    // True when a kept span answers the box: its search would only ask for chunks and find nothing.
    bool answeredByEmptySpan(const btVector3& aabbMin, const btVector3& aabbMax);
    void keepEmptySpan(const EmptyBlockSpan& span);
    // True when the block columns of both corners lie in one chunk and the map lacks it: no
    // block between them has a collider, which one ask tells where a search or walk would ask
    // for the chunk at each cell.
    bool lacksTheOneChunkOf(std::int32_t blockX, std::int32_t blockZ, std::int32_t otherBlockX, std::int32_t otherBlockZ);
    void plainRayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& callback);
    void sweptBoxRayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& callback,
                         const btVector3& aabbMin, const btVector3& aabbMax);
    // Bullet's setAabb of a tree proxy, to the same trees, stages and pairs.
    void moveTreeProxy(btDbvtProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax);
    // Pairs the proxy with the leaves of the tree its leaf overlaps, in the order Bullet's
    // tree-against-tree walk finds them; walking nodes against the one volume, it stacks no
    // node pairs and tests nothing of the leaf but its volume.
    void pairWithOverlappingLeaves(const btDbvt& tree, btDbvtProxy* proxy);
    void cleanPairsShare(btDispatcher* dispatcher);
    void noteMovedProxy(const btBroadphaseProxy* proxy);

    BlockColliderSource* m_pBlocks;
    int m_nPairsLeftToClean = 0;
    bool m_bUsesVoxelTerrain = false;
    bool m_bRayLimitReported = false;
    bool m_bSkipsBlocks = false;
    std::unordered_set<const btBroadphaseProxy*> m_movedProxies;
    // The node stack of pairWithOverlappingLeaves, kept for its capacity.
    std::vector<const btDbvtNode*> m_overlapWalk;
    std::array<KnownEmptySpan, EmptySpanSlots> m_emptySpans{};
    KnownEmptySpan* m_pLastEmptySpan = m_emptySpans.data();
    MovedProxyCounts m_movedProxyCounts;
};
}
