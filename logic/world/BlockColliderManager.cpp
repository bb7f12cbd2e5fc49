/*
 * Hands out one collider per block position on demand and takes it back when its last lock goes.
 * Lock requests end in getAndLockCollider, which returns the listed collider or has makeCollider
 * make one; release undoes this and keeps a limited number of colliders and container nodes for
 * reuse. Box searches walk chunk by chunk through chunkAt, and may fill an EmptyBlockSpan that
 * revisitEmptySpan can later check instead of searching again. The position map owns the colliders
 * while the sets by block id hold plain pointers, so both must change together.
 */
#include "logic/world/BlockColliderManager.h"

#include "engine/log/Log.h"
#include "logic/physics/ColliderConfig.h"
#include "logic/world/BlockConfigManager.h"
#include "logic/world/Chunk.h"
#include "logic/world/MapInstance.h"
#include "logic/world/World.h"

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <LinearMath/btIDebugDraw.h>

#include <algorithm>
#include <memory>

namespace QUADRON
{
namespace
{
// One flag for the whole process, not one per manager: after the first warning no map warns again.
bool g_bTooManyCollidersReported = false;

constexpr std::int32_t kTopBlockY = 255;

// A colour set on the collider itself wins, then the activation state decides. Colliders start
// here as ISLAND_SLEEPING, so they show in the deactivated colour until that state changes.
btVector3 blockColliderDebugColour(const btCollisionObject& collider, const btIDebugDraw::DefaultColors& colours)
{
    btVector3 custom;
    if (collider.getCustomDebugColor(custom))
        return custom;
    switch (collider.getActivationState())
    {
    case ACTIVE_TAG:
        return colours.m_activeObject;
    case ISLAND_SLEEPING:
        return colours.m_deactivatedObject;
    case WANTS_DEACTIVATION:
        return colours.m_wantsDeactivationObject;
    case DISABLE_DEACTIVATION:
        return colours.m_disabledDeactivationObject;
    case DISABLE_SIMULATION:
        return colours.m_disabledSimulationObject;
    default:
        return btVector3(0.3f, 0.3f, 0.3f);
    }
}
}

BlockColliderManager::BlockColliderManager(MapInstance* map)
    : m_colliders(8)
    , m_pMap(map)
{
    m_colliders.max_load_factor(1.0f);
}

BlockColliderManager::~BlockColliderManager() = default;

// The raw pointer outlives the shared pointer that getConfig returns because the configuration
// table keeps its own reference to the record.
const BlockConfig* BlockColliderManager::configOf(std::uint32_t blockId) const
{
    // Air is no block: the configuration table would answer it with a unit cube.
    if (blockId == 0 || m_pMap == nullptr || m_pMap->getWorld() == nullptr)
        return nullptr;
    // With the flag false the lookup does not run onConfigFetched.
    BlockConfigManager* configs = m_pMap->getWorld()->getBlockConfigManager();
    return configs != nullptr ? configs->getConfig(static_cast<std::int32_t>(blockId), false).get() : nullptr;
}

BlockCollider* BlockColliderManager::getAndLockCollider(const BlockPos& pos, const BlockConfig* config)
{
    if (config == nullptr || !config->collider.hasShape())
        return nullptr;
    const auto found = m_colliders.find(pos);
    // A listed collider is returned as it is: config only decides whether there is a collider at
    // all, and its shape is used just for a new one. A changed shape reaches existing colliders
    // through the update methods.
    if (found != m_colliders.end())
    {
        found->second->lock();
        return found->second.get();
    }
    return makeCollider(pos, *config);
}

BlockCollider* BlockColliderManager::getAndLockCollider(const BlockPos& pos)
{
    // Tested before the position is packed and before chunkAt, which uses m_pMap without a check
    // of its own.
    if (pos.y < 0 || pos.y > kTopBlockY || m_pMap == nullptr)
        return nullptr;
    const Chunk* chunk = chunkAt(chunkPosOf(pos));
    if (chunk == nullptr)
        return nullptr;
    return getAndLockCollider(pos, configOf(chunk->getBlockId(packBlockPos(pos))));
}

// The caller must have found no collider at pos. The new one is returned with its first lock
// already taken.
BlockCollider* BlockColliderManager::makeCollider(const BlockPos& pos, const BlockConfig& config)
{
    int uniqueId = 0;
    if (!m_freeUniqueIds.empty())
    {
        // The id released last is handed out first; the counter moves on only when no released id
        // is left, so ids stay as low as the peak number of colliders allows.
        uniqueId = m_freeUniqueIds.back();
        m_freeUniqueIds.pop_back();
    }
    else
    {
        uniqueId = m_nNextUniqueId++;
    }
    BlockCollider* collider = listNewCollider(pos, config.id, uniqueId);
    collider->setActivationState(ISLAND_SLEEPING);
    collider->lock();
    collider->setShape(config.collider);
    // Counts listed colliders, the new one included; spares are outside the map and do not count.
    if (m_colliders.size() >= LeakWarningCount && !g_bTooManyCollidersReported)
    {
        g_bTooManyCollidersReported = true;
        ZEPH_LOG_WARNING("Too many BlockCollider, may exist leaks");
    }
    return collider;
}

// pos must not be listed yet: with a duplicate key the map would refuse the entry, the collider
// would be destroyed with it, and the returned pointer would dangle.
BlockCollider* BlockColliderManager::listNewCollider(const BlockPos& pos, int blockId, int uniqueId)
{
    BlockCollider* collider = nullptr;
    if (m_spareColliders.empty())
    {
        collider = new BlockCollider(this, pos, blockId, uniqueId);
        m_colliders.emplace(pos, std::unique_ptr<BlockCollider>(collider));
    }
    else
    {
        // The node brings both the map's allocation and the collider's own, so this path allocates
        // neither again.
        ColliderMap::node_type node = std::move(m_spareColliders.back());
        m_spareColliders.pop_back();
        collider = node.mapped().get();
        // Made again where it stands: every field as a new collider has it.
        std::destroy_at(collider);
        // Built at the same address, so the unique_ptr in the node goes on owning it unchanged.
        std::construct_at(collider, this, pos, blockId, uniqueId);
        // The key may be changed only while the node is outside the map; inside, it would sit in
        // the wrong bucket.
        node.key() = pos;
        m_colliders.insert(std::move(node));
    }
    // A collider with an id outside 0 to 4095 is listed by position only, so
    // updateCollidersOfBlockId does not reach it.
    if (blockId < 0 || blockId >= BlockIdCount)
        return collider;
    ColliderSet& ofId = m_collidersByBlockId[static_cast<std::size_t>(blockId)];
    if (m_spareIdNodes.empty())
    {
        ofId.insert(collider);
        return collider;
    }
    ColliderSet::node_type node = std::move(m_spareIdNodes.back());
    m_spareIdNodes.pop_back();
    node.value() = collider;
    ofId.insert(std::move(node));
    return collider;
}

void BlockColliderManager::release(BlockCollider* collider)
{
    // The ids are read first, since the collider may be destroyed when its map node goes at the
    // end of this method.
    m_freeUniqueIds.push_back(collider->getProxy()->m_uniqueId);
    const int blockId = collider->getBlockId();
    if (blockId >= 0 && blockId < BlockIdCount)
    {
        ColliderSet::node_type node = m_collidersByBlockId[static_cast<std::size_t>(blockId)].extract(collider);
        // A node that is not kept frees its memory at the end of this block; the set has let go of
        // the pointer either way.
        if (!node.empty() && m_spareIdNodes.size() < SpareColliderCount)
            m_spareIdNodes.push_back(std::move(node));
    }
    // From here the node owns the collider. Returning without storing the node destroys both.
    ColliderMap::node_type node = m_colliders.extract(collider->getBlockPos());
    if (node.empty() || m_spareColliders.size() >= SpareColliderCount)
        return;
    // Its shape goes now, as it would with the collider.
    node.mapped()->setSharedShape(nullptr);
    m_spareColliders.push_back(std::move(node));
}

std::vector<BlockCollider*> BlockColliderManager::lockCollidersInRange(const BlockPos& min, const BlockPos& max)
{
    std::vector<BlockCollider*> locked;
    lockCollidersInRange(min, max, [&locked](BlockCollider* collider) { locked.push_back(collider); });
    return locked;
}

void BlockColliderManager::lockCollidersInRange(const BlockPos& min, const BlockPos& max, const Visit& visit)
{
    searchRange(min, max, visit, nullptr);
}

void BlockColliderManager::lockCollidersInRange(const BlockPos& min, const BlockPos& max, const Visit& visit,
                                                EmptyBlockSpan& span)
{
    searchRange(min, max, visit, &span);
}

void BlockColliderManager::searchRange(const BlockPos& min, const BlockPos& max, const Visit& visit,
                                       EmptyBlockSpan* span)
{
    // Cleared before any early return, so a refused or non-empty box cannot leave an older result
    // looking valid.
    if (span != nullptr)
        span->valid = false;
    const std::int32_t minY = std::max(min.y, 0);
    const std::int32_t maxY = std::min(max.y, kTopBlockY);
    // After the clamp, minY > maxY also catches a box wholly outside the world: y 300 to 310
    // becomes 300 to 255.
    if (m_pMap == nullptr || min.x > max.x || min.z > max.z || minY > maxY)
        return;
    // In floating point: the sides of a box of any int32 corners multiply beyond 64 bits.
    const double blocks = (double(max.x) - min.x + 1) * (double(max.z) - min.z + 1) * (maxY - minY + 1);
    // Exactly 64 x 64 x 64 = 262144 blocks still pass; 65 x 64 x 64 = 266240 do not.
    if (blocks > double(MaxBoxBlocks))
    {
        if (!m_bBoxLimitReported)
        {
            m_bBoxLimitReported = true;
            ZEPH_LOG_ERROR("Block box (%d, %d, %d) - (%d, %d, %d) holds %.0f blocks, above the limit of %lld: "
                           "its blocks get no colliders",
                           min.x, minY, min.z, max.x, maxY, max.z, blocks, static_cast<long long>(MaxBoxBlocks));
        }
        return;
    }
    // Read before the sections, so that data arriving meanwhile leaves the span stale.
    const std::uint64_t generation = ChunkSection::contentGeneration();
    // The shift rounds down for negative positions too: x = -1 lies in chunk -1, where a division
    // by 16 would give 0.
    const std::int32_t lowChunkX = min.x >> 4;
    const std::int32_t lowChunkZ = min.z >> 4;
    // Stays true only while nothing speaks against an empty span. A box over too many chunks
    // starts false, which also keeps the writes to span->chunks within the array.
    bool empty = span != nullptr && (max.x >> 4) - lowChunkX < EmptyBlockSpan::MaxChunksASide &&
                 (max.z >> 4) - lowChunkZ < EmptyBlockSpan::MaxChunksASide;
    for (std::int32_t chunkZ = lowChunkZ; chunkZ <= max.z >> 4; ++chunkZ)
    {
        for (std::int32_t chunkX = lowChunkX; chunkX <= max.x >> 4; ++chunkX)
        {
            const Chunk* chunk = chunkAt(ChunkPos{chunkX, chunkZ});
            if (chunk == nullptr)
            {
                // With a chunk lacking, the span cannot vouch for the box, but the other chunks
                // are still searched.
                empty = false;
                continue;
            }
            if (empty)
                span->chunks[static_cast<std::size_t>((chunkZ - lowChunkZ) * EmptyBlockSpan::MaxChunksASide +
                                                      (chunkX - lowChunkX))] = chunk;
            // Cuts the box down to this chunk's cells. For x from 5 to 20, chunk 0 gives 5 to 15
            // and chunk 1 gives 0 to 4.
            const std::int32_t lowX = std::max(min.x - chunkX * 16, 0);
            const std::int32_t highX = std::min(max.x - chunkX * 16, 15);
            const std::int32_t lowZ = std::max(min.z - chunkZ * 16, 0);
            const std::int32_t highZ = std::min(max.z - chunkZ * 16, 15);
            for (std::int32_t sectionY = minY >> 4; sectionY <= maxY >> 4; ++sectionY)
            {
                if (!chunk->sectionHasData(static_cast<std::uint32_t>(sectionY)))
                    continue;
                // Data anywhere in the section ends the empty span, even when the box's own part
                // of it is all air, because the span is widened to whole sections below.
                empty = false;
                const std::int32_t lowY = std::max(minY - sectionY * 16, 0);
                const std::int32_t highY = std::min(maxY - sectionY * 16, 15);
                for (std::int32_t y = lowY; y <= highY; ++y)
                {
                    const std::int32_t worldY = sectionY * 16 + y;
                    for (std::int32_t z = lowZ; z <= highZ; ++z)
                    {
                        for (std::int32_t x = lowX; x <= highX; ++x)
                        {
                            const BlockPos pos{chunkX * 16 + x, worldY, chunkZ * 16 + z};
                            const BlockConfig* config = configOf(chunk->getBlockId(packBlockPos(x, worldY, z)));
                            // The lock now belongs to the visitor. It may unlock at once, since
                            // the walk holds no iterator into the collider tables.
                            if (BlockCollider* collider = getAndLockCollider(pos, config))
                                visit(collider);
                        }
                    }
                }
            }
        }
    }
    if (!empty)
        return;
    span->askedTick = currentTick();
    // Marks every slot as asked, including those the box did not cover. MaxChunksASide squared
    // must stay below the bit width of unsigned.
    span->askedChunks = (1u << (EmptyBlockSpan::MaxChunksASide * EmptyBlockSpan::MaxChunksASide)) - 1;
    // Widened to whole chunks and sections, which is what was tested: y 70 to 75 becomes 64 to 79.
    span->min = BlockPos{lowChunkX * 16, (minY >> 4) * 16, lowChunkZ * 16};
    span->max = BlockPos{(max.x >> 4) * 16 + 15, (maxY >> 4) * 16 + 15, (max.z >> 4) * 16 + 15};
    span->generation = generation;
    span->valid = true;
}

// Must number the slots as searchRange does when it stores the chunks: rows along z, x within a
// row. A position outside the span's chunks gives a wrong slot.
std::size_t BlockColliderManager::spanChunkSlot(const EmptyBlockSpan& span, const ChunkPos& pos)
{
    return static_cast<std::size_t>(((pos.z - (span.min.z >> 4)) * EmptyBlockSpan::MaxChunksASide) +
                                    (pos.x - (span.min.x >> 4)));
}

// Needs a map. searchRange has checked for one by then, and it makes a span valid only with a map.
std::int32_t BlockColliderManager::currentTick() const
{
    return m_pMap->getWorld() != nullptr ? m_pMap->getWorld()->getTickCount() : 0;
}

// Tells whether the box from low to high is still known to be empty. The span must be valid and
// cover these chunks; on false it no longer vouches for the box.
bool BlockColliderManager::revisitEmptySpan(EmptyBlockSpan& span, const ChunkPos& low, const ChunkPos& high)
{
    unsigned chunks = 0;
    for (std::int32_t chunkZ = low.z; chunkZ <= high.z; ++chunkZ)
        for (std::int32_t chunkX = low.x; chunkX <= high.x; ++chunkX)
            chunks |= 1u << spanChunkSlot(span, ChunkPos{chunkX, chunkZ});
    // Asked for in this tick with nothing changed since: asking again would only find them.
    const std::int32_t tick = currentTick();
    const bool sameTick = tick == span.askedTick;
    if (sameTick && (chunks & ~span.askedChunks) == 0 && span.generation == ChunkSection::contentGeneration())
        return true;
    if (!revisitEmptySpanChunks(span, low, high, chunks))
        return false;
    // Within one tick the asked chunks add up: 0b0001 and then 0b0010 give 0b0011. A new tick
    // starts again with this box's chunks alone.
    span.askedChunks = sameTick ? span.askedChunks | chunks : chunks;
    span.askedTick = tick;
    return true;
}

bool BlockColliderManager::revisitEmptySpanChunks(EmptyBlockSpan& span, const ChunkPos& low, const ChunkPos& high,
                                                  unsigned chunks)
{
    // The chunks the box's search would ask for, in its order.
    if (chunks == 1u << spanChunkSlot(span, low))
    {
        if (chunkAt(low) != span.chunks[spanChunkSlot(span, low)])
            return false;
    }
    else
    {
        for (std::int32_t chunkZ = low.z; chunkZ <= high.z; ++chunkZ)
        {
            for (std::int32_t chunkX = low.x; chunkX <= high.x; ++chunkX)
            {
                const ChunkPos pos{chunkX, chunkZ};
                // The stored pointers are compared, not followed: a chunk that was replaced or is
                // now lacking makes the span fail.
                if (chunkAt(pos) != span.chunks[spanChunkSlot(span, pos)])
                    return false;
            }
        }
    }
    // After the chunks: one that another thread published with data moved the generation before.
    return span.generation == ChunkSection::contentGeneration();
}

// Without a hold each call asks the map. During a hold only misses are remembered; chunks that
// were found are asked for again.
const Chunk* BlockColliderManager::chunkAt(const ChunkPos& pos)
{
    if (m_nLackingChunkHolds == 0)
        return m_pMap->getChunk(pos);
    if (m_lackingChunks.knowsLacking(pos))
        return nullptr;
    const Chunk* chunk = m_pMap->getChunk(pos);
    if (chunk == nullptr)
        m_lackingChunks.noteLacking(pos);
    return chunk;
}

bool BlockColliderManager::lacksChunk(const ChunkPos& pos) { return m_pMap == nullptr || chunkAt(pos) == nullptr; }

void BlockColliderManager::holdLackingChunks()
{
    // Only the outermost hold clears the memo, so nested holds share what was found lacking.
    if (m_nLackingChunkHolds++ == 0)
        m_lackingChunks.clear();
}

void BlockColliderManager::releaseLackingChunks()
{
    // An extra release is ignored and the count stays at zero. The memo needs no clearing here, as
    // chunkAt does not read it without a hold.
    if (m_nLackingChunkHolds > 0)
        --m_nLackingChunkHolds;
}

// Takes no lock, so the pointer is good only until the collider's last unlock.
BlockCollider* BlockColliderManager::findCollider(const BlockPos& pos) const
{
    const auto found = m_colliders.find(pos);
    return found != m_colliders.end() ? found->second.get() : nullptr;
}

void BlockColliderManager::updateColliderShape(const BlockPos& pos, const ColliderConfig& record)
{
    if (BlockCollider* collider = findCollider(pos))
        collider->setShape(record);
}

void BlockColliderManager::updateCollidersOfBlockId(int blockId, const ColliderConfig& record)
{
    // Walks the live set, so setShape must not release a collider of this id during the loop.
    for (BlockCollider* collider : collidersOfBlockId(blockId))
        collider->setShape(record);
}

const BlockColliderManager::ColliderSet& BlockColliderManager::collidersOfBlockId(int blockId) const
{
    static const ColliderSet s_none;
    if (blockId < 0 || blockId >= BlockIdCount)
        return s_none;
    return m_collidersByBlockId[static_cast<std::size_t>(blockId)];
}

void BlockColliderManager::drawDebug(btCollisionWorld* world)
{
    btIDebugDraw* drawer = world != nullptr ? world->getDebugDrawer() : nullptr;
    if (drawer == nullptr)
        return;
    const int mode = drawer->getDebugMode();
    const btIDebugDraw::DefaultColors colours = drawer->getDefaultColors();
    for (const auto& [pos, collider] : m_colliders)
    {
        if ((collider->getCollisionFlags() & btCollisionObject::CF_DISABLE_VISUALIZE_OBJECT) != 0 ||
            collider->getCollisionShape() == nullptr)
            continue;
        if ((mode & btIDebugDraw::DBG_DrawWireframe) != 0)
            world->debugDrawObject(collider->getWorldTransform(), collider->getCollisionShape(),
                                   blockColliderDebugColour(*collider, colours));
        if ((mode & btIDebugDraw::DBG_DrawAabb) != 0)
        {
            btVector3 minimum;
            btVector3 maximum;
            collider->getCollisionShape()->getAabb(collider->getWorldTransform(), minimum, maximum);
            // Widens the box as Bullet's own debug drawing does: with the default threshold of
            // 0.02, a side from 0 to 1 is drawn from -0.02 to 1.02.
            const btVector3 margin(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
            drawer->drawAabb(minimum - margin, maximum + margin, colours.m_aabb);
        }
    }
}
}
