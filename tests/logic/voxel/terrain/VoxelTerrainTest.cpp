#include "engine/navigation/NavigationGeometry.h"
#include "logic/navigation/NavigationMgr.h"
#include "logic/physics/CollisionTestCollectors.h"
#include "logic/physics/InstanceCollider.h"
#include "logic/physics/TreeOnDemandMeshShape.h"
#include "logic/voxel/terrain/TerrainMeshManager.h"
#include "logic/voxel/terrain/TerrainVertexManager.h"
#include "logic/voxel/terrain/VoxelBox.h"
#include "tests/engine/system/LogCapture.h"
#include "tests/support/ClientFlagWorld.h"
#include "tests/logic/voxel/terrain/VoxelTerrainFixture.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <gtest/gtest.h>

#include <span>

namespace VoxelTerrainTest
{
namespace
{
using QUADRON::VoxelBox;
using QUADRON::VoxelTerrain;
using ZEPH::Vector3i;

TEST(VoxelBox, DifferenceCoversAMinusBOnce)
{
    struct Case
    {
        VoxelBox a, b;
    };
    const Case cases[] = {
        {{{-9, -9, -9}, {18, 18, 18}}, {{-8, -9, -9}, {18, 18, 18}}},
        {{{-9, -9, -9}, {18, 18, 18}}, {{0, 0, 0}, {0, 0, 0}}},
        {{{0, 0, 0}, {4, 4, 4}}, {{10, 0, 0}, {4, 4, 4}}},
        {{{0, 0, 0}, {4, 4, 4}}, {{1, 1, 1}, {2, 2, 2}}},
        {{{0, 0, 0}, {4, 4, 4}}, {{4, 0, 0}, {4, 4, 4}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.b.position.x << "," << c.b.size.x);
        std::map<Vector3i, int> seen;
        VoxelBox::difference(c.a, c.b, [&](const VoxelBox& piece) { piece.forEachCell([&](const Vector3i& p) { ++seen[p]; }); });
        std::size_t expected = 0;
        c.a.forEachCell([&](const Vector3i& p) {
            if (!c.b.contains(p))
            {
                ++expected;
                EXPECT_EQ(seen[p], 1);
            }
        });
        std::size_t visited = 0;
        for (const auto& [p, count] : seen)
            visited += static_cast<std::size_t>(count);
        EXPECT_EQ(visited, expected);
    }
}

TEST(VoxelBox, ClipAndDownscale)
{
    const VoxelBox bounds = VoxelBox::fromCenterExtents({0, 0, 0}, {536870911, 536870911, 536870911});
    EXPECT_EQ(bounds.position, Vector3i(-536870911, -536870911, -536870911));
    EXPECT_EQ(bounds.size, Vector3i(1073741824, 1073741824, 1073741824));
    EXPECT_EQ(VoxelBox({-3, 0, 5}, {10, 2, 2}).clipped(VoxelBox({0, 0, 0}, {4, 4, 4})), VoxelBox({0, 0, 4}, {4, 2, 0}));
    EXPECT_EQ(VoxelBox({-1, 15, 16}, {18, 2, 16}).downscaled(16), VoxelBox({-1, 0, 1}, {3, 2, 1}));
}

TEST_F(TerrainFixture, WithoutVoxelTerrainSettingTheTerrainHasNoStreamAndDoesNothing)
{
    world->setVoxelServer(nullptr);
    QUADRON::Scene* scene = newScene();
    VoxelTerrain* terrain = addTerrain(scene);
    EXPECT_FALSE(terrain->getStream());
    EXPECT_FALSE(terrain->isEnabled());
    EXPECT_EQ(terrain->getTickIndex(VoxelTerrain::TICK_GROUP), -1);
    world->setVoxelServer(server.get());
}

TEST_F(TerrainFixture, TheSceneCreatesItsTerrainThroughTheClass)
{
    QUADRON::Instance* made = QUADRON::Instance::createInstance("VoxelTerrain");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isA("Instance"));
    EXPECT_EQ(made->getTypeNameText(), "VoxelTerrain");
    made->destroy();
}

TEST_F(TerrainFixture, EditorTerrainsGetTheirOwnCacheFolders)
{
    world->setEditor(true);
    VoxelTerrain* first = VoxelTerrain::createTerrain("hills");
    VoxelTerrain* second = VoxelTerrain::createTerrain("hills");
    auto* a = dynamic_cast<QUADRON::VoxelStreamBlockFiles*>(first->getStream().get());
    auto* b = dynamic_cast<QUADRON::VoxelStreamBlockFiles*>(second->getStream().get());
    ASSERT_TRUE(a != nullptr && b != nullptr);
    EXPECT_TRUE(a->isUseCache());
    EXPECT_NE(a->getCachePath(), b->getCachePath());
    const std::string cacheRoot = (root / "cache/terrain/").string();
    EXPECT_EQ(std::string(a->getCachePath().c_str()).rfind(cacheRoot, 0), 0u) << a->getCachePath();
    EXPECT_EQ(a->getSavePath(), (root / "game/terrain/hills/").string().c_str());
    first->destroy();
    second->destroy();
    world->setEditor(false);
    VoxelTerrain* game = VoxelTerrain::createTerrain("hills");
    auto* files = dynamic_cast<QUADRON::VoxelStreamBlockFiles*>(game->getStream().get());
    ASSERT_NE(files, nullptr);
    EXPECT_FALSE(files->isUseCache());
    EXPECT_EQ(files->getCachePath(), "");
    game->destroy();
}

TEST_F(TerrainFixture, TicksRunTheServerStepOnlyWhileInTheSceneOncePerTerrain)
{
    for (int i = 0; i < 20; ++i)
        server->queue_spread_task(std::make_unique<BudgetTask>(*clock, budgetRuns));
    QUADRON::Scene* scene = newScene();
    QUADRON::Scene* other = newScene();
    VoxelTerrain* terrain = VoxelTerrain::createTerrain("hills");
    scene->tick();
    EXPECT_EQ(budgetRuns, 0);

    scene->setTerrain(terrain);
    terrain->setParent(scene->getRoot());
    addTerrain(other);
    scene->tick();
    other->tick();
    EXPECT_EQ(budgetRuns, 2);

    terrain->setParent(nullptr);
    scene->tick();
    EXPECT_EQ(budgetRuns, 2);
    terrain->destroy();
}

TEST_F(TerrainFixture, ViewerBoxesFollowTheViewDistance)
{
    struct Case
    {
        std::int32_t distance;
        ZEPH::Vector3 position;
        VoxelBox box;
    };
    const Case cases[] = {
        {128, {0, 0, 0}, {{-9, -9, -9}, {18, 18, 18}}},
        {80, {0, 0, 0}, {{-6, -6, -6}, {12, 12, 12}}},
        {300, {0, 0, 0}, {{-17, -17, -17}, {34, 34, 34}}},
        {16, {40.5f, -0.5f, 16}, {{0, -3, -1}, {4, 4, 4}}},
        // A camera a script placed far out: the block of the int range's end.
        {128, {1e30f, -1e30f, 0}, {{134217718, -134217737, -9}, {18, 18, 18}}},
    };
    QUADRON::Scene* scene = newScene();
    VoxelTerrain* terrain = addTerrain(scene);
    // No stream: the boxes are worked out without loading anything.
    terrain->setStream(nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.distance);
        const std::uint64_t id = addViewer(scene, c.position, c.distance);
        camera().setPosition(c.position);
        scene->tick();
        const QUADRON::TerrainViewer* viewer = terrain->findViewer(id);
        ASSERT_NE(viewer, nullptr);
        EXPECT_EQ(viewer->state.box, c.box);
        EXPECT_EQ(viewer->state.viewDistance, std::min(c.distance, 256));
        server->removeViewer(id);
    }
}

TEST_F(TerrainFixture, OverlappingViewersKeepABlockUntilTheLastGoes)
{
    QUADRON::Scene* scene = newScene();
    VoxelTerrain* terrain = addTerrain(scene);
    // Both stand at the camera: boxes [-2, 2) and [-3, 3) on every axis.
    const std::uint64_t near = addViewer(scene, {0, 0, 0}, 16);
    const std::uint64_t far = addViewer(scene, {0, 0, 0}, 32);
    ASSERT_TRUE(tickUntil(scene, [&] { return loaded(*terrain, 216); }));
    EXPECT_EQ(terrain->getMeshMap()->get_block_count(), 216u);
    EXPECT_EQ(terrain->getDataMap()->find_block({1, 1, 1})->m_viewerCount, 2);

    // A viewer the server no longer has gives up its blocks.
    server->removeViewer(far);
    scene->tick();
    EXPECT_NE(terrain->getDataMap()->find_block({1, 1, 1}), nullptr);
    EXPECT_EQ(terrain->getDataMap()->find_block({2, 0, 0}), nullptr);
    EXPECT_EQ(terrain->getDataMap()->get_block_count(), 64u);
    EXPECT_EQ(terrain->getMeshMap()->get_block_count(), 64u);
    EXPECT_EQ(terrain->getDataMap()->find_block({1, 1, 1})->m_viewerCount, 1);
    EXPECT_EQ(terrain->findViewer(far), nullptr);

    server->setViewerRequiresVisuals(near, false);
    scene->tick();
    EXPECT_EQ(terrain->getDataMap()->get_block_count(), 0u);
    EXPECT_EQ(terrain->getMeshMap()->get_block_count(), 0u);
    EXPECT_EQ(terrain->findViewer(near)->state.box, VoxelBox());
}

TEST_F(TerrainFixture, ABlockReleasedBeforeItsDataArrivedIsDroppedAndItsResultDiscarded)
{
    QUADRON::Scene* scene = newScene();
    VoxelTerrain* terrain = addTerrain(scene);
    const std::uint64_t id = addViewer(scene, {0, 0, 0}, 16);
    scene->tick();
    EXPECT_EQ(terrain->getBlocksAwaitingData().size(), 64u);
    server->removeViewer(id);
    scene->tick();
    EXPECT_TRUE(terrain->getBlocksAwaitingData().empty());
    EXPECT_TRUE(terrain->getLoadQueue().empty());
    for (int round = 0; round < 50; ++round)
        tickAndWait(scene);
    EXPECT_EQ(terrain->getDataMap()->get_block_count(), 0u);
    EXPECT_EQ(terrain->getMeshMap()->get_block_count(), 0u);
}

// A stream whose blocks come back at half the size.
class ShrinkingStream : public QUADRON::VoxelStream
{
public:
    void emerge_block(ZEPH::Ref<QUADRON::VoxelBuffer> buffer, const Vector3i&, std::int32_t) override
    {
        buffer->create(8, 8, 8);
    }
    void store_block(ZEPH::Ref<QUADRON::VoxelBuffer>, const Vector3i&, std::int32_t) override {}
};

TEST_F(TerrainFixture, AResultOfTheWrongSizeIsDropped)
{
    QUADRON::Scene* scene = newScene();
    VoxelTerrain* terrain = addTerrain(scene);
    terrain->setStream(ZEPH::Ref<QUADRON::VoxelStream>(new ShrinkingStream()));
    addViewer(scene, {0, 0, 0}, 16);
    ASSERT_TRUE(tickUntil(scene, [&] { return terrain->getBlocksAwaitingData().empty(); }));
    EXPECT_EQ(terrain->getDataMap()->get_block_count(), 0u);
}

TEST_F(TerrainFixture, MeshBlocksWaitForTheirNeighboursAndEmptyOnesAreUpToDate)
{
    world->setEditor(true);
    QUADRON::Scene* scene = newScene();
    VoxelTerrain* terrain = addTerrain(scene);
    addViewer(scene, {0, 0, 0}, 16);
    ASSERT_TRUE(tickUntil(scene, [&] { return loaded(*terrain, 64); }));
    scene->tick();
    // An empty terrain: the eight blocks with all 27 neighbours loaded have nothing to mesh.
    std::size_t upToDate = 0;
    for (const auto& block : terrain->getMeshMap()->blocks())
    {
        const Vector3i p = block->m_position;
        const bool inner = p.x >= -1 && p.x <= 0 && p.y >= -1 && p.y <= 0 && p.z >= -1 && p.z <= 0;
        SCOPED_TRACE(::testing::Message() << p.x << "," << p.y << "," << p.z);
        EXPECT_EQ(block->mesh_state(), inner ? 1 : 0);
        EXPECT_EQ(terrain->getMeshMap()->is_indexed(block.get()), false);
        upToDate += block->mesh_state() == 1;
    }
    EXPECT_EQ(upToDate, 8u);
}

TEST_F(TerrainFixture, RemovingTheFirstOfThreeViewersMovesTheLastIntoItsPlace)
{
    QUADRON::Scene* scene = newScene();
    VoxelTerrain* terrain = addTerrain(scene);
    terrain->setStream(nullptr);
    for (int i = 0; i < 3; ++i)
        addViewer(scene, {0, 0, 0}, 16);
    scene->tick();
    ASSERT_EQ(terrain->getViewers().size(), 3u);
    const std::uint64_t first = terrain->getViewers()[0].id;
    const std::uint64_t last = terrain->getViewers()[2].id;
    server->removeViewer(first);
    scene->tick();
    ASSERT_EQ(terrain->getViewers().size(), 2u);
    EXPECT_EQ(terrain->getViewers()[0].id, last);
    scene->tick();
    EXPECT_EQ(terrain->getViewers().size(), 2u);
    ASSERT_NE(terrain->findViewer(last), nullptr);
    EXPECT_EQ(terrain->findViewer(last), &terrain->getViewers()[0]);
}

TEST_F(TerrainFixture, EditorMeshesTheHillsAndAppliesResultsWithinTheBudget)
{
    QUADRON::Scene* scene = newScene();
    VoxelTerrain* terrain = editorTerrainOverHills(scene);
    // Set before the loads end: an inner block whose neighbours are all in may be meshed while a
    // far corner still loads, and its result must wait like the others.
    clock->stepMilliseconds = 30;
    ASSERT_TRUE(tickUntil(scene, [&] { return loaded(*terrain, 64); }));
    // Each mesh result reads the clock before it: at 30 ms a reading none fits in the 24 ms of a
    // tick, so all four results of the hills' surface wait; at 10 ms two fit, in arrival order.
    ASSERT_TRUE(tickUntil(scene, [&] { return terrain->getPendingMeshResultCount() == 4; }));
    // The four solid blocks below were up to date at once.
    EXPECT_EQ(upToDate(*terrain), 4u);
    clock->stepMilliseconds = 10;
    scene->tick();
    EXPECT_EQ(terrain->getPendingMeshResultCount(), 2u);
    EXPECT_EQ(upToDate(*terrain), 6u);
    scene->tick();
    EXPECT_EQ(terrain->getPendingMeshResultCount(), 0u);
    EXPECT_EQ(upToDate(*terrain), 8u);
    clock->stepMilliseconds = 0;
    QUADRON::TerrainVertexManager& vertices = *world->getTerrainVertexManager();
    std::size_t meshed = 0;
    for (const auto& block : terrain->getMeshMap()->blocks())
        meshed += vertices.getVertexData("hills", block->m_position).empty() ? 0 : 1;
    // The four inner blocks at y = 0 hold the hills' surface.
    EXPECT_EQ(meshed, 4u);
    EXPECT_NE(world->getTerrainMeshManager()->findEntry("hills"), nullptr);

    // Saving merges the blocks' collision mesh, which navigation gathers from the terrain.
    world->getTerrainMeshManager()->saveAll();
    ZEPH::NavigationGeometry merged;
    ASSERT_TRUE(terrain->fillNavigationGeometry(&merged));
    EXPECT_GT(merged.getTriangleCount(), 0);
    QUADRON::NavigationMgr::registerClass();
    auto* navigation = make<QUADRON::NavigationMgr>();
    navigation->setParent(scene->getRoot());
    EXPECT_EQ(navigation->getGeometry().getTriangleCount(), merged.getTriangleCount());
}

// The triangles a block's collision shape reads, corner by corner.
std::vector<ZEPH::Vector3> shapeCorners(const btBvhTriangleMeshShape& shape)
{
    struct Gather : btInternalTriangleIndexCallback
    {
        std::vector<ZEPH::Vector3> corners;
        void internalProcessTriangleIndex(btVector3* triangle, int, int) override
        {
            for (int c = 0; c < 3; ++c)
                corners.emplace_back(triangle[c].x(), triangle[c].y(), triangle[c].z());
        }
    } gather;
    const btVector3 far(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
    shape.getMeshInterface()->InternalProcessAllTriangles(&gather, -far, far);
    return gather.corners;
}

// The editor's block colliders, whose shapes are made beside the meshing: each holds its block's
// kept collision surface with the mesher's winding, and its tree reaches every triangle.
TEST_F(TerrainFixture, EditorBlockShapesHoldTheKeptSurfaceInTheirTree)
{
    QUADRON::Scene* scene = newScene();
    VoxelTerrain* terrain = editorTerrainOverHills(scene);
    ASSERT_TRUE(tickUntil(scene, [&] { return loaded(*terrain, 64) && upToDate(*terrain) == 8; }));
    QUADRON::TerrainMeshManager& meshes = *world->getTerrainMeshManager();
    const QUADRON::TerrainMeshManager::ShapeMap* shapes = meshes.findShapes("hills");
    ASSERT_NE(shapes, nullptr);
    EXPECT_EQ(shapes->size(), 4u);
    const QUADRON::TerrainMeshData* entry = meshes.findEntry("hills");
    ASSERT_NE(entry, nullptr);
    for (const auto& [key, shape] : *shapes)
    {
        SCOPED_TRACE(testing::Message() << key.x << " " << key.y << " " << key.z);
        const QUADRON::TerrainSubMesh& kept = entry->blocks.at(key)[0];
        std::vector<ZEPH::Vector3> corners;
        for (const std::int32_t index : kept.indices)
            corners.push_back(kept.positions[static_cast<std::size_t>(index)]);
        ASSERT_FALSE(corners.empty());
        EXPECT_EQ(shapeCorners(*shape.shape), corners);
        EXPECT_EQ(meshes.findColliders(scene)->at(key)->getCollisionShape(), shape.shape.get());
        // Walked through the shape's tree, every triangle is met.
        struct Count : btTriangleCallback
        {
            std::size_t triangles = 0;
            void processTriangle(btVector3*, int, int) override { ++triangles; }
        } met;
        const btVector3 far(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
        shape.shape->processAllTriangles(&met, -far, far);
        EXPECT_EQ(met.triangles, kept.indices.size() / 3);
    }
}

// A column and the height of its ground.
struct GroundColumn
{
    float x, z;
    float ground;
};

// Physics rays down from above and up from below meet the ground of each column, within a voxel.
void expectRaysMeetTheGround(QUADRON::Scene& scene, std::span<const GroundColumn> columns)
{
    for (const GroundColumn& c : columns)
        for (const float from : {50.0f, -50.0f})
        {
            SCOPED_TRACE(testing::Message() << c.x << " " << c.z << " from " << from);
            QUADRON::ClosestCollisionTest<QUADRON::RayTestCallback> ray;
            const ZEPH::Vector3 towardGround(0, from > 0 ? -1.0f : 1.0f, 0);
            scene.getPhysicsWorld()->rayTest(ZEPH::Ray(ZEPH::Vector3(c.x, from, c.z), towardGround), 100, ray);
            ASSERT_TRUE(ray.hit);
            EXPECT_NEAR(ray.result.position.y, c.ground, 1.0f);
        }
}

// A physics ray meets the streamed editor colliders where the hills' ground lies, from above and
// from below, in each of the four meshed blocks, at dry columns.
TEST_F(TerrainFixture, RaysMeetTheEditorBlockCollidersAtTheGround)
{
    QUADRON::Scene* scene = newScene();
    VoxelTerrain* terrain = editorTerrainOverHills(scene);
    ASSERT_TRUE(tickUntil(scene, [&] { return loaded(*terrain, 64) && upToDate(*terrain) == 8; }));
    const GroundColumn dry[] = {{-4, -4, 10.02f}, {-11, 3, 12.25f}, {2, -11, 11.19f}, {7, 3, 10.35f}};
    expectRaysMeetTheGround(*scene, dry);
}

// The ground under water holds and the water's top does not, the same in the editor's streamed
// colliders and in a game's, which it loads from the mesh file the editor saved.
class UnderWaterFixture : public TerrainFixture
{
protected:
    // Under water at 8.5 the rays meet the ground, not the water's top, which holds nothing up.
    void expectTheGroundHoldsInTheEditorAndInAGame(const Field& field, std::span<const GroundColumn> columns)
    {
        QUADRON::Scene* editorScene = newScene();
        VoxelTerrain* editor = editorTerrainOver(editorScene, field);
        ASSERT_TRUE(tickUntil(editorScene, [&] { return loaded(*editor, 64) && upToDate(*editor) == 8; }));
        {
            SCOPED_TRACE("editor");
            expectRaysMeetTheGround(*editorScene, columns);
        }
        world->getTerrainMeshManager()->saveAll();
        world->getTerrainVertexManager()->saveAll();
        editor->destroy();
        sceneManager.processRemoveList();

        // The same folder under a name no manager has read yet: the game reads it from the files.
        std::filesystem::copy(root / "game/terrain/hills", root / "game/terrain/copy",
                              std::filesystem::copy_options::recursive);
        world->setEditor(false);
        QUADRON::Scene* scene = newScene();
        addTerrain(scene, "copy");
        SCOPED_TRACE("game");
        expectRaysMeetTheGround(*scene, columns);
    }
};

// The hills' lakes, one a meshed block: their blocks hold dry ground too, and their beds beside
// it lie in the water surface.
TEST_F(UnderWaterFixture, LakeBedsBesideTheShoreHold)
{
    const GroundColumn lakes[] = {{-8.7f, -9.7f, 5.12f}, {-9.7f, 12.3f, 5.19f}, {10.3f, -7.7f, 5.65f}, {10.3f, 13.3f, 5.43f}};
    expectTheGroundHoldsInTheEditorAndInAGame(hills, lakes);
}

// Boxes dropped from above the water onto the lake beds of a terrain just streamed in the editor
// come to rest on the beds: no block's collision tree is built before something reaches it, and
// the falling boxes' contacts build the ones they reach.
TEST_F(UnderWaterFixture, BoxesDroppedOntoFreshlyStreamedLakeBedsLand)
{
    QUADRON::Scene* scene = newScene();
    VoxelTerrain* terrain = editorTerrainOverHills(scene);
    ASSERT_TRUE(tickUntil(scene, [&] { return loaded(*terrain, 64) && upToDate(*terrain) == 8; }));
    ASSERT_EQ(scene->getPhysicsWorld(), &physics());
    const QUADRON::TerrainMeshManager::ShapeMap* shapes = world->getTerrainMeshManager()->findShapes("hills");
    ASSERT_NE(shapes, nullptr);
    for (const auto& [key, shape] : *shapes)
    {
        const auto* onDemand = dynamic_cast<const QUADRON::TreeOnDemandMeshShape*>(shape.shape.get());
        ASSERT_NE(onDemand, nullptr);
        EXPECT_FALSE(onDemand->hasTree());
    }
    const GroundColumn lakes[] = {{-8.7f, -9.7f, 5.12f}, {-9.7f, 12.3f, 5.19f}, {10.3f, -7.7f, 5.65f}, {10.3f, 13.3f, 5.43f}};
    dynamics().setGravity(btVector3(0, -10, 0));
    std::vector<btRigidBody*> boxes;
    for (const GroundColumn& c : lakes)
        boxes.push_back(body(1, btVector3(c.x, 9.5f, c.z), box(btVector3(0.25f, 0.25f, 0.25f))));
    for (int step = 0; step < 180; ++step)
        dynamics().stepSimulation(1.0f / 60.0f, 1, 1.0f / 60.0f);
    for (std::size_t i = 0; i < boxes.size(); ++i)
    {
        SCOPED_TRACE(testing::Message() << lakes[i].x << " " << lakes[i].z);
        const btScalar y = boxes[i]->getWorldTransform().getOrigin().y();
        EXPECT_GT(y, lakes[i].ground - 0.5f);
        EXPECT_LT(y, lakes[i].ground + 1.0f);
    }
}

// A sea whose blocks have no dry ground: the water surface is their only one.
TEST_F(UnderWaterFixture, SeaBedsWithoutAShoreHold)
{
    const GroundColumn sea[] = {{-8.7f, -9.7f, 4.74f}, {-3.3f, 10.3f, 5.77f}, {4.3f, -5.7f, 4.89f}, {10.3f, 7.3f, 5.39f}};
    expectTheGroundHoldsInTheEditorAndInAGame(QUADRON::seaVoxel, sea);
}

TEST_F(TerrainFixture, ATerrainDestroyedWithMeshTasksPendingIsNeverTouched)
{
    QUADRON::Scene* scene = newScene();
    // Budget tasks queued first hold every mesh result behind them: each step runs only the first
    // one, so no result is applied within the step that finds it, however the meshing threads
    // race the ticks. There are more of them than the ticks below can use.
    constexpr int budgetTasks = 3000;
    for (int i = 0; i < budgetTasks; ++i)
        server->queue_spread_task(std::make_unique<BudgetTask>(*clock, budgetRuns));
    VoxelTerrain* terrain = editorTerrainOverHills(scene);
    ASSERT_TRUE(tickUntil(scene, [&] {
        for (const auto& block : terrain->getMeshMap()->blocks())
            if (block->mesh_state() == 4)
                return true;
        return false;
    }));
    bool resultQueued = false;
    while (!resultQueued && budgetRuns < budgetTasks)
    {
        server->wait_for_meshing();
        server->process();
        resultQueued = server->spread_task_count() > std::size_t(budgetTasks - budgetRuns);
    }
    ASSERT_TRUE(resultQueued);
    terrain->destroy();
    sceneManager.processRemoveList();
    LogCapture::install();
    while (server->spread_task_count() > 0)
        server->process();
    EXPECT_GE(LogCapture::countContaining("Cancelling ApplyMeshUpdateTask, volume_id is invalid"), 1u);
}
}
}

namespace VoxelTerrainTest
{
namespace
{
// In the client's world, whose terrains take the meshes of their terrain mesh file; the
// renderables each block is given are recorded by block and slot with their vertex counts.
class ClientTerrainFixture : public TerrainFixture
{
protected:
    using Renderables = std::map<std::pair<Vector3i, std::int32_t>, std::size_t>;

