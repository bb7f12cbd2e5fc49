/*
 * Checks the binary form of a collision record, the manager that keeps records in memory and in
 * cache files, and the Bullet shapes built from them. The stream tests compare encode and decode
 * with a golden file. The file tests save through one manager and read through it or a fresh one
 * over the same root folder. The shape and record tests use an empty root and feed records with
 * addLocalCollisionInfo, then ask for shapes or look the records up again.
 */
#include "engine/config/WorldConfig.h"
#include "logic/csg/MeshPartCollisionStream.h"
#include "logic/csg/MeshPartManager.h"
#include "tests/logic/csg/CollisionFileFixture.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace
{
using QUADRON::CollisionInfo;
using QUADRON::MeshPartCollisionDataStream;
using QUADRON::MeshPartManager;
using V3 = ZEPH::Vector3;

// The record of the golden file, which an independent struct reader checks too.
CollisionInfo goldenRecord()
{
    CollisionInfo record;
    record.boxVMin = V3(-1, -2, -3);
    record.boxVMax = V3(1, 2, 3);
    record.vertices = {V3(0.5f, 1, -1), V3(-0.5f, -1, 1)};
    record.indices = {0, 1, 1};
    // Saving depends on this flag: saveCollisionInfo writes a file for a loaded record and deletes
    // the file for an unloaded one.
    record.loaded = true;
    return record;
}

// Stream-buffer iterators take every byte, whitespace included. A file that can't be opened gives
// an empty string, which the size check of the golden test catches.
std::string fileBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool decode(const std::string& bytes, CollisionInfo& record)
{
    return MeshPartCollisionDataStream::decode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                                               record);
}

// Compares floats exactly, since a record passes through the file as raw values without
// arithmetic. The loaded flag is left out, so callers check it themselves.
void expectSameGeometry(const CollisionInfo& a, const CollisionInfo& b)
{
    EXPECT_EQ(a.vertices, b.vertices);
    EXPECT_EQ(a.indices, b.indices);
    EXPECT_EQ(a.boxVMin, b.boxVMin);
    EXPECT_EQ(a.boxVMax, b.boxVMax);
    EXPECT_EQ(a.reserved, b.reserved);
}

// The size follows from the layout: the vertex count starts at byte 29, so 29 + 4 + 2 * 12 for the
// vertices + 4 for the index count + 3 * 4 for the indices = 73.
TEST(MeshPartCollisionStream, VersionZeroIsTheGoldenSeventyThreeBytes)
{
    const std::string golden = fileBytes(MESH_PART_GOLDEN);
    ASSERT_EQ(golden.size(), 73u);
    EXPECT_EQ(MeshPartCollisionDataStream::encode(goldenRecord()), golden);
    CollisionInfo read;
    ASSERT_TRUE(decode(golden, read));
    EXPECT_TRUE(read.loaded);
    expectSameGeometry(read, goldenRecord());
}

// A failed decode must not leave a half-filled record: the marker 7 in reserved and the empty
// vertices show that nothing was written to it, even where the fault lies in the last bytes.
TEST(MeshPartCollisionStream, OtherVersionsAndBadBodiesLeaveTheRecord)
{
    const std::string golden = fileBytes(MESH_PART_GOLDEN);
    std::string versionOne = golden;
    versionOne[0] = 1;
    std::string indexPastVertices = golden;
    // The last four bytes are the third index. With two vertices 0 and 1 are valid, so 2 is the
    // first value out of range.
    indexPastVertices[golden.size() - 4] = 2;
    std::string hugeVertexCount = golden;
    // Byte 29 begins the vertex count. 0x10 there asks for at least 16 vertices, or 192 bytes,
    // where only 40 bytes follow the count.
    hugeVertexCount[29] = 0x10;
    // The 72-byte case lacks the last byte of the last index; the 20-byte case ends before the
    // vertex count.
    const std::string cases[] = {std::string(), versionOne, golden.substr(0, 72), golden.substr(0, 20),
                                 indexPastVertices, hugeVertexCount};
    for (const std::string& bytes : cases)
    {
        CollisionInfo record;
        record.reserved = 7.0f;
        EXPECT_FALSE(decode(bytes, record)) << bytes.size();
        EXPECT_FALSE(record.loaded);
        EXPECT_EQ(record.reserved, 7.0f);
        EXPECT_TRUE(record.vertices.empty());
    }
}

