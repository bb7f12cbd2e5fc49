/*
 * Loads small scene files and checks what the scene makes of them: zones, objects, terrain values,
 * camera, grass, zone lists, text tables and navigation. The helpers build the XML as text, and
 * the fixture's load() writes it as "s.scene" and reads it into a TestScene. Files that go with
 * the scene, such as "s.nav", share its name and must be written before load(). The recorder keeps
 * messages for a whole test, so tests that load more than once compare totals or take the
 * difference.
 */
#include "tests/engine/enginescene/SceneTestSupport.h"
#include "tests/engine/navigation/NavigationTestTerrain.h"

#include "engine/navigation/Navigation.h"
#include "engine/navigation/NavigationGeometry.h"

#include <DetourNavMesh.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace ZEPH
{
namespace
{
// A scene file: top-level header elements, the objects, then what follows them.
std::string sceneXml(const std::string& header, const std::string& objects, const std::string& after = "")
{
    // The elements stand side by side at the top level with no common root around them, which is
    // the form the loader is given throughout these tests.
    return header + "<GameObjectRoot>" + objects + "</GameObjectRoot>" + after;
}

std::string object(const std::string& type, const std::string& name, const std::string& keys = "")
{
    return "<O t=\"" + type + "\" n=\"" + name + "\">" + keys + "</O>";
}

std::string key(const std::string& k, const std::string& v)
{
    return "<Property k=\"" + k + "\" v=\"" + v + "\"/>";
}

// A half count of N makes 2N x 2N zones numbered from -N to N - 1, so the default of 4 gives 64
// zones of size 128.
std::string grid(int halfCount = 4)
{
    return "<BlockSize>128, 128</BlockSize><BlockCount>" + std::to_string(halfCount) + ", 0</BlockCount>";
}

// One flat navigation tile from -10 to 10 on X and Z.
std::vector<unsigned char> flatNavigationTile()
{
    NavigationGeometry geometry;
    NavigationTest::addFlatPlane(geometry);
    return NavigationTest::buildSingleTile(geometry, NavigationSettings{});
}

// A ".nav" file: the size it declares and the tile's bytes.
std::string navFile(const std::vector<unsigned char>& tile, std::int32_t size)
{
    // The declared size is passed apart from the tile, so a test can make the two disagree.
    const std::vector<unsigned char> data = NavigationTest::navigationData(tile, size);
    return std::string(data.begin(), data.end());
}

struct SceneFile : testing::Test
{
    SceneFiles files;
    MessageRecorder recorder;

    // The scene is returned even when the load failed, so callers can look at what was made up to
    // that point. A second call in one test overwrites the scene file but not a ".nav" written
    // earlier.
    std::unique_ptr<TestScene> load(const std::string& xml, float heightOffset = 0.0f)
    {
        files.write("s.scene", xml);
        auto scene = std::make_unique<TestScene>("", "s", heightOffset);
        scene->loadSceneFromXml();
        return scene;
    }
    int logged(const std::string& text) { return countMessages(recorder, text); }
};
}

TEST_F(SceneFile, BlockSizeAndCountBuildTheZoneGrid)
{
    // A lone number in BlockCount makes no zones and logs nothing, while a negative or far too
    // large count is refused with one message. Size 128 is what remains when the file gives no
    // BlockSize.
    struct Case
    {
        const char* header;
        float size;
        std::size_t zones;
        bool refused;
    } cases[] = {
        {"<BlockSize>64, 64</BlockSize><BlockCount>4, 4</BlockCount>", 64.0f, 64, false},
        {"<BlockCount>4</BlockCount>", 128.0f, 0, false},
        {"<BlockCount>-3, 0</BlockCount>", 128.0f, 0, true},
        {"<BlockCount>20000, 0</BlockCount>", 128.0f, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.header);
        // Messages from the earlier cases are still counted, so only the difference belongs to
        // this load.
        const int before = logged("BlockCount");
        auto scene = load(sceneXml(c.header, ""));
        EXPECT_FLOAT_EQ(scene->getZoneSize(), c.size);
        EXPECT_EQ(scene->getZones().size(), c.zones);
        EXPECT_EQ(logged("BlockCount") - before, c.refused ? 1 : 0);
    }
    auto scene = load(sceneXml(grid(2), ""));
    ASSERT_EQ(scene->getZones().size(), 16u);
    // x runs fastest, from -N.
    const Zoom* second = scene->getZones()[1];
    EXPECT_EQ(second->getX(), -1);
    EXPECT_EQ(second->getZ(), -2);
    // With a half count of 2 a row has 4 zones, so (1, 1) is (1 + 2) x 4 + (1 + 2) = 15, the last
    // one. Coordinates run from -2 to 1, which puts 2 outside and gives -1.
    EXPECT_EQ(scene->zoneIndex(1, 1), 15);
    EXPECT_EQ(scene->zoneIndex(2, 0), -1);
}

TEST_F(SceneFile, ObjectsAreMadeByTypeNamedAndNumbered)
{
    auto scene = load(sceneXml(grid(), object("1", "12") + object("1", "7") + object("1", "abc") + object("16", "20") +
                                           object("2048", "21") + object("8", "22") + "<O t=\"1\"/>"));
    EXPECT_EQ(scene->getGameObjects().size(), 4u);
    // The next number is one past the highest numeric name, 22. A name such as "abc" is kept as it
    // is and does not affect the numbering.
    EXPECT_EQ(scene->getNextObjectId(), 23);
    EXPECT_NE(scene->getGameObject("abc"), nullptr);
    EXPECT_EQ(scene->getGameObject("20"), nullptr);
    ASSERT_NE(scene->getGameObject("22"), nullptr);
    EXPECT_EQ(scene->getGameObject("22")->getKind(), GameObject::KindLogic);

    // The engine's own factory makes nothing for a static mesh.
    files.write("e.scene", sceneXml(grid(), object("1", "5")));
    // This uses Scene itself, not TestScene. An object that was not made does not move the
    // numbering either: the name "5" leaves the next number at 1.
    Scene engine("", "e", 0.0f);
    engine.loadSceneFromXml();
    EXPECT_TRUE(engine.getGameObjects().empty());
    EXPECT_EQ(engine.getNextObjectId(), 1);
}

TEST_F(SceneFile, ObjectKeysAreReadWithTheHeightOffsetAndLoadTypeOneLoadsAtOnce)
{
    auto scene = load(sceneXml(grid(), object("1", "a", key("obj_position", "1, 2, 3") + key("obj_loadtype", "1")) +
                                           object("1", "b", key("obj_position", "4, 5, 6"))),
                      10.0f);
    auto* a = static_cast<TestGameObject*>(scene->getGameObject("a"));
    auto* b = static_cast<TestGameObject*>(scene->getGameObject("b"));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The scene's height offset of 10 is added to y alone: 2 becomes 12 and, below, 5 becomes 15.
    EXPECT_FLOAT_EQ(a->getPosition().y, 12.0f);
    EXPECT_FLOAT_EQ(b->getPosition().y, 15.0f);
    // TestGameObject's reload is the base one: nothing; the load type is what the scene read.
    EXPECT_EQ(a->getLoadType(), 1);
    EXPECT_EQ(b->getPrepareState(), GameObject::Unprepared);
}

TEST_F(SceneFile, AnExceptionMidLoadKeepsTheObjectsMade)
{
    // A position of 10001 makes reading the second object's keys throw. That object is already in
    // the scene by then, so it stays together with "a", while "c" after it is never reached.
    auto scene = load(sceneXml(grid(), object("1", "a") + object("1", "bad", key("obj_position", "10001, 0, 0")) +
                                           object("1", "c")));
    EXPECT_EQ(logged("Parse dialog file [s.scene] failed."), 1);
    EXPECT_NE(scene->getGameObject("a"), nullptr);
    EXPECT_NE(scene->getGameObject("bad"), nullptr);
    EXPECT_EQ(scene->getGameObject("c"), nullptr);
    EXPECT_EQ(scene->getGameObjects().size(), 2u);

    // Broken XML ends in the same message as the exception above, so the total rises to 2.
    load("<BlockCount>4, 4</BlockCount><unclosed>");
    EXPECT_EQ(logged("Parse dialog file [s.scene] failed."), 2);
}

TEST_F(SceneFile, DocumentsMissingWhatTheLoadNeedsEndWithAnError)
{
    struct Case
    {
        std::string xml;
        const char* error;
    } cases[] = {
        {"", "has no elements"},
        {"<BlockCount>4, 4</BlockCount>", "has no GameObjectRoot"},
        {sceneXml("<TerrainRoot><ColNum v=\"3\"/></TerrainRoot>", object("1", "a")), "TerrainRoot has no LayerScale"},
    };
    // Each case expects a different text, so the totals need no starting value. In the terrain
    // case the file does hold an object, yet none is made, because the error ends the load before
    // the objects.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.error);
        auto scene = load(c.xml);
        EXPECT_EQ(logged(c.error), 1);
        EXPECT_TRUE(scene->getGameObjects().empty());
    }
    // load() would write the file first, so the missing one is tried with a scene made directly.
    auto missing = std::make_unique<TestScene>("", "nothere", 0.0f);
    missing->loadSceneFromXml();
    EXPECT_EQ(logged("scene file not found [nothere.scene]."), 1);
}

