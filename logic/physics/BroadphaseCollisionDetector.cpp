#include "logic/physics/BroadphaseCollisionDetector.h"

#include "engine/log/Log.h"
#include "engine/log/TraceLogToggle.h"
#include "engine/root/Root.h"
#include "logic/instance/Instance.h"
#include "logic/physics/BlockCollider.h"
#include "logic/physics/BlockColliderSource.h"
#include "logic/physics/BlockProxyAwareOverlappingPairs.h"
#include "logic/physics/CollisionKinds.h"
#include "logic/physics/CellBelowReach.h"
#include "logic/physics/GridRayIterator.h"
#include "logic/physics/PhysicsOwnerLink.h"
#include "logic/physics/PhysicsTimingScopes.h"
#include "logic/physics/TreeOnDemandMeshShape.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include <cmath>
#include <limits>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace QUADRON
{
namespace
{
// Block coordinates beyond this are not searched; the box limit then refuses the box.
constexpr btScalar kFarthestBlockCoordinate = 1073741824.0f;
constexpr std::int32_t kHighestBlockY = CellBelowReach::HighestCellY;

// Hands each proxy the trees report on to the query's own callback once its object's triangle
// tree is ready: the ray or sweep test that follows walks that tree. The trees read the ray's
// direction, signs and length from the callback they are given, so these are copied.
class TreeReadyRayCallback : public btBroadphaseRayCallback
{
public:
    explicit TreeReadyRayCallback(btBroadphaseRayCallback& query) : m_query(query)
    {
        m_rayDirectionInverse = query.m_rayDirectionInverse;
        for (int axis = 0; axis < 3; ++axis)
            m_signs[axis] = query.m_signs[axis];
        m_lambda_max = query.m_lambda_max;
    }

    bool process(const btBroadphaseProxy* proxy) override
    {
        TreeOnDemandMeshShape::readyTreeOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return m_query.process(proxy);
    }

private:
    btBroadphaseRayCallback& m_query;
};

btOverlappingPairCache* makeBlockAwarePairCache()
{
    return new (btAlignedAlloc(sizeof(BlockProxyAwareOverlappingPairs), 16)) BlockProxyAwareOverlappingPairs();
}

// Stage lists of the tree proxies, as Bullet keeps them: links[0] back, links[1] on.
void unlinkProxy(btDbvtProxy* item, btDbvtProxy*& list)
{
    if (item->links[0] != nullptr)
        item->links[0]->links[1] = item->links[1];
    else
        list = item->links[1];
    if (item->links[1] != nullptr)
        item->links[1]->links[0] = item->links[0];
}

void linkProxyFirst(btDbvtProxy* item, btDbvtProxy*& list)
{
    item->links[0] = nullptr;
    item->links[1] = list;
    if (list != nullptr)
        list->links[0] = item;
    list = item;
}

// The low corner of a box's block search, before flooring: the search reaches half a block
// lower, as colliders may stand taller than their cell.
btVector3 searchLowCorner(const btVector3& aabbMin)
{
    return btVector3(aabbMin.x() - 0.0001f, aabbMin.y() - 0.5f - 0.0001f, aabbMin.z() - 0.0001f);
}

std::size_t emptySpanSlotOf(std::int32_t chunkX, std::int32_t chunkZ)
{
    return static_cast<std::size_t>((chunkX & 7) | ((chunkZ & 7) << 3));
}

// The x, y, z of a vector side by side, compared all at once where the processor can: every
// moved collider compares a few. Built in registers, not through a btVector3 on the stack,
// whose piecewise stores a whole load would wait for.
#if defined(__SSE2__)
using Lanes = __m128;
Lanes lanesOf(const btVector3& v) { return _mm_loadu_ps(v.m_floats); }
Lanes lanesOf(btScalar x, btScalar y, btScalar z) { return _mm_setr_ps(x, y, z, 0); }
Lanes lanesMinus(Lanes a, Lanes b) { return _mm_sub_ps(a, b); }
// Bit 0, 1, 2 set where a's x, y, z is at least (above) b's; NaN sets none.
int lanesAtLeast(Lanes a, Lanes b) { return _mm_movemask_ps(_mm_cmpge_ps(a, b)) & 7; }
int lanesAbove(Lanes a, Lanes b) { return _mm_movemask_ps(_mm_cmpgt_ps(a, b)) & 7; }
#else
using Lanes = btVector3;
Lanes lanesOf(const btVector3& v) { return v; }
Lanes lanesOf(btScalar x, btScalar y, btScalar z) { return btVector3(x, y, z); }
Lanes lanesMinus(const Lanes& a, const Lanes& b) { return a - b; }
int lanesAtLeast(const Lanes& a, const Lanes& b)
{
    return int(a.x() >= b.x()) | int(a.y() >= b.y()) << 1 | int(a.z() >= b.z()) << 2;
}
int lanesAbove(const Lanes& a, const Lanes& b)
{
    return int(a.x() > b.x()) | int(a.y() > b.y()) << 1 | int(a.z() > b.z()) << 2;
}
#endif

// Every moved collider's block search takes six: the clamped value fits an int32, so its floor
// is its truncation, less one below a negative fraction (NaN gives 0, as a floor to int does).
std::int32_t blockCoordinateBelow(btScalar value)
{
    if (std::isnan(value))
        return 0;
    const btScalar clamped = btMax(-kFarthestBlockCoordinate, btMin(kFarthestBlockCoordinate, value));
    const auto truncated = static_cast<std::int32_t>(clamped);
    return truncated - (clamped < static_cast<btScalar>(truncated) ? 1 : 0);
}

bool isSearchableBox(const btVector3& minimum, const btVector3& maximum)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        if (std::isnan(minimum[axis]) || std::isnan(maximum[axis]))
            return false;
    }
    return true;
}

