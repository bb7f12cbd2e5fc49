/*
 * Checks how mesh blocks are placed, stored, indexed for culling, removed and sorted for drawing.
 * The fixture makes a client or server world, and storedBlock hands a block to the map and returns
 * a plain pointer, through which the cases give it surfaces or a scene. In a client world,
 * surfaces with a vertex put the block into the map's octree and empty ones take it out. The map
 * owns the blocks, so such a pointer ends with erase_block or clear.
 */
#include "logic/voxel/terrain/VoxelMeshMap.h"

#include "engine/log/LogConfig.h"
#include "logic/voxel/VoxelBuffer.h"
#include "logic/voxel/VoxelMemoryPool.h"
#include "logic/voxel/meshers/VoxelMesher.h"
#include "logic/voxel/terrain/TerrainMeshManager.h"
#include "logic/voxel/terrain/VoxelDrawOrder.h"
#include "logic/voxel/terrain/VoxelTerrain.h"
#include "tests/engine/log/MessageRecorder.h"
#include "tests/engine/math/MathTestUtil.h"
#include "tests/logic/physics/PhysicsTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using QUADRON::VoxelMeshBlock;
using QUADRON::VoxelMeshMap;
using ZEPH::Vector3;
using ZEPH::Vector3i;

class MeshMapClientWorld : public QUADRON::World
{
public:
    MeshMapClientWorld() { m_bClient = true; }
};

class VoxelMeshMapTest : public PhysicsTest::PhysicsFixture
{
protected:
    // The map is emptied and dropped while the world still exists, because its blocks may have
    // been given a scene of that world.
    void TearDown() override
    {
        meshMap->clear();
        meshMap.reset();
        PhysicsFixture::TearDown();
    }

    std::unique_ptr<QUADRON::World> makeWorld() override
    {
        if (client)
            return std::make_unique<MeshMapClientWorld>();
        return PhysicsFixture::makeWorld();
    }

    // A stored block at the position whose type channel is a 20³ buffer of type 5.
    VoxelMeshBlock* storedBlock(const Vector3i& position)
    {
        std::unique_ptr<VoxelMeshBlock> block(VoxelMeshBlock::create(position, 16, 0));
        ZEPH::Ref<QUADRON::VoxelBuffer> voxels(new QUADRON::VoxelBuffer());
        voxels->create(20, 20, 20);
        voxels->put_voxel(5, 1, 1, 1, QUADRON::VoxelBuffer::TYPE_CHANNEL);
        block->saveTypeChannelWithPadding(voxels);
        // The plain pointer is taken before the move, which leaves block null; from set_block on
        // the map owns the object.
        VoxelMeshBlock* stored = block.get();
        meshMap->set_block(position, std::move(block));
        return stored;
    }

    static std::vector<QUADRON::VoxelMeshSurface> surfaces(bool withVertex)
    {
        // There are two surfaces and the first stays empty, so a check that looked at the first
        // one alone would miss the vertex in the second.
        std::vector<QUADRON::VoxelMeshSurface> out(2);
        if (withVertex)
            out[1].positions = {Vector3(1, 1, 1)};
        return out;
    }

    // Looks along +x from the origin, seeing 100 voxels ahead.
    static ZEPH::Frustum lookingAlongX()
    {
        // With y and z at 10 the eye faces the middle of block {1, 0, 0}, whose box spans 16 to 36
        // on x and 0 to 20 on the other axes.
        return MathTest::cameraFrustum(Vector3(0, 10, 10), Vector3(1, 0, 0), 1.0f, 1.0f, 0.5f, 100.0f);
    }

    bool client = true;
    ZEPH::Ref<VoxelMeshMap> meshMap{new VoxelMeshMap()};
};

TEST_F(VoxelMeshMapTest, PlacementBoundsKeyAndCentre)
{
    // Position 1 times size 16 gives the origin 16, and the box runs 20 voxels on, to 36. The
    // offset of -2 makes the key 16 - 2 = 14 and the centre 16 - 2 + 8 = 22 on x, 0 - 2 + 8 = 6 on
    // y and z.
    VoxelMeshBlock* block = storedBlock({1, 0, 0});
    EXPECT_EQ(block->m_origin, Vector3i(16, 0, 0));
    const ZEPH::Box bounds = block->voxel_bounds();
    EXPECT_TRUE(bounds.isValid);
    EXPECT_EQ(bounds.vMin, Vector3(16, 0, 0));
    EXPECT_EQ(bounds.vMax, Vector3(36, 20, 20));
    block->m_meshOffset = Vector3(-2, -2, -2);
    EXPECT_EQ(block->block_key(), Vector3i(14, -2, -2));
    EXPECT_EQ(block->render_center(), Vector3(22, 6, 6));
    // The offset moves the mesh, never the culling box.
    EXPECT_EQ(block->voxel_bounds().vMin, Vector3(16, 0, 0));
    EXPECT_EQ(meshMap->find_block({1, 0, 0}), block);
}

