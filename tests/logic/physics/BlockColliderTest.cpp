/*
 * Drives the colliders that the physics world makes on demand for the blocks of a voxel map. The
 * tests place blocks, then move bodies, search boxes or cast rays, and check which colliders come
 * to life, what holds them and when they go. A collider lives by its locks: a broadphase pair
 * holds one, and a lookup or search hands one over that the caller must give back with unlock.
 * That is why many tests end by expecting a collider count of zero. Helpers in the fixture turn
 * pairs and search results into block positions, so that expectations can be written as plain
 * sets.
 */
#include "engine/log/TraceLogToggle.h"
#include "engine/root/Root.h"
#include "logic/world/Chunk.h"
#include "logic/world/Object.h"
#include "logic/world/BlockColliderManager.h"
#include "logic/physics/CollisionTestCollectors.h"
#include "logic/physics/ColliderShapes.h"
#include "logic/physics/InstanceCollider.h"
#include "tests/logic/physics/PhysicsTestSupport.h"

#include <cmath>
#include <map>
#include <random>
#include <set>

using namespace PhysicsTest;
using QUADRON::BlockCollider;
using QUADRON::BlockColliderManager;
using QUADRON::BlockPos;

namespace
{
// An instance that is also a movable object of the map, as entities and items are.
class MapObjectInstance : public QUADRON::Object
{
public:
    explicit MapObjectInstance(QUADRON::World* world) : Object(nullptr, world, 7) {}
};

// A strict order by x, then y, then z, as std::set and std::map need for their keys: {0, 5, 0}
// comes before {1, 0, 0}.
struct BlockPosLess
{
    bool operator()(const BlockPos& a, const BlockPos& b) const
    {
        return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z);
    }
};
using BlockSet = std::set<BlockPos, BlockPosLess>;

// A box searched and the blocks it must find.
struct SearchCase
{
    const char* name;
    btVector3 minimum;
    btVector3 maximum;
    BlockSet found;
};
}

class BlockColliderTest : public PhysicsFixture
{
protected:
    void SetUp() override
    {
        PhysicsFixture::SetUp();
        useBlocks();
    }

    // Looked up at each call and not kept, so nothing stale is used after a test configures the
    // fixture again.
    QUADRON::BlockColliderSource& blocks() { return *physics().getBlockColliderManager(); }
    QUADRON::BroadphaseCollisionDetector& broadphase() { return *physics().getBroadphase(); }

    // A kinematic box that moves only where the test puts it.
    btCollisionObject* mover(const btVector3& position, const btVector3& halfExtents)
    {
        auto made = std::make_shared<btCollisionObject>();
        made->setCollisionShape(box(halfExtents).get());
        made->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
        made->setWorldTransform(btTransform(btQuaternion::getIdentity(), position));
        // The list keeps a share of the object, because the physics world is given only a raw
        // pointer and the caller gets another.
        objects.push_back(made);
        physics().addObject(made.get(), 1, -1);
        return made.get();
    }

    // A new transform alone does not reach the broadphase. updateSingleAabb carries the move over
    // to the proxy's box, and that is what sets off the search for blocks around the object.
    void moveTo(btCollisionObject* object, const btVector3& position)
    {
        object->setWorldTransform(btTransform(btQuaternion::getIdentity(), position));
        physics().updateSingleAabb(object);
    }

    // The block pairs of the broadphase by block position; each pair listed once.
    std::map<BlockPos, int, BlockPosLess> blockPairs()
    {
        std::map<BlockPos, int, BlockPosLess> pairs;
        btBroadphasePairArray& array = broadphase().getOverlappingPairCache()->getOverlappingPairArray();
        for (int i = 0; i < array.size(); ++i)
        {
            // Only the second proxy of a pair is looked at. Bullet puts the lower unique id first,
            // so a block stands second as long as block ids lie above those of ordinary proxies.
            // For a proxy that is no block fromProxy gives null and the pair is passed over.
            if (BlockCollider* block = BlockCollider::fromProxy(array[i].m_pProxy1))
                ++pairs[block->getBlockPos()];
        }
        return pairs;
    }

    // Positions of the colliders that forAllBlockCollidersInRange finds in the box (unlocked).
    BlockSet blocksFoundIn(const btVector3& minimum, const btVector3& maximum)
    {
        BlockSet found;
        // Each collider arrives locked. Its position is read before the unlock, because giving
        // back the last lock destroys the collider.
        broadphase().forAllBlockCollidersInRange(minimum, maximum, [&found](BlockCollider* collider) {
            found.insert(collider->getBlockPos());
            collider->unlock();
        });
        return found;
    }
    // Taking the table by reference to an array lets the compiler supply its length, so a case can
    // be added without touching a count.
    template <std::size_t N>
    void expectSearches(const SearchCase (&cases)[N])
    {
        for (const SearchCase& c : cases)
        {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(blocksFoundIn(c.minimum, c.maximum), c.found);
        }
    }
};

