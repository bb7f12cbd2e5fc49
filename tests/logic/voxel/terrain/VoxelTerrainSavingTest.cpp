#include "tests/engine/system/LogCapture.h"
#include "tests/logic/voxel/terrain/VoxelTerrainFixture.h"
#include "tests/support/LuaEval.h"

#include <gtest/gtest.h>

namespace VoxelTerrainTest
{
namespace
{
using QUADRON::VoxelTerrain;
using ZEPH::Vector3i;

// An editor terrain over the hills, its viewer the editor's, with every block loaded and meshed.
class SavingFixture : public TerrainFixture
{
protected:
    void SetUp() override
    {
        // Before the world: its script state opens the classes registered by then.
        VoxelTerrain::registerClass();
        TerrainFixture::SetUp();
    }

    VoxelTerrain* settledEditorTerrain()
    {
        scene = newScene();
        writeHills();
        world->setEditor(true);
        VoxelTerrain* terrain = addTerrain(scene);
        editorViewer = addViewer(scene, {0, 0, 0}, 16);
        terrain->setEditorViewer(editorViewer);
        EXPECT_TRUE(tickUntil(scene, [&] { return upToDate(*terrain) == 8 && terrain->getWaitList().empty(); }));
        return terrain;
    }

    static std::size_t upToDate(VoxelTerrain& terrain)
    {
        std::size_t done = 0;
        for (const auto& block : terrain.getMeshMap()->blocks())
            done += block->mesh_state() == 1;
        return done;
    }

    // Digs the voxel out of its loaded block and reports it as an edit does.
    static void dig(VoxelTerrain& terrain, const Vector3i& voxel)
    {
        QUADRON::VoxelDataMap& map = *terrain.getDataMap();
        QUADRON::VoxelDataBlock* block = map.find_block(map.voxel_to_block(voxel));
        ASSERT_NE(block, nullptr);
        const Vector3i local = voxel - block->m_position * map.get_block_size();
        block->m_voxels->put_voxel_f(1.0f, local, 1);
        terrain.addDirtyVoxel(voxel);
    }

    std::filesystem::path savedFolder() const { return root / "game/terrain/hills"; }

    void removeSavedFiles()
    {
        for (const char* file : {"usedMaterial.vxmat", "collision.xcs", "terrain.vert"})
            std::filesystem::remove(savedFolder() / file);
    }

    bool savedFilesExist() const
    {
        for (const char* file : {"usedMaterial.vxmat", "collision.xcs", "terrain.vert"})
            if (!std::filesystem::exists(savedFolder() / file))
                return false;
        return true;
    }