// The broadphase proxy of an object, as the world's objects are: an instance object whose
// instance is a movable object of the map.
bool isMapObjectProxy(const btBroadphaseProxy* proxy)
{
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object == nullptr || !isInstanceObject(object))
        return false;
    auto* instance = static_cast<Instance*>(object->getUserPointer());
    return instance != nullptr && physicsOwnerLink().isObject(instance);
}

// A tree proxy's current tree volume; a block proxy's box.
btDbvtVolume broadphaseVolumeOf(const btBroadphaseProxy* proxy)
{
    if (BlockCollider::fromProxy(proxy) != nullptr)
        return btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax);
    return static_cast<const btDbvtProxy*>(proxy)->leaf->volume;
}
}

BroadphaseCollisionDetector::BroadphaseCollisionDetector(BlockColliderSource* blocks)
    : btDbvtBroadphase(makeBlockAwarePairCache())
    , m_pBlocks(blocks)
{
    // The base releases the cache it was given only when told to.
    m_releasepaircache = true;
}

BroadphaseCollisionDetector::~BroadphaseCollisionDetector() = default;

bool BroadphaseCollisionDetector::blockCollidersEnabled()
{
    const ZEPH::Root* root = ZEPH::Root::Instance();
    return root == nullptr || root->isUseBlockCollider();
}

btBroadphaseProxy* BroadphaseCollisionDetector::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                                            int shapeType, void* userPtr, int collisionFilterGroup,
                                                            int collisionFilterMask, btDispatcher* dispatcher)
{
    btBroadphaseProxy* proxy = btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup,
                                                             collisionFilterMask, dispatcher);
    if (!m_deferedcollide)
        addNearbyBlockProxy(proxy, aabbMin, aabbMax, dispatcher);
    return proxy;
}

void BroadphaseCollisionDetector::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher)
{
    if (BlockCollider::fromProxy(proxy) != nullptr)
    {
        // The collider owns its proxy; dropping its pairs gives back the locks they held.
        m_paircache->removeOverlappingPairsContainingProxy(proxy, dispatcher);
        m_needcleanup = true;
        return;
    }
    m_movedProxies.erase(proxy);
    btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

void BroadphaseCollisionDetector::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                                          btDispatcher* dispatcher)
{
    if (BlockCollider::fromProxy(proxy) != nullptr)
    {
        ZEPH_LOG_ERROR("Cannot change bounding AABB of a block. pos: %d, %d, %d", static_cast<int>(proxy->m_aabbMin.x()),
                       static_cast<int>(proxy->m_aabbMin.y()), static_cast<int>(proxy->m_aabbMin.z()));
        return;
    }
    {
        PhysicsCpuTiming timing("btDbvtBroadphase::setAabb");
        if (ZEPH::TraceLogToggle::s_bSetAabb)
            noteMovedProxy(proxy);
        moveTreeProxy(static_cast<btDbvtProxy*>(proxy), aabbMin, aabbMax);
    }
    PhysicsCpuTiming timing("addNearbyBlockProxy");
    addNearbyBlockProxy(proxy, aabbMin, aabbMax, dispatcher);
}

