/*
 * Checks a mesh part from the mesh name it is given to its surface, box, offsets, size and
 * collision shape, and its answers to changed, removed and downloaded mesh files. The fixture puts
 * a manager over a temporary root folder and gives it a record for "flat.mesh", so setMesh can
 * fill a part without a mesh file. Other tests write cache files straight to the path the manager
 * derives and then report the change. Client tests also create the engine's root and mesh manager,
 * and Lua's events table shows which events reached scripts.
 */
#include "engine/model/MeshManager.h"
#include "engine/monitor/ResourceMonitor.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/root/Root.h"
#include "logic/classdb/ClassDB.h"
#include "logic/classdb/InstanceProperty.h"
#include "logic/csg/MeshPart.h"
#include "logic/csg/MeshPartCollisionStream.h"
#include "logic/csg/MeshPartManager.h"
#include "logic/csg/Part.h"
#include "logic/nodes/AutoStaticBatchShapeAccess.h"
#include "logic/world/AutoStaticBatch.h"
#include "logic/world/StaticBatchManager.h"
#include "tests/logic/csg/CSGShapeTestSupport.h"
#include "tests/engine/resource/ResourceTestSupport.h"
#include "tests/logic/instance/PropertyChangeScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>
#include <unistd.h>

namespace
{
using QUADRON::CollisionInfo;
using QUADRON::MeshPart;
using QUADRON::MeshPartManager;
using V3 = ZEPH::Vector3;

// A flat quad whose box is (1, 2, 0)-(3, 4, 0), its vertices centred on that box.
CollisionInfo flatQuad(std::size_t extraVertices = 0)
{
    // The vertices are relative to the box centre (2, 3, 0): the corner (1, 2, 0) is stored as
    // (-1, -1, 0). No index refers to the extra vertices, which change just the count, so a test
    // can tell a reloaded record from the first.
    CollisionInfo record;
    record.vertices = {V3(-1, -1, 0), V3(1, -1, 0), V3(1, 1, 0), V3(-1, 1, 0)};
    record.vertices.resize(record.vertices.size() + extraVertices, V3(0, 0, 0));
    record.indices = {0, 1, 2, 0, 2, 3};
    record.boxVMin = V3(1, 2, 0);
    record.boxVMax = V3(3, 4, 0);
    return record;
}

// The tolerance covers the rounding of sums such as 1 - 0.1 in the box and size checks.
void expectNear(const V3& got, const V3& expected)
{
    EXPECT_NEAR(got.x, expected.x, 1e-5f);
    EXPECT_NEAR(got.y, expected.y, 1e-5f);
    EXPECT_NEAR(got.z, expected.z, 1e-5f);
}

// Mesh parts in the scene of a world, with a mesh-part manager over a root folder of the test's.
class MeshPartTest : public CSGShapeTest::ShapeFixture
{
protected:
    void SetUp() override
    {
        MeshPart::registerClass();
        ShapeFixture::SetUp();
        // The process id and the test's name keep runs side by side from sharing a folder.
        m_root = std::filesystem::temp_directory_path() /
                 ("mesh-part-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an aborted run with the same process id may have left, since an old cache
        // file would be read as a record.
        std::filesystem::remove_all(m_root);
        // The slash matters because the manager appends its folder name directly to the root.
        manager = MeshPartManager::replace(ZEPH::String((m_root.string() + "/").c_str()));
        manager->addLocalCollisionInfo("flat.mesh", flatQuad());
    }

    void TearDown() override
    {
        // The base goes first, so that the scene is torn down while the manager still exists. The
        // folder goes last, after the manager that uses it.
        ShapeFixture::TearDown();
        MeshPartManager::destroy();
        std::filesystem::remove_all(m_root);
    }

    // A mesh part of the mesh, ready and in the scene.
    MeshPart* addMeshPart(const char* mesh, QUADRON::Instance* parent = nullptr)
    {
        auto* part = make<MeshPart>();
        part->setNetworkOwner(QUADRON::BasePart::NoOwner);
        part->setParent(parent != nullptr ? parent : scene->getRoot());
        part->notification(19, false);
        // The mesh comes last, when the part already has its parent, so the load runs on a part
        // that is in the scene.
        part->setMesh(mesh);
        return part;
    }

    std::filesystem::path m_root;
    MeshPartManager* manager = nullptr;
};

TEST_F(MeshPartTest, IsCreatedByNameWithSevenPropertiesAndConstantRenderValues)
{
    QUADRON::Instance* made = QUADRON::Instance::createInstance("MeshPart");
    ASSERT_NE(made, nullptr);
    // This instance comes from createInstance and not from make, so its id is added to the
    // fixture's list by hand.
    owned.push_back(made->getRuntimeID());
    MeshPart* part = MeshPart::castToMeshPart(made);
    ASSERT_NE(part, nullptr);
    EXPECT_TRUE(part->isA("CSGShape"));
    EXPECT_TRUE(part->getAutoAnchor());
    const char* names[] = {"mesh", "roughness", "metalness", "autoAnchor", "discardAlpha", "useTextureAlpha",
                           "enablePointLightMap"};
    const char* types[] = {"ZEPH::String", "float", "float", "bool", "float", "bool", "bool"};
    // Inherited properties take the first indices, so the seven own ones must follow in exactly
    // this order: with n inherited, mesh is n and enablePointLightMap is n + 6.
    const std::size_t first = ClassDB::getPropertyCount("CSGShape");
    ASSERT_EQ(ClassDB::getPropertyCount("MeshPart"), first + std::size(names));
    for (std::size_t i = 0; i < std::size(names); ++i)
    {
        const QUADRON::InstanceProperty* property = ClassDB::getClassProperty("MeshPart", names[i]);
        ASSERT_NE(property, nullptr) << names[i];
        EXPECT_EQ(property->getIndex(), first + i) << names[i];
        EXPECT_EQ(property->getTypeName(), types[i]) << names[i];
    }
    // This is the registered default text, which is separate from the value of a new part: the one
    // made above starts with true.
    EXPECT_EQ(ClassDB::getClassProperty("MeshPart", "autoAnchor")->getDefaultText(), "false");
    // The getters give constants, so neither 0.1 nor 0.5 may come back.
    part->setRoughness(0.1f);
    part->setMetalness(0.5f);
    EXPECT_EQ(part->getRoughness(), 0.9f);
    EXPECT_EQ(part->getMetalness(), 0.0f);
}

// The box grows by 0.1 on each side of every axis, so z from 0 to 0 becomes -0.1 to 0.1 and the
// size is 2.2, 2.2, 0.2. The centre stays (2, 3, 0), and its negative is the offset that the
// anchor rule assigns to either the mesh or the centre.
TEST_F(MeshPartTest, AFlatMeshBoxIsWidenedAndTheAnchorRuleMovesTheOffset)
{
    MeshPart* part = addMeshPart("flat.mesh");
    ASSERT_EQ(part->getSurfaces().size(), 1u);
    EXPECT_EQ(part->getSurfaces().back().positions.size(), 4u);
    expectNear(part->getModelBox().vMin, V3(0.9f, 1.9f, -0.1f));
    expectNear(part->getModelBox().vMax, V3(3.1f, 4.1f, 0.1f));
    expectNear(part->getOriginSize(), V3(2.2f, 2.2f, 0.2f));
    expectNear(part->getMeshOffset(), V3(-2, -3, 0));
    expectNear(part->getCentreOffset(), V3(0, 0, 0));
    EXPECT_TRUE(part->isMeshRefreshed());

    // Without the automatic anchor the two offsets trade places: the mesh offset becomes zero, and
    // the centre offset takes (-2, -3, 0), which the shape offset follows.
    part->setAutoAnchor(false);
    expectNear(part->getMeshOffset(), V3(0, 0, 0));
    expectNear(part->getCentreOffset(), V3(-2, -3, 0));
    expectNear(part->getShapeOffset(), V3(-2, -3, 0));
}

TEST_F(MeshPartTest, AnEmptyNameDetachesAndTheSameNameReattaches)
{
    auto* folder = make<QUADRON::Instance>();
    folder->setParent(scene->getRoot());
    MeshPart* part = addMeshPart("flat.mesh", folder);
    // An empty name takes the part out of its parent but keeps the old mesh name, which lets the
    // same name bring it back below.
    part->setMesh("");
    EXPECT_EQ(part->getParent(), nullptr);
    EXPECT_EQ(part->mesh(), "flat.mesh");
    EXPECT_TRUE(part->isDetached());
    part->setMesh("flat.mesh");
    EXPECT_EQ(part->getParent(), folder);

    // A destroyed parent is never taken back.
    part->setMesh("");
    // The folder is destroyed while the part is detached, so the part must notice that the parent
    // it left no longer exists.
    folder->destroy();
    sceneManager.processRemoveList();
    part->setMesh("flat.mesh");
    EXPECT_EQ(part->getParent(), nullptr);
}

TEST_F(MeshPartTest, SizesKeepTheMeshsProportions)
{
    MeshPart* part = addMeshPart("flat.mesh");
    const V3 size = part->getSize();
    // Doubling x alone would ask for 4.4, 2.2, 0.2, which breaks the proportions, so the size
    // stays as it was.
    part->setSize(size * V3(2, 1, 1));
    expectNear(part->getSize(), size);
    part->setSize(size * 2.0f);
    expectNear(part->getSize(), size * 2.0f);
    // A single axis scales all three: x goes from 4.4 to 8.8, so the whole size ends at four times
    // the first.
    part->setSizeX(part->getSize().x * 2.0f);
    expectNear(part->getSize(), size * 4.0f);
}

TEST_F(MeshPartTest, PropertyNotificationsFollowTheirRules)
{
    // A scene of its own records the names of changed properties in order.
    InstanceTest::PropertyChangeScene changes;
    auto* part = make<MeshPart>();
    part->setParent(changes.getRoot());
    // Setting the value already held and setting NaN are both silent for discardAlpha.
    // enablePointLightMap reports each call, even with an unchanged value, which is why it is
    // listed twice.
    part->setDiscardAlpha(0.0f);
    part->setDiscardAlpha(std::numeric_limits<float>::quiet_NaN());
    part->setUseTextureAlpha(false);
    part->setEnablePointLightMap(false);
    part->setEnablePointLightMap(false);
    part->setDiscardAlpha(0.5f);
    EXPECT_EQ(changes.changed, (std::vector<std::string>{"enablePointLightMap", "enablePointLightMap", "discardAlpha"}));
    EXPECT_EQ(part->getDiscardAlpha(), 0.5f);
}

// The wrappers may differ from part to part, so the comparison is between the child shapes inside
// them. The casts are unchecked and need the null checks before them.
TEST_F(MeshPartTest, PartsOfOneMeshCollideThroughOneSharedShape)
{
    MeshPart* first = addMeshPart("flat.mesh");
    MeshPart* second = addMeshPart("flat.mesh");
    first->setUseAnchor(true);
    second->setUseAnchor(true);
    const auto a = first->createTriangleMeshShape();
    const auto b = second->createTriangleMeshShape();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(static_cast<btScaledBvhTriangleMeshShape*>(a.get())->getChildShape(),
              static_cast<btScaledBvhTriangleMeshShape*>(b.get())->getChildShape());
}

TEST_F(MeshPartTest, AChangedFileReloadsEveryPartOfThatMeshOnce)
{
    MeshPart* first = addMeshPart("flat.mesh");
    MeshPart* second = addMeshPart("flat.mesh");
    manager->addLocalCollisionInfo("other.mesh", flatQuad());
    MeshPart* other = addMeshPart("other.mesh");
    // Four vertices plus two extra make the six expected after the reload.
    CollisionInfo changed = flatQuad(2);
    changed.loaded = true;
    // Writing through the stream leaves the manager's record in memory at four vertices, so six
    // can appear only if the change report makes it read the file again.
    ASSERT_TRUE(QUADRON::MeshPartCollisionDataStream(manager->collisionFilePath("flat.mesh")).writeData(changed));
    manager->onMeshFileChanged(manager->collisionFilePath("flat.mesh"), "flat.mesh");
    for (MeshPart* part : {first, second})
    {
        EXPECT_EQ(part->getSurfaces().back().positions.size(), 6u);
        // A request still set here would mean another reload to come.
        EXPECT_FALSE(part->reloadRequested());
    }
    EXPECT_EQ(other->getSurfaces().back().positions.size(), 4u);
}

// The reported path doesn't exist, which marks the mesh as removed. The cache file does exist, and
// has to go as well, or the next look-up would load the removed mesh from it.
TEST_F(MeshPartTest, ARemovedFileUnloadsItsPartsAndDeletesTheCacheFile)
{
    MeshPart* first = addMeshPart("flat.mesh");
    MeshPart* second = addMeshPart("flat.mesh");
    CollisionInfo record = flatQuad();
    record.loaded = true;
    const ZEPH::String path = manager->collisionFilePath("flat.mesh");
    ASSERT_TRUE(QUADRON::MeshPartCollisionDataStream(path).writeData(record));
    // Empties the list, so that just the events of the removal are counted, one for each part.
    ASSERT_EQ(luaL_dostring(L, "events = {}"), LUA_OK);
    manager->onMeshFileChanged(path + ".gone", "flat.mesh");
    for (MeshPart* part : {first, second})
    {
        EXPECT_EQ(part->getParent(), nullptr);
        EXPECT_FALSE(part->isMeshRefreshed());
    }
    EXPECT_EQ(eval("#events"), "2");
    EXPECT_EQ(eval("events[1].name .. ' ' .. events[1].args[1]"), "mesh_remove flat.mesh");
    EXPECT_FALSE(std::filesystem::exists(path.c_str()));
    EXPECT_FALSE(manager->getCollisionInfo("flat.mesh").loaded);
}

// The engine's hot reload hands a removed ".mesh" of a watched location to the manager made after
// the monitor: every part of that mesh is unloaded.
TEST_F(MeshPartTest, TheResourceMonitorReportsARemovedMeshFile)
{
    const std::filesystem::path models = m_root / "models";
    std::filesystem::create_directories(models);
    std::filesystem::create_directories(m_root / "engine");
    std::ofstream(models / "oak.mesh") << "mesh";
    ZEPH::ResourceMonitor monitor;
    ZEPH::ResourceMonitor::WatchedFolders folders;
    folders["General"].insert(ZEPH::String(models.string().c_str()));
    monitor.start(ZEPH::String((m_root / "engine").string().c_str()) + "/", folders);
    ASSERT_TRUE(monitor.isWatching());
    // The manager from SetUp is older than the monitor. Its replacement starts without records, so
    // oak.mesh needs one of its own.
    MeshPartManager::destroy();
    manager = MeshPartManager::replace("");
    manager->addLocalCollisionInfo("oak.mesh", flatQuad());
    MeshPart* part = addMeshPart("oak.mesh");
    ASSERT_TRUE(part->isMeshRefreshed());

    std::filesystem::remove(models / "oak.mesh");
    // File changes arrive with a delay that depends on the system. The loop ends as soon as the
    // part is unloaded, and the limit turns a lost change into a failed check instead of a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (part->isMeshRefreshed() && std::chrono::steady_clock::now() < deadline)
    {
        monitor.dispatchChanges();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(part->isMeshRefreshed());
    EXPECT_EQ(part->getParent(), nullptr);
}

TEST_F(MeshPartTest, AFailedLoadAsksForTheDownloadAndItsEndLoadsTheMesh)
{
    ZEPH::Root* root = ZEPH::Singleton<ZEPH::Root>::create();
    root->setClient(true);
    ZEPH::Singleton<ZEPH::MeshManager>::create();
    // No record and no file exist for this name, so the part keeps it as both its mesh and its
    // pending mesh, and has no surface yet.
    MeshPart* part = addMeshPart("late.mesh");
    EXPECT_EQ(part->pendingMesh(), "late.mesh");
    EXPECT_EQ(part->mesh(), "late.mesh");
    EXPECT_TRUE(part->getSurfaces().empty());

    ASSERT_EQ(luaL_dostring(L, "events = {}"), LUA_OK);
    // A failed download fires no event; the check after it must come before the successful one,
    // which adds to the same list.
    part->onDownloaded(false);
    EXPECT_EQ(eval("#events"), "0");
    CollisionInfo arrived = flatQuad();
    arrived.loaded = true;
    // Takes the place of the download by putting a readable cache file where the manager looks.
    ASSERT_TRUE(QUADRON::MeshPartCollisionDataStream(manager->collisionFilePath("late.mesh")).writeData(arrived));
    part->onDownloaded(true);
    EXPECT_EQ(part->getSurfaces().size(), 1u);
    EXPECT_EQ(eval("events[1].name"), "on_downloaded");
    ZEPH::Singleton<ZEPH::MeshManager>::destroy();
    ZEPH::Singleton<ZEPH::Root>::destroy();
}

TEST_F(MeshPartTest, TheEditorNeverTreatsAMeshPartAsStaticallyBatched)
{
    QUADRON::Part::registerClass();
    MeshPart* part = addMeshPart("flat.mesh");
    auto* plain = make<QUADRON::Part>();
    world->setEditor(true);
    // The plain part gets the same batch number in the same editor world, so the different answers
    // come from the kind of part alone.
    part->setStaticBatchNo("1");
    plain->setStaticBatchNo("1");
    EXPECT_TRUE(plain->canStaticBatch());
    EXPECT_FALSE(part->canStaticBatch());
    world->setEditor(false);
}

TEST_F(MeshPartTest, TheEditorBatcherIsHandedAMeshPartOnceItsShapeIsUpdated)
{
    // The shape access is installed for the whole process, so the test resets it to null at its
    // end.
    QUADRON::installAutoStaticBatchShapes();
    world->setEditor(true);
    QUADRON::AutoStaticBatch& editor = world->getStaticBatchManager().getEditorAutoStaticBatch();
    auto* part = make<MeshPart>();
    part->setNetworkOwner(QUADRON::BasePart::NoOwner);
    EXPECT_FALSE(part->isReadyForAutoBatch());
    // A part without a mesh isn't ready, so its request must not start the countdown yet.
    EXPECT_FALSE(editor.isRebuildPending());

    part->setParent(scene->getRoot());
    part->notification(19, false);
    part->setMesh("flat.mesh");
    // The build has finished by the time setMesh returns, so no waiting is needed before these
    // checks.
    EXPECT_FALSE(part->isBuildInFlight());
    EXPECT_TRUE(part->isReadyForAutoBatch());
    // The request deferred at construction is answered; the part itself is never batched.
    EXPECT_TRUE(editor.isRebuildPending());
    // The countdown is still at its full value, as no step of the world has run since the request.
    EXPECT_EQ(editor.getRebuildCountdown(), QUADRON::AutoStaticBatch::ChangeCountdown);
    EXPECT_EQ(editor.findShape(part), nullptr);
    world->setEditor(false);
    QUADRON::AutoStaticBatch::installShapes(nullptr);
}

// Two triangles in two sub-meshes of a mesh file the mesh writer makes, flat on z.
constexpr const char* TwoSubMeshes = R"({"version": 2, "sub_meshes": [
    {"name": "a", "texture": "a.png", "triangles": [[0, 1, 2]],
     "vertices": [{"position": [1, 2, 0], "normal": [0, 0, 1], "uv": [0, 0]},
                  {"position": [3, 2, 0], "normal": [0, 0, 1], "uv": [1, 0]},
                  {"position": [3, 4, 0], "normal": [0, 0, 1], "uv": [1, 1]}]},
    {"name": "b", "texture": "b.png", "triangles": [[0, 2, 1]],
     "vertices": [{"position": [1, 2, 0], "normal": [0, 0, 1], "uv": [0, 0]},
                  {"position": [3, 4, 0], "normal": [0, 0, 1], "uv": [1, 1]},
                  {"position": [1, 4, 0], "normal": [0, 0, 1], "uv": [0, 1]}]}]})";