// Walks a body at random over a 12 by 12 floor and compares pairs and colliders after each step,
// both ways round: no collider without a pair, and no floor block in reach without one.
TEST_F(BlockColliderTest, LocksFollowThePairsOfABodyMovingOverAFloor)
{
    floorOfBlocks(12);
    btCollisionObject* body = mover(btVector3(6, 1.4f, 6), btVector3(0.7f, 0.4f, 0.7f));
    // The fixed seed repeats the same walk in each run of a build, so the move number in a
    // failure's trace leads back to the same situation.
    std::mt19937 random(20240611);
    std::uniform_real_distribution<float> step(-1.5f, 1.5f);
    // With a half height of 0.4 the body's underside lies between 0.8, inside the floor, and 1.8,
    // well clear of its top at 1. Moves therefore both gain and lose pairs.
    std::uniform_real_distribution<float> height(1.2f, 2.2f);
    btVector3 position(6, 1.4f, 6);
    std::vector<int> freedIds;
    for (int move = 0; move < 200; ++move)
    {
        SCOPED_TRACE(move);
        // The limits lie two blocks beyond the floor's edges at 0 and 12. At 14 the body's near
        // side is at 13.3, so the walk also leaves the floor altogether.
        position.setX(btClamped(position.x() + step(random), -2.0f, 14.0f));
        position.setZ(btClamped(position.z() + step(random), -2.0f, 14.0f));
        position.setY(height(random));
        moveTo(body, position);
        // Needed before the pairs are read: Bullet's dynamic-tree broadphase drops pairs that have
        // come apart in this call, not in the move itself.
        dynamics().computeOverlappingPairs();

        const std::map<BlockPos, int, BlockPosLess> pairs = blockPairs();
        // Every collider lives exactly as long as a pair holds it, one lock a pair.
        EXPECT_EQ(blocks().getColliderCount(), pairs.size());
        for (const auto& [pos, count] : pairs)
        {
            EXPECT_EQ(count, 1);
            // findCollider takes no lock, so the count checked below is the pair's alone;
            // getAndLockCollider here would make it 2.
            const BlockCollider* collider = blocks().findCollider(pos);
            ASSERT_NE(collider, nullptr);
            EXPECT_EQ(collider->getLockCount(), 1);
        }
        // Every floor block in reach has its pair: searched around the body's box (half a
        // block deeper) and met by its tree volume.
        const auto* proxy = static_cast<const btDbvtProxy*>(body->getBroadphaseHandle());
        // The tree volume can be larger than the proxy's own box, since Bullet widens the leaf of
        // a moving object by a margin and stretches it along the move. Both are read because a
        // pair needs the search, which uses the box, and the overlap, which uses the volume.
        const btVector3 low = proxy->leaf->volume.Mins();
        const btVector3 high = proxy->leaf->volume.Maxs();
        const btVector3& boxMin = proxy->m_aabbMin;
        const btVector3& boxMax = proxy->m_aabbMax;
        for (int x = 0; x < 12; ++x)
        {
            for (int z = 0; z < 12; ++z)
            {
                // Low corners are moved down by 0.0001 before flooring, so one exactly on 3 also
                // takes in cell 2. Downward the search goes half a block further: an underside at
                // 1.4 gives floor(0.8999) = 0 and reaches the floor, one at 1.6 gives
                // floor(1.0999) = 1 and does not.
                const bool searched = std::floor(boxMin.x() - 0.0001f) <= x && x <= std::floor(boxMax.x()) &&
                                      std::floor(boxMin.z() - 0.0001f) <= z && z <= std::floor(boxMax.z()) &&
                                      std::floor(boxMin.y() - 0.5001f) <= 0;
                // The comparisons include equality, as Bullet's volume test does, so a volume that
                // just touches a block's face meets it.
                const bool met = low.x() <= x + 1 && high.x() >= x && low.z() <= z + 1 && high.z() >= z &&
                                 low.y() <= 1 && high.y() >= 0;
                const bool inReach = searched && met;
                // Checked in one direction only: a pair with a floor block outside the reach
                // worked out here is no failure.
                if (inReach)
                {
                    EXPECT_EQ(pairs.count(BlockPos{x, 0, z}), 1u) << x << ", " << z;
                }
            }
        }
    }
    // Removing the body removes its pairs, and with them the last locks on the colliders.
    physics().removeObject(body);
    EXPECT_EQ(blocks().getColliderCount(), 0u);
    EXPECT_EQ(broadphase().getOverlappingPairCache()->getNumOverlappingPairs(), 0);
}

// Ids are handed out upward from FirstUniqueId, and a freed id goes on a stack from which the next
// collider takes the latest.
TEST_F(BlockColliderTest, UniqueIdsComeBackLastInFirstOut)
{
    setBlock({0, 0, 0}, 1);
    setBlock({1, 0, 0}, 1);
    setBlock({2, 0, 0}, 1);
    BlockCollider* first = blocks().getAndLockCollider({0, 0, 0});
    BlockCollider* second = blocks().getAndLockCollider({1, 0, 0});
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->getProxy()->m_uniqueId, BlockColliderManager::FirstUniqueId);
    EXPECT_EQ(second->getProxy()->m_uniqueId, BlockColliderManager::FirstUniqueId + 1);
    // The order of these two releases decides the id expected below. The second collider's id is
    // freed last and so comes back first; with the calls swapped the loop would see FirstUniqueId.
    first->unlock();
    second->unlock();
    // A query on the same block twice: made and destroyed each time, the id freed last reused.
    for (int round = 0; round < 2; ++round)
    {
        BlockCollider* again = blocks().getAndLockCollider({2, 0, 0});
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->getProxy()->m_uniqueId, BlockColliderManager::FirstUniqueId + 1);
        again->unlock();
        EXPECT_EQ(blocks().findCollider({2, 0, 0}), nullptr);
    }
    EXPECT_EQ(blocks().getColliderCount(), 0u);
}

