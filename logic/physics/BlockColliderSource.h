#pragma once

#include "logic/mapstorage/BlockPos.h"
#include "logic/physics/EmptyBlockSpan.h"

#include <cstddef>
#include <functional>
#include <set>

class btCollisionWorld;

namespace QUADRON
{
class BlockCollider;
struct ColliderConfig;

// What the physics world asks of the colliders of a map's blocks, which are made from the blocks
// and their configurations above it. The map's block collider manager implements it.
class BlockColliderSource
{
public:
    // Bullet orders a pair's proxies by unique id, so a block proxy always comes second.
    static constexpr int FirstUniqueId = 0x3FFFFFFF;

    using ColliderSet = std::set<BlockCollider*>;
    using Visit = std::function<void(BlockCollider*)>;

    virtual ~BlockColliderSource() = default;

    // The collider of the block at pos, made when missing, with one more lock; null when the
    // block has no collider shape.
    virtual BlockCollider* getAndLockCollider(const BlockPos& pos) = 0;
    // Every collider of a block in the box (both corners included), each locked once more and
    // handed to visit in turn; the caller unlocks each.
    virtual void lockCollidersInRange(const BlockPos& min, const BlockPos& max, const Visit& visit) = 0;
    // The same, leaving in span whether the box met no block at all, and where.
    virtual void lockCollidersInRange(const BlockPos& min, const BlockPos& max, const Visit& visit,
                                      EmptyBlockSpan& span) = 0;
    // For a box inside a valid span whose search would ask for the chunks from low to high:
    // asks for them as the search would (unless nothing changed since they were asked for in
    // this tick), and answers whether the span still holds, so that the search would find
    // nothing.
    virtual bool revisitEmptySpan(EmptyBlockSpan& span, const ChunkPos& low, const ChunkPos& high) = 0;
    virtual BlockCollider* findCollider(const BlockPos& pos) const = 0;
    // True when the map has no chunk at pos, asked for as a search asks: no block there has a
    // collider.
    virtual bool lacksChunk(const ChunkPos& pos) = 0;
    // While held (holds nest), a chunk the map lacked when a search asked for it is taken as
    // lacking without asking the map again: for a run of queries on the main thread that reads
    // the blocks as they stood when it began, such as a path-finding flood, which would
    // otherwise ask the storage for the same lacking chunk at every probe. A chunk arriving
    // from another thread meanwhile is seen once the last hold ends.
    virtual void holdLackingChunks() = 0;
    virtual void releaseLackingChunks() = 0;
    virtual void updateColliderShape(const BlockPos& pos, const ColliderConfig& record) = 0;
    virtual void updateCollidersOfBlockId(int blockId, const ColliderConfig& record) = 0;
    // Empty for an id outside the table.
    virtual const ColliderSet& collidersOfBlockId(int blockId) const = 0;
    virtual void drawDebug(btCollisionWorld* world) = 0;
    virtual std::size_t getColliderCount() const = 0;

    // Holds the lacking chunks of a source, if any, for its own lifetime.
    class LackingChunksHeld
    {
    public:
        explicit LackingChunksHeld(BlockColliderSource* source) : m_pSource(source)
        {
            if (m_pSource != nullptr)
                m_pSource->holdLackingChunks();
        }
        ~LackingChunksHeld()
        {
            if (m_pSource != nullptr)
                m_pSource->releaseLackingChunks();
        }
        LackingChunksHeld(const LackingChunksHeld&) = delete;
        LackingChunksHeld& operator=(const LackingChunksHeld&) = delete;

    private:
        BlockColliderSource* m_pSource;
    };

protected:
    friend class BlockCollider;

    // The last unlock of a collider.
    virtual void release(BlockCollider* collider) = 0;
};
}