TEST_F(MeshPartTest, TheClientJoinsTheSubMeshesCentresThemAndKeepsTheRecord)
{
    const std::filesystem::path game = m_root / "game";
    std::filesystem::create_directories(game);
    std::ofstream(m_root / "two.json") << TwoSubMeshes;
    // The quotes keep a path with spaces as one argument for the shell.
    const std::string command = "python3 '" + std::string(PELORIN_MESH_WRITER) + "' '" + (m_root / "two.json").string() +
                                "' '" + (game / "two.mesh").string() + "'";
    // Stops here if the writer fails, because without the mesh file the later checks would say
    // nothing about the join.
    ASSERT_EQ(std::system(command.c_str()), 0);
    ZEPH::Root* root = ZEPH::Singleton<ZEPH::Root>::create();
    // The inner block makes the paths and the resource manager go out of scope before the root is
    // destroyed. The mesh manager is destroyed inside it, while both still exist.
    root->setClient(true);
    {
        TestRootPaths paths(game.c_str(), (m_root.string() + "/").c_str(), (m_root / "cache").c_str());
        ZEPH::FileResourceManager files("game");
        ZEPH::Singleton<ZEPH::MeshManager>::create();

        MeshPart* part = addMeshPart("two.mesh");
        ASSERT_EQ(part->getSurfaces().size(), 1u);
        const QUADRON::CSGShape::SurfaceData& surface = part->getSurfaces().back();
        // The corners (1, 2, 0) and (3, 4, 0) occur in both sub-meshes and aren't merged: 3 + 3 =
        // 6.
        ASSERT_EQ(surface.positions.size(), 6u);
        // Subtracting the centre (2, 3, 0) turns the first vertex (1, 2, 0) into (-1, -1, 0) and
        // the last, (1, 4, 0), into (-1, 1, 0).
        expectNear(surface.positions[0], V3(-1, -1, 0));
        expectNear(surface.positions[5], V3(-1, 1, 0));
        // The second sub-mesh's indices 0, 2, 1 move up by the three vertices before them and
        // become 3, 5, 4, which keeps their winding.
        EXPECT_EQ(surface.indices, (std::vector<std::int32_t>{0, 1, 2, 3, 5, 4}));
        EXPECT_EQ(surface.normals.size(), 6u);
        EXPECT_EQ(surface.uvs.size(), 6u);
        expectNear(part->getOriginSize(), V3(2.2f, 2.2f, 0.2f));
        expectNear(part->getMeshOffset(), V3(-2, -3, 0));
        const CollisionInfo& record = manager->getCollisionInfo("two.mesh");
        EXPECT_TRUE(record.loaded);
        EXPECT_EQ(record.vertices, surface.positions);
        // The record keeps the box of the file's own coordinates, before the widening by 0.1 that
        // the origin size shows, while its vertices are already centred.
        expectNear(record.boxVMin, V3(1, 2, 0));
        expectNear(record.boxVMax, V3(3, 4, 0));
        EXPECT_TRUE(part->pendingMesh().empty());
        ZEPH::Singleton<ZEPH::MeshManager>::destroy();
    }
    ZEPH::Singleton<ZEPH::Root>::destroy();
}