// Gives a collider settings unlike the defaults, releases it, then makes one for another block and
// checks that no setting, shape, position or list entry of the first shows through.
TEST_F(BlockColliderTest, AColliderMadeAgainAfterItsReleaseIsLikeANewOne)
{
    // Owned by this variable and by block 3's configuration, which makes the use count of 2
    // expected once the collider is gone.
    auto slab = QUADRON::ColliderShapes::makeBox(btVector3(0.5f, 0.25f, 0.5f));
    defineBlock(3).collider = QUADRON::ColliderConfig(slab, btTransform(btQuaternion::getIdentity(), btVector3(0.5f, 0.25f, 0.5f)));
    setBlock({0, 0, 0}, 3);
    setBlock({4, 2, 1}, 1);
    BlockCollider* gone = blocks().getAndLockCollider({0, 0, 0});
    ASSERT_NE(gone, nullptr);
    // Flags and activation state that the next collider must not take over; it has to start as a
    // static, sleeping object.
    gone->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
    gone->setActivationState(ACTIVE_TAG);
    // This second lock lets the first unlock leave the collider alive. The unlock after it
    // releases the collider, and gone must not be followed from then on.
    gone->lock();
    gone->unlock();
    gone->unlock();
    // The released collider holds its shape no longer.
    EXPECT_EQ(slab.use_count(), 2);
    EXPECT_TRUE(blocks().collidersOfBlockId(3).empty());

    BlockCollider* made = blocks().getAndLockCollider({4, 2, 1});
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getBlockPos(), (BlockPos{4, 2, 1}));
    EXPECT_EQ(made->getBlockId(), 1);
    EXPECT_EQ(made->getLockCount(), 1);
    EXPECT_EQ(made->getCollisionFlags(), btCollisionObject::CF_STATIC_OBJECT);
    EXPECT_EQ(made->getActivationState(), ISLAND_SLEEPING);
    // Must lead to this collider's own position, not to that of the one released before.
    EXPECT_EQ(made->getUserPointer(), &made->getBlockPos());
    EXPECT_EQ(made->getProxy()->m_uniqueId, BlockColliderManager::FirstUniqueId);
    EXPECT_EQ(made->getProxy()->m_clientObject, made);
    EXPECT_EQ(BlockCollider::fromProxy(made->getProxy()), made);
    // The cell's corner (4, 2, 1) plus half a block on each axis. The bounds checked next are
    // exactly the cell, from (4, 2, 1) to (5, 3, 2), with no margin added.
    EXPECT_EQ(made->getWorldTransform().getOrigin(), btVector3(4.5f, 2.5f, 1.5f));
    EXPECT_EQ(made->getProxy()->m_aabbMin, btVector3(4, 2, 1));
    EXPECT_EQ(made->getProxy()->m_aabbMax, btVector3(5, 3, 2));
    EXPECT_EQ(blocks().findCollider({4, 2, 1}), made);
    EXPECT_EQ(blocks().findCollider({0, 0, 0}), nullptr);
    EXPECT_EQ(blocks().collidersOfBlockId(1), (QUADRON::BlockColliderSource::ColliderSet{made}));
    EXPECT_EQ(blocks().getColliderCount(), 1u);
    made->unlock();
    EXPECT_EQ(blocks().getColliderCount(), 0u);
    EXPECT_TRUE(blocks().collidersOfBlockId(1).empty());
}

// The lookup answers null for an empty cell, for a block whose configuration has no shape and for
// a cell below y 0. No lock is taken in these cases, so there is nothing to unlock.
TEST_F(BlockColliderTest, NoColliderForAirOrABlockWithoutShape)
{
    setBlock({0, 0, 0}, 1);
    QUADRON::BlockConfig& hollow = defineBlock(3);
    hollow.collider = QUADRON::ColliderConfig();
    setBlock({1, 0, 0}, 3);
    EXPECT_EQ(blocks().getAndLockCollider({5, 0, 5}), nullptr);
    EXPECT_EQ(blocks().getAndLockCollider({1, 0, 0}), nullptr);
    EXPECT_EQ(blocks().getAndLockCollider({0, -1, 0}), nullptr);
    EXPECT_EQ(blocks().getColliderCount(), 0u);
}

TEST_F(BlockColliderTest, TheSearchReachesHalfABlockDownAndStaysInTheWorldHeight)
{
    // Block 2 stands half a block taller than its cell.
    QUADRON::BlockConfig& tall = defineBlock(2);
    // A half height of 0.75 centred at 0.75 spans y 0 to 1.5 of the cell, so for the block at y 5
    // the collider's top is at 6.5.
    tall.collider = QUADRON::ColliderConfig(QUADRON::ColliderShapes::makeBox(btVector3(0.5f, 0.75f, 0.5f)),
                                            btTransform(btQuaternion::getIdentity(), btVector3(0.5f, 0.75f, 0.5f)));
    setBlock({0, 5, 0}, 2);
    setBlock({0, 0, 0}, 1);
    setBlock({0, 255, 0}, 1);
    // The first box starts at 6.2, and half a block lower is 5.7, which floors to cell 5, so the
    // tall block is found. The second starts at 6.6, which gives 6.1 and cell 6, and misses it.
    // The last case shows that a box above the world is not clamped back onto the block at y 255.
    const SearchCase cases[] = {
        {"a box over the taller collider", {0.2f, 6.2f, 0.2f}, {0.8f, 6.8f, 0.8f}, {{0, 5, 0}}},
        {"more than half a block above it", {0.2f, 6.6f, 0.2f}, {0.8f, 6.9f, 0.8f}, {}},
        {"down to y 0, not below", {0.2f, -3.0f, 0.2f}, {0.8f, 0.4f, 0.8f}, {{0, 0, 0}}},
        {"up to y 255, not above", {0.2f, 254.0f, 0.2f}, {0.8f, 400.0f, 0.8f}, {{0, 255, 0}}},
        {"wholly above the world", {0.2f, 300.0f, 0.2f}, {0.8f, 301.0f, 0.8f}, {}},
    };
    expectSearches(cases);
    EXPECT_EQ(blocks().getColliderCount(), 0u);
}

// Box corners floor to cells: a negative fraction to the cell below, an exact integer to its own
// cell, across a chunk edge too.
TEST_F(BlockColliderTest, TheSearchFloorsNegativeCornersToTheirCells)
{
    setBlock({-1, 0, -1}, 1);
    setBlock({-2, 0, -2}, 1);
    setBlock({-17, 0, 0}, 1);
    // Flooring sends -0.8 to cell -1, where cutting off the fraction would give 0. A low corner is
    // first moved down a little, so -1.0 takes in cell -2 as well, while a high corner is not
    // moved and -2.0 stays in cell -2. Chunks are 16 wide, so -17 lies in the chunk beyond the
    // edge at -16.
    const SearchCase cases[] = {
        {"inside cell -1", {-0.8f, 0.2f, -0.8f}, {-0.2f, 0.8f, -0.2f}, {{-1, 0, -1}}},
        {"a low corner on -1 reaches cell -2", {-1.0f, 0.2f, -1.0f}, {-0.5f, 0.8f, -0.5f}, {{-1, 0, -1}, {-2, 0, -2}}},
        {"a high corner on -2 keeps cell -2", {-3.5f, 0.2f, -3.5f}, {-2.0f, 0.8f, -2.0f}, {{-2, 0, -2}}},
        {"past the chunk edge at -16", {-16.5f, 0.2f, 0.2f}, {-16.2f, 0.8f, 0.8f}, {{-17, 0, 0}}},
        {"a NaN corner finds nothing", {NAN, 0.2f, -0.8f}, {-0.2f, 0.8f, -0.2f}, {}},
    };
    expectSearches(cases);
}

