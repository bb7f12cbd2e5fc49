/*
 * Drives an editor terrain through editing, saving and clearing, and checks the editor's viewer.
 * settledEditorTerrain first brings a terrain over the hills to rest; dig then reports an edit,
 * the next scene tick turns it into dirty blocks, and saveTerrain moves those to a wait list. The
 * files are written once the awaited meshes are applied or the waiting time has run out. Time
 * comes from the test clock and background work is waited for, so results don't hang on the speed
 * of the machine. Cases that look for saved files delete them first, so that finding them proves a
 * new save.
 */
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
        // The files come first, since the terrain reads them. writeHills puts the editor flag back
        // to what it was, so the flag is set after it, and before addTerrain, because outside the
        // editor the terrain gets no viewer.
        writeHills();
        world->setEditor(true);
        VoxelTerrain* terrain = addTerrain(scene);
        EXPECT_NE(terrain->getEditorViewer(), nullptr);
        editorViewer = terrain->getEditorViewer()->getViewerId();
        // The 8 are the 2 × 2 × 2 mesh blocks that meet at the origin, inside the 4 × 4 × 4 = 64
        // data blocks of the files.
        EXPECT_TRUE(tickUntil(scene, [&] { return upToDate(*terrain) == 8 && terrain->getWaitList().empty(); }));
        return terrain;
    }

    // Digs the voxel out of its loaded block through a voxel tool over the terrain, which
    // reports the edit as an editing component does.
    static void dig(VoxelTerrain& terrain, const Vector3i& voxel)
    {
        ASSERT_NE(terrain.getDataMap()->find_block(terrain.getDataMap()->voxel_to_block(voxel)), nullptr);
        ZEPH::Ref<QUADRON::VoxelToolTerrain> tool(new QUADRON::VoxelToolTerrain(&terrain, terrain.getDataMap()));
        // Channel 1 holds the distance, which is negative in the ground, so 1.0 makes the voxel
        // empty. after_edit then reports a changed box of one voxel.
        tool->select_channel(1);
        tool->write_voxel_f(voxel, 1.0f);
        tool->after_edit(QUADRON::VoxelBox(voxel, Vector3i(1, 1, 1)));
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

    // Ticks until the server's pools are idle and ticks no longer change what the save waits on:
    // a load or mesh still under way would be progress in the tick meant to time out.
    void tickUntilQuiet(VoxelTerrain& terrain)
    {
        const auto waiting = [&] { return terrain.getWaitList().size() + terrain.getDirtyBlocks().size(); };
        int quietTicks = 0;
        for (int round = 0; round < 500 && quietTicks < 3; ++round)
        {
            waitForPools();
            const std::size_t before = waiting();
            scene->tick();
            // Any change or queued spread task sets the count back to 0, so three calm ticks in a
            // row are needed; 500 rounds bound the loop if calm never comes.
            quietTicks = waiting() == before && server->spread_task_count() == 0 ? quietTicks + 1 : 0;
        }
        ASSERT_EQ(quietTicks, 3);
    }

    QUADRON::Scene* scene = nullptr;
    std::uint64_t editorViewer = 0;
};