    void SetUp() override
    {
        TerrainFixture::SetUp();
        QUADRON::VoxelMeshBlock::setRenderableBuilder(
            [this](QUADRON::VoxelRenderableSlots&, const QUADRON::VoxelMeshBlock& block,
                   const std::vector<QUADRON::TerrainVertexDataInfo>& vertices, std::int32_t slot) {
                built[{block.m_position, slot}] = vertices.size();
            });
    }
    void TearDown() override
    {
        QUADRON::VoxelMeshBlock::setRenderableBuilder(nullptr);
        TerrainFixture::TearDown();
    }
    std::unique_ptr<QUADRON::World> makeWorld() override { return std::make_unique<QUADRON::ClientFlagWorld>(); }

    Renderables built;
};

TEST_F(ClientTerrainFixture, AGameTerrainDrawsTheMeshesTheEditorSaved)
{
    QUADRON::Scene* editorScene = newScene();
    VoxelTerrain* editor = editorTerrainOverHills(editorScene);
    ASSERT_TRUE(tickUntil(editorScene, [&] { return upToDate(*editor) == 8; }));
    // The stored vertices are those of each block's first surface: the game draws those (the
    // water not).
    Renderables fromEditor;
    for (const auto& [place, count] : built)
        if (place.second == 0)
            fromEditor[place] = count;
    ASSERT_EQ(fromEditor.size(), 4u);
    world->getTerrainMeshManager()->saveAll();
    world->getTerrainVertexManager()->saveAll();
    for (const char* file : {"collision.xcs", "terrain.vert"})
        ASSERT_TRUE(std::filesystem::exists(root / "game/terrain/hills" / file)) << file;
    editor->destroy();
    sceneManager.processRemoveList();

    // The same folder under a name no manager has read yet: the game reads it from the files.
    std::filesystem::copy(root / "game/terrain/hills", root / "game/terrain/copy", std::filesystem::copy_options::recursive);
    world->setEditor(false);
    built.clear();
    QUADRON::Scene* scene = newScene();
    VoxelTerrain* game = addTerrain(scene, "copy");
    ASSERT_TRUE(game->m_bMeshesLoaded);
    QUADRON::TerrainVertexManager& vertices = *world->getTerrainVertexManager();
    const Vector3i withoutVertices = fromEditor.begin()->first.first;
    const std::size_t storedCount = vertices.getVertexData("copy", withoutVertices).size();
    ASSERT_GT(storedCount, 0u);
    vertices.setVertexData("copy", withoutVertices, {});
    addViewer(scene, {0, 0, 0}, 16);
    ASSERT_TRUE(tickUntil(scene, [&] { return upToDate(*game) == 4; }));

    // The block whose vertices were missing computed them from its loaded sub-mesh 0 and stored
    // them: its collision surface, the first surface's triangles with the lake bed beside them.
    const QUADRON::TerrainMeshData* entry = world->getTerrainMeshManager()->findEntry("copy");
    ASSERT_NE(entry, nullptr);
    const std::size_t collisionCorners = entry->blocks.at(withoutVertices * 16 - Vector3i(2, 2, 2))[0].indices.size();
    EXPECT_GT(collisionCorners, storedCount);
    Renderables expected = fromEditor;
    expected[{withoutVertices, 0}] = collisionCorners;
    EXPECT_EQ(built, expected);
    EXPECT_EQ(vertices.getVertexData("copy", withoutVertices).size(), collisionCorners);
    for (const auto& block : game->getMeshMap()->blocks())
    {
        SCOPED_TRACE(::testing::Message() << block->m_position.x << "," << block->m_position.y << "," << block->m_position.z);
        const bool drawn = fromEditor.count({block->m_position, 0}) != 0;
        EXPECT_EQ(block->mesh_state() == 1, drawn);
    }
}
}
}