TEST_F(BlockColliderTest, AHugeBoxIsRefusedOnceLogged)
{
    setBlock({0, 0, 0}, 1);
    // Taken before the searches, so lines already captured do not count: the two refusals together
    // must add exactly one.
    const std::size_t before = LogCapture::countContaining("above the limit of");
    // The answer is nothing at all rather than a part, although the block at the origin lies
    // inside the box.
    EXPECT_TRUE(blocksFoundIn(btVector3(-1e6f, 0, -1e6f), btVector3(1e6f, 1, 1e6f)).empty());
    EXPECT_TRUE(blocksFoundIn(btVector3(-1e7f, 0, -1e7f), btVector3(1e7f, 1, 1e7f)).empty());
    EXPECT_EQ(LogCapture::countContaining("above the limit of"), before + 1);
    // Within the limit the search is unchanged.
    EXPECT_EQ(blocksFoundIn(btVector3(-50, 0, -50), btVector3(50, 1, 50)), (BlockSet{{0, 0, 0}}));
}

// A map of a kind that makes no chunks finds no blocks while its cache holds none, and the
// blocks of a chunk put into its cache once it does.
TEST_F(BlockColliderTest, AMapThatMakesNoChunksFindsTheBlocksOfChunksPutInItsCache)
{
    withBlocks = false;
    configure("{}");
    const btVector3 low(0.2f, 0.2f, 0.2f);
    const btVector3 high(2.8f, 0.8f, 2.8f);
    EXPECT_TRUE(blocksFoundIn(low, high).empty());

    const QUADRON::ChunkPos origin{0, 0};
    QUADRON::ChunkHolder chunk(std::make_unique<BlockChunk>(origin, QUADRON::ChunkSectionData{}));
    {
        // Adding, initialising and publishing stand under one hold of the chunk lock, so no other
        // user of that lock meets the chunk between the steps.
        std::lock_guard guard(map->getChunkLock());
        map->getChunkCache().add(chunk);
        chunk->initialise(world.get(), map.get());
        map->getChunkCache().publish(origin);
    }
    // Placed only after the chunk is in the cache, as this map makes none to hold them.
    setBlock({1, 0, 1}, 1);
    setBlock({2, 0, 2}, 1);
    EXPECT_EQ(blocksFoundIn(low, high), (BlockSet{{1, 0, 1}, {2, 0, 2}}));

    map->clearChunkCache();
    // Emptied too, so that this test's holder does not keep the chunk after the cache has let go
    // of it.
    chunk = QUADRON::ChunkHolder();
    EXPECT_TRUE(blocksFoundIn(low, high).empty());
    EXPECT_EQ(blocks().getColliderCount(), 0u);
}

// While the lacking chunks are held, a search asks the storage for a chunk it lacks once, and
// the blocks of the stored chunks are found as ever; a chunk arriving meanwhile is seen once the
// last hold ends, and each hold begins by asking again. Unheld, a ray within one chunk column
// asks for its chunk once.
TEST_F(BlockColliderTest, WhileLackingChunksAreHeldTheStorageIsAskedForEachOnce)
{
    auto partly = std::make_unique<PartlyStoredBlockMap>(1, world.get());
    // Taken before the pointer moves into the fixture's map, since the test still needs the
    // members lacking and asksOfLacking of the derived type.
    PartlyStoredBlockMap& stored = *partly;
    map = std::move(partly);
    stored.lacking.insert(QUADRON::ChunkPos{1, 0}.key());
    // The last column of chunk (0, 0). The box searched below also covers x 16 and 17, which
    // belong to the lacking chunk (1, 0).
    setBlock({15, 0, 1}, 1);
    // Across chunks (0, 0) and (1, 0), and a ray down in (1, 0).
    const btVector3 low(14.2f, 0.2f, 0.2f);
    const btVector3 high(17.8f, 0.8f, 2.8f);
    // Runs from y 1.5 down to -0.5 and so passes through cell (16, 0, 1), which is where a block
    // appears later in the test.
    const auto rayDownInTheLackingChunk = [this] {
        QUADRON::ClosestCollisionTest<QUADRON::RayTestCallback> ray;
        physics().rayTest(ZEPH::Ray(ZEPH::Vector3(16.5f, 1.5f, 1.5f), ZEPH::Vector3(0, -1, 0)), 2.0f, ray);
        return ray.hit;
    };
    const BlockSet foundThere{{15, 0, 1}};
    {
        const QUADRON::BlockColliderSource::LackingChunksHeld outer(&blocks());
        EXPECT_EQ(blocksFoundIn(low, high), foundThere);
        EXPECT_EQ(stored.asksOfLacking, 1);
        {
            // Holds nest. When the inner one ends the outer still stands, so the search after it
            // does not ask again and the count stays at 1.
            const QUADRON::BlockColliderSource::LackingChunksHeld inner(&blocks());
            EXPECT_FALSE(rayDownInTheLackingChunk());
            EXPECT_EQ(blocksFoundIn(low, high), foundThere);
        }
        EXPECT_EQ(blocksFoundIn(low, high), foundThere);
        EXPECT_EQ(stored.asksOfLacking, 1);
        // The chunk stops lacking and gets a block in the middle of the hold, yet the hold keeps
        // to its earlier answer.
        stored.lacking.clear();
        setBlock({16, 0, 1}, 1);
        EXPECT_EQ(blocksFoundIn(low, high), foundThere) << "held: the chunk arrived behind the hold";
    }
    EXPECT_EQ(blocksFoundIn(low, high), (BlockSet{{15, 0, 1}, {16, 0, 1}}));
    EXPECT_TRUE(rayDownInTheLackingChunk());

    stored.lacking.insert(QUADRON::ChunkPos{-1, 0}.key());
    const btVector3 west(-1.8f, 0.2f, 0.2f);
    const btVector3 westHigh(-0.2f, 0.8f, 0.8f);
    // One ask has been counted so far. Each hold starts without the answers of the one before and
    // asks once for its two searches, which gives 2 and then 3. The unheld search after the loop
    // makes it 4 and the ray 5.
    for (int hold = 1; hold <= 2; ++hold)
    {
        const QUADRON::BlockColliderSource::LackingChunksHeld held(&blocks());
        EXPECT_TRUE(blocksFoundIn(west, westHigh).empty());
        EXPECT_TRUE(blocksFoundIn(west, westHigh).empty());
        EXPECT_EQ(stored.asksOfLacking, 1 + hold);
    }
    EXPECT_TRUE(blocksFoundIn(west, westHigh).empty());
    EXPECT_EQ(stored.asksOfLacking, 4) << "unheld: asked each time";
    // A ray down a column of the lacking chunk asks for it once, not once a cell it crosses.
    QUADRON::ClosestCollisionTest<QUADRON::RayTestCallback> down;
    // From y 40.5 down to 0.5 the ray crosses 41 cells, all of them in one column of chunk (-1,
    // 0).
    physics().rayTest(ZEPH::Ray(ZEPH::Vector3(-0.5f, 40.5f, 0.5f), ZEPH::Vector3(0, -1, 0)), 40.0f, down);
    EXPECT_FALSE(down.hit);
    EXPECT_EQ(stored.asksOfLacking, 5);
}