TEST_F(VoxelMeshMapTest, ASizeOrLodThatLeavesThirtyTwoBitsGivesNoBlock)
{
    // The size shifted left by the lod has to stay inside a signed 32-bit integer: 16 << 26 is
    // 2^30 and fits, 16 << 27 would be 2^31 and does not. Size 0 and a negative lod are refused
    // too.
    struct Case
    {
        std::int32_t size;
        std::int32_t lod;
        bool made;
    } cases[] = {{16, 0, true}, {16, 26, true}, {16, 27, false}, {16, -1, false}, {0, 0, false}, {1, 30, true},
                 {1, 31, false}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(testing::Message() << test.size << " << " << test.lod);
        ZEPH::MessageRecorder recorder;
        std::unique_ptr<VoxelMeshBlock> block(VoxelMeshBlock::create({1, 1, 1}, test.size, test.lod));
        EXPECT_EQ(block != nullptr, test.made);
        EXPECT_EQ(recorder.messages().size(), test.made ? 0u : 1u);
        if (block)
        {
            EXPECT_EQ(block->m_origin.x, test.size << test.lod);
        }
    }
}

TEST_F(VoxelMeshMapTest, OctreeMembershipFollowsTheSurfaces)
{
    VoxelMeshBlock* block = storedBlock({1, 0, 0});
    std::vector<VoxelMeshBlock*> seen;
    block->setBlockMeshData(surfaces(false));
    EXPECT_FALSE(meshMap->is_indexed(block));
    meshMap->collect_visible_blocks(lookingAlongX(), seen);
    EXPECT_TRUE(seen.empty());

    block->setBlockMeshData(surfaces(true));
    EXPECT_TRUE(meshMap->is_indexed(block));
    meshMap->collect_visible_blocks(lookingAlongX(), seen);
    EXPECT_EQ(seen, std::vector<VoxelMeshBlock*>{block});

    // Indexing a block that is already in the octree must not add a second entry, or one view
    // would collect it twice.
    meshMap->index_block(block);
    EXPECT_EQ(meshMap->indexed_count(), 1u);
    seen.clear();
    meshMap->collect_visible_blocks(lookingAlongX(), seen);
    EXPECT_EQ(seen.size(), 1u);

    block->setBlockMeshData(surfaces(false));
    EXPECT_FALSE(meshMap->is_indexed(block));
    seen.clear();
    meshMap->collect_visible_blocks(lookingAlongX(), seen);
    EXPECT_TRUE(seen.empty());
}

TEST_F(VoxelMeshMapTest, WithoutAMapTheOctreeIsLeftAlone)
{
    std::unique_ptr<VoxelMeshBlock> loose(VoxelMeshBlock::create({0, 0, 0}, 16, 0));
    ZEPH::MessageRecorder recorder;
    loose->setBlockMeshData(surfaces(true));
    // Having a vertex is not enough: a block that was never handed to a map has no octree to
    // enter, and the call leaves one log message.
    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_EQ(recorder.messages()[0].text, "map is empty");
}

class VoxelMeshMapServerTest : public VoxelMeshMapTest
{
protected:
    VoxelMeshMapServerTest() { client = false; }
};

TEST_F(VoxelMeshMapServerTest, OutsideTheClientsWorldTheOctreeIsLeftAlone)
{
    VoxelMeshBlock* block = storedBlock({0, 0, 0});
    block->setBlockMeshData(surfaces(true));
    EXPECT_FALSE(meshMap->is_indexed(block));
}

TEST_F(VoxelMeshMapTest, LeavingTheSceneUnindexesAndRemovesTheColliderButNotItsData)
{
    world->setEditor(true);
    QUADRON::Scene* scene = map->obtainScene();
    auto* terrain = make<QUADRON::VoxelTerrain>("hills");
    scene->setTerrain(terrain);
    QUADRON::TerrainMeshManager& meshes = *world->getTerrainMeshManager();
    std::vector<QUADRON::VoxelMeshSurface> floor(1);
    floor[0].positions = {{0, 1, 0}, {4, 1, 0}, {0, 1, 4}};
    floor[0].normals = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
    floor[0].indices = {0, 2, 1};
    // The collider is stored under the key that the block will report: origin {16, 0, 0} plus a
    // mesh offset of -2 on each axis is {14, -2, -2}. The offset set below has to match, or the
    // block would not find it.
    meshes.updateTerrainBlockData("hills", {14, -2, -2}, floor, scene);
    ASSERT_EQ(meshes.findColliders(scene)->count({14, -2, -2}), 1u);

    VoxelMeshBlock* block = storedBlock({1, 0, 0});
    block->m_meshOffset = Vector3(-2, -2, -2);
    block->set_scene(scene);
    block->setBlockMeshData(surfaces(true));
    ASSERT_TRUE(meshMap->is_indexed(block));
    // Setting the scene the block is already in must not count as leaving it, or the collider
    // would vanish.
    block->set_scene(scene);
    EXPECT_EQ(meshes.findColliders(scene)->count({14, -2, -2}), 1u);

    block->set_scene(nullptr);
    EXPECT_FALSE(meshMap->is_indexed(block));
    EXPECT_EQ(meshes.findColliders(scene)->count({14, -2, -2}), 0u);
    EXPECT_EQ(meshes.findEntry("hills")->blocks.count({14, -2, -2}), 1u);
    meshes.removeCollisionObject(scene);
    sceneManager.releaseScene(scene);
}

