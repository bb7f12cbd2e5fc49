/*
 * Checks how a scene sorts objects into zones and which of them a frame draws, in what order and
 * up to which triangle allowance. The fixture loads an empty zone grid from a file; tests place
 * objects with boxes of their own, make a camera current and call updateRenderQueue. Objects
 * append themselves to the shared drawn list and grass counts its draws, so both results are read
 * from recorders. As these add up over frames, a test clears the list or compares with an earlier
 * count. The last test orders a SceneFrame directly, without a scene.
 */
#include "tests/engine/enginescene/SceneTestSupport.h"

#include "engine/debug/RenderInfo.h"
#include "engine/enginescene/SceneFrame.h"
#include "engine/scene/CameraManager.h"
#include "engine/scenerender/SceneManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace ZEPH
{
namespace
{
// With half = 0 the box shrinks to a point, which makes its distance from the camera exact.
Box boxAt(float x, float z, float half = 1.0f, float y = 0.0f)
{
    return Box(Vector3(x - half, y - half, z - half), Vector3(x + half, y + half, z + half));
}

// A 16 x 16-zone grid of 128-unit zones (N = 8), loaded from a file so that the zones are the file's.
struct SceneZones : testing::Test
{
    SceneFiles files;
    std::unique_ptr<TestScene> scene;
    std::vector<GameObject*> drawn;

    void SetUp() override
    {
        files.write("z.scene", "<BlockSize>128, 0</BlockSize><BlockCount>8, 0</BlockCount><GameObjectRoot/>");
        scene = std::make_unique<TestScene>("", "z", 0.0f);
        scene->loadSceneFromXml();
        // N = 8 gives 2 * 8 zones on each axis, with coordinates from -8 to 7, hence 256.
        ASSERT_EQ(scene->getZones().size(), 256u);
        // The allowance is static and outlives a test, so it is raised here well above what the
        // tests draw.
        RenderInfo::setAllowCount("Static_Scene", 1000000);
    }
    TestGameObject* place(const std::string& name, const Box& box)
    {
        TestGameObject* object = scene->add(name, box);
        // An empty box has no centre to take, so such an object keeps the position it has.
        if (box.isValid)
            object->setPosition(box.getCenter());
        object->drawn = &drawn;
        // Zoning comes last, once the box and position are set; an object whose box changes later
        // needs another call.
        scene->reAttachZoom(object);
        return object;
    }
    std::vector<String> zonesOf(const std::string& name) const
    {
        std::vector<String> zones;
        // An object in several zones has one entry for each under its name. The entries come in no
        // useful order, so they are sorted as text before they are compared.
        const auto [first, last] = scene->getZonesByObjectName().equal_range(name.c_str());
        for (auto it = first; it != last; ++it)
            zones.push_back(std::to_string(it->second->getX()).c_str() + String(",") +
                            std::to_string(it->second->getZ()).c_str());
        std::sort(zones.begin(), zones.end());
        return zones;
    }
    // Adds up the grass draws since the scene was loaded; the difference between two calls is the
    // number of zones visited in between.
    int visitedZones()
    {
        int visited = 0;
        for (Zoom* zone : scene->getZones())
            visited += static_cast<RecordingGrass*>(zone->getGrass())->renders;
        return visited;
    }
};
}

TEST_F(SceneZones, PointsFallIntoZonesByTruncation)
{
    // The coordinate is divided by 128 and cut towards zero: -100 gives -0.78 and so 0, while -130
    // gives -1.02 and so -1. Zone 0 therefore reaches from -128 to 128. Points past the grid go to
    // its border zones: 5000 would be zone 39 and lands in 7.
    struct Case
    {
        float x;
        const char* zone;
    } cases[] = {{-100.0f, "0,0"}, {100.0f, "0,0"}, {130.0f, "1,0"}, {-130.0f, "-1,0"}, {5000.0f, "7,0"}, {-5000.0f, "-8,0"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x);
        place("p", Box(Vector3(c.x, 0, 10), Vector3(c.x, 0, 10)));
        EXPECT_EQ(zonesOf("p"), std::vector<String>{c.zone});
    }
    // A tall box spans three zones; moving it leaves the old ones.
    TestGameObject* tall = place("tall", Box(Vector3(-10, 0, 0), Vector3(10, 5, 300)));
    // z runs from 0 to 300, and 300 / 128 = 2.34 ends in zone 2; x from -10 to 10 stays in zone 0
    // on both sides.
    EXPECT_EQ(zonesOf("tall"), (std::vector<String>{"0,0", "0,1", "0,2"}));
    tall->setBox(boxAt(300.0f, 10.0f));
    scene->reAttachZoom(tall);
    EXPECT_EQ(zonesOf("tall"), std::vector<String>{"2,0"});
    // The name map and the zone's own object set are separate records, and both have to forget the
    // old zone.
    EXPECT_EQ(scene->getZones()[std::size_t(scene->zoneIndex(0, 1))]->getObjects().count(tall), 0u);
}

TEST_F(SceneZones, OnlyTheZonesAroundTheCameraAreVisited)
{
    // Two zones to each side of the camera's make 5 x 5 = 25. In the corner zone (7, 7) only 3 x 3
    // remain. At x = -1034 truncation still gives zone -8, leaving 3 x 5 = 15. The camera's zone
    // is not pulled back to the border as an object's is: -5000 is zone -39, whose surroundings
    // miss the grid.
    struct Case
    {
        Vector3 camera;
        int zones;
    } cases[] = {{{10, 5, 10}, 25}, {{7 * 128 + 10, 5, 7 * 128 + 10}, 9}, {{-8 * 128 - 10, 5, 10}, 15}, {{-5000, 5, 10}, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.zones);
        const int before = visitedZones();
        auto camera = cameraAt(c.camera);
        scene->updateRenderQueue(true, 0);
        EXPECT_EQ(visitedZones() - before, c.zones);
    }
}

TEST_F(SceneZones, GrassLevelsFallWithTheZoneDistance)
{
    auto camera = cameraAt(Vector3(10, 5, 10));
    // Radius 3 brings the outermost ring, the one with level 0, into the frame.
    scene->setZoneViewRadius(3);
    scene->updateRenderQueue(true, 0);
    // The level is 3 less the larger of the two zone distances from the camera's zone (0, 0): (2,
    // -2) gives 3 - 2 = 1 and (-3, -3) gives 0.
    struct Case
    {
        std::int32_t x, z, level;
    } cases[] = {{0, 0, 3}, {1, 0, 2}, {-1, 1, 2}, {2, -2, 1}, {0, 2, 1}, {3, 0, 0}, {-3, -3, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.z);
        // Comparing the whole list also proves that one frame sets the level just once.
        EXPECT_EQ(scene->grassOf(c.x, c.z).levels, std::vector<std::int32_t>{c.level});
    }
}

TEST_F(SceneZones, AnObjectInTwoZonesIsTestedOnceAndDrawnOnce)
{
    auto camera = cameraAt(Vector3(0, 5, 100));
    TestGameObject* wide = place("wide", Box(Vector3(-10, 0, 50), Vector3(200, 2, 60)));
    ASSERT_EQ(zonesOf("wide").size(), 2u);
    scene->updateRenderQueue(true, 0);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), wide), 1);
    // The flag is still set after the frame, so it has to be cleared before the next one collects,
    // or the second update below would pass the object over.
    EXPECT_TRUE(wide->isCollected());
    drawn.clear();
    scene->updateRenderQueue(true, 0);
    EXPECT_EQ(drawn.size(), 1u) << "collected flags are cleared for the next frame";
}