TEST_F(BlockColliderTest, AMovingObjectGetsNoBlockPairs)
{
    floorOfBlocks(4);
    // In no world: the fixture deletes its instances after the world is gone.
    auto* object = make<MapObjectInstance>(nullptr);
    auto* part = make<TestPart>();
    for (QUADRON::Instance* owner : {static_cast<QUADRON::Instance*>(object), static_cast<QUADRON::Instance*>(part)})
    {
        auto collider = std::make_shared<QUADRON::InstanceCollider>(owner, box(btVector3(0.4f, 0.4f, 0.4f)));
        collider->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
        // Here the box spans 1.6 to 2.4 along x and z and dips to 0.9, so it lies over cells 1 and
        // 2 each way: the four blocks counted below. The move to 2.5 puts it over block (2, 0, 2)
        // alone, already one of the four.
        collider->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(2, 1.3f, 2)));
        objects.push_back(collider);
        physics().addObject(collider.get(), 1, -1);
        moveTo(collider.get(), btVector3(2.5f, 1.3f, 2.5f));
    }
    // Only the part's collider pairs with the blocks under it.
    EXPECT_EQ(blockPairs().size(), 4u);
    EXPECT_EQ(blocks().getColliderCount(), 4u);
}

// A block keeps to its cell, so setAabb on its proxy logs the position and leaves the bounds as
// they were.
TEST_F(BlockColliderTest, ABlockProxyRefusesToMove)
{
    setBlock({2, 0, 3}, 1);
    BlockCollider* collider = blocks().getAndLockCollider({2, 0, 3});
    ASSERT_NE(collider, nullptr);
    // A copy, not a reference: a reference would follow a change and the comparison below could
    // not fail.
    const btVector3 before = collider->getProxy()->m_aabbMin;
    broadphase().setAabb(collider->getProxy(), btVector3(5, 5, 5), btVector3(6, 6, 6), physics().getDispatcher());
    EXPECT_EQ(LogCapture::countContaining("Cannot change bounding AABB of a block. pos: 2, 0, 3"), 1u);
    EXPECT_EQ(collider->getProxy()->m_aabbMin, before);
    collider->unlock();
}

