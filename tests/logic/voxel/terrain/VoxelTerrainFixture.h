#pragma once

#include "engine/scene/Camera.h"
#include "logic/instance/Scene.h"
#include "logic/instance/Workspace.h"
#include "logic/voxel/server/VoxelServer.h"
#include "logic/voxel/streams/VoxelStreamBlockFiles.h"
#include "logic/voxel/terrain/EditorVoxelViewer.h"
#include "logic/voxel/terrain/VoxelTerrain.h"
#include "logic/world/MapInstance.h"
#include "tests/logic/physics/PhysicsTestSupport.h"
#include "tests/logic/voxel/meshers/SurfaceNetsFields.h"
#include "tests/logic/voxel/server/VoxelServerTestSupport.h"
#include "tests/logic/voxel/streams/VoxelStreamFixture.h"
#include "tests/support/StaleTempFolders.h"
#include "tests/support/TempFolderRegistry.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

namespace VoxelTerrainTest
{
// The test clock, moving on by a step at each reading of its milliseconds on the main thread
// while a step is set: the terrain's mesh budget then runs out after so many results.
class SteppingClock : public QUADRON::TestVoxelClock
{
public:
    SteppingClock() : TestVoxelClock(1000) {}
    std::uint32_t milliseconds() override
    {
        if (std::this_thread::get_id() == m_main)
            advanceMicroseconds(std::uint64_t(stepMilliseconds.load()) * 1000);
        return TestVoxelClock::milliseconds();
    }
    std::atomic<std::uint32_t> stepMilliseconds{0};

private:
    std::thread::id m_main = std::this_thread::get_id();
};

// Terrains in scenes of a real world over a temporary game folder, with an enabled voxel server
// (the real pools, block files and mesher) that reads the test clock.
class TerrainFixture : public PhysicsTest::PhysicsFixture
{
protected:
    void SetUp() override
    {
        // Before the world, whose own voxel server starts pools that read the clock: a clock
        // installed while they run would be read half made, and read after it is gone.
        clock = std::make_unique<SteppingClock>();
        PhysicsFixture::SetUp();
        root = TestSupport::makeTempFolder("pelorin-voxel-terrain-");
        std::filesystem::create_directories(root / "game" / "terrain" / "hills");
        std::filesystem::create_directories(root / "cache");
        TestSupport::registerTempFolder(root);
        roots = std::make_unique<QUADRON::VoxelStreamRoots>((root / "game/").string(), (root / "package/").string(),
                                                            (root / "cache/").string());
        server = std::make_unique<QUADRON::VoxelServer>(true);
        world->setVoxelServer(server.get());
        QUADRON::VoxelTerrain::registerClass();
        // The terrain moves its scene's viewers to the engine's camera.
        camera().setPosition(ZEPH::Vector3(0, 0, 0));
    }

    static ZEPH::Camera& camera() { return *ZEPH::Camera::getActiveCamera(); }

    void TearDown() override
    {
        for (QUADRON::Scene* scene : scenes)
            sceneManager.releaseScene(scene);
        scenes.clear();
        sceneManager.processRemoveList();
        otherMaps.clear();
        world->setVoxelServer(nullptr);
        server.reset();
        roots.reset();
        PhysicsFixture::TearDown();
        clock.reset();
        TestSupport::removeTempFolder(root);
    }

    // A scene of a map of its own (the fixture's map first), kept until the case ends.
    QUADRON::Scene* newScene()
    {
        QUADRON::MapInstance* of = map.get();
        if (!scenes.empty())
        {
            otherMaps.push_back(std::make_unique<QUADRON::MapInstance>(static_cast<std::int32_t>(scenes.size() + 1),
                                                                      world.get()));
            of = otherMaps.back().get();
        }
        QUADRON::Scene* scene = of->obtainScene();
        scenes.push_back(scene);
        return scene;
    }

    // The editor viewer's view in the tests: the blocks -2..1 around the camera.
    static constexpr std::int32_t EditorTestDistance = 16;

    // A terrain "hills" in the scene, as the scene makes its own; in the editor its viewer sees
    // EditorTestDistance voxels far.
    QUADRON::VoxelTerrain* addTerrain(QUADRON::Scene* scene, const char* name = "hills")
    {
        QUADRON::VoxelTerrain* terrain = QUADRON::VoxelTerrain::createTerrain(name);
        scene->setTerrain(terrain);
        terrain->setParent(scene->getRoot());
        if (const QUADRON::EditorVoxelViewer* viewer = terrain->getEditorViewer())
            server->setViewerDistance(viewer->getViewerId(), EditorTestDistance);
        return terrain;
    }

    // A viewer of the scene that needs visuals, at the position and distance.
    std::uint64_t addViewer(QUADRON::Scene* scene, const ZEPH::Vector3& position, std::int32_t distance)
    {
        const std::uint64_t id = nextViewerId++;
        const auto context = static_cast<std::uint64_t>(scene->getId());
        if (world->checkEditor(-1))
            server->addViewerAt(id, context, position, distance);
        else
            server->addViewer(id, context);
        server->setViewerPosition(id, position);
        server->setViewerDistance(id, distance);
        server->setViewerRequiresVisuals(id, true);
        return id;
    }