void BroadphaseCollisionDetector::moveTreeProxy(btDbvtProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax)
{
    ATTRIBUTE_ALIGNED16(btDbvtVolume) volume = btDbvtVolume::FromMM(aabbMin, aabbMax);
    bool collides = true;
    if (proxy->stage == STAGECOUNT)
    {
        m_sets[FIXED_SET].remove(proxy->leaf);
        proxy->leaf = m_sets[DYNAMIC_SET].insert(volume, proxy);
    }
    else
    {
        ++m_updates_call;
        if (Intersect(proxy->leaf->volume, volume))
        {
            // A move within reach: the leaf grows by the margin and, along the move, by the
            // predicted travel, and stays put while the box keeps inside it.
            const btVector3 delta = aabbMin - proxy->m_aabbMin;
            btVector3 velocity(((proxy->m_aabbMax - proxy->m_aabbMin) / 2) * m_prediction);
            for (int axis = 0; axis < 3; ++axis)
            {
                if (delta[axis] < 0)
                    velocity[axis] = -velocity[axis];
            }
            collides = m_sets[DYNAMIC_SET].update(proxy->leaf, volume, velocity, gDbvtMargin);
        }
        else
        {
            m_sets[DYNAMIC_SET].update(proxy->leaf, volume);
        }
        if (collides)
            ++m_updates_done;
    }
    unlinkProxy(proxy, m_stageRoots[proxy->stage]);
    proxy->m_aabbMin = aabbMin;
    proxy->m_aabbMax = aabbMax;
    proxy->stage = m_stageCurrent;
    linkProxyFirst(proxy, m_stageRoots[m_stageCurrent]);
    if (!collides)
        return;
    m_needcleanup = true;
    if (m_deferedcollide)
        return;
    pairWithOverlappingLeaves(m_sets[FIXED_SET], proxy);
    pairWithOverlappingLeaves(m_sets[DYNAMIC_SET], proxy);
}

void BroadphaseCollisionDetector::pairWithOverlappingLeaves(const btDbvt& tree, btDbvtProxy* proxy)
{
    if (tree.m_root == nullptr)
        return;
    const btDbvtNode* leaf = proxy->leaf;
    const Lanes low = lanesOf(leaf->volume.Mins());
    const Lanes high = lanesOf(leaf->volume.Maxs());
    // Bullet's Intersect of two volumes in its plain form, all axes at once and with one
    // branch: a NaN meets nothing.
    const auto overlaps = [&low, &high](const btDbvtVolume& volume) {
        return (lanesAtLeast(high, lanesOf(volume.Mins())) & lanesAtLeast(lanesOf(volume.Maxs()), low)) == 7;
    };
    // The stack in locals: the pair cache's call in between would make a member's size be
    // stored and loaded again at every step.
    std::vector<const btDbvtNode*>& walk = m_overlapWalk;
    if (walk.size() < 64)
        walk.resize(64);
    const btDbvtNode** stack = walk.data();
    std::size_t capacity = walk.size();
    std::size_t depth = 0;
    stack[depth++] = tree.m_root;
    do
    {
        const btDbvtNode* node = stack[--depth];
        if (node == leaf || !overlaps(node->volume))
            continue;
        if (node->isinternal())
        {
            if (depth + 2 > capacity)
            {
                walk.resize(capacity * 2);
                stack = walk.data();
                capacity = walk.size();
            }
            stack[depth++] = node->childs[0];
            stack[depth++] = node->childs[1];
            continue;
        }
        m_paircache->addOverlappingPair(static_cast<btDbvtProxy*>(node->data), proxy);
        ++m_newpairs;
    } while (depth != 0);
}

void BroadphaseCollisionDetector::noteMovedProxy(const btBroadphaseProxy* proxy)
{
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object == nullptr || !isInstanceObject(object) || !m_movedProxies.insert(proxy).second)
        return;
    const auto* instance = static_cast<const Instance*>(object->getUserPointer());
    if (instance != nullptr)
        ++m_movedProxyCounts[instance->getTypeNameText()];
}

void BroadphaseCollisionDetector::printMovedProxyCounts()
{
    for (const auto& [className, count] : m_movedProxyCounts)
        ZEPH_LOG_INFO("<<<< Setaabb %s %d", className.c_str(), count);
    m_movedProxyCounts.clear();
    m_movedProxies.clear();
}

