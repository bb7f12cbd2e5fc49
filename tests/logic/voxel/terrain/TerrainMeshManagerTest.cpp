/*
 * Tests the world's terrain mesh and vertex managers from files on disk to hits in the physics
 * world. The fixture gives each case a temporary game folder, into which the helpers write
 * collision files. loadTerrainMesh then turns a file into a kept entry and a collider per block,
 * while updateTerrainBlockData feeds in mesher output directly. Results are read back through
 * rays, box contacts, the manager's find methods and the log. Entries and shapes are shared by all
 * scenes of a world but colliders belong to one scene, so several cases check that one scene's
 * changes leave another's colliders working.
 */
#include "engine/navigation/NavigationGeometry.h"
#include "logic/physics/CollisionTestCollectors.h"
#include "logic/physics/InstanceCollider.h"
#include "logic/voxel/streams/VoxelStreamBlockFiles.h"
#include "logic/voxel/terrain/TerrainMeshManager.h"
#include "logic/voxel/terrain/TerrainVertexManager.h"
#include "logic/voxel/terrain/VoxelTerrain.h"
#include "platform/log/LogLevel.h"
#include "tests/logic/physics/PhysicsTestSupport.h"
#include "tests/logic/voxel/streams/VoxelStreamFixture.h"
#include "tests/logic/voxel/terrain/TerrainFileBytes.h"
#include "tests/support/StaleTempFolders.h"
#include "tests/support/TempFolderRegistry.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace
{
using QUADRON::TerrainMeshData;
using QUADRON::TerrainMeshManager;
using QUADRON::TerrainSubMesh;

// The client's world, as far as the terrain asks.
class ClientWorld : public QUADRON::World
{
public:
    ClientWorld() { m_bClient = true; }
};

// The triangles a shape reports, as world-free corner triples.
std::vector<std::array<ZEPH::Vector3, 3>> trianglesOf(btBvhTriangleMeshShape& shape)
{
    // Bullet hands each triangle to the callback through a pointer meant for that call alone, so
    // the corners are copied out. The query box of a million units each way takes in every
    // triangle used here.
    struct Collect : btTriangleCallback
    {
        void processTriangle(btVector3* corners, int, int) override
        {
            found.push_back({ZEPH::Vector3(corners[0].x(), corners[0].y(), corners[0].z()),
                             ZEPH::Vector3(corners[1].x(), corners[1].y(), corners[1].z()),
                             ZEPH::Vector3(corners[2].x(), corners[2].y(), corners[2].z())});
        }
        std::vector<std::array<ZEPH::Vector3, 3>> found;
    } collect;
    shape.processAllTriangles(&collect, btVector3(-1e6, -1e6, -1e6), btVector3(1e6, 1e6, 1e6));
    return collect.found;
}

// A floor of two triangles at height 1 over x and z from 0 to 4, relative to its block key.
TerrainSubMesh floorMesh()
{
    TerrainSubMesh floor;
    // The winding agrees with the normals: for corners 0, 2, 1 the edges (0, 0, 4) and (4, 0, 0)
    // have the cross product (0, 16, 0), which points up.
    floor.positions = {{0, 1, 0}, {4, 1, 0}, {0, 1, 4}, {4, 1, 4}};
    floor.normals = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
    floor.indices = {0, 2, 1, 1, 2, 3};
    return floor;
}

// Holds one world, its scenes and a temporary game folder for each case. Scenes made by the
// helpers are listed in scenes, and TearDown cleans up only what is listed there, so a test that
// obtains a scene by itself has to add it.
class TerrainMeshManagerTest : public PhysicsTest::PhysicsFixture
{
protected:
    void SetUp() override
    {
        PhysicsFixture::SetUp();
        root = TestSupport::makeTempFolder("pelorin-terrain-mesh-");
        std::filesystem::create_directories(root / "game" / "terrain" / "hills");
        TestSupport::registerTempFolder(root);
        // Nothing here hands roots to the block files, which are created from a terrain name
        // alone; it is kept as a member so that it lives through the whole case.
        roots = std::make_unique<QUADRON::VoxelStreamRoots>((root / "game/").string(), (root / "package/").string(),
                                                            (root / "cache/").string());
        // Taken last, so lines logged during the setup do not count for the case.
        logStart = LogCapture::texts().size();
    }

    void TearDown() override
    {
        // The colliders leave the physics worlds before the maps go.
        for (QUADRON::Scene* scene : scenes)
            manager().removeCollisionObject(scene);
        for (QUADRON::Scene* scene : scenes)
            sceneManager.releaseScene(scene);
        scenes.clear();
        // The second map was built on a pointer to the world, so it goes before the base TearDown.
        // The folder goes last, when nothing reads from it any more.
        otherMap.reset();
        roots.reset();
        PhysicsFixture::TearDown();
        TestSupport::removeTempFolder(root);
    }

    std::unique_ptr<QUADRON::World> makeWorld() override
    {
        // Read at the moment a world is made; changing client afterwards does not alter a world
        // that already exists.
        if (client)
            return std::make_unique<ClientWorld>();
        return PhysicsFixture::makeWorld();
    }

    TerrainMeshManager& manager() { return *world->getTerrainMeshManager(); }

    // The lines of this case holding the part: the capture keeps what earlier cases of the
    // process logged too.
    std::size_t loggedContaining(const std::string& part) const
    {
        // Counts from the index noted in SetUp, so a test can ask for an exact number of lines
        // without first measuring what was there.
        const std::vector<std::string> texts = LogCapture::texts();
        return static_cast<std::size_t>(std::count_if(texts.begin() + static_cast<std::ptrdiff_t>(logStart),
                                                      texts.end(), [&](const std::string& text) {
                                                          return text.find(part) != std::string::npos;
                                                      }));
    }

    // The map's scene with the terrain "hills" over the game's block files.
    QUADRON::Scene* sceneWithTerrain(QUADRON::MapInstance& of)
    {
        // The terrain gets its block files before the scene gets the terrain. Both are needed for
        // loading: without either one loadTerrainMesh logs an error and makes no entry.
        QUADRON::Scene* scene = of.obtainScene();
        auto* terrain = make<QUADRON::VoxelTerrain>("hills");
        terrain->setStream(QUADRON::VoxelStreamBlockFiles::createForTerrain("hills", false, ""));
        scene->setTerrain(terrain);
        scenes.push_back(scene);
        return scene;
    }
    QUADRON::Scene* secondScene()
    {
        // A second map in the same world, so both scenes go through one manager and share its
        // entries and shapes. Only one such map is held at a time.
        otherMap = std::make_unique<QUADRON::MapInstance>(2, world.get());
        return sceneWithTerrain(*otherMap);
    }

    void writeFile(const std::string& bytes, const std::string& terrainKey = "hills")
    {
        std::filesystem::create_directories(root / "game" / "terrain" / terrainKey);
        // The stream is a temporary, so the file is flushed and closed when this statement ends
        // and can be loaded at once.
        std::ofstream(root / "game" / "terrain" / terrainKey / "collision.xcs", std::ios::binary) << bytes;
    }
    // A file of one floor block at the block key.
    void writeFloorFile(const ZEPH::Vector3i& key, std::uint8_t version = 3, const std::string& terrainKey = "hills")
    {
        TerrainMeshData content;
        // The floor has normals, without which the encoder would mark the sub-mesh as absent in
        // versions 2 and up. Version 0 drops them but keeps the positions and indices.
        content.blocks[key][0] = floorMesh();
        writeFile(TerrainFiles::encode(version, content), terrainKey);
    }

    QUADRON::InstanceCollider* collider(QUADRON::Scene* scene, const ZEPH::Vector3i& key)
    {
        // Null stands both for a scene without a collider map and for a map without this key. A
        // test that has to tell them apart asks findColliders itself.
        const TerrainMeshManager::ColliderMap* colliders = manager().findColliders(scene);
        if (colliders == nullptr || colliders->count(key) == 0)
            return nullptr;
        return colliders->at(key).get();
    }

    // The height at which a ray straight down from y = 50 meets the scene's physics world.
    std::optional<float> groundHeight(QUADRON::Scene* scene, float x, float z)
    {
        // The ray is 100 long and so covers y from 50 down to -50. No hit gives an empty optional,
        // which has to be checked before it is read.
        QUADRON::ClosestCollisionTest<QUADRON::RayTestCallback> ray;
        scene->getPhysicsWorld()->rayTest(ZEPH::Ray(ZEPH::Vector3(x, 50, z), ZEPH::Vector3(0, -1, 0)), 100, ray);
        if (!ray.hit)
            return std::nullopt;
        return ray.result.position.y;
    }
    std::size_t contactsInBox(QUADRON::Scene* scene, const ZEPH::Box& box)
    {
        QUADRON::AllHitsCollisionTest<QUADRON::ContactTestCallback> contacts;
        scene->getPhysicsWorld()->contactTestBox(box, contacts);
        return contacts.results.size();
    }

    // The block's mesher output of one surface.
    static std::vector<QUADRON::VoxelMeshSurface> surfaceOf(const TerrainSubMesh& mesh)
    {
        // Only the geometry is filled in; the surface's other fields keep the values they are
        // constructed with.
        std::vector<QUADRON::VoxelMeshSurface> output(1);
        output[0].positions = mesh.positions;
        output[0].normals = mesh.normals;
        output[0].indices = mesh.indices;
        return output;
    }

    bool client = false;
    std::filesystem::path root;
    std::unique_ptr<QUADRON::VoxelStreamRoots> roots;
    std::unique_ptr<QUADRON::MapInstance> otherMap;
    std::vector<QUADRON::Scene*> scenes;
    std::size_t logStart = 0;
};

TEST_F(TerrainMeshManagerTest, CollidersTakeTheFiltersOfEitherFilteringMode)
{
    // In the first case the mask of 0 is not compared, since the expected one is taken from the
    // parsed matrix. In the second, 2048 is bit 11 alone, and -3 has every bit set but the one of
    // value 2.
    struct Case
    {
        const char* settings;
        int group;
        int mask;
    } cases[] = {
        {R"({"useNewCollisionFiltering": true, "collisionMatrix": [6, 1]})", 1, 0},
        {R"({"useNewCollisionFiltering": false})", 2048, -3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.settings);
        // The colliders of the previous case leave their physics world before configure sets
        // things up anew, and the list is emptied so that TearDown does not meet those scenes
        // again.
        for (QUADRON::Scene* scene : scenes)
            manager().removeCollisionObject(scene);
        scenes.clear();
        configure(c.settings);
        QUADRON::Scene* scene = sceneWithTerrain(*map);
        TerrainMeshData meshes;
        QUADRON::TerrainBlockMeshes block;
        block[0] = floorMesh();
        // The collider is made straight from the sub-meshes, with no file and no entry needed.
        manager().updateCollider("hills", {-2, -2, -2}, block, scene);
        QUADRON::InstanceCollider* made = collider(scene, {-2, -2, -2});
        ASSERT_NE(made, nullptr);
        ASSERT_NE(made->getBroadphaseHandle(), nullptr);
        EXPECT_EQ(made->getBroadphaseHandle()->m_collisionFilterGroup, c.group);
        // Row 0 of the matrix as the configuration parsed it.
        const int mask = c.group == 1 ? static_cast<int>(ZEPH::WorldConfig::get().collisionMatrix[0]) : c.mask;
        // A mask of -1 has every bit set and would mean no filtering at all, so the comparison
        // below would prove little.
        EXPECT_NE(mask, -1);
        EXPECT_EQ(made->getBroadphaseHandle()->m_collisionFilterMask, mask);
        EXPECT_TRUE(made->isStaticObject());
        EXPECT_EQ(made->getActivationState(), DISABLE_SIMULATION);
        EXPECT_EQ(made->getFriction(), 1.0f);
        EXPECT_EQ(made->getRestitution(), 1.0f);
        EXPECT_EQ(made->getInstance(), scene->getTerrain(false));
        // The block key is the collider's origin, which is why mesh positions are stored relative
        // to the key.
        EXPECT_EQ(made->getWorldTransform().getOrigin(), btVector3(-2, -2, -2));
    }
}

TEST_F(TerrainMeshManagerTest, ALoadedBlockAnswersRaysAndBoxesAndASecondLoadOnlyRefreshesBounds)
{
    writeFloorFile({-2, -2, -2});
    QUADRON::Scene* scene = sceneWithTerrain(*map);
    manager().loadTerrainMesh("hills", scene);
    QUADRON::InstanceCollider* made = collider(scene, {-2, -2, -2});
    ASSERT_NE(made, nullptr);
    // The floor lies at height 1 above the key's -2.
    ASSERT_TRUE(groundHeight(scene, 0, 0).has_value());
    EXPECT_NEAR(*groundHeight(scene, 0, 0), -1.0f, 1e-4f);
    // From key -2 the floor reaches x and z from -2 to 2, so a ray at (5, 5) passes beside it. The
    // first box below spans y from -1.5 to -0.5 around the floor at -1; the second starts 2 above
    // it.
    EXPECT_FALSE(groundHeight(scene, 5, 5).has_value());
    EXPECT_GT(contactsInBox(scene, ZEPH::Box(ZEPH::Vector3(-1, -1.5f, -1), ZEPH::Vector3(0, -0.5f, 0))), 0u);
    EXPECT_EQ(contactsInBox(scene, ZEPH::Box(ZEPH::Vector3(-1, 1, -1), ZEPH::Vector3(0, 2, 0))), 0u);

    // The file is read once in the life of the world: a second load finds the same collider and
    // shape even with the file gone.
    const btCollisionShape* shape = made->getCollisionShape();
    std::filesystem::remove(root / "game" / "terrain" / "hills" / "collision.xcs");
    // Only a rise in this number would show that the second load had gone back to the removed
    // file.
    const std::size_t misses = LogCapture::countContaining("open file failed");
    manager().loadTerrainMesh("hills", scene);
    EXPECT_EQ(LogCapture::countContaining("open file failed"), misses);
    EXPECT_EQ(collider(scene, {-2, -2, -2}), made);
    EXPECT_EQ(made->getCollisionShape(), shape);
    EXPECT_NEAR(*groundHeight(scene, 0, 0), -1.0f, 1e-4f);
}

TEST_F(TerrainMeshManagerTest, WithoutATerrainOrItsBlockFilesNothingLoads)
{
    QUADRON::Scene* scene = map->obtainScene();
    // This scene is not made by sceneWithTerrain, so it is listed by hand for TearDown.
    scenes.push_back(scene);
    manager().loadTerrainMesh("hills", scene);
    EXPECT_EQ(loggedContaining("TerrainMeshManager::loadTerrainMesh terrain is null"), 1u);
    auto* terrain = make<QUADRON::VoxelTerrain>("hills");
    scene->setTerrain(terrain);
    manager().loadTerrainMesh("hills", scene);
    EXPECT_EQ(loggedContaining("TerrainMeshManager::loadTerrainMesh stream is null"), 1u);
    // Neither failed load leaves an entry, so the key can still be loaded later. A file that is
    // merely missing does leave one, as SaveAllWritesEveryEntryAndAMissingFileStillGetsOne shows.
    EXPECT_EQ(manager().findEntry("hills"), nullptr);
}

class TerrainMeshManagerClientTest : public TerrainMeshManagerTest
{
protected:
    void SetUp() override
    {
        // makeWorld reads this flag, so it is set before the base SetUp; any world made during
        // that call would otherwise not be a client's.
        client = true;
        TerrainMeshManagerTest::SetUp();
    }
};

TEST_F(TerrainMeshManagerClientTest, AClientGetsLoadedMeshesFromVersionOneOnAndCollidersFromAny)
{
    // Version 0 stores no normals, so its block can collide but is not handed over for drawing.
    // Version 3 stores them and serves both.
    for (std::uint8_t version : {std::uint8_t{0}, std::uint8_t{3}})
    {
        SCOPED_TRACE(int(version));
        for (QUADRON::Scene* scene : scenes)
            manager().removeCollisionObject(scene);
        scenes.clear();
        configure("{}");
        // Each key's file is read once in the life of the world: one key a version.
        const ZEPH::String key = version == 0 ? "v0" : "v3";
        writeFloorFile({14, -2, 30}, version, key.c_str());
        QUADRON::Scene* scene = sceneWithTerrain(*map);
        // The key passed here picks the file, not the terrain's own name, which is "hills" in both
        // rounds.
        manager().loadTerrainMesh(key, scene);
        auto* terrain = QUADRON::VoxelTerrain::fromInstance(scene->getTerrain(false));
        EXPECT_NE(collider(scene, {14, -2, 30}), nullptr);
        ASSERT_EQ(manager().findEntry(key)->version, version);
        if (version == 0)
        {
            // The collider checked above exists all the same: leaving out the drawn mesh does not
            // stop the collision from loading.
            EXPECT_FALSE(terrain->m_bMeshesLoaded);
            EXPECT_TRUE(terrain->m_loadedMeshes.empty());
            continue;
        }
        EXPECT_TRUE(terrain->m_bMeshesLoaded);
        // Mesh-block position ((14 + 2) >> 4, (-2 + 2) >> 4, (30 + 2) >> 4).
        ASSERT_EQ(terrain->m_loadedMeshes.size(), 1u);
        const auto& surfaces = terrain->m_loadedMeshes.at(ZEPH::Vector3i(1, 0, 2));
        ASSERT_EQ(surfaces.size(), 1u);
        EXPECT_EQ(surfaces[0].indices, floorMesh().indices);
        EXPECT_EQ(surfaces[0].normals, floorMesh().normals);
    }
}

TEST_F(TerrainMeshManagerClientTest, EnteringASceneTwiceGivesTheSameTrianglesAndWinding)
{
    writeFloorFile({-2, -2, -2});
    QUADRON::Scene* scene = sceneWithTerrain(*map);
    std::vector<std::vector<std::array<ZEPH::Vector3, 3>>> triangles;
    // The file is read once and its winding is reversed for the collider. Were the kept entry
    // itself reversed, 0, 2, 1 would become 0, 1, 2 on the first entry and 0, 2, 1 again on the
    // second, and the two triangle lists would differ.
    for (int entry = 0; entry < 2; ++entry)
    {
        SCOPED_TRACE(entry);
        manager().loadTerrainMesh("hills", scene);
        auto* terrain = QUADRON::VoxelTerrain::fromInstance(scene->getTerrain(false));
        ASSERT_EQ(terrain->m_loadedMeshes.size(), 1u);
        // The drawn mesh keeps the file's winding; the entry too.
        EXPECT_EQ(terrain->m_loadedMeshes.begin()->second[0].indices, floorMesh().indices);
        EXPECT_EQ(manager().findEntry("hills")->blocks.at({-2, -2, -2})[0].indices, floorMesh().indices);
        auto* shape = static_cast<btBvhTriangleMeshShape*>(collider(scene, {-2, -2, -2})->getCollisionShape());
        triangles.push_back(trianglesOf(*shape));
        // Taking the collider away makes the next round build a new one, as leaving and entering
        // the scene would.
        manager().removeCollisionObject(scene);
        EXPECT_EQ(collider(scene, {-2, -2, -2}), nullptr);
    }
    EXPECT_EQ(triangles[0], triangles[1]);
    // The collider's triangles run the other way round: second and third corner swapped.
    ASSERT_EQ(triangles[0].size(), 2u);
    // The file's first triangle is 0, 2, 1, so in the shape position 1 comes second and position 2
    // third.
    EXPECT_EQ(triangles[0][0][1], floorMesh().positions[1]);
    EXPECT_EQ(triangles[0][0][2], floorMesh().positions[2]);
}

TEST_F(TerrainMeshManagerTest, ShortAndBadSubMeshes)
{
    QUADRON::Scene* scene = sceneWithTerrain(*map);
    QUADRON::TerrainBlockMeshes block;
    block[0] = floorMesh();
    // Two indices make no whole triangle. The block still gets a collider, but one whose shape
    // reports no triangles and which neither rays nor boxes touch.
    block[0].indices = {0, 1};
    manager().updateCollider("hills", {0, 0, 0}, block, scene);
    QUADRON::InstanceCollider* empty = collider(scene, {0, 0, 0});
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(trianglesOf(*static_cast<btBvhTriangleMeshShape*>(empty->getCollisionShape())).empty());
    EXPECT_FALSE(groundHeight(scene, 1, 1).has_value());
    EXPECT_EQ(contactsInBox(scene, ZEPH::Box(ZEPH::Vector3(-1, -1, -1), ZEPH::Vector3(5, 5, 5))), 0u);

    // An index naming no position: no collider, and the former one goes.
    block[0].indices = {0, 2, 4};
    // The four positions allow indices 0 to 3, so 4 is the first that is refused. The key still
    // has its empty collider from above, which this call has to take away.
    manager().updateCollider("hills", {0, 0, 0}, block, scene);
    EXPECT_EQ(collider(scene, {0, 0, 0}), nullptr);
    // A negative index is refused in the same way, here at a key that never had a collider.
    block[0].indices = {0, -1, 1};
    manager().updateCollider("hills", {16, 0, 0}, block, scene);
    EXPECT_EQ(collider(scene, {16, 0, 0}), nullptr);
    EXPECT_EQ(loggedContaining("has an index past its 4 vertices"), 2u);
}

TEST_F(TerrainMeshManagerTest, RemovingCollidersAndData)
{
    // Editor mode makes updateTerrainBlockData build a collider with the data; outside it the
    // three blocks would get data only.
    world->setEditor(true);
    QUADRON::Scene* scene = sceneWithTerrain(*map);
    for (const ZEPH::Vector3i& key : {ZEPH::Vector3i(-2, -2, -2), ZEPH::Vector3i(14, -2, -2), ZEPH::Vector3i(30, -2, -2)})
        manager().updateTerrainBlockData("hills", key, surfaceOf(floorMesh()), scene);
    // The reference is used to the end of the test, through every removal, so the manager has to
    // keep the entry itself in place while its blocks go.
    TerrainMeshData& entry = *manager().findEntry("hills");
    EXPECT_TRUE(entry.dirty);
    EXPECT_EQ(manager().findColliders(scene)->size(), 3u);

    // The flag decides about the data: with false only the collider goes and the block stays in
    // the entry, with true, as in the next removal, both go.
    manager().removeCollisionObject(scene, {-2, -2, -2}, false, "hills");
    EXPECT_EQ(collider(scene, {-2, -2, -2}), nullptr);
    EXPECT_EQ(entry.blocks.count({-2, -2, -2}), 1u);
    manager().removeCollisionObject(scene, {14, -2, -2}, true, "hills");
    EXPECT_EQ(collider(scene, {14, -2, -2}), nullptr);
    EXPECT_EQ(entry.blocks.count({14, -2, -2}), 0u);

    // A scene that never had colliders: its meshes still go with removeData.
    QUADRON::Scene* other = secondScene();
    manager().removeCollisionObject(other, {30, -2, -2}, false, "hills");
    EXPECT_EQ(entry.blocks.count({30, -2, -2}), 1u);
    EXPECT_NE(collider(scene, {30, -2, -2}), nullptr);
    manager().removeCollisionObject(other, {30, -2, -2}, true, "hills");
    EXPECT_EQ(entry.blocks.count({30, -2, -2}), 0u);
    EXPECT_NE(collider(scene, {30, -2, -2}), nullptr);
    // Removing single blocks does not give the scene a collider map, but the removal for the whole
    // scene below leaves an empty one. Callers of findColliders therefore have to expect null as
    // well as an empty map.
    EXPECT_EQ(manager().findColliders(other), nullptr);
    manager().removeCollisionObject(other);
    ASSERT_NE(manager().findColliders(other), nullptr);
    EXPECT_TRUE(manager().findColliders(other)->empty());

    // All of a scene, with the key's blocks; the merged mesh and the shapes stay.
    entry.collisionVertices = {{1, 2, 3}};
    manager().removeCollisionObjectAndData("hills", scene);
    EXPECT_TRUE(manager().findColliders(scene)->empty());
    EXPECT_TRUE(entry.blocks.empty());
    EXPECT_EQ(entry.collisionVertices.size(), 1u);
    // Three shapes remain for three blocks removed in different ways, so shapes outlive both the
    // colliders and the entry's data.
    EXPECT_EQ(manager().findShapes("hills")->size(), 3u);
    EXPECT_FALSE(groundHeight(scene, 0, 0).has_value());
}

TEST_F(TerrainMeshManagerTest, OutsideTheEditorABlockWithAShapeKeepsItsData)
{
    writeFloorFile({-2, -2, -2});
    QUADRON::Scene* scene = sceneWithTerrain(*map);
    manager().loadTerrainMesh("hills", scene);
    TerrainSubMesh higher = floorMesh();
    for (ZEPH::Vector3& p : higher.positions)
        p.y = 3;
    // This block already has a shape from the file, so the new mesh is ignored and its positions
    // stay at height 1. The next block has no shape yet, so its data is taken over, at height 3.
    manager().updateTerrainBlockData("hills", {-2, -2, -2}, surfaceOf(higher), scene);
    manager().updateTerrainBlockData("hills", {14, -2, -2}, surfaceOf(higher), scene);
    const TerrainMeshData& entry = *manager().findEntry("hills");
    EXPECT_EQ(entry.blocks.at({-2, -2, -2})[0].positions, floorMesh().positions);
    EXPECT_EQ(entry.blocks.at({14, -2, -2})[0].positions, higher.positions);
    // No collider outside the editor: collision of a played game comes from the file.
    EXPECT_EQ(collider(scene, {14, -2, -2}), nullptr);
    // The data taken for the second block is enough to mark the entry as changed.
    EXPECT_TRUE(entry.dirty);
}

TEST_F(TerrainMeshManagerTest, AnEditorRebuildForOneSceneLeavesTheOthersCollidersSound)
{
    // Both scenes belong to one world, so the same block key leads them to the same entry and
    // shape holder, while each keeps a collider of its own.
    world->setEditor(true);
    QUADRON::Scene* first = sceneWithTerrain(*map);
    QUADRON::Scene* second = secondScene();
    manager().updateTerrainBlockData("hills", {-2, -2, -2}, surfaceOf(floorMesh()), first);
    manager().updateTerrainBlockData("hills", {-2, -2, -2}, surfaceOf(floorMesh()), second);
    TerrainSubMesh higher = floorMesh();
    for (ZEPH::Vector3& p : higher.positions)
        p.y = 3;
    // The rebuild frees the former mesh copy of the holder, and the entry's data goes after it;
    // the second scene's collider still has the whole shape it was given.
    manager().updateTerrainBlockData("hills", {-2, -2, -2}, surfaceOf(higher), first);
    // Removing the data as well makes sure that the second scene's collider cannot be leaning on
    // the entry's vertices. The update after it builds the shape once more, so the holder has
    // changed twice since that collider was made.
    manager().removeCollisionObjectAndData("hills", first);
    manager().updateTerrainBlockData("hills", {-2, -2, -2}, surfaceOf(floorMesh()), first);
    // The second scene still answers -2 + 1 = -1. Had the higher mesh reached it, the ray would
    // meet y = 1.
    ASSERT_TRUE(groundHeight(second, 1, 1).has_value());
    EXPECT_NEAR(*groundHeight(second, 1, 1), -1.0f, 1e-4f);
    EXPECT_GT(contactsInBox(second, ZEPH::Box(ZEPH::Vector3(-1, -1.5f, -1), ZEPH::Vector3(0, -0.5f, 0))), 0u);
    // The editor's shape follows the block's current mesh, unreversed.
    EXPECT_NEAR(*groundHeight(first, 1, 1), -1.0f, 1e-4f);
}

TEST_F(TerrainMeshManagerTest, TheMergedCollisionMeshAndNavigation)
{
    TerrainMeshData entry;
    // One recognisable vertex and a triangle without area stand for a former merged mesh, so it is
    // easy to see whether it was kept or replaced.
    entry.collisionVertices = {{9, 9, 9}};
    entry.collisionIndices = {0, 0, 0};
    // Blocks without sub-mesh 0 positions keep the former merged mesh; no block empties it.
    entry.blocks[{0, 0, 0}][1] = floorMesh();
    TerrainMeshManager::simplifyCollision(entry);
    EXPECT_EQ(entry.collisionVertices.size(), 1u);
    // With no block left there is nothing to collide with, so here the merged mesh has to be
    // emptied and not kept.
    entry.blocks.clear();
    TerrainMeshManager::simplifyCollision(entry);
    EXPECT_TRUE(entry.collisionVertices.empty());
    EXPECT_TRUE(entry.collisionIndices.empty());

    // Two floors side by side weld along their shared edge into world coordinates.
    entry.blocks[{0, 0, 0}][0] = floorMesh();
    // The second floor's key moves it to x from 4 to 8, so its left edge falls on the first one's
    // right edge.
    entry.blocks[{4, 0, 0}][0] = floorMesh();
    TerrainMeshManager::simplifyCollision(entry);
    ASSERT_FALSE(entry.collisionIndices.empty());
    EXPECT_EQ(entry.collisionIndices.size() % 3, 0u);
    // Two floors have eight corners, and welding the two pairs on the shared edge leaves six.
    // Fewer are allowed, since the flat area may be simplified further.
    EXPECT_LE(entry.collisionVertices.size(), 6u);
    for (const ZEPH::Vector3& v : entry.collisionVertices)
    {
        EXPECT_EQ(v.y, 1.0f);
        EXPECT_TRUE(v.x >= 0 && v.x <= 8 && v.z >= 0 && v.z <= 4);
    }
    for (std::int32_t index : entry.collisionIndices)
        EXPECT_LT(index, static_cast<std::int32_t>(entry.collisionVertices.size()));

    QUADRON::Scene* scene = sceneWithTerrain(*map);
    // The file has to be written before the load, because a key's file is read once and a miss
    // would leave an empty entry for good.
    writeFile(TerrainFiles::encode(3, entry));
    manager().loadTerrainMesh("hills", scene);
    ZEPH::NavigationGeometry navigation;
    // An unknown key and a null target both return false. Neither may touch the geometry, whose
    // counts are compared exactly below.
    EXPECT_FALSE(manager().fillNavigationGeometry(&navigation, "unknown"));
    EXPECT_FALSE(manager().fillNavigationGeometry(nullptr, "hills"));
    ASSERT_TRUE(manager().fillNavigationGeometry(&navigation, "hills"));
    ASSERT_EQ(navigation.getTriangleCount() * 3, static_cast<std::int32_t>(entry.collisionIndices.size()));
    EXPECT_EQ(navigation.getVertexCount(), static_cast<std::int32_t>(entry.collisionVertices.size()));
    // Navigation takes the merged triangles with the second and third corner swapped: indices 0,
    // 2, 1 arrive as 0, 1, 2. The vertices keep their order, so index values can be compared
    // directly.
    for (std::size_t t = 0; t < entry.collisionIndices.size(); t += 3)
    {
        EXPECT_EQ(navigation.getTriangles()[t], entry.collisionIndices[t]);
        EXPECT_EQ(navigation.getTriangles()[t + 1], entry.collisionIndices[t + 2]);
        EXPECT_EQ(navigation.getTriangles()[t + 2], entry.collisionIndices[t + 1]);
    }
    EXPECT_EQ(navigation.getBounds().vMax.y, 1.0f);
}

TEST_F(TerrainMeshManagerTest, SaveAllWritesEveryEntryAndAMissingFileStillGetsOne)
{
    QUADRON::Scene* scene = sceneWithTerrain(*map);
    manager().loadTerrainMesh("hills", scene);
    EXPECT_EQ(loggedContaining("error code: 7"), 1u);
    // The entry exists although no file was read, still at version 0, and this is what lets
    // saveAll write a file for a terrain that has none.
    ASSERT_NE(manager().findEntry("hills"), nullptr);
    EXPECT_EQ(manager().findEntry("hills")->version, 0);
    manager().saveAll();
    std::ifstream file(root / "game" / "terrain" / "hills" / "collision.xcs", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Saved as version 3 whatever the entry's own version says: the version byte and three empty
    // counts, 13 bytes in all.
    EXPECT_EQ(bytes, std::string("\x03\0\0\0\0\0\0\0\0\0\0\0\0", 13));

    // Only now is the editor switched on, so that the update marks the entry as changed and gives
    // saveAll something to clear.
    world->setEditor(true);
    manager().updateTerrainBlockData("hills", {0, 0, 0}, surfaceOf(floorMesh()), scene);
    manager().saveAll();
    EXPECT_FALSE(manager().findEntry("hills")->dirty);
    // The update supplied a block mesh only, so filled merged indices show that the merged mesh
    // was derived from it along the way.
    EXPECT_FALSE(manager().findEntry("hills")->collisionIndices.empty());
}

TEST_F(TerrainMeshManagerTest, ATerrainNeverSavedStartsEmptyWithoutAnError)
{
    QUADRON::Scene* scene = sceneWithTerrain(*map);
    manager().loadTerrainMesh("hills", scene);
    // The missing file is still mentioned in the log, as the test above finds with code 7, but
    // below the warning level: for a new terrain this is the normal state.
    EXPECT_EQ(LogCapture::countContainingAtLeast(Platform::LogLevels::Warning, "collision.xcs"), 0u);
    EXPECT_EQ(loggedContaining("load mesh file success"), 0u);
    ASSERT_NE(manager().findEntry("hills"), nullptr);
    EXPECT_TRUE(manager().findEntry("hills")->blocks.empty());
}

TEST_F(TerrainMeshManagerTest, AFileThatCannotBeReadIsAnErrorAndNeverASuccess)
{
    TerrainMeshData content;
    content.blocks[{0, 0, 0}][0] = floorMesh();
    const std::string whole = TerrainFiles::encode(3, content);
    // The cases are a file without a byte, one whose version byte is replaced by 9, one cut in
    // half and a folder in the file's place. Each has a key of its own, since a key is read once
    // only.
    const struct
    {
        const char* key;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"unknownVersion", std::string(1, '\x09') + whole.substr(1)},
        {"cutShort", whole.substr(0, whole.size() / 2)},
        {"folder", ""},
    };
    QUADRON::Scene* scene = sceneWithTerrain(*map);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key);
        if (std::string(c.key) == "folder") // there, and it does not open as a file
            std::filesystem::create_directories(root / "game" / "terrain" / c.key / "collision.xcs");
        else
            writeFile(c.bytes, c.key);
        const std::size_t successes = loggedContaining("load mesh file success");
        manager().loadTerrainMesh(c.key, scene);
        // The path holds the case's key, so the count of one belongs to this case alone: the
        // failure is reported once, not by each layer it passes through.
        EXPECT_EQ(LogCapture::countContainingAtLeast(Platform::LogLevels::Error,
                                                     "terrain/" + std::string(c.key) + "/collision.xcs"),
                  1u);
        EXPECT_EQ(loggedContaining("load mesh file success"), successes);
        // Even an unreadable file leaves an entry, but an empty one, without any blocks from the
        // part that could be read.
        ASSERT_NE(manager().findEntry(c.key), nullptr);
        EXPECT_TRUE(manager().findEntry(c.key)->blocks.empty());
    }
    // The counterpart with a good file: without it, the unchanged success counts above would also
    // hold if that line were never logged.
    writeFloorFile({0, 0, 0}, 3, "whole");
    manager().loadTerrainMesh("whole", scene);
    EXPECT_EQ(loggedContaining("load mesh file success"), 1u);
}