TEST_F(BlockColliderTest, RaysMeetBlocksByTheSwitchAndNotUnderVoxelTerrain)
{
    floorOfBlocks(3);
    // The block collider switch is set on the root singleton, so the test makes one and destroys
    // it at the end, leaving none to the tests after it. An ASSERT in the loop would return before
    // that.
    ZEPH::Root& root = *ZEPH::Root::create();
    auto sphere = box(btVector3(0.2f, 0.2f, 0.2f));
    const auto* convex = static_cast<const btConvexShape*>(sphere.get());
    struct Case
    {
        const char* name;
        bool blockColliders;
        bool voxelTerrain;
        bool plainHits;
        bool sweptHits;
    };
    // A plain ray finds blocks even with block colliders off, whereas a sweep then passes through
    // them. Voxel terrain keeps both from meeting blocks, even with the switch on.
    const Case cases[] = {
        {"block colliders on", true, false, true, true},
        {"block colliders off", false, false, true, false},
        {"voxel terrain", true, true, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        root.setUseBlockCollider(c.blockColliders);
        broadphase().setUsesVoxelTerrain(c.voxelTerrain);
        QUADRON::ClosestCollisionTest<QUADRON::RayTestCallback> ray;
        physics().rayTest(ZEPH::Ray(ZEPH::Vector3(1.5f, 5, 1.5f), ZEPH::Vector3(0, -1, 0)), 10, ray);
        EXPECT_EQ(ray.hit, c.plainHits);
        if (ray.hit)
        {
            EXPECT_EQ(ray.result.target.getKind(), QUADRON::TestTarget::Block);
            EXPECT_EQ(ray.result.target.getBlockPos(), (BlockPos{1, 0, 1}));
            // The ray starts at y 5 and meets the block's top at 1, which is 4 of its 10 units.
            EXPECT_NEAR(ray.result.hitFraction, 0.4f, 1e-4f);
        }
        QUADRON::ClosestCollisionTest<QUADRON::SweepTestCallback> sweep;
        physics().sweepTest(convex, btTransform(btQuaternion::getIdentity(), btVector3(1.5f, 5, 1.5f)),
                            btTransform(btQuaternion::getIdentity(), btVector3(1.5f, -5, 1.5f)), sweep, 0);
        EXPECT_EQ(sweep.hit, c.sweptHits);
        // The queries give back the locks they took, so no collider outlives them.
        EXPECT_EQ(blocks().getColliderCount(), 0u);
    }
    ZEPH::Singleton<ZEPH::Root>::destroy();
}

TEST_F(BlockColliderTest, BlockChangesReachTheColliders)
{
    setBlock({0, 0, 0}, 1);
    setBlock({1, 0, 0}, 1);
    // The box spans x 0.4 to 1.6 and z 0.1 to 0.9 with its underside at 0.9, so it lies over
    // exactly the two blocks.
    btCollisionObject* body = mover(btVector3(1, 1.3f, 0.5f), btVector3(0.6f, 0.4f, 0.4f));
    moveTo(body, btVector3(1, 1.35f, 0.5f));
    ASSERT_EQ(blockPairs().size(), 2u);

    // A block turned to air drops its collider and the pair that held it.
    setBlock({1, 0, 0}, 0);
    // Passes the change on to the physics by packed position and new id, where 0 stands for air.
    map->getChunk(QUADRON::ChunkPos{0, 0})->updateBlockCollision(QUADRON::packBlockPos(1, 0, 0), 0);
    EXPECT_EQ(blockPairs().size(), 1u);
    EXPECT_EQ(blocks().findCollider({1, 0, 0}), nullptr);

    // A new collider for block 1 reaches the live collider of that id.
    auto slab = QUADRON::ColliderShapes::makeBox(btVector3(0.5f, 0.25f, 0.5f));
    physics().updateBlockShapeOnConfigChanged(1, QUADRON::ColliderConfig(slab, btTransform::getIdentity()));
    ASSERT_NE(blocks().findCollider({0, 0, 0}), nullptr);
    // The collider is still alive under its pair; only its shape has been exchanged.
    EXPECT_EQ(blocks().findCollider({0, 0, 0})->getCollisionShape(), slab.get());
    // A configuration without a collider drops them all.
    physics().updateBlockShapeOnConfigChanged(1, QUADRON::ColliderConfig());
    EXPECT_EQ(blocks().getColliderCount(), 0u);
    EXPECT_EQ(blockPairs().size(), 0u);
    physics().removeObject(body);
}

TEST_F(BlockColliderTest, ABodyComesToRestOnTheBlocks)
{
    floorOfBlocks(4);
    btRigidBody* falling = body(1, btVector3(2, 3, 2), box(btVector3(0.5f, 0.5f, 0.5f)));
    for (int tick = 0; tick < 60; ++tick)
        physics().tick();
    // The floor's top is at 1 and the box's half height is 0.5, so its centre settles at 1.5. The
    // tolerance leaves room for the small sinking or gap of a solved contact.
    EXPECT_NEAR(falling->getWorldTransform().getOrigin().y(), 1.5f, 0.05f);
    // At rest the body's pairs still hold the blocks beneath it; removing the body lets them go.
    EXPECT_GT(blocks().getColliderCount(), 0u);
    physics().removeRigidBody(falling);
    EXPECT_EQ(blocks().getColliderCount(), 0u);
}

namespace
{
// Counts what the physics world draws in place of showing it, and keeps the colour of the latest
// line, which tells the activation state an object was drawn in.
class CountingDrawer : public btIDebugDraw
{
public:
    void drawLine(const btVector3&, const btVector3&, const btVector3& colour) override
    {
        ++lines;
        lastColour = colour;
    }
    // Overridden so that bounds are counted apart: the drawAabb of btIDebugDraw would draw its
    // edges through drawLine and add them to the lines.
    void drawAabb(const btVector3&, const btVector3&, const btVector3&) override { ++boxes; }
    void drawContactPoint(const btVector3&, const btVector3&, btScalar, int, const btVector3&) override {}
    void reportErrorWarning(const char*) override {}
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int mode) override { m_nMode = mode; }
    int getDebugMode() const override { return m_nMode; }

    int lines = 0;
    int boxes = 0;
    btVector3 lastColour{0, 0, 0};

private:
    // Both bits are needed, since Bullet draws shapes under the first and bounds under the second.
    int m_nMode = DBG_DrawWireframe | DBG_DrawAabb;
};
}

TEST_F(BlockColliderTest, DebugDrawingShowsTheLiveBlockColliders)
{
    setBlock({0, 0, 0}, 1);
    // Locked by hand, because no body is near whose pair would keep a collider alive to be drawn.
    BlockCollider* collider = blocks().getAndLockCollider({0, 0, 0});
    ASSERT_NE(collider, nullptr);
    CountingDrawer drawer;
    physics().setDebugDrawer(&drawer);
    physics().drawDebug();
    EXPECT_EQ(drawer.boxes, 1);
    // A box has 12 edges. They come in the colour of deactivated objects because a block collider
    // is in the state ISLAND_SLEEPING.
    EXPECT_GE(drawer.lines, 12);
    EXPECT_EQ(drawer.lastColour, drawer.getDefaultColors().m_deactivatedObject);
    collider->unlock();
    // The drawer is a local variable, so the physics world must drop its pointer before the test
    // returns.
    physics().setDebugDrawer(nullptr);
}

TEST_F(BlockColliderTest, MovedProxiesAreCountedByClassWhileTraced)
{
    auto* part = make<TestPart>();
    auto collider = std::make_shared<QUADRON::InstanceCollider>(part, box(btVector3(0.4f, 0.4f, 0.4f)));
    collider->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
    objects.push_back(collider);
    physics().addObject(collider.get(), 1, -1);
    // Switched on only after the collider was added, so just the two moves below are traced. Both
    // move the same proxy, which counts once.
    ZEPH::TraceLogToggle::s_bSetAabb = true;
    moveTo(collider.get(), btVector3(3, 3, 3));
    moveTo(collider.get(), btVector3(4, 3, 3));
    EXPECT_EQ(broadphase().getMovedProxyCounts(),
              (QUADRON::BroadphaseCollisionDetector::MovedProxyCounts{{part->getTypeNameText(), 1}}));
    physics().printMovedProxyCounts();
    // The toggle is static and outlasts the test, so it is put back for the tests that follow.
    ZEPH::TraceLogToggle::s_bSetAabb = false;
    EXPECT_TRUE(broadphase().getMovedProxyCounts().empty());
    EXPECT_EQ(LogCapture::countContaining("<<<< Setaabb " + std::string(part->getTypeNameText().c_str()) + " 1"), 1u);
}