TEST_F(SceneFile, TheTerrainTakesItsValuesAndDefaults)
{
    // LayerScale ends the reading of the terrain's children: GridSize and DefaultTexture before it
    // are taken, and ColNum after it is not. A reordered file would therefore lose values.
    auto scene = load(sceneXml("<BlockSize>64.7, 0</BlockSize><TerrainRoot><GridSize v=\"2.5\"/>"
                               "<DefaultTexture v=\"t.png\"/><LayerScale/><ColNum v=\"9\"/></TerrainRoot>",
                               ""),
                      3.0f);
    ASSERT_EQ(scene->terrainsMade, 1);
    EXPECT_TRUE(scene->sawLayerScale);
    const Scene::TerrainSettings& t = scene->terrainSettings;
    EXPECT_EQ(t.columns, 0) << "children after LayerScale are not read";
    EXPECT_EQ(t.rows, 0);
    EXPECT_FLOAT_EQ(t.gridSize, 2.5f);
    EXPECT_EQ(t.defaultTexture, "t.png");
    // The file has no elements for these four, so they show the defaults. The zone size below
    // comes from BlockSize, with 64.7 cut to the whole number 64.
    EXPECT_FLOAT_EQ(t.waveThreshold, 0.1f);
    EXPECT_FLOAT_EQ(t.textureThreshold, 0.5f);
    EXPECT_FLOAT_EQ(t.textureFarThreshold, 1.25f);
    EXPECT_FLOAT_EQ(t.diffuseBoost, 1.0f);
    EXPECT_EQ(t.zoneSize, 64);
    EXPECT_FLOAT_EQ(t.heightOffset, 3.0f);
}