TEST_F(SceneZones, FramesDrawNearestFirstThenByX)
{
    auto camera = cameraAt(Vector3(0, 0, 100));
    // b and c mirror each other about the view axis: equal distances, b has the smaller x.
    // Objects equal in distance, x and z count once.
    const float z = 100.0f - std::sqrt(50.0f * 50.0f - 8.0f * 8.0f);
    // Distances from the camera at z = 100: b and c are at 50, since 8 squared plus the squared z
    // offset is 2500; a and twin are at 55 and far is at 100. Of the six objects, behind lies at
    // the camera's back and a and twin count as one, which leaves four.
    TestGameObject* far = place("far", boxAt(0, 0, 0.0f));
    TestGameObject* c = place("c", boxAt(8, z, 0.0f));
    TestGameObject* a = place("a", boxAt(0, 45, 0.0f));
    TestGameObject* b = place("b", boxAt(-8, z, 0.0f));
    TestGameObject* behind = place("behind", boxAt(0, 120, 0.0f));
    TestGameObject* twin = place("twin", boxAt(0, 45, 0.0f));
    scene->updateRenderQueue(true, 0);
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn[0], b);
    EXPECT_EQ(drawn[1], c);
    EXPECT_TRUE(drawn[2] == a || drawn[2] == twin);
    EXPECT_EQ(drawn[3], far);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), behind), 0);
}