// The ray is a million blocks long, but its walk ends after 8192 cells and says so in the log. The
// block at x 100 is the 101st cell of the walk and is still hit.
TEST_F(BlockColliderTest, APlainRayWalksABoundedNumberOfCells)
{
    setBlock({100, 0, 0}, 1);
    const std::size_t before = LogCapture::countContaining("only the first 8192 are searched");
    QUADRON::ClosestCollisionTest<QUADRON::RayTestCallback> ray;
    physics().rayTest(ZEPH::Ray(ZEPH::Vector3(0.5f, 0.5f, 0.5f), ZEPH::Vector3(1, 0, 0)), 1e6f, ray);
    ASSERT_TRUE(ray.hit);
    EXPECT_EQ(ray.result.target, QUADRON::TestTarget::ofBlock({100, 0, 0}));
    EXPECT_EQ(LogCapture::countContaining("only the first 8192 are searched"), before + 1);
}

// A collider half a block taller than its cell is met where a plain ray crosses only the cell
// above it, ahead of the farther blocks behind it, also above the world's ceiling; a ray over its
// top meets the farther block. The walk reaches the blocks at the world's floor and ceiling.
TEST_F(BlockColliderTest, APlainRayMeetsAColliderStandingIntoTheCellAbove)
{
    QUADRON::BlockConfig& tall = defineBlock(2);
    tall.collider = QUADRON::ColliderConfig(QUADRON::ColliderShapes::makeBox(btVector3(0.5f, 0.75f, 0.5f)),
                                            btTransform(btQuaternion::getIdentity(), btVector3(0.5f, 0.75f, 0.5f)));
    setBlock({3, 0, 3}, 2);
    // The three blocks of id 1 lie behind the tall one. A walk that tried only the cells it
    // crosses would run over the tall block at y 1.25 and report (6, 1, 3), or along z report (3,
    // 1, 0).
    setBlock({4, 0, 3}, 1);
    setBlock({6, 1, 3}, 1);
    setBlock({3, 1, 0}, 1);
    setBlock({0, 255, 0}, 2);
    struct Case
    {
        const char* name;
        ZEPH::Vector3 from;
        ZEPH::Vector3 direction;
        float length;
        BlockPos hit;
        float distance;
    };
    // One component of a unit vector falling at 45 degrees.
    const float diagonal = std::sqrt(0.5f);
    // The length of (1, 0.1, 0). Dividing by it makes the direction a unit vector, so 2.5 blocks
    // along x are 2.5 * rise along the ray.
    const float rise = std::sqrt(1.01f);
    // The tall collider reaches y 1.5 in cell (3, 0, 3). The ray rising from 1.05 is at 1.3 when
    // it comes to x 3, so it hits the side. The falling one drops 1.5 from y 3 while x goes from
    // 2.2 to 3.7, and lands on top. The ray at 1.6 passes over and goes on to the block at x 6.
    const Case cases[] = {
        {"level along x", {0.5f, 1.25f, 3.5f}, {1, 0, 0}, 10, {3, 0, 3}, 2.5f},
        {"level along z from the far side", {3.5f, 1.4f, 5.5f}, {0, 0, -1}, 10, {3, 0, 3}, 1.5f},
        {"rising along x", {0.5f, 1.05f, 3.5f}, {1 / rise, 0.1f / rise, 0}, 10, {3, 0, 3}, 2.5f * rise},
        {"falling onto its top out of the cells beside", {2.2f, 3.0f, 3.5f}, {diagonal, -diagonal, 0}, 10,
         {3, 0, 3}, 1.5f / diagonal},
        {"down, ending above its cell", {3.5f, 5.0f, 3.5f}, {0, -1, 0}, 3.8f, {3, 0, 3}, 3.5f},
        {"over its top", {0.5f, 1.6f, 3.5f}, {1, 0, 0}, 10, {6, 1, 3}, 5.5f},
        {"along the world's lowest cell", {0.5f, 0.5f, 3.5f}, {1, 0, 0}, 10, {3, 0, 3}, 2.5f},
        // Before the ray below makes the collider, which the broadphase would then answer.
        {"rising above the world's ceiling", {-2.5f, 256.05f, 0.5f}, {1 / rise, 0.1f / rise, 0}, 10, {0, 255, 0},
         2.5f * rise},
        {"up into a block at the world's ceiling", {0.5f, 250.0f, 0.5f}, {0, 1, 0}, 10, {0, 255, 0}, 5.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        QUADRON::ClosestCollisionTest<QUADRON::RayTestCallback> ray;
        physics().rayTest(ZEPH::Ray(c.from, c.direction), c.length, ray);
        ASSERT_TRUE(ray.hit);
        EXPECT_EQ(ray.result.target, QUADRON::TestTarget::ofBlock(c.hit));
        // hitFraction is a share of the ray, so multiplied by the length it is the distance in
        // blocks.
        EXPECT_NEAR(ray.result.hitFraction * c.length, c.distance, 1e-4f);
        // Each collider is handed over once, however many cells of the walk reach it.
        QUADRON::AllHitsCollisionTest<QUADRON::RayTestCallback> all;
        physics().rayTest(ZEPH::Ray(c.from, c.direction), c.length, all);
        std::map<BlockPos, int, BlockPosLess> seen;
        for (const QUADRON::RayTestResult& each : all.results)
            ++seen[each.target.getBlockPos()];
        for (const auto& [pos, times] : seen)
            EXPECT_EQ(times, 1) << pos.x << ", " << pos.y << ", " << pos.z;
    }
    EXPECT_EQ(blocks().getColliderCount(), 0u);
}

// A search that meets no block reports the whole empty sections around its box, at most two
// chunks a side; anything else leaves no span.
TEST_F(BlockColliderTest, ASearchOfAirReportsTheEmptySectionsAroundIt)
{
    setBlock({40, 3, 40}, 1);
    struct Case
    {
        const char* name;
        BlockPos min;
        BlockPos max;
        bool valid;
        BlockPos spanMin;
        BlockPos spanMax;
    };
    // Sections are 16 blocks a side. In the second case x from -1 to 1 touches chunks -1 and 0,
    // which gives -16 to 15, and y from 15 to 16 touches two sections, which gives 0 to 31. The
    // last box holds no block itself, but shares its section with the one at (40, 3, 40).
    const Case cases[] = {
        {"inside one section", {2, 20, 3}, {4, 21, 5}, true, {0, 16, 0}, {15, 31, 15}},
        {"across chunks and sections", {-1, 15, 14}, {1, 16, 17}, true, {-16, 0, 0}, {15, 31, 31}},
        {"clamped to the world's height", {5, -3, 5}, {6, 300, 6}, true, {0, 0, 0}, {15, 255, 15}},
        {"three chunks wide", {-1, 20, 0}, {16, 20, 0}, false, {}, {}},
        {"a section holding a block, even elsewhere", {33, 0, 33}, {34, 1, 34}, false, {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        QUADRON::EmptyBlockSpan span;
        // Starts as the opposite of what is expected, so the search has to write the flag whether
        // it finds a span or not.
        span.valid = !c.valid;
        blocks().lockCollidersInRange(c.min, c.max, [](BlockCollider* collider) { collider->unlock(); }, span);
        ASSERT_EQ(span.valid, c.valid);
        if (c.valid)
        {
            EXPECT_EQ(span.min, c.spanMin);
            EXPECT_EQ(span.max, c.spanMax);
        }
    }
}

// Moves inside sections that a search found empty are not searched again, yet each still asks
// for the chunks its search would (made again when gone, stamped with the tick) and sees a
// block placed there since.
TEST_F(BlockColliderTest, AMoveInsideEmptySectionsSeesWhatChangedThere)
{
    struct Case
    {
        const char* name;
        btVector3 start;
        btVector3 inside;
        BlockPos block;
    };
    // Each block overlaps the body's box at the inside position. In the second case the box spans
    // x 15.9 to 16.7, y 19.6 to 20.4 and z 15.4 to 16.2, and so reaches into block (15, 19, 16).
    const Case cases[] = {
        {"one chunk", {5.5f, 20, 5.5f}, {6, 20.3f, 6}, {6, 20, 6}},
        {"two chunks a side", {16, 20, 16}, {16.3f, 20, 15.8f}, {15, 19, 16}},
        {"below the origin", {-5.5f, 20, -20.5f}, {-5, 20.2f, -20}, {-5, 19, -20}},
        {"on the world's floor", {3.5f, 0.5f, 3.5f}, {3.8f, 0.6f, 3.5f}, {3, 0, 3}},
        {"under the world's ceiling", {3.5f, 254.5f, 3.5f}, {3.5f, 254.8f, 3.8f}, {3, 255, 4}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        btCollisionObject* body = mover(c.start, btVector3(0.4f, 0.4f, 0.4f));
        // There and back once while there is only air, so that the next move runs inside sections
        // already found empty.
        moveTo(body, c.inside);
        moveTo(body, c.start);
        EXPECT_TRUE(blockPairs().empty());
        setBlock(c.block, 1);
        moveTo(body, c.inside);
        EXPECT_EQ(blockPairs().count(c.block), 1u);
        physics().removeObject(body);
        // Back to air, so that the next case starts in an empty map again.
        setBlock(c.block, 0);
    }

    // Straddling chunks (0, 0) and (1, 0), then inside the far one only: its search asks for that
    // chunk alone.
    btCollisionObject* body = mover(btVector3(16, 40, 8), btVector3(0.4f, 0.4f, 0.4f));
    moveTo(body, btVector3(16.2f, 40, 8));
    // With the cache emptied, a chunk found in it afterwards was asked for by the move below. At x
    // 17 the box starts at 16.6, inside chunk (1, 0).
    map->clearChunkCache();
    moveTo(body, btVector3(17, 40, 8));
    EXPECT_TRUE(map->getChunkCache().contains(QUADRON::ChunkPos{1, 0}));
    EXPECT_FALSE(map->getChunkCache().contains(QUADRON::ChunkPos{0, 0}));
    // A new tick puts the earlier stamp out of date, so the next move has to renew it although it
    // stays inside the empty span.
    world->tick();
    moveTo(body, btVector3(17.3f, 40, 8));
    const QUADRON::Chunk* chunk = map->getChunk(QUADRON::ChunkPos{1, 0});
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(chunk->getLastUseStamp(), world->getTickCount());
    physics().removeObject(body);
}

// Later in the same tick a move asks again only for chunks of the span not asked for yet.
TEST_F(BlockColliderTest, AMoveLaterInTheTickStampsTheChunksItReachesAnew)
{
    // At x 48 the box lies across the edge between chunk (2, 0), which ends there, and chunk (3,
    // 0).
    btCollisionObject* body = mover(btVector3(48, 40, 8), btVector3(0.4f, 0.4f, 0.4f));
    moveTo(body, btVector3(48.2f, 40, 8));
    // Read through these, not the map, which would stamp them itself.
    const QUADRON::Chunk* chunks[] = {map->getChunk(QUADRON::ChunkPos{2, 0}), map->getChunk(QUADRON::ChunkPos{3, 0})};
    world->tick();
    // The box now spans 48.6 to 49.4, in chunk (3, 0) alone, so chunk (2, 0) keeps its stamp from
    // before the tick.
    moveTo(body, btVector3(49, 40, 8));
    ASSERT_NE(chunks[0], nullptr);
    ASSERT_NE(chunks[1], nullptr);
    EXPECT_NE(chunks[0]->getLastUseStamp(), world->getTickCount());
    EXPECT_EQ(chunks[1]->getLastUseStamp(), world->getTickCount());
    // Back to 47.7 at the low side, which reaches chunk (2, 0) again. It has not been asked for in
    // this tick yet, so the move must stamp it even though the tick has not changed.
    moveTo(body, btVector3(48.1f, 40, 8));
    EXPECT_EQ(chunks[0]->getLastUseStamp(), world->getTickCount());
    physics().removeObject(body);
}