TEST_F(SceneFile, CameraGrassAndDefaultCameraValues)
{
    const std::string grass = "<GrassRoot><a v=\"true\"/><b v=\"false\"/><c v=\"grass.png\"/><d v=\"4\"/>"
                              "<e v=\"2\"/><f v=\"grass.dat\"/></GrassRoot>";
    // The camera and grass blocks come after the objects, with elements between them that the load
    // has to pass over without stopping.
    auto scene = load(sceneXml("<DefaultCameraPos>1, 2, 3</DefaultCameraPos><DefaultCameraDir>0, -2, 0</DefaultCameraDir>",
                               "",
                               "<CloudRoot/><CameraRoot><n v=\"0.5\"/><f v=\"300\"/><v v=\"1.2\"/></CameraRoot>"
                               "<Other/>" +
                                   grass));
    EXPECT_FLOAT_EQ(scene->getDefaultCameraPos().z, 3.0f);
    EXPECT_FLOAT_EQ(scene->getDefaultCameraDir().y, -2.0f) << "stored as written";
    EXPECT_FLOAT_EQ(scene->getCameraNear(), 0.5f);
    EXPECT_FLOAT_EQ(scene->getCameraFar(), 300.0f);
    EXPECT_FLOAT_EQ(scene->getCameraFov(), 1.2f);
    EXPECT_EQ(scene->getGrassTextureName(), "grass.png");
    EXPECT_EQ(scene->getGrassUCount(), 4);
    EXPECT_EQ(scene->getGrassVCount(), 2);
    EXPECT_FALSE(scene->getGrassFlag());
    // The name is given in the XML, but no such file was written, so it is not kept.
    EXPECT_EQ(scene->getGrassFile(), "") << "no grass data file";

    // With the first value false the rest of the block is ignored: the texture name stays empty,
    // the count stays 1, and the flag stays true although the second value says false.
    auto off = load(sceneXml("", "", "<GrassRoot><a v=\"false\"/><b v=\"false\"/><c v=\"grass.png\"/><d v=\"4\"/>"
                                     "<e v=\"2\"/><f v=\"grass.dat\"/></GrassRoot>"));
    EXPECT_EQ(off->getGrassTextureName(), "");
    EXPECT_EQ(off->getGrassUCount(), 1);
    EXPECT_TRUE(off->getGrassFlag());
    // This file has no CameraRoot, so 100 is the default.
    EXPECT_FLOAT_EQ(off->getCameraFar(), 100.0f);
}