bool BroadphaseCollisionDetector::searchesBlocks() const
{
    return !m_bSkipsBlocks && blockCollidersEnabled() && m_pBlocks != nullptr;
}

bool BroadphaseCollisionDetector::blockRangeOf(const btVector3& aabbMin, const btVector3& aabbMax, BlockPos& minimum,
                                               BlockPos& maximum) const
{
    if (!searchesBlocks() || !isSearchableBox(aabbMin, aabbMax))
        return false;
    const btVector3 low = searchLowCorner(aabbMin);
    minimum = BlockPos{blockCoordinateBelow(low.x()), btMax(blockCoordinateBelow(low.y()), 0),
                       blockCoordinateBelow(low.z())};
    maximum = BlockPos{blockCoordinateBelow(aabbMax.x()), btMin(blockCoordinateBelow(aabbMax.y()), kHighestBlockY),
                       blockCoordinateBelow(aabbMax.z())};
    return minimum.y <= maximum.y;
}

void BroadphaseCollisionDetector::forAllBlockCollidersInRange(const btVector3& aabbMin, const btVector3& aabbMax,
                                                              const BlockAction& action)
{
    BlockPos minimum;
    BlockPos maximum;
    // A probe's box inside one chunk the map lacks: one ask, and no search to set up.
    if (!blockRangeOf(aabbMin, aabbMax, minimum, maximum) ||
        lacksTheOneChunkOf(minimum.x, minimum.z, maximum.x, maximum.z))
        return;
    PhysicsCpuTiming timing("forAllBlockCollidersInRange");
    m_pBlocks->lockCollidersInRange(minimum, maximum, action);
}

bool BroadphaseCollisionDetector::lacksTheOneChunkOf(std::int32_t blockX, std::int32_t blockZ, std::int32_t otherBlockX,
                                                     std::int32_t otherBlockZ)
{
    const ChunkPos chunk{blockX >> 4, blockZ >> 4};
    return chunk == ChunkPos{otherBlockX >> 4, otherBlockZ >> 4} && m_pBlocks->lacksChunk(chunk);
}

void BroadphaseCollisionDetector::addNearbyBlockProxy(btBroadphaseProxy* proxy, const btVector3& aabbMin,
                                                      const btVector3& aabbMax, btDispatcher* /*dispatcher*/)
{
    if (proxy == nullptr)
        return;
    // Block colliders are static, and the pair filter refuses two static objects: a static
    // object's search could only make colliders and destroy them again.
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object != nullptr && object->isStaticObject())
        return;
    // Objects of the map meet blocks through their own sweeps; only a body that the step moves
    // (a body-driven player) needs the pairs, or it falls through a block floor.
    if (object != nullptr && object->isStaticOrKinematicObject() && isMapObjectProxy(proxy))
        return;
    // Most moves stay inside empty sections a search found before: nothing to pair with.
    BlockPos minimum;
    BlockPos maximum;
    if (!searchesBlocks() || answeredByEmptySpan(aabbMin, aabbMax) || !blockRangeOf(aabbMin, aabbMax, minimum, maximum))
        return;
    EmptyBlockSpan span;
    // One pointer captured, so that the action fits inside its std::function: this search runs
    // for every moved collider, and a capture of three would be allocated each time.
    struct Search
    {
        btOverlappingPairCache* pairs;
        btBroadphaseProxy* proxy;
        btDbvtVolume volume;
    } search{m_paircache, proxy, broadphaseVolumeOf(proxy)};
    PhysicsCpuTiming timing("forAllBlockCollidersInRange");
    m_pBlocks->lockCollidersInRange(minimum, maximum, [&search](BlockCollider* collider) {
        if (Intersect(search.volume, broadphaseVolumeOf(collider->getProxy())))
        {
            const int pairsBefore = search.pairs->getNumOverlappingPairs();
            search.pairs->addOverlappingPair(search.proxy, collider->getProxy());
            // The new pair holds the lock.
            if (search.pairs->getNumOverlappingPairs() > pairsBefore)
                return;
        }
        collider->unlock();
    }, span);
    if (span.valid)
        keepEmptySpan(span);
}