TEST_F(SavingFixture, ASaveWithoutEditsWritesAtOnce)
{
    VoxelTerrain* terrain = settledEditorTerrain();
    removeSavedFiles();
    terrain->saveTerrain();
    // With no dirty block there is no mesh to wait for, so the save is over when saveTerrain
    // returns, without a tick.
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
    // An edit reaches 3 voxels to each side. Around 8 that is 5 to 11, inside block 0; around 1 it
    // is -2 to 4, which touches block -1 as well; around -1 it is -4 to 2, again both blocks,
    // while z = -8 stays inside block -1.
    const Case cases[] = {
        {{8, 8, 8}, {{0, 0, 0}}},
        // Within 3 voxels of the block's lower x border: the neighbour's mesh reaches it.
        {{1, 8, 8}, {{-1, 0, 0}, {0, 0, 0}}},
        {{-1, 8, -8}, {{-1, 0, -1}, {0, 0, -1}}},
    };
    VoxelTerrain* terrain = settledEditorTerrain();
    for (const Case& c : cases)
    {
        // The previous case leaves dirty blocks behind, so each round first saves and waits until
        // the terrain is clean; otherwise the sets would add up.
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
    // Block 12 begins at voxel 192, far beyond the 16 voxels in view, and the edit at its middle,
    // 200, is too far from a border to dirty a neighbour.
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
    // This call empties the dirty set into the wait list at once, while the save itself stays open
    // until the new mesh is applied.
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
    // An unloaded distance reads 1.0 as well, so the dug voxel alone would prove little; solid
    // ground two voxels below it shows that the block really came from the files.
    EXPECT_LT(read->m_voxels->voxel_at_f({8, 2, 8}, 1), 0.0f);
}

TEST_F(SavingFixture, ASaveWhoseAwaitedMeshIsDiscardedEndsAfterTheTimeOutAndEditsGoOn)
{
    VoxelTerrain* terrain = settledEditorTerrain();
    dig(*terrain, {8, 9, 8});
    scene->tick();
    // Once a remesh the save awaits is on its way, the editor looks far away: the viewer follows,
    // the next tick releases the blocks before it applies any result, and the results are
    // discarded.
    terrain->saveTerrain();
    // State 4 together with a place in the wait list marks a block whose awaited remesh is under
    // way. Moving the camera before that would leave no such result to discard.
    ASSERT_TRUE(tickUntil(scene, [&] {
        for (const auto& block : terrain->getMeshMap()->blocks())
            if (block->mesh_state() == 4 && terrain->getWaitList().count(block->m_position) != 0)
                return true;
        return false;
    }));
    camera().setPosition(ZEPH::Vector3(4096, 0, 0));
    // The viewer is moved at once too: it follows the camera only at its own tick, which may
    // come after the terrain has applied the awaited result in the same scene tick.
    terrain->getEditorViewer()->setPosition(ZEPH::Vector3(4096, 0, 0));
    tickUntilQuiet(*terrain);
    ASSERT_TRUE(terrain->isSaving());
    // Blocks still dirty and blocks still awaited both count as written without their new mesh, so
    // their sum is the number expected in the log text.
    const std::size_t waiting = terrain->getWaitList().size() + terrain->getDirtyBlocks().size();
    ASSERT_GT(waiting, 0u);
    removeSavedFiles();
    LogCapture::install();
    const std::string timedOut = std::to_string(waiting) + " blocks written without their new mesh";
    const std::size_t before = LogCapture::countContaining(timedOut);
    // One millisecond past the limit, turned into microseconds, so the next tick finds the wait
    // expired.
    clock->advanceMicroseconds(std::uint64_t(VoxelTerrain::SAVE_WAIT_TIMEOUT_MS + 1) * 1000);
    scene->tick();
    EXPECT_FALSE(terrain->isSaving());
    EXPECT_TRUE(savedFilesExist());
    EXPECT_EQ(LogCapture::countContaining(timedOut), before + 1);

    camera().setPosition(ZEPH::Vector3(0, 0, 0));
    ASSERT_TRUE(tickUntil(scene, [&] {
        return loaded(*terrain, 64) && terrain->getDataMap()->find_block(Vector3i(0, 0, 0)) != nullptr;
    }));
    dig(*terrain, {8, 9, 8});
    scene->tick();
    // The new edit is the sole dirty block: nothing of the abandoned save is left over to be
    // remeshed or waited for.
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
    // Two causes of requests are tried, the camera that the editor's viewer follows and a second
    // viewer at another place; 20 ticks give a late request time to show.
    camera().setPosition(ZEPH::Vector3(64, 0, 0));
    addViewer(scene, {-64, 0, 0}, 16);
    for (int round = 0; round < 20; ++round)
        tickAndWait(scene);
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
    // With the cache pointed at a folder it may not delete, the clear has to leave that folder
    // alone and move on to a new one below the cache root.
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

TEST_F(SavingFixture, TheClearedTerrainsToolReadsAndWritesItsDataMap)
{
    VoxelTerrain* terrain = settledEditorTerrain();
    EXPECT_FALSE(terrain->getVoxelTool());
    terrain->clearStorage();
    ASSERT_TRUE(terrain->getVoxelTool());
    QUADRON::VoxelTool& tool = *terrain->getVoxelTool();
    EXPECT_EQ(tool.get_channel(), 1);

    // Unloaded blocks read as the channels' defaults: type 0, distance 254 (1.0).
    const Vector3i unloaded(40, 40, 40);
    EXPECT_EQ(tool.read_type(unloaded), 0);
    EXPECT_EQ(tool.read_voxel(unloaded), 254u);
    EXPECT_FLOAT_EQ(tool.read_voxel_f(unloaded), 1.0f);

    struct ChannelCase
    {
        std::uint32_t selected;
        std::int32_t kept;
    };
    // The cases build on each other: 8 is out of range and leaves channel 1, 7 is accepted,
    // 0xFFFFFFFF is refused and so leaves 7, and 1 is accepted again.
    for (const ChannelCase& c : {ChannelCase{8, 1}, ChannelCase{7, 7}, ChannelCase{0xFFFFFFFFu, 7}, ChannelCase{1, 1}})
    {
        tool.select_channel(c.selected);
        EXPECT_EQ(tool.get_channel(), c.kept) << c.selected;
    }

    const Vector3i voxel(3, 4, 5);
    // A negative type is dropped without creating a block for it, whereas 300 is limited to 255
    // and stored.
    tool.write_type(voxel, -1);
    EXPECT_EQ(terrain->getDataMap()->get_block_count(), 0u);
    tool.write_type(voxel, 300);
    EXPECT_EQ(tool.read_type(voxel), 255);
    tool.write_voxel_f(voxel, -0.5f);
    // Distances are kept as whole numbers, with 254 for 1.0, so -0.5 may come back slightly
    // rounded. The type written before stays 255 because it has its own channel.
    EXPECT_NEAR(tool.read_voxel_f(voxel), -0.5f, 0.01f);
    EXPECT_EQ(tool.read_type(voxel), 255);
}

TEST_F(SavingFixture, AnAreaCanBeEditedWhenItsOneVoxelRimIsLoaded)
{
    VoxelTerrain* terrain = settledEditorTerrain();
    terrain->clearStorage();
    QUADRON::VoxelTool& tool = *terrain->getVoxelTool();
    const QUADRON::VoxelBox one(Vector3i(0, 0, 0), Vector3i(1, 1, 1));
    QUADRON::VoxelDataMap& map = *terrain->getDataMap();
    // The rim of one voxel around (0, 0, 0) covers -1 to 1 on each axis, which touches blocks -1
    // and 0, so 2 × 2 × 2 = 8 blocks are needed.
    std::vector<Vector3i> needed;
    for (std::int32_t z = -1; z <= 0; ++z)
        for (std::int32_t y = -1; y <= 0; ++y)
            for (std::int32_t x = -1; x <= 0; ++x)
                needed.emplace_back(x, y, z);
    for (const Vector3i& block : needed)
    {
        // Asked before each block is added, so the answer must stay false while even one of the
        // eight is missing.
        EXPECT_FALSE(tool.can_edit_area(one)) << block.x << block.y << block.z;
        map.make_default_block(block);
    }
    EXPECT_TRUE(tool.can_edit_area(one));
    // The base tool edits nothing.
    QUADRON::VoxelTool plain;
    EXPECT_FALSE(plain.can_edit_area(one));
    EXPECT_EQ(plain.read_voxel(one.position), 0u);
}

TEST_F(SavingFixture, TheEditorViewerFollowsTheCameraEachTick)
{
    VoxelTerrain* terrain = settledEditorTerrain();
    QUADRON::EditorVoxelViewer* viewer = terrain->getEditorViewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->getParent(), terrain);
    ASSERT_TRUE(server->hasViewer(editorViewer));
    EXPECT_EQ(server->getViewers().at(editorViewer).context, static_cast<std::uint64_t>(scene->getId()));

    // Placed anywhere, the server's viewer follows the node at once.
    viewer->setPosition(ZEPH::Vector3(300, 5, 5));
    EXPECT_FLOAT_EQ(server->getViewers().at(editorViewer).position.x, 300.0f);
    // The node does not move with the camera by itself; the tick copies the camera's position to
    // it, and from there it reaches the server.
    camera().setPosition(ZEPH::Vector3(20, 3, -7));
    scene->tick();
    const ZEPH::Vector3& moved = viewer->getPosition();
    EXPECT_FLOAT_EQ(moved.x, 20.0f);
    EXPECT_FLOAT_EQ(moved.y, 3.0f);
    EXPECT_FLOAT_EQ(moved.z, -7.0f);
    EXPECT_FLOAT_EQ(server->getViewers().at(editorViewer).position.z, -7.0f);

    // Leaving the scene ends the viewer.
    viewer->setParent(nullptr);
    EXPECT_FALSE(server->hasViewer(editorViewer));
    viewer->setParent(terrain);
    EXPECT_TRUE(server->hasViewer(editorViewer));
}

TEST_F(SavingFixture, AnEditorViewerSeesSevenHundredVoxelsAndCannotBeMadeByName)
{
    writeHills();
    world->setEditor(true);
    QUADRON::Scene* viewed = newScene();
    // Set up by hand, because addTerrain would cut the viewer's distance to 16 and hide the one it
    // starts with.
    QUADRON::VoxelTerrain* terrain = QUADRON::VoxelTerrain::createTerrain("hills");
    viewed->setTerrain(terrain);
    terrain->setParent(viewed->getRoot());
    ASSERT_NE(terrain->getEditorViewer(), nullptr);
    const std::uint64_t id = terrain->getEditorViewer()->getViewerId();
    ASSERT_TRUE(server->hasViewer(id));
    EXPECT_EQ(server->getViewers().at(id).viewDistance, QUADRON::EditorVoxelViewer::VIEW_DISTANCE);
    EXPECT_TRUE(server->getViewers().at(id).requiresVisuals);
    terrain->setParent(nullptr);
    EXPECT_FALSE(server->hasViewer(id));

    EXPECT_EQ(QUADRON::Instance::createInstance("EditorVoxelViewer"), nullptr);
    EXPECT_TRUE(terrain->getEditorViewer()->isA("MovableNode"));
    EXPECT_EQ(TestSupport::runLua(L, "assert(type(EditorVoxelViewer) == \"table\", type(EditorVoxelViewer)) assert(type(MovableNode) == \"table\", \"MovableNode\")"), "");
    terrain->destroy();
}

TEST_F(SavingFixture, OutsideTheEditorTheViewerIsRefused)
{
    QUADRON::Scene* game = newScene();
    world->setEditor(false);
    VoxelTerrain* terrain = addTerrain(game);
    EXPECT_EQ(terrain->getEditorViewer(), nullptr);
    // Made directly, as the terrain has no viewer outside the editor. Neither entering the scene,
    // nor being moved, nor a tick may register it with the server.
    auto* viewer = new QUADRON::EditorVoxelViewer();
    viewer->setParent(game->getRoot());
    EXPECT_FALSE(server->hasViewer(viewer->getViewerId()));
    viewer->setPosition(ZEPH::Vector3(10, 0, 0));
    game->tick();
    EXPECT_FALSE(server->hasViewer(viewer->getViewerId()));
    EXPECT_TRUE(server->getViewers().empty());
}
}
}