TEST_F(SceneFile, ZoneListsOfBothVersionsFillTheZonesAndSkipWhatLiesOutside)
{
    // Version 2: coordinates; (9, 0) and (0, -5) lie outside a 4-zone half count.
    const std::string v2 = "<ZoomRoot v=\"2\"><L n=\"3\">"
                           "<Z c=\"2\" at=\"1, -2\"><o n=\"a\"/><o n=\"b\"/><o n=\"unread\"/></Z>"
                           "<Z c=\"1\" at=\"9, 0\"><o n=\"c\"/></Z><Z c=\"1\" at=\"0, -5\"><o n=\"c\"/></Z>"
                           "</L></ZoomRoot>";
    // The zone's count of 2 limits how many names are read, so the third is dropped. "c" is a real
    // object but is listed only for zones outside the grid, and so gets no entry in the map.
    auto scene = load(sceneXml(grid(), object("1", "a") + object("1", "b") + object("1", "c"), v2));
    const Zoom* zone = scene->getZones()[std::size_t(scene->zoneIndex(1, -2))];
    EXPECT_EQ(zone->getPendingNames(), (std::vector<String>{"a", "b"}));
    EXPECT_EQ(scene->getZonesByObjectName().size(), 2u);
    EXPECT_EQ(scene->getZonesByObjectName().count("c"), 0u);

    // Version 1 (no attribute): entry k is zone k of the vector, for names and map alike; the
    // entries past the count and past the grid name nothing.
    std::string v1 = "<ZoomRoot><L n=\"5\">";
    // Six entries are written, five declared, and a half count of 1 makes only 2 x 2 = 4 zones. So
    // n4 is within the count but past the grid, and n5 is past both.
    for (int k = 0; k < 6; ++k)
        v1 += "<Z c=\"1\"><o n=\"n" + std::to_string(k) + "\"/></Z>";
    v1 += "</L></ZoomRoot>";
    auto one = load(sceneXml(grid(1), "", v1));
    ASSERT_EQ(one->getZones().size(), 4u);
    for (std::size_t k = 0; k < 4; ++k)
    {
        EXPECT_EQ(one->getZones()[k]->getPendingNames(), std::vector<String>{String("n") + char('0' + k)});
        const auto found = one->getZonesByObjectName().find(String("n") + char('0' + k));
        ASSERT_NE(found, one->getZonesByObjectName().end());
        // The map leads to the very zone in the vector, not to a copy.
        EXPECT_EQ(found->second, one->getZones()[k]);
    }
    EXPECT_EQ(one->getZonesByObjectName().size(), 4u);

    load(sceneXml(grid(), "", "<ZoomRoot v=\"3\"><L n=\"1\"><Z c=\"1\"><o n=\"a\"/></Z></L></ZoomRoot>"));
    EXPECT_EQ(logged("parse zoom root failed version invalid 3"), 1);
}