bool BroadphaseCollisionDetector::answeredByEmptySpan(const btVector3& aabbMin, const btVector3& aabbMax)
{
    constexpr int allLanes = 7;
    constexpr int laneX = 1;
    constexpr int laneY = 2;
    constexpr int laneZ = 4;
    const Lanes minimum = lanesOf(aabbMin);
    const Lanes maximum = lanesOf(aabbMax);
    // searchLowCorner lane by lane: the same values to the bit.
    const Lanes low = lanesMinus(lanesMinus(minimum, lanesOf(0, 0.5f, 0)), lanesOf(0.0001f, 0.0001f, 0.0001f));
    // A box whose search asks for chunks at all: not turned inside out, not beyond the world's
    // height. NaN fails every test.
    if (lanesAtLeast(maximum, minimum) != allLanes ||
        (lanesAbove(lanesOf(0, btScalar(kHighestBlockY + 1), 0), low) & lanesAtLeast(maximum, lanesOf(0, 0, 0)) &
         laneY) == 0)
        return false;
    const auto inside = [&low, &maximum](const KnownEmptySpan& span) {
        return (lanesAtLeast(low, lanesOf(span.low)) & lanesAbove(lanesOf(span.high), maximum)) == allLanes;
    };
    // Neighbours tick one after another: the span the last box used first.
    if (!inside(*m_pLastEmptySpan))
    {
        const btVector3 corner = searchLowCorner(aabbMin);
        m_pLastEmptySpan = &m_emptySpans[emptySpanSlotOf(blockCoordinateBelow(corner.x()) >> 4,
                                                         blockCoordinateBelow(corner.z()) >> 4)];
        if (!inside(*m_pLastEmptySpan))
            return false;
    }
    KnownEmptySpan& known = *m_pLastEmptySpan;
    // In a span two chunks wide, the corners past its split reach the far chunk.
    const int lowPast = lanesAtLeast(low, lanesOf(known.split));
    const int highPast = lanesAtLeast(maximum, lanesOf(known.split));
    const std::int32_t spanChunkX = known.span.min.x >> 4;
    const std::int32_t spanChunkZ = known.span.min.z >> 4;
    const ChunkPos lowChunk{spanChunkX + ((lowPast & laneX) != 0 ? 1 : 0), spanChunkZ + ((lowPast & laneZ) != 0 ? 1 : 0)};
    const ChunkPos highChunk{spanChunkX + ((highPast & laneX) != 0 ? 1 : 0),
                             spanChunkZ + ((highPast & laneZ) != 0 ? 1 : 0)};
    return m_pBlocks->revisitEmptySpan(known.span, lowChunk, highChunk);
}

void BroadphaseCollisionDetector::keepEmptySpan(const EmptyBlockSpan& span)
{
    // The floors compare as floats only where every block coordinate is one exactly.
    constexpr std::int32_t exactLimit = 1 << 24;
    if (span.min.x < -exactLimit || span.min.z < -exactLimit || span.max.x >= exactLimit || span.max.z >= exactLimit)
        return;
    constexpr btScalar unbounded = KnownEmptySpan::Unbounded;
    // At the world's floor and ceiling the search clamps its box, so any box beyond reads the same.
    KnownEmptySpan& known = m_emptySpans[emptySpanSlotOf(span.min.x >> 4, span.min.z >> 4)];
    known.low = btVector3(btScalar(span.min.x), span.min.y == 0 ? -unbounded : btScalar(span.min.y),
                          btScalar(span.min.z));
    known.high = btVector3(btScalar(span.max.x + 1), span.max.y == kHighestBlockY ? unbounded : btScalar(span.max.y + 1),
                           btScalar(span.max.z + 1));
    known.split = btVector3(btScalar(span.min.x + 16), unbounded, btScalar(span.min.z + 16));
    known.span = span;
    m_pLastEmptySpan = &known;
}

void BroadphaseCollisionDetector::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                                           btBroadphaseAabbCallback& callback)
{
    PhysicsCpuTiming timing("aabbTest");
    btDbvtBroadphase::aabbTest(aabbMin, aabbMax, callback);
    forAllBlockCollidersInRange(aabbMin, aabbMax, [&callback](BlockCollider* collider) {
        callback.process(collider->getProxy());
        collider->unlock();
    });
}