TEST(MeshPartCollisionStream, ANegativeCountReadsNoEntries)
{
    std::string bytes = MeshPartCollisionDataStream::encode(CollisionInfo());
    // Turns the vertex count of an empty record into -1. Decoding succeeds and takes no vertex
    // bytes, so the index count is still read from the place right after it.
    bytes.replace(29, 4, "\xff\xff\xff\xff");
    CollisionInfo record;
    ASSERT_TRUE(decode(bytes, record));
    EXPECT_TRUE(record.vertices.empty());
    EXPECT_TRUE(record.indices.empty());
}

class MeshPartManagerFiles : public CSGShapeTest::CollisionFileFixture
{
protected:
    std::filesystem::path cacheFile(const char* name) const { return m_root / "meshpart_collision" / name; }
};

// A slash becomes an underscore and the ".mesh" endings are dropped, even a doubled one. A refused
// name gives an empty path, not an altered one.
TEST_F(MeshPartManagerFiles, MeshNamesBecomeFileNamesOnlyWhenSafe)
{
    const MeshPartManager manager(root());
    const std::pair<const char*, const char*> named[] = {
        {"a/b/c.mesh", "a_b_c"}, {"x.mesh.mesh", "x"}, {"model/tree.mesh", "model_tree"}, {"plain", "plain"}};
    for (const auto& [mesh, file] : named)
        EXPECT_EQ(manager.collisionFilePath(mesh), root() + "meshpart_collision/" + file) << mesh;
    // The explicit length 3 keeps the zero byte inside the name; without it the string would end
    // at "a" and be an accepted name. The loop passes the size on for the same reason.
    const std::string refused[] = {"", ".mesh", "../x.mesh", "a/../../b.mesh", "a\\b.mesh", std::string("a\0b", 3),
                                   std::string(600, 'a')};
    for (const std::string& mesh : refused)
        EXPECT_EQ(manager.collisionFilePath(ZEPH::String(mesh.data(), mesh.size())), "") << mesh;
}

// The inner scope ends the first manager, so the second one has no record in memory and can answer
// only from the file.
TEST_F(MeshPartManagerFiles, ASavedRecordIsWrittenAndReadByTheNextManager)
{
    {
        MeshPartManager manager(root());
        EXPECT_FALSE(manager.getCollisionInfo("a/b.mesh").loaded);
        manager.saveCollisionInfo("a/b.mesh", goldenRecord());
        EXPECT_TRUE(manager.getCollisionInfo("a/b.mesh").loaded);
    }
    EXPECT_EQ(fileBytes(cacheFile("a_b")), fileBytes(MESH_PART_GOLDEN));
    MeshPartManager next(root());
    const CollisionInfo& read = next.getCollisionInfo("a/b.mesh");
    EXPECT_TRUE(read.loaded);
    expectSameGeometry(read, goldenRecord());
}

TEST_F(MeshPartManagerFiles, NoFileIsWrittenInAGameRunWithoutTheSetting)
{
    // With the setting off, a save still reaches the record in memory; only the file is left out.
    ZEPH::WorldConfig::Load("{\"forceWriteVHACDData\": false}");
    MeshPartManager manager(root());
    manager.saveCollisionInfo("a.mesh", goldenRecord());
    EXPECT_TRUE(manager.getCollisionInfo("a.mesh").loaded);
    EXPECT_FALSE(std::filesystem::exists(cacheFile("a")));
}

