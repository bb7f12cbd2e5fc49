#pragma once

#include "logic/mapstorage/BlockPos.h"
#include "logic/physics/BlockCollider.h"
#include "logic/physics/BlockColliderSource.h"
#include "logic/physics/BlockPosHash.h"
#include "logic/world/LackingChunkMemo.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

class btCollisionWorld;

namespace QUADRON
{
class Chunk;
struct BlockConfig;
struct ColliderConfig;
class MapInstance;

// Gives the blocks of one map their colliders on demand: one collider per block position,
// made by the first lock and destroyed by the last unlock, with unique ids above any id of
// the broadphase's own proxies. Main thread only.
class BlockColliderManager : public BlockColliderSource
{
public:
    static constexpr std::size_t LeakWarningCount = 10000;
    static constexpr int BlockIdCount = 4096;
    // A box of more blocks is not searched (logged once per map): a huge box would otherwise
    // load chunks and make colliders for as long as it takes. 64 x 64 columns 64 blocks high.
    static constexpr std::int64_t MaxBoxBlocks = std::int64_t(64) * 64 * 64;
    // At most this many released colliders wait, without a shape, to be made again in place with
    // the nodes that listed them: the ray tests of a frame's moves make and release colliders by
    // the thousand.
    static constexpr std::size_t SpareColliderCount = 256;

    explicit BlockColliderManager(MapInstance* map);
    ~BlockColliderManager() override;
    BlockColliderManager(const BlockColliderManager&) = delete;
    BlockColliderManager& operator=(const BlockColliderManager&) = delete;

    // Null when the configuration has no collider shape; else the collider at pos, made when
    // missing, with one more lock.
    BlockCollider* getAndLockCollider(const BlockPos& pos, const BlockConfig* config);
    // The same with the configuration of the block at pos.
    BlockCollider* getAndLockCollider(const BlockPos& pos) override;
    // Every collider of a block in the box (both corners included), each locked once more; the
    // caller unlocks each. Chunk z outer, chunk x inner, then y, z, x within each section.
    std::vector<BlockCollider*> lockCollidersInRange(const BlockPos& min, const BlockPos& max);
    // The same, handing each locked collider to visit in turn.
    void lockCollidersInRange(const BlockPos& min, const BlockPos& max, const Visit& visit) override;
    void lockCollidersInRange(const BlockPos& min, const BlockPos& max, const Visit& visit,
                              EmptyBlockSpan& span) override;
    bool revisitEmptySpan(EmptyBlockSpan& span, const ChunkPos& low, const ChunkPos& high) override;

    BlockCollider* findCollider(const BlockPos& pos) const override;
    bool lacksChunk(const ChunkPos& pos) override;
    void holdLackingChunks() override;
    void releaseLackingChunks() override;
    void updateColliderShape(const BlockPos& pos, const ColliderConfig& record) override;
    void updateCollidersOfBlockId(int blockId, const ColliderConfig& record) override;
    // Empty for an id outside the table.
    const ColliderSet& collidersOfBlockId(int blockId) const override;

    void drawDebug(btCollisionWorld* world) override;

    std::size_t getColliderCount() const override { return m_colliders.size(); }
    MapInstance* getMap() const { return m_pMap; }

private:
    // The map's chunk at pos; while lacking chunks are held, one it lacked is not asked for again.
    const Chunk* chunkAt(const ChunkPos& pos);
    // The configuration of a block id; null for air and without a configuration table.
    const BlockConfig* configOf(std::uint32_t blockId) const;
    BlockCollider* makeCollider(const BlockPos& pos, const BlockConfig& config);
    // The search of lockCollidersInRange; with a span, also what it found of the box's blocks.
    void searchRange(const BlockPos& min, const BlockPos& max, const Visit& visit, EmptyBlockSpan* span);
    // The index in the span's chunks of the chunk at pos.
    static std::size_t spanChunkSlot(const EmptyBlockSpan& span, const ChunkPos& pos);
    // The world tick that the map's chunks are stamped with.
    std::int32_t currentTick() const;
    // revisitEmptySpan for a box over more than one chunk.
    bool revisitEmptySpanChunks(EmptyBlockSpan& span, const ChunkPos& low, const ChunkPos& high, unsigned chunks);
    using ColliderMap = std::unordered_map<BlockPos, std::unique_ptr<BlockCollider>, BlockPosHash>;

    // The last unlock of a collider: its id goes back to the free list and it is destroyed, or
    // kept shapeless among the spares.
    void release(BlockCollider* collider) override;
    // A collider listed at pos and under its block id, taken from the spares where there are any.
    BlockCollider* listNewCollider(const BlockPos& pos, int blockId, int uniqueId);

    int m_nNextUniqueId = FirstUniqueId;
    std::vector<int> m_freeUniqueIds;
    ColliderMap m_colliders;
    std::array<ColliderSet, BlockIdCount> m_collidersByBlockId;
    std::vector<ColliderMap::node_type> m_spareColliders;
    std::vector<ColliderSet::node_type> m_spareIdNodes;
    MapInstance* m_pMap;
    int m_nLackingChunkHolds = 0;
    LackingChunkMemo m_lackingChunks;
    bool m_bBoxLimitReported = false;
};
}