void BroadphaseCollisionDetector::rayTest(const btVector3& rayFrom, const btVector3& rayTo,
                                          btBroadphaseRayCallback& callback, const btVector3& aabbMin,
                                          const btVector3& aabbMax)
{
    TreeReadyRayCallback treesReady(callback);
    btDbvtBroadphase::rayTest(rayFrom, rayTo, treesReady, aabbMin, aabbMax);
    if (m_bUsesVoxelTerrain)
        return;
    if (aabbMin != btVector3(0, 0, 0) || aabbMax != btVector3(0, 0, 0))
        sweptBoxRayTest(rayFrom, rayTo, callback, aabbMin, aabbMax);
    else
        plainRayTest(rayFrom, rayTo, callback);
}

void BroadphaseCollisionDetector::plainRayTest(const btVector3& rayFrom, const btVector3& rayTo,
                                               btBroadphaseRayCallback& callback)
{
    if (m_pBlocks == nullptr || m_bSkipsBlocks)
        return;
    // A ray within one chunk column the map lacks (a floor probe straight down): one ask, not
    // one a crossed cell.
    if (lacksTheOneChunkOf(blockCoordinateBelow(rayFrom.x()), blockCoordinateBelow(rayFrom.z()),
                           blockCoordinateBelow(rayTo.x()), blockCoordinateBelow(rayTo.z())))
        return;
    GridRayIterator walk;
    if (!walk.init(ZEPH::Vector3(rayFrom.x(), rayFrom.y(), rayFrom.z()), ZEPH::Vector3(rayTo.x(), rayTo.y(), rayTo.z())))
        return;
    int cells = walk.count;
    if (cells > MaxRayWalkCells)
    {
        if (!m_bRayLimitReported)
        {
            m_bRayLimitReported = true;
            ZEPH_LOG_ERROR("Ray from (%g, %g, %g) to (%g, %g, %g) crosses %d block cells; only the first %d are searched",
                           rayFrom.x(), rayFrom.y(), rayFrom.z(), rayTo.x(), rayTo.y(), rayTo.z(), cells, MaxRayWalkCells);
        }
        cells = MaxRayWalkCells;
    }
    const auto visit = [this, &callback](int x, int y, int z) {
        if (y < 0 || y > kHighestBlockY)
            return true;
        BlockCollider* collider = m_pBlocks->getAndLockCollider(BlockPos{x, y, z});
        if (collider == nullptr)
            return true;
        const bool goOn = callback.process(collider->getProxy());
        collider->unlock();
        return goOn;
    };
    // As the box search allows, the cell below is searched where a collider standing into the
    // crossed cell may meet the ray.
    CellBelowReach reach(rayFrom.y(), rayTo.y());
    for (int visited = 0; visited < cells; ++visited)
    {
        const int x = walk.cell[0];
        const int y = walk.cell[1];
        const int z = walk.cell[2];
        if (reach.leftHeight(y))
            return;
        const bool lastCell = visited + 1 == cells;
        const int next = lastCell ? 1 : walk.nextAxis();
        const bool below = reach.searchesBelow(y, lastCell || next != 1, lastCell ? 1.0f : walk.tMax[next]);
        if (below && !reach.falling() && !visit(x, y - 1, z))
            return;
        if (!visit(x, y, z))
            return;
        if (below && reach.falling() && !visit(x, y - 1, z))
            return;
        if (!lastCell)
            walk.stepAlong(next);
    }
}

void BroadphaseCollisionDetector::sweptBoxRayTest(const btVector3& rayFrom, const btVector3& rayTo,
                                                  btBroadphaseRayCallback& callback, const btVector3& aabbMin,
                                                  const btVector3& aabbMax)
{
    btVector3 rangeMin = rayFrom;
    btVector3 rangeMax = rayFrom;
    rangeMin.setMin(rayTo);
    rangeMax.setMax(rayTo);
    btVector3 inverseDirection;
    for (int axis = 0; axis < 3; ++axis)
    {
        const btScalar delta = rayTo[axis] - rayFrom[axis];
        inverseDirection[axis] = delta != 0 ? btScalar(1.0) / delta : btScalar(0.0);
    }
    const btVector3 lowCorner = rayFrom + aabbMin;
    const btVector3 highCorner = rayFrom + aabbMax;
    forAllBlockCollidersInRange(rangeMin + aabbMin, rangeMax + aabbMax, [&](BlockCollider* collider) {
        const btBroadphaseProxy* block = collider->getProxy();
        btScalar entry = -std::numeric_limits<btScalar>::infinity();
        btScalar exit = std::numeric_limits<btScalar>::infinity();
        bool hit = true;
        for (int axis = 0; axis < 3 && hit; ++axis)
        {
            const btScalar inverse = inverseDirection[axis];
            btScalar axisEntry = 0;
            btScalar axisExit = 0;
            if (inverse > 0)
            {
                axisEntry = (block->m_aabbMin[axis] - highCorner[axis]) * inverse;
                axisExit = (block->m_aabbMax[axis] - lowCorner[axis]) * inverse;
            }
            else if (inverse < 0)
            {
                axisEntry = (block->m_aabbMax[axis] - lowCorner[axis]) * inverse;
                axisExit = (block->m_aabbMin[axis] - highCorner[axis]) * inverse;
            }
            else
            {
                hit = !(block->m_aabbMin[axis] > highCorner[axis] || block->m_aabbMax[axis] < lowCorner[axis]);
                continue;
            }
            if (axisExit < 0)
            {
                hit = false;
                continue;
            }
            entry = btMax(entry, axisEntry);
            exit = btMin(exit, axisExit);
            hit = entry <= exit;
        }
        if (hit)
            callback.process(block);
        collider->unlock();
    });
}