TEST_F(SceneFile, TextTablesSkipCommentsAndStopAtTheFirstEmptyLine)
{
    // The comment line is skipped, and the carriage return is removed, so both spellings of "a"
    // become one name in the set. The empty line ends the table and "b" is not read.
    files.write("t.occluders", "#x\na\r\na\n\nb\n");
    files.write("t.scene", sceneXml("", ""));
    TestScene scene("", "t", 0.0f);
    scene.loadSceneFromXml();
    EXPECT_EQ(scene.getOccluderNames(), (std::set<String>{"a"}));
    // Each file that goes with the scene may be missing: the absence is logged and the load goes
    // on. The occluder table does exist here, so its message must not appear.
    EXPECT_EQ(logged("OccludeeSkipNameTab not found [t.ocskip]."), 1);
    EXPECT_EQ(logged("OccludersTab not found"), 0);
    EXPECT_EQ(logged("Load Navigation failed can't find nav file t.nav"), 1);
}

TEST_F(SceneFile, ASoundNavigationTileBecomesTheScenesPathMesh)
{
    const std::vector<unsigned char> tile = flatNavigationTile();
    ASSERT_FALSE(tile.empty());
    // The declared size equals the tile's length, the condition for the tile to be accepted.
    files.write("s.nav", navFile(tile, static_cast<std::int32_t>(tile.size())));
    auto scene = load(sceneXml("", object("1", "a")));
    Navigation* navigation = scene->getNavigation();
    ASSERT_NE(navigation, nullptr);
    ASSERT_NE(navigation->getNavMesh(), nullptr);
    EXPECT_EQ(navigation->getNavMesh()->getMaxTiles(), 1);
    EXPECT_EQ(logged("Navigation data"), 0);
    EXPECT_EQ(logged("Load Navigation failed"), 0);

    const Vector3* points = nullptr;
    int count = 0;
    navigation->findStraightPath(Vector3(-5.0f, 0.0f, 1.0f), Vector3(5.0f, 0.0f, -1.0f), points, count);
    // This has to stop the test on failure, since the checks below index the first and last
    // points.
    ASSERT_GE(count, 2);
    EXPECT_NEAR(points[0].x, -5.0f, 0.01f);
    EXPECT_NEAR(points[count - 1].x, 5.0f, 0.01f);
    EXPECT_NEAR(points[count - 1].z, -1.0f, 0.01f);

    // Destroying the scene also drops its navigation, so the path's points are read before this
    // call.
    scene->DestroyScene();
    EXPECT_EQ(scene->getNavigation(), nullptr);
}