TEST_F(TerrainMeshManagerTest, TheVertexManager)
{
    QUADRON::TerrainVertexManager& vertices = *world->getTerrainVertexManager();
    // Asking for an unknown key gives an empty list and does not register the key, as the next
    // check shows.
    EXPECT_TRUE(vertices.getVertexData("hills", {0, 0, 0}).empty());
    EXPECT_FALSE(vertices.hasKey("hills"));

    QUADRON::TerrainVertexDataInfo record{};
    record.corner = 2;
    vertices.setVertexData("hills", {1, 2, 3}, {record, record});
    EXPECT_EQ(vertices.getVertexData("hills", {1, 2, 3}).size(), 2u);
    // Under a known key the question itself adds the block: (0, 0, 0) now exists without records,
    // which makes two blocks below where only one was set.
    EXPECT_TRUE(vertices.getVertexData("hills", {0, 0, 0}).empty());
    EXPECT_EQ(vertices.getBlocks("hills").size(), 2u);
    vertices.saveAll();

    // Another world reads the file once for the key; a missing file logs nothing.
    QUADRON::TerrainVertexManager fresh;
    const std::size_t lines = LogCapture::texts().size();
    fresh.loadTerrainVertex("missing");
    // Exactly one line is added in all, and the key counts as loaded from then on although there
    // was no file.
    EXPECT_EQ(LogCapture::texts().size(), lines + 1);
    EXPECT_TRUE(fresh.hasKey("missing"));
    fresh.loadTerrainVertex("hills");
    ASSERT_EQ(fresh.getVertexData("hills", {1, 2, 3}).size(), 2u);
    EXPECT_EQ(fresh.getVertexData("hills", {1, 2, 3})[1].corner, 2);
    // Emptying the block and loading again shows that the second load does not read the file: it
    // would bring the two saved records back over the change.
    fresh.setVertexData("hills", {1, 2, 3}, {});
    fresh.loadTerrainVertex("hills");
    EXPECT_TRUE(fresh.getVertexData("hills", {1, 2, 3}).empty());
}
}