TEST_F(MeshPartTest, TheManagerScriptClassExportsAndImportsRecords)
{
    MeshPartManager::destroy();
    // The new manager has no records, not even the fixture's flat.mesh, so the first query leaves
    // the out table as it is.
    manager = MeshPartManager::replace("");
    ASSERT_EQ(luaL_dostring(L, R"(
        out = {untouched = true}
        MeshPartManager.Instance():getCollisionInfoAsTable(out, "flat.mesh")
        MeshPartManager.Instance():loadLocalMeshPartData({
            {meshPartName = "a.mesh", surface = {vertices = {{x = 1, y = 2, z = 3}}, indices = {0, 0, 0}},
             boxInfo = {boxVMax = {x = 1, y = 1, z = 1}}}})
        MeshPartManager.Instance():loadLocalMeshPartData({
            {meshPartName = "a.mesh", surface = {}, boxInfo = {}}})
        MeshPartManager.Instance():getCollisionInfoAsTable(out, "a.mesh")
    )"),
              LUA_OK)
        << lua_tostring(L, -1);
    EXPECT_EQ(eval("out.untouched"), "true");
    // The second import of a.mesh, with an empty surface, is ignored, so the first one's single
    // vertex and three indices remain.
    EXPECT_EQ(eval("#out.surface.vertices .. ' ' .. out.surface.vertices[1].z .. ' ' .. #out.surface.indices"),
              "1 3.0 3");
    // The imported box has no boxVMin, and the missing corner reads as zero.
    EXPECT_EQ(eval("out.boxInfo.boxVMax.x .. ' ' .. out.boxInfo.boxVMin.x"), "1.0 0.0");
    EXPECT_TRUE(manager->getCollisionInfo("a.mesh").loaded);
    // Empty surface and boxInfo tables were accepted above, but leaving both out raises a Lua
    // error.
    EXPECT_NE(luaL_dostring(L, "MeshPartManager.Instance():loadLocalMeshPartData({{meshPartName = 'b'}})"), LUA_OK);
}
}