TEST_F(MeshPartManagerFiles, AVersionOneOrBadFileGivesAnUnloadedRecord)
{
    // The path for an empty name ends in a separator, so its parent is the cache folder itself.
    std::filesystem::create_directories(cacheFile("").parent_path());
    std::string versionOne = fileBytes(MESH_PART_GOLDEN);
    versionOne[0] = 1;
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // manager reads them.
    std::ofstream(cacheFile("one"), std::ios::binary) << versionOne;
    std::ofstream(cacheFile("empty"), std::ios::binary);
    MeshPartManager manager(root());
    for (const char* mesh : {"one.mesh", "empty.mesh"})
    {
        const CollisionInfo& record = manager.getCollisionInfo(mesh);
        EXPECT_FALSE(record.loaded) << mesh;
        EXPECT_TRUE(record.vertices.empty()) << mesh;
    }
}

TEST_F(MeshPartManagerFiles, AnUnloadedRecordDeletesTheFileButNeverAFolder)
{
    MeshPartManager manager(root());
    manager.saveCollisionInfo("a.mesh", goldenRecord());
    ASSERT_TRUE(std::filesystem::exists(cacheFile("a")));
    // Only the file goes: the loaded record from the first save stays in memory.
    manager.saveCollisionInfo("a.mesh", CollisionInfo());
    EXPECT_FALSE(std::filesystem::exists(cacheFile("a")));
    EXPECT_TRUE(manager.getCollisionInfo("a.mesh").loaded);
    // Puts a folder where the cache file of folder.mesh would be. Its inner folder would vanish if
    // the delete were recursive.
    std::filesystem::create_directories(cacheFile("folder") / "inside");
    manager.saveCollisionInfo("folder.mesh", CollisionInfo());
    EXPECT_TRUE(std::filesystem::exists(cacheFile("folder") / "inside"));
}

// A name with neither record nor cache file, as a part's mesh a script names, leaves nothing in
// the manager: each would stay for its life. Such a name still takes a record given later.
TEST_F(MeshPartManagerFiles, NamesWithoutRecordOrFileKeepNothing)
{
    MeshPartManager manager(root());
    for (int i = 0; i < 100; ++i)
    {
        // Distinct names, so an entry kept for even one of them would show in hasCollisionInfos
        // below.
        const ZEPH::String mesh = ("missing" + std::to_string(i) + ".mesh").c_str();
        EXPECT_FALSE(manager.getCollisionInfo(mesh).loaded);
        EXPECT_EQ(manager.createScaledMeshShape(mesh, ZEPH::Box(V3(-1, -1, -1), V3(1, 1, 1)), V3(1, 1, 1)), nullptr);
    }
    EXPECT_FALSE(manager.hasCollisionInfos());
    manager.addLocalCollisionInfo("missing0.mesh", goldenRecord());
    EXPECT_TRUE(manager.getCollisionInfo("missing0.mesh").loaded);
}

// A unit square of two triangles in a record of its own.
CollisionInfo squareRecord()
{
    // The corners run from -1 to 1 on x and z at y = 0. The loaded flag stays false here; adding
    // the record to a manager makes it read as loaded.
    CollisionInfo record;
    record.vertices = {V3(-1, 0, -1), V3(1, 0, -1), V3(1, 0, 1), V3(-1, 0, 1)};
    record.indices = {0, 1, 2, 0, 2, 3};
    record.boxVMin = V3(-1, 0, -1);
    record.boxVMax = V3(1, 0, 1);
    return record;
}

// Has a height of 0.2, where the record's own box is flat.
const ZEPH::Box SquareBox(V3(-1, -0.1f, -1), V3(1, 0.1f, 1));

// Each call returns its own wrapper with its own scale around one child, which the manager also
// holds, so the triangle data exists once per mesh.
TEST(MeshPartManagerShapes, PartsOfOneMeshShareOneTriangleShape)
{
    MeshPartManager manager("");
    manager.addLocalCollisionInfo("square.mesh", squareRecord());
    const auto first = manager.createScaledMeshShape("square.mesh", SquareBox, V3(1, 1, 1));
    const auto second = manager.createScaledMeshShape("square.mesh", SquareBox, V3(2, 1, 2));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    auto* a = static_cast<btScaledBvhTriangleMeshShape*>(first.get());
    auto* b = static_cast<btScaledBvhTriangleMeshShape*>(second.get());
    EXPECT_EQ(a->getChildShape(), b->getChildShape());
    EXPECT_EQ(a->getChildShape(), manager.getShapeInfo("square.mesh").shape.get());
    EXPECT_EQ(b->getLocalScaling(), btVector3(2, 1, 2));
}