TEST_F(SceneZones, DistanceAndEmptyBoxesDecideWhatIsDrawn)
{
    auto camera = cameraAt(Vector3(0, 0, 100));
    TestGameObject* empty = place("empty", Box());
    TestGameObject* near = place("near", boxAt(0, 0, 1.0f));
    // 200 units beyond its extent with view distance 128: level 4.
    TestGameObject* beyond = place("beyond", boxAt(0, -101, 1.0f));
    beyond->setViewDistance(128.0f);
    // Beside it rather than on it: objects of equal distance and position count once a frame,
    // and which of the two stays would follow their addresses.
    TestGameObject* longSight = place("longSight", boxAt(2, -101, 1.0f));
    longSight->setViewDistance(300.0f);
    scene->updateRenderQueue(true, 0);
    // near is 100 units away and within its view distance. beyond and longSight are both about 201
    // away, and only the view distance of 300 reaches that far.
    EXPECT_EQ(drawn, (std::vector<GameObject*>{near, longSight}));
    (void)empty;

    scene->setDefaultViewDistance(500.0f);
    drawn.clear();
    beyond->setViewDistance(0.0f);
    scene->updateRenderQueue(true, 0);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), beyond), 1) << "view distance 0 takes the scene's default";

    // The position is chosen so that its distance less the extent of 2 is the number given. Each
    // quarter of the view distance of 128 adds a level: 32 is level 1, 96 and 127 are level 3, and
    // 128 is level 4, which is no longer drawn. A camera within the extent gets level 0.
    struct Case
    {
        float distanceBeyondExtent;
        std::int32_t level;
    } levels[] = {{10, 0}, {32, 1}, {64, 2}, {96, 3}, {127, 3}, {128, 4}, {-5, 0}};
    for (const Case& c : levels)
        EXPECT_EQ(scene->getDistanceLevel(Vector3(0, 0, 100 - 2 - c.distanceBeyondExtent), 2.0f, 128.0f), c.level)
            << c.distanceBeyondExtent;
}

TEST_F(SceneZones, TheTriangleAllowanceStopsDrawingNearestFirst)
{
    auto camera = cameraAt(Vector3(0, 0, 100));
    std::vector<TestGameObject*> objects;
    for (int i = 0; i < 4; ++i)
    {
        objects.push_back(place("o" + std::to_string(i), boxAt(0, 90.0f - 10.0f * float(i))));
        objects.back()->triangles = 600;
    }
    RenderInfo::setAllowCount("Static_Scene", 1000);
    scene->updateRenderQueue(true, 0);
    // The allowance is compared before an object is drawn, not after: 600 is below 1000, so the
    // second object still goes through and the total ends at 1200. The third is then refused.
    EXPECT_EQ(drawn, (std::vector<GameObject*>{objects[0], objects[1]}));
    EXPECT_EQ(RenderInfo::getRenderCount("Static_Scene"), 1200);
    RenderInfo::setAllowCount("Static_Scene", 1000000);
}