    // Waits until the pools have done what they were given. Their waits read the clock on this
    // thread, which must not step it then.
    void waitForPools()
    {
        const std::uint32_t step = clock->stepMilliseconds.exchange(0);
        server->wait_for_streaming();
        server->wait_for_meshing();
        clock->stepMilliseconds = step;
    }

    // A scene tick, then what it gave the pools done, and 2 ms of the clock: how much happens in
    // a tick is the same however fast the pools run.
    void tickAndWait(QUADRON::Scene* scene)
    {
        scene->tick();
        waitForPools();
        clock->advanceMicroseconds(2000);
    }

    // Such ticks until the condition holds, 2500 at most.
    bool tickUntil(QUADRON::Scene* scene, const std::function<bool()>& done)
    {
        for (int round = 0; round < 2500; ++round)
        {
            if (done())
                return true;
            tickAndWait(scene);
        }
        return done();
    }

    // Whether every data block of the box is loaded and no load is outstanding.
    static bool loaded(QUADRON::VoxelTerrain& terrain, std::size_t blocks)
    {
        return terrain.getDataMap()->get_block_count() == blocks && terrain.getBlocksAwaitingData().empty();
    }

    // How many of the terrain's mesh blocks are up to date.
    static std::size_t upToDate(QUADRON::VoxelTerrain& terrain)
    {
        std::size_t done = 0;
        for (const auto& block : terrain.getMeshMap()->blocks())
            done += block->mesh_state() == 1;
        return done;
    }

    // The hills' material bands are picked from non-negative coordinates only.
    static constexpr std::int32_t HillsShift = 256;

    // A field of world voxels.
    using Field = std::function<QUADRON::FieldVoxel(std::int32_t, std::int32_t, std::int32_t)>;

    // Rolling hills with lakes in their valleys.
    static QUADRON::FieldVoxel hills(std::int32_t x, std::int32_t y, std::int32_t z)
    {
        return QUADRON::hillsVoxel(HillsShift + x, y, HillsShift + z);
    }

    // The terrain's block files with the field in the blocks from -2 to 1 on every axis, written
    // through the editor's cache as an editor save does.
    void writeField(const Field& field)
    {
        const bool editor = world->isEditor();
        world->setEditor(true);
        auto files = QUADRON::VoxelStreamBlockFiles::createForTerrain("hills", true, (root / "cache/writer/").string().c_str());
        ASSERT_TRUE(files);
        for (std::int32_t z = -2; z < 2; ++z)
            for (std::int32_t y = -2; y < 2; ++y)
                for (std::int32_t x = -2; x < 2; ++x)
                {
                    const ZEPH::Vector3i origin = ZEPH::Vector3i(x, y, z) * 16;
                    files->store_block(QUADRON::makeField(
                                           [&](std::int32_t vx, std::int32_t vy, std::int32_t vz) {
                                               return field(origin.x + vx, origin.y + vy, origin.z + vz);
                                           },
                                           16),
                                       ZEPH::Vector3i(x, y, z), 0);
                }
        files->saveAllChunks();
        files->saveUsedMaterialSet();
        files->saveCache();
        world->setEditor(editor);
    }

    void writeHills() { writeField(hills); }

    // An editor terrain over the field in the scene, viewed 16 voxels around the origin.
    QUADRON::VoxelTerrain* editorTerrainOver(QUADRON::Scene* scene, const Field& field)
    {
        writeField(field);
        world->setEditor(true);
        QUADRON::VoxelTerrain* terrain = addTerrain(scene);
        addViewer(scene, {0, 0, 0}, 16);
        return terrain;
    }

    QUADRON::VoxelTerrain* editorTerrainOverHills(QUADRON::Scene* scene) { return editorTerrainOver(scene, hills); }

    std::filesystem::path root;
    std::unique_ptr<QUADRON::VoxelStreamRoots> roots;
    std::unique_ptr<SteppingClock> clock;
    std::unique_ptr<QUADRON::VoxelServer> server;
    std::vector<QUADRON::Scene*> scenes;
    std::vector<std::unique_ptr<QUADRON::MapInstance>> otherMaps;
    std::uint64_t nextViewerId = 100;
    // Counted by the budget tasks; the server runs the ones still queued when it goes, after
    // the case's body has ended, so the count lives as long as the fixture.
    int budgetRuns = 0;
};

// A spread task that counts its runs and uses up the server's budget, so each main-thread step
// runs exactly one of them.
class BudgetTask : public QUADRON::IVoxelTimeSpreadTask
{
public:
    BudgetTask(QUADRON::TestVoxelClock& clock, int& runs) : m_clock(clock), m_runs(runs) {}
    void run() override
    {
        ++m_runs;
        m_clock.advanceMicroseconds(QUADRON::VoxelServer::TIME_SPREAD_BUDGET_MICROSECONDS + 1000);
    }

private:
    QUADRON::TestVoxelClock& m_clock;
    int& m_runs;
};
}