TEST_F(SceneFile, BadNavigationDataIsRefusedAndLoggedAndTheSceneStillLoads)
{
    const std::vector<unsigned char> tile = flatNavigationTile();
    // The header is copied out of the tile and back below, so the tile must be at least that long.
    ASSERT_GT(tile.size(), sizeof(dtMeshHeader));
    std::vector<unsigned char> wrongMagic = tile;
    // The magic is the first field of Detour's header, and flipping all bits of one byte is
    // certain to change it.
    wrongMagic[0] ^= 0xFF;
    std::vector<unsigned char> tooManyPolygons = tile;
    dtMeshHeader header;
    std::memcpy(&header, tooManyPolygons.data(), sizeof(header));
    // The tile's length and its declared size stay right. Only the bytes that the raised count
    // calls for exceed it, so this reaches the check of the counts and not that of the size.
    header.polyCount += 1000;
    std::memcpy(tooManyPolygons.data(), &header, sizeof(header));
    const auto size = static_cast<std::int32_t>(tile.size());

    // The first case passes its length explicitly because a string made from the literal alone
    // would end at the zero byte; two bytes are too few for the four-byte size. A null error means
    // the case must log nothing.
    struct Case
    {
        const char* what;
        std::string nav;
        const char* error;
    } cases[] = {
        {"two bytes", std::string("\x10\x00", 2), "ends before its size"},
        {"size past the end", navFile(tile, size + 1), "declares"},
        {"wrong magic", navFile(wrongMagic, size), "is not a sound navigation tile: the magic or the version"},
        {"counts past the end", navFile(tooManyPolygons, size), "the counts need more bytes than the tile holds"},
        // No tile at all is an empty navigation, not an error.
        {"size zero", navFile({}, 0), nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const int before = logged("Navigation data");
        const int faults = c.error != nullptr ? logged(c.error) : 0;
        files.write("s.nav", c.nav);
        auto scene = load(sceneXml("", object("1", "a")));
        // Refused data still leaves a Navigation object behind, only without a mesh, so code using
        // it has to check getNavMesh() as well.
        ASSERT_NE(scene->getNavigation(), nullptr);
        EXPECT_EQ(scene->getNavigation()->getNavMesh(), nullptr);
        EXPECT_EQ(scene->getGameObjects().size(), 1u);
        EXPECT_EQ(logged("Navigation data") - before, c.error != nullptr ? 1 : 0);
        if (c.error != nullptr)
        {
            EXPECT_EQ(logged(c.error) - faults, 1);
        }
    }
}

TEST_F(SceneFile, TheGroundPlaneAnswersInsideTheGridOnly)
{
    auto scene = load(sceneXml(grid(4), ""));
    Vector3 ground;
    // With no terrain in the file, the answer is a plane at height 0 straight below the point. The
    // calls after it show when there is none: a negative x, the last argument false, or a scene
    // without zones.
    EXPECT_TRUE(scene->getGroundPosition(Vector3(10.0f, 5.0f, 10.0f), ground, true));
    EXPECT_FLOAT_EQ(ground.x, 10.0f);
    EXPECT_NEAR(ground.y, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(ground.z, 10.0f);
    EXPECT_FALSE(scene->getGroundPosition(Vector3(-10.0f, 5.0f, 10.0f), ground, true));
    EXPECT_FALSE(scene->getGroundPosition(Vector3(10.0f, 5.0f, 10.0f), ground, false));
    auto empty = load(sceneXml("", ""));
    EXPECT_FALSE(empty->getGroundPosition(Vector3(10.0f, 5.0f, 10.0f), ground, true));
}

TEST_F(SceneFile, DestroyingTheSceneLetsNoNameLeadToAZone)
{
    // One object is placed in a zone by the file's zone list, the other by reAttachZoom() after
    // the load, so destruction meets both kinds.
    auto scene = load(sceneXml(grid(), object("1", "a"),
                               "<ZoomRoot v=\"2\"><L n=\"1\"><Z c=\"1\" at=\"0, 0\"><o n=\"a\"/></Z></L></ZoomRoot>"));
    TestGameObject* a = scene->add("late", Box(Vector3(0, 0, 0), Vector3(1, 1, 1)));
    scene->reAttachZoom(a);
    // The map from names to zones holds plain pointers to the zones, so it must be emptied with
    // them or a name would lead to a deleted zone.
    scene->DestroyScene();
    EXPECT_TRUE(scene->getZones().empty());
    EXPECT_TRUE(scene->getZonesByObjectName().empty());
    EXPECT_EQ(scene->getGameObject("a"), nullptr);
}
}