TEST_F(SceneZones, PendingNamesPrepareOnFirstSightAndNothingIsUnpreparedLater)
{
    files.write("n.scene", "<BlockSize>128, 0</BlockSize><BlockCount>4, 0</BlockCount><GameObjectRoot>"
                           "<O t=\"1\" n=\"a\"/></GameObjectRoot><ZoomRoot v=\"2\"><L n=\"1\">"
                           "<Z c=\"2\" at=\"0, 0\"><o n=\"a\"/><o n=\"ghost\"/></Z></L></ZoomRoot>");
    TestScene named("", "n", 0.0f);
    named.loadSceneFromXml();
    // The cast holds because type 1 in the file makes a TestGameObject.
    auto* a = static_cast<TestGameObject*>(named.getGameObject("a"));
    ASSERT_NE(a, nullptr);
    auto camera = cameraAt(Vector3(10, 5, 10));
    named.updateRenderQueue(true, 0);
    EXPECT_TRUE(a->isPrepared());
    // Both names leave the list, including "ghost", which matches no object.
    EXPECT_TRUE(named.getZones()[std::size_t(named.zoneIndex(0, 0))]->getPendingNames().empty());
    // 700 / 128 puts the camera in zone 5 on both axes, beyond this grid's last zone 3 and too far
    // away for zone (0, 0) to be visited.
    camera->setPosition(Vector3(700, 5, 700));
    camera->update();
    named.updateRenderQueue(true, 0);
    EXPECT_TRUE(a->isPrepared());
    EXPECT_EQ(a->unprepares, 0);
}

TEST_F(SceneZones, UnzonedObjectsAreDrawnWithoutCulling)
{
    auto camera = cameraAt(Vector3(0, 0, 100));
    // It lies at the camera's back and was never given a zone, so only the unzoned list can get it
    // drawn.
    TestGameObject* behind = scene->add("behind", boxAt(0, 500));
    behind->drawn = &drawn;
    scene->addUnzonedGameObject(behind);
    TestGameObject* unprepared = scene->add("unprepared", boxAt(0, 0));
    // add() marks objects as prepared, and this takes the mark away. The object is in plain view,
    // so its absence from the drawn list shows that unzoned objects are not prepared on sight.
    unprepared->unprepare();
    scene->addUnzonedGameObject(unprepared);
    scene->updateRenderQueue(true, 0);
    EXPECT_EQ(drawn, std::vector<GameObject*>{behind});
    scene->removeUnzonedGameObject(behind);
    EXPECT_EQ(scene->getUnzonedGameObjects(), std::vector<GameObject*>{unprepared});

    // The scene manager moves an unzoned object back into the zones of the current scene.
    SceneManager manager;
    manager.setCurrentScene(scene.get());
    // Moves the object in one step: it leaves the unzoned list and enters the zone its box falls
    // into.
    manager.reAttachGameObject(unprepared);
    EXPECT_TRUE(scene->getUnzonedGameObjects().empty());
    EXPECT_EQ(zonesOf("unprepared"), std::vector<String>{"0,0"});
    // The scene belongs to the fixture, so the manager lets go of it before its own end.
    manager.setCurrentScene(nullptr);
}
}

namespace ZEPH
{
TEST(SceneFrame, EntriesOrderByDistanceThenXThenZAndEqualKeysCountOnce)
{
    TestGameObject objects[5]{TestGameObject(nullptr), TestGameObject(nullptr), TestGameObject(nullptr),
                              TestGameObject(nullptr), TestGameObject(nullptr)};
    SceneFrame frame;
    // An entry holds distance, x, z and the object. Entry 3 leads the three keys at distance 1
    // despite its z of 9, because x decides before z; entry 2 then precedes 1 and 4 by its smaller
    // z. Entries 1 and 4 have equal keys, so one is dropped and four remain.
    frame.entries = {{2.0f, 0.0f, 0.0f, &objects[0]},
                     {1.0f, 5.0f, 1.0f, &objects[1]},
                     {1.0f, 5.0f, -1.0f, &objects[2]},
                     {1.0f, -5.0f, 9.0f, &objects[3]},
                     {1.0f, 5.0f, 1.0f, &objects[4]}};
    frame.order();
    std::vector<GameObject*> order;
    for (const SceneFrame::Entry& entry : frame.entries)
        order.push_back(entry.object);
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0], &objects[3]);
    EXPECT_EQ(order[1], &objects[2]);
    // Which of the two equal entries stays is left open, so either is accepted.
    EXPECT_TRUE(order[2] == &objects[1] || order[2] == &objects[4]);
    EXPECT_EQ(order[3], &objects[0]);
}
}