void BroadphaseCollisionDetector::calculateOverlappingPairs(btDispatcher* dispatcher)
{
    collide(dispatcher);
    performDeferredRemoval(dispatcher);
}

void BroadphaseCollisionDetector::collide(btDispatcher* dispatcher)
{
    m_sets[DYNAMIC_SET].optimizeIncremental(1 + (m_sets[DYNAMIC_SET].m_leaves * m_dupdates) / 100);
    if (m_fixedleft != 0)
    {
        const int count = 1 + (m_sets[FIXED_SET].m_leaves * m_fupdates) / 100;
        m_sets[FIXED_SET].optimizeIncremental(count);
        m_fixedleft = btMax<int>(0, m_fixedleft - count);
    }
    // The proxies that did not move for a full round of stages go over to the fixed set.
    m_stageCurrent = (m_stageCurrent + 1) % STAGECOUNT;
    btDbvtProxy* current = m_stageRoots[m_stageCurrent];
    if (current != nullptr)
    {
        do
        {
            btDbvtProxy* next = current->links[1];
            unlinkProxy(current, m_stageRoots[current->stage]);
            linkProxyFirst(current, m_stageRoots[STAGECOUNT]);
            m_sets[DYNAMIC_SET].remove(current->leaf);
            const btDbvtVolume volume = btDbvtVolume::FromMM(current->m_aabbMin, current->m_aabbMax);
            current->leaf = m_sets[FIXED_SET].insert(volume, current);
            current->stage = STAGECOUNT;
            current = next;
        } while (current != nullptr);
        m_fixedleft = m_sets[FIXED_SET].m_leaves;
        m_needcleanup = true;
    }
    if (m_deferedcollide)
        ZEPH_LOG_ERROR("Does not support deffered collision");
    if (m_needcleanup)
    {
        m_nPairsLeftToClean = m_paircache->getNumOverlappingPairs();
        m_needcleanup = false;
    }
    if (m_nPairsLeftToClean > 0)
        cleanPairsShare(dispatcher);
    ++m_pid;
    m_newpairs = 1;
    m_updates_ratio = m_updates_call > 0 ? btScalar(m_updates_done) / btScalar(m_updates_call) : btScalar(0);
    m_updates_done /= 2;
    m_updates_call /= 2;
}

void BroadphaseCollisionDetector::cleanPairsShare(btDispatcher* dispatcher)
{
    btBroadphasePairArray& pairs = m_paircache->getOverlappingPairArray();
    if (pairs.size() == 0)
    {
        m_nPairsLeftToClean = 0;
        m_cid = 0;
        return;
    }
    int share = btMin(pairs.size(), btMax<int>(m_newpairs, (pairs.size() * m_cupdates) / 100));
    for (int i = 0; i < share; ++i)
    {
        const btBroadphasePair& pair = pairs[(m_cid + i) % pairs.size()];
        btBroadphaseProxy* first = pair.m_pProxy0;
        btBroadphaseProxy* second = pair.m_pProxy1;
        --m_nPairsLeftToClean;
        if (!Intersect(broadphaseVolumeOf(first), broadphaseVolumeOf(second)))
        {
            m_paircache->removeOverlappingPair(first, second, dispatcher);
            // The last pair moved into this place: look at it next.
            --share;
            --i;
        }
    }
    m_cid = pairs.size() > 0 ? (m_cid + share) % pairs.size() : 0;
}
}