TEST(MeshPartManagerShapes, RecordsWithoutTrianglesOrWithStrayIndicesGiveNoShape)
{
    MeshPartManager manager("");
    CollisionInfo stray = squareRecord();
    // Four vertices allow indices 0 to 3, so 4 is the first stray one.
    stray.indices.back() = 4;
    manager.addLocalCollisionInfo("stray.mesh", stray);
    EXPECT_EQ(manager.createScaledMeshShape("stray.mesh", SquareBox, V3(1, 1, 1)), nullptr);
    EXPECT_EQ(manager.createScaledMeshShape("none.mesh", SquareBox, V3(1, 1, 1)), nullptr);
}

// Erasing the caches (a changed mesh file) while a body stands on the shape: the body keeps
// what it reads, which AddressSanitizer would report otherwise.
TEST(MeshPartManagerShapes, ErasedCachesLeaveALiveBodysShapeIntact)
{
    MeshPartManager manager("");
    manager.addLocalCollisionInfo("square.mesh", squareRecord());
    // This pointer keeps the shape alive after the caches are erased, because the collision object
    // below stores only a raw pointer.
    std::shared_ptr<btCollisionShape> shape = manager.createScaledMeshShape("square.mesh", SquareBox, V3(1, 1, 1));
    ASSERT_NE(shape, nullptr);
    manager.eraseMeshCaches("square.mesh");
    manager.addLocalCollisionInfo("square.mesh", CollisionInfo());

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &configuration);
    btCollisionObject ground;
    ground.setCollisionShape(shape.get());
    world.addCollisionObject(&ground);
    btSphereShape ball(0.5f);
    btCollisionObject probe;
    probe.setCollisionShape(&ball);
    // The ball's lowest point is 0.3 - 0.5 = -0.2, below the square at y = 0, so a contact must
    // arise.
    probe.getWorldTransform().setOrigin(btVector3(0.2f, 0.3f, 0.2f));
    world.addCollisionObject(&probe);
    world.performDiscreteCollisionDetection();
    EXPECT_GT(dispatcher.getNumManifolds(), 0);
    btCollisionWorld::ClosestRayResultCallback ray(btVector3(-0.7f, 5, -0.7f), btVector3(-0.7f, -5, -0.7f));
    world.rayTest(ray.m_rayFromWorld, ray.m_rayToWorld, ray);
    EXPECT_TRUE(ray.hasHit());
    EXPECT_NEAR(ray.m_hitPointWorld.y(), 0.0f, 1e-5f);
    // Both objects are destroyed before the world, as they were declared after it, so the world
    // must let go of them first.
    world.removeCollisionObject(&probe);
    world.removeCollisionObject(&ground);
}

// A look-up of an unknown name keeps nothing, so a local record given after it is taken.
TEST(MeshPartManagerRecords, ALocalRecordNeverReplacesAnExistingOne)
{
    MeshPartManager manager("");
    EXPECT_TRUE(manager.findCollisionInfo("queried.mesh").vertices.empty());
    EXPECT_FALSE(manager.hasCollisionInfos());
    manager.addLocalCollisionInfo("queried.mesh", squareRecord());
    EXPECT_EQ(manager.findCollisionInfo("queried.mesh").vertices.size(), 4u);
    EXPECT_TRUE(manager.getCollisionInfo("queried.mesh").loaded);
    manager.addLocalCollisionInfo("square.mesh", squareRecord());
    CollisionInfo other = squareRecord();
    // Three vertices tell this record from the first one's four.
    other.vertices.resize(3);
    manager.addLocalCollisionInfo("square.mesh", other);
    EXPECT_EQ(manager.getCollisionInfo("square.mesh").vertices.size(), 4u);
    EXPECT_TRUE(manager.getCollisionInfo("square.mesh").loaded);
}
}