TEST_F(VoxelMeshMapTest, ErasingAndClearingGiveTheTypeArraysBackAndLeaveTheOctree)
{
    QUADRON::VoxelMemoryPool& pool = *QUADRON::VoxelMemoryPool::get();
    const std::uint64_t before = pool.memory_in_use();
    VoxelMeshBlock* first = storedBlock({0, 0, 0});
    storedBlock({1, 0, 0});
    VoxelMeshBlock* last = storedBlock({2, 0, 0});
    first->setBlockMeshData(surfaces(true));
    last->setBlockMeshData(surfaces(true));
    EXPECT_EQ(pool.memory_in_use(), before + 3 * 8000);

    // The second block never got a mesh, so two of the three are indexed and removing the first
    // leaves one. The last block must still be found by its position after the removal.
    meshMap->erase_block({0, 0, 0});
    EXPECT_EQ(meshMap->get_block_count(), 2u);
    EXPECT_EQ(meshMap->indexed_count(), 1u);
    EXPECT_EQ(pool.memory_in_use(), before + 2 * 8000);
    EXPECT_EQ(meshMap->find_block({2, 0, 0}), last);
    EXPECT_EQ(meshMap->find_block({0, 0, 0}), nullptr);
    meshMap->erase_block({0, 0, 0});

    // A new block of the same padded size reuses the given-back array.
    const std::size_t idle = pool.idle_array_count(8000);
    EXPECT_GE(idle, 1u);
    storedBlock({5, 0, 0});
    EXPECT_EQ(pool.idle_array_count(8000), idle - 1);

    meshMap->clear();
    EXPECT_EQ(meshMap->get_block_count(), 0u);
    EXPECT_EQ(meshMap->indexed_count(), 0u);
    EXPECT_EQ(pool.memory_in_use(), before);
    EXPECT_EQ(meshMap->getRefCount(), 1);
}

TEST_F(VoxelMeshMapTest, OutOfRangeExponentsAreLoggedAndKeepFour)
{
    // The size is 2 to the exponent: 8 gives 256, while 0 and 9 are refused and leave the initial
    // exponent 4, so 2^4 = 16.
    struct Case
    {
        std::uint32_t exponent;
        const char* error;
        std::int32_t size;
    } cases[] = {{0, "Block size is too small", 16}, {9, "Block size is too big", 16}, {8, nullptr, 256}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.exponent);
        VoxelMeshMap fresh;
        ZEPH::MessageRecorder recorder;
        fresh.set_block_size_pow2(test.exponent);
        EXPECT_EQ(fresh.get_block_size(), test.size);
        ASSERT_EQ(recorder.messages().size(), test.error != nullptr ? 1u : 0u);
        if (test.error != nullptr)
        {
            EXPECT_EQ(recorder.messages()[0].text, test.error);
        }
    }
}
}

namespace
{
TEST(VoxelDrawOrder, NearestFirstTiesKeepTheirOrderAndEmptyEntriesGoLast)
{
    std::vector<std::unique_ptr<VoxelMeshBlock>> owned;
    const auto at = [&owned](std::int32_t x, std::int32_t z)
    {
        owned.emplace_back(VoxelMeshBlock::create({x, 0, z}, 16, 0));
        return owned.back().get();
    };
    // Draw centres (8, 8, 8) + 16 × position; the eye sits at the first one.
    VoxelMeshBlock* far = at(3, 0);
    VoxelMeshBlock* nearEast = at(1, 0);
    VoxelMeshBlock* self = at(0, 0);
    VoxelMeshBlock* nearSouth = at(0, 1);
    VoxelMeshBlock* nearWest = at(-1, 0);
    // The eye is at the centre of self. The three near blocks are each 16 away and must keep the
    // order they have here, far is 48 away, and the two null entries must be neither read nor
    // lost.
    std::vector<VoxelMeshBlock*> blocks = {far, nullptr, nearEast, self, nearSouth, nullptr, nearWest};
    QUADRON::VoxelDrawOrder order;
    order.sort(blocks, Vector3(8, 8, 8));
    const std::vector<VoxelMeshBlock*> expected = {self, nearEast, nearSouth, nearWest, far, nullptr, nullptr};
    EXPECT_EQ(blocks, expected);
}
}