    QUADRON::Scene* scene = nullptr;
    std::uint64_t editorViewer = 0;
};

TEST_F(SavingFixture, ASaveWithoutEditsWritesAtOnce)
{
    VoxelTerrain* terrain = settledEditorTerrain();
    removeSavedFiles();
    terrain->saveTerrain();
    EXPECT_FALSE(terrain->isSaving());
    EXPECT_TRUE(savedFilesExist());
}

TEST_F(SavingFixture, EditsMarkTheBlocksWithinTheMargin)
{
    struct Case
    {
        Vector3i voxel;
        std::vector<Vector3i> dirty;
    };
    const Case cases[] = {
        {{8, 8, 8}, {{0, 0, 0}}},
        // Within 3 voxels of the block's lower x border: the neighbour's mesh reaches it.
        {{1, 8, 8}, {{-1, 0, 0}, {0, 0, 0}}},
        {{-1, 8, -8}, {{-1, 0, -1}, {0, 0, -1}}},
    };
    VoxelTerrain* terrain = settledEditorTerrain();
    for (const Case& c : cases)
    {
        terrain->saveTerrain();
        ASSERT_TRUE(tickUntil(scene, [&] { return !terrain->isSaving(); }));
        EXPECT_FALSE(terrain->isDirty());
        dig(*terrain, c.voxel);
        scene->tick();
        EXPECT_TRUE(terrain->isDirty());
        const VoxelTerrain::PositionSet expected(c.dirty.begin(), c.dirty.end());
        EXPECT_EQ(terrain->getDirtyBlocks(), expected) << c.voxel.x << " " << c.voxel.z;
    }
}

TEST_F(SavingFixture, AnEditOutsideTheEditorRangeIsRemeshedOnlyWhenASaveWaits)
{
    VoxelTerrain* terrain = settledEditorTerrain();
    const Vector3i far(12, 0, 0);
    terrain->addDirtyVoxel(far * 16 + Vector3i(8, 8, 8));
    scene->tick();
    EXPECT_EQ(terrain->getDirtyBlocks(), VoxelTerrain::PositionSet{far});
    ASSERT_NE(terrain->getDataMap()->find_block(far), nullptr);
    EXPECT_EQ(terrain->getMeshMap()->find_block(far), nullptr);
    removeSavedFiles();
    terrain->saveTerrain();
    EXPECT_TRUE(terrain->isSaving());
    EXPECT_FALSE(savedFilesExist());
    ASSERT_NE(terrain->getMeshMap()->find_block(far), nullptr);
    ASSERT_TRUE(tickUntil(scene, [&] { return !terrain->isSaving(); }));
    EXPECT_EQ(terrain->getMeshMap()->find_block(far)->mesh_state(), 1);
    EXPECT_TRUE(savedFilesExist());
}

TEST_F(SavingFixture, ASaveWithEditsWritesOnceTheLastAwaitedMeshIsApplied)
{
    VoxelTerrain* terrain = settledEditorTerrain();
    dig(*terrain, {8, 4, 8});
    scene->tick();
    removeSavedFiles();
    terrain->saveTerrain();
    ASSERT_TRUE(terrain->isSaving());
    EXPECT_TRUE(terrain->getDirtyBlocks().empty());
    EXPECT_TRUE(terrain->getWaitList().count({0, 0, 0}));
    ASSERT_TRUE(tickUntil(scene, [&] { return !terrain->isSaving(); }));
    EXPECT_TRUE(terrain->getWaitList().empty());
    EXPECT_FALSE(terrain->isDirty());
    EXPECT_TRUE(savedFilesExist());
    // The dug voxel (solid ground before) went to the stream and came back with the reload.
    const QUADRON::VoxelDataBlock* block = terrain->getDataMap()->find_block({0, 0, 0});
    ASSERT_NE(block, nullptr);
    EXPECT_FLOAT_EQ(block->m_voxels->voxel_at_f({8, 4, 8}, 1), 1.0f);

    // The saved folder, opened under a name nothing has read yet, holds the dug voxel.
    std::filesystem::copy(savedFolder(), root / "game/terrain/copy", std::filesystem::copy_options::recursive);
    QUADRON::Scene* other = newScene();
    VoxelTerrain* reopened = addTerrain(other, "copy");
    addViewer(other, {0, 0, 0}, 16);
    ASSERT_TRUE(tickUntil(other, [&] { return loaded(*reopened, 64); }));
    const QUADRON::VoxelDataBlock* read = reopened->getDataMap()->find_block({0, 0, 0});
    ASSERT_NE(read, nullptr);
    EXPECT_FLOAT_EQ(read->m_voxels->voxel_at_f({8, 4, 8}, 1), 1.0f);
    EXPECT_LT(read->m_voxels->voxel_at_f({8, 2, 8}, 1), 0.0f);
}

TEST_F(SavingFixture, ASaveWhoseAwaitedMeshIsDiscardedEndsAfterTheTimeOutAndEditsGoOn)
{
    VoxelTerrain* terrain = settledEditorTerrain();
    dig(*terrain, {8, 9, 8});
    scene->tick();
    // Mesh results of the next remesh are held back, then the viewer leaves: they are discarded.
    clock->stepMilliseconds = 30;
    terrain->saveTerrain();
    ASSERT_TRUE(tickUntil(scene, [&] { return terrain->getPendingMeshResultCount() != 0; }));
    clock->stepMilliseconds = 0;
    server->removeViewer(editorViewer);
    for (int round = 0; round < 20; ++round)
    {
        scene->tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(terrain->isSaving());
    const std::size_t waiting = terrain->getWaitList().size() + terrain->getDirtyBlocks().size();
    ASSERT_GT(waiting, 0u);
    removeSavedFiles();
    LogCapture::install();
    clock->advanceMicroseconds(std::uint64_t(VoxelTerrain::SAVE_WAIT_TIMEOUT_MS + 1) * 1000);
    scene->tick();
    EXPECT_FALSE(terrain->isSaving());
    EXPECT_TRUE(savedFilesExist());
    EXPECT_EQ(LogCapture::countContaining(std::to_string(waiting) + " blocks written without their new mesh"), 1u);

    editorViewer = addViewer(scene, {0, 0, 0}, 16);
    terrain->setEditorViewer(editorViewer);
    ASSERT_TRUE(tickUntil(scene, [&] { return loaded(*terrain, 64); }));
    dig(*terrain, {8, 9, 8});
    scene->tick();
    EXPECT_EQ(terrain->getDirtyBlocks(), VoxelTerrain::PositionSet{Vector3i(0, 0, 0)});
}
TEST_F(SavingFixture, AClearedTerrainRequestsNoBlockWhenViewersMove)
{
    VoxelTerrain* terrain = settledEditorTerrain();
    dig(*terrain, {8, 9, 8});
    scene->tick();
    terrain->clearStorage();
    EXPECT_EQ(terrain->getDataMap()->get_block_count(), 0u);
    EXPECT_EQ(terrain->getMeshMap()->get_block_count(), 0u);
    EXPECT_TRUE(terrain->getDirtyBlocks().empty());
    EXPECT_FALSE(std::filesystem::exists(savedFolder()));
    server->setViewerPosition(editorViewer, {64, 0, 0});
    addViewer(scene, {-64, 0, 0}, 16);
    for (int round = 0; round < 20; ++round)
    {
        scene->tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(terrain->getBlocksAwaitingData().empty());
    EXPECT_TRUE(terrain->getLoadQueue().empty());
    EXPECT_EQ(terrain->getDataMap()->get_block_count(), 0u);
}

TEST_F(SavingFixture, AFailedCacheClearMovesTheTerrainToAFreshCacheFolder)
{
    VoxelTerrain* terrain = settledEditorTerrain();
    auto* files = dynamic_cast<QUADRON::VoxelStreamBlockFiles*>(terrain->getStream().get());
    ASSERT_NE(files, nullptr);
    // A folder outside the game's terrains and the cache is never deleted.
    const std::filesystem::path outside = root / "outside";
    std::filesystem::create_directories(outside / "kept");
    files->setCachePath((outside.string() + "/").c_str());
    terrain->clearStorage();
    EXPECT_TRUE(std::filesystem::exists(outside / "kept"));
    const std::string moved = files->getCachePath().c_str();
    EXPECT_EQ(moved.rfind((root / "cache/terrain/").string(), 0), 0u) << moved;
}
TEST_F(SavingFixture, ScriptsSaveAndClearTheTerrain)
{
    VoxelTerrain* terrain = settledEditorTerrain();
    LUA_REGISTER::pushInstance(L, terrain);
    lua_setglobal(L, "terrain");
    removeSavedFiles();
    EXPECT_EQ(TestSupport::runLua(L, "terrain:saveTerrain()"), "");
    EXPECT_TRUE(savedFilesExist());
    EXPECT_EQ(TestSupport::runLua(L, "terrain:clearStorage()"), "");
    EXPECT_EQ(terrain->getDataMap()->get_block_count(), 0u);
    EXPECT_FALSE(std::filesystem::exists(savedFolder()));
}
}
}
