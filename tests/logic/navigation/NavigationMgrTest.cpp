#include "logic/navigation/NavigationMgr.h"

#include "engine/navigation/Navigation.h"
#include "engine/navigation/NavigationGeometry.h"
#include "logic/classdb/ClassDB.h"
#include "logic/classdb/InstanceProperty.h"
#include "tests/logic/csg/CSGShapeTestSupport.h"
#include "tests/support/LuaEval.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using CSGShapeTest::TestShape;
using QUADRON::Instance;
using QUADRON::NavigationMgr;
using ZEPH::Vector3;

// The test's own rotation: about Z, then X, then Y, each right-handed, in degrees.
Vector3 rotateZXY(Vector3 v, const Vector3& degrees)
{
    const float rad = 3.14159265f / 180.0f;
    const float z = degrees.z * rad, x = degrees.x * rad, y = degrees.y * rad;
    v = Vector3(v.x * std::cos(z) - v.y * std::sin(z), v.x * std::sin(z) + v.y * std::cos(z), v.z);
    v = Vector3(v.x, v.y * std::cos(x) - v.z * std::sin(x), v.y * std::sin(x) + v.z * std::cos(x));
    return Vector3(v.x * std::cos(y) + v.z * std::sin(y), v.y, -v.x * std::sin(y) + v.z * std::cos(y));
}

// A shape whose one mesh names a vertex it does not have in its second triangle.
class BadIndexShape : public TestShape
{
public:
    MeshList getNavigationMeshes() override { return {{corners, 4, indices, 6}}; }

    const Vector3 corners[4] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
    const std::int32_t indices[6] = {0, 1, 2, 0, 2, 4};
};

class NavigationMgrTest : public CSGShapeTest::ShapeFixture
{
protected:
    void SetUp() override
    {
        // Before the world: its script state opens the classes registered by then.
        NavigationMgr::registerClass();
        ShapeFixture::SetUp();
    }

    std::string eval(const std::string& expression) { return TestSupport::evalLua(L, expression); }

    // A slab from -10 to 10 on X and Z whose top is at height 0, marked as navigation geometry.
    TestShape* addFloor()
    {
        TestShape* floor = newShape();
        floor->nextBrush = CSGShapeTest::boxBrush(Vector3(-10, -0.5f, -10), Vector3(10, 0, 10));
        floor->setPartNavMeshType(1);
        floor->setPosition(Vector3(0, 0, 0));
        floor->setParent(scene->getRoot());
        return floor;
    }

    NavigationMgr* addManager()
    {
        auto* manager = make<NavigationMgr>();
        manager->setParent(scene->getRoot());
        return manager;
    }
};

TEST(NavigationMgr, MapSlopeGivesTheAgentsSlope)
{
    EXPECT_NEAR(NavigationMgr::agentMaxSlopeFor(std::sin(45.0f * 3.14159265f / 180.0f)), 72.97f, 0.01f);
    EXPECT_NEAR(NavigationMgr::agentMaxSlopeFor(0.741181f), 75.0f, 0.01f);
}

TEST(NavigationMgr, VerticesAreScaledTurnedZXYAndMoved)
{
    const Vector3 scale(2, 3, 0.5f), rotation(30, 45, 60), position(5, -1, 7);
    for (const Vector3& v : {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1), Vector3(0.3f, -2, 4)})
    {
        const Vector3 expected = rotateZXY(Vector3(v.x * scale.x, v.y * scale.y, v.z * scale.z), rotation) + position;
        const Vector3 placed = NavigationMgr::placeVertex(v, scale, rotation, position);
        EXPECT_NEAR(placed.x, expected.x, 1e-4f);
        EXPECT_NEAR(placed.y, expected.y, 1e-4f);
        EXPECT_NEAR(placed.z, expected.z, 1e-4f);
    }
}

TEST_F(NavigationMgrTest, GathersTheRotatedScaledShapeOnEntering)
{
    TestShape* shape = newShape();
    shape->setPartNavMeshType(1);
    shape->setScale(Vector3(2, 1, 3));
    shape->setRotation(Vector3(10, 20, 30));
    shape->setPosition(Vector3(1, 2, 3));
    shape->setParent(scene->getRoot());
    NavigationMgr* manager = addManager();
    const ZEPH::NavigationGeometry& geometry = manager->getGeometry();
    const std::vector<Vector3>& corners = shape->getSurfaces().back().positions;
    ASSERT_EQ(geometry.getVertexCount(), static_cast<std::int32_t>(corners.size()));
    for (std::size_t i = 0; i < corners.size(); ++i)
    {
        const Vector3 local(corners[i].x * 2, corners[i].y, corners[i].z * 3);
        const Vector3 expected = rotateZXY(local, Vector3(10, 20, 30)) + Vector3(1, 2, 3);
        const Vector3& got = geometry.getVertexArray()[i];
        EXPECT_NEAR(got.x, expected.x, 1e-4f);
        EXPECT_NEAR(got.y, expected.y, 1e-4f);
        EXPECT_NEAR(got.z, expected.z, 1e-4f);
    }
    // Each triangle as first, third, second of its new vertices.
    EXPECT_EQ(geometry.getTriangles()[0], 0);
    EXPECT_EQ(geometry.getTriangles()[1], 2);
    EXPECT_EQ(geometry.getTriangles()[2], 1);
}

TEST_F(NavigationMgrTest, TrianglePastItsVerticesIsSkipped)
{
    auto* shape = make<BadIndexShape>();
    shape->setPartNavMeshType(1);
    shape->setParent(scene->getRoot());
    NavigationMgr* manager = addManager();
    EXPECT_EQ(manager->getGeometry().getTriangleCount(), 1);
    EXPECT_EQ(manager->getGeometry().getVertexCount(), 3);
}

TEST_F(NavigationMgrTest, PathsAcrossTheFloor)
{
    addFloor();
    NavigationMgr* manager = addManager();
    std::vector<Vector3> path;
    ASSERT_TRUE(manager->getSmoothPath(Vector3(0, 0, 0), Vector3(2, 0, 0), path, 0.5f, 0.1f));
    ASSERT_EQ(path.size(), 5u);
    EXPECT_NEAR(path.back().x, 2.0f, 1e-3f);
    EXPECT_NEAR(path[1].x - path[0].x, 0.5f, 1e-3f);
    path.clear();
    ASSERT_TRUE(manager->getStraightPath(Vector3(0, 0, 0), Vector3(0, 0, 30), path));
    EXPECT_TRUE(path.empty());
}

TEST_F(NavigationMgrTest, ScriptsGetPathsAsVectorLists)
{
    addFloor();
    NavigationMgr* manager = addManager();
    const std::string self = "Instance.getByRuntimeId(" + std::to_string(manager->getRuntimeID()) + ")";
    EXPECT_EQ(eval("(function() local p = " + self +
                   ":getPath({x = 0, y = 0, z = 0}, {x = 2, y = 0, z = 0}) return #p .. ' ' .. "
                   "string.format('%.2f %.2f %.2f', p[2].x, p[5].x, p[5].z) end)()"),
              "5 0.50 2.00 0.00");
    EXPECT_EQ(eval("#" + self + ":getStraightPath({x = -5, y = 0, z = 0}, {x = 5, y = 0, z = 0})"), "2");
    EXPECT_EQ(eval("#" + self + ":getPath({x = 0, y = 0, z = 0}, {x = 40, y = 0, z = 0})"), "0");
}

TEST_F(NavigationMgrTest, TheClassBlockDeclaresItsProperties)
{
    for (const char* name : {"agentRadius", "agentMaxClimb", "agentHeight"})
    {
        SCOPED_TRACE(name);
        const QUADRON::InstanceProperty* property = ClassDB::getClassProperty("NavigationMgr", name);
        ASSERT_NE(property, nullptr);
        EXPECT_EQ(property->getDefaultText(), "0");
        EXPECT_EQ(property->getListed(), 1);
    }
    Instance* made = Instance::createInstance("NavigationMgr");
    ASSERT_NE(made, nullptr);
    owned.push_back(made->getRuntimeID());
    EXPECT_FLOAT_EQ(NavigationMgr::fromInstance(made)->getAgentHeight(), 2.0f);
}

TEST_F(NavigationMgrTest, ObstacleIsAddedThenReplaced)
{
    addFloor();
    NavigationMgr* manager = addManager();
    std::int32_t obstacle = 0;
    ASSERT_TRUE(manager->addObstacle(Vector3(0, 0.5f, 0), Vector3(0.5f, 0.5f, 0.5f), 0.0f, obstacle));
    const std::int32_t first = obstacle;
    EXPECT_NE(first, 0);
    ASSERT_TRUE(manager->addObstacle(Vector3(3, 0.5f, 0), Vector3(0.5f, 0.5f, 0.5f), 0.0f, obstacle));
    EXPECT_NE(obstacle, first);
    for (int i = 0; i < 32; ++i)
        manager->getNavigation()->update();
    const dtTileCache& cache = *manager->getNavigation()->getTileCache();
    int live = 0;
    for (int i = 0; i < cache.getObstacleCount(); ++i)
        live += cache.getObstacle(i)->state == DT_OBSTACLE_PROCESSED ? 1 : 0;
    EXPECT_EQ(live, 1);
}

TEST_F(NavigationMgrTest, MovingObstaclesStayOneEachOverRebuilds)
{
    addFloor();
    for (float x : {-3.0f, 3.0f})
    {
        TestShape* box = newShape();
        box->setPartNavMeshType(2);
        box->setPosition(Vector3(x, 0.5f, 0));
        box->setParent(scene->getRoot());
    }
    NavigationMgr* manager = addManager();
    for (int entry = 0; entry < 2; ++entry)
    {
        SCOPED_TRACE(entry);
        if (entry > 0)
        {
            manager->setParent(nullptr);
            manager->setParent(scene->getRoot());
        }
        for (int i = 0; i < 32; ++i)
            manager->getNavigation()->update();
        const dtTileCache& cache = *manager->getNavigation()->getTileCache();
        int live = 0;
        for (int i = 0; i < cache.getObstacleCount(); ++i)
            live += cache.getObstacle(i)->state == DT_OBSTACLE_PROCESSED ? 1 : 0;
        EXPECT_EQ(live, 2);
    }
}

TEST_F(NavigationMgrTest, SettingsWaitForTheNextEntryAndEntriesDoNotAddUp)
{
    addFloor();
    NavigationMgr* manager = addManager();
    const std::int32_t triangles = manager->getGeometry().getTriangleCount();
    EXPECT_GT(triangles, 0);
    EXPECT_FLOAT_EQ(manager->getNavigation()->getSettings().agentRadius, 0.6f);
    manager->setProperty("agentRadius", "1");
    EXPECT_FLOAT_EQ(manager->getAgentRadius(), 1.0f);
    EXPECT_FLOAT_EQ(manager->getNavigation()->getSettings().agentRadius, 0.6f);
    manager->setParent(nullptr);
    manager->setParent(scene->getRoot());
    EXPECT_FLOAT_EQ(manager->getNavigation()->getSettings().agentRadius, 1.0f);
    EXPECT_EQ(manager->getGeometry().getTriangleCount(), triangles);
}
}

// Agent sizes are read from saved files and set by scripts; each divides into a count of cells.
TEST_F(NavigationMgrTest, AgentSizesOutsideTheirRangeKeepTheSizeBefore)
{
    addFloor();
    NavigationMgr* manager = addManager();
    for (const char* text : {"nan", "inf", "-1", "1e30"})
        for (const char* name : {"agentRadius", "agentMaxClimb", "agentHeight"})
        {
            SCOPED_TRACE(std::string(name) + " " + text);
            manager->setProperty(name, text);
        }
    EXPECT_FLOAT_EQ(manager->getAgentRadius(), 0.6f);
    EXPECT_FLOAT_EQ(manager->getAgentMaxClimb(), 0.9f);
    EXPECT_FLOAT_EQ(manager->getAgentHeight(), 2.0f);
    manager->setProperty("agentRadius", "0");
    EXPECT_FLOAT_EQ(manager->getAgentRadius(), 0.0f);
    manager->setParent(nullptr);
    manager->setParent(scene->getRoot());
    std::vector<Vector3> path;
    ASSERT_TRUE(manager->getStraightPath(Vector3(-5, 0, 0), Vector3(5, 0, 0), path));
    EXPECT_EQ(path.size(), 2u);
}

// A scene's navigation geometry may lie anywhere a part can be put; the build walks every tile
// slot between its farthest corners.
TEST_F(NavigationMgrTest, GeometrySpanningTooManyTilesBuildsNoMesh)
{
    addFloor();
    for (float x : {4.0e4f, 1.0e8f})
    {
        SCOPED_TRACE(x);
        TestShape* far = newShape();
        far->setPartNavMeshType(1);
        far->setPosition(Vector3(x, 0, x));
        far->setParent(scene->getRoot());
        NavigationMgr* manager = addManager();
        EXPECT_EQ(manager->getNavigation()->getNavMesh(), nullptr);
        EXPECT_EQ(manager->getNavigation()->getTileCache(), nullptr);
        std::vector<Vector3> path;
        manager->getStraightPath(Vector3(-5, 0, 0), Vector3(5, 0, 0), path);
        EXPECT_TRUE(path.empty());
        far->setParent(nullptr);
        manager->setParent(nullptr);
    }
}

// A moving obstacle is as large as a script makes its part; the tile cache visits every tile
// slot under the obstacle's box at each update.
TEST_F(NavigationMgrTest, ObstaclesOfNoSizeOrOverTooManyTilesAreRefused)
{
    addFloor();
    NavigationMgr* manager = addManager();
    const float nan = std::nanf("");
    struct Case
    {
        Vector3 centre;
        Vector3 halfExtents;
        float angle;
    } cases[] = {
        {{nan, 0, 0}, {1, 1, 1}, 0},
        {{0, 0, 0}, {1, nan, 1}, 0},
        {{0, 0, 0}, {1, 1, 1}, nan},
        {{0, 0, 0}, {1.0e7f, 1, 1.0e7f}, 0},
        {{1.0e9f, 0, 0}, {1, 1, 1}, std::numeric_limits<float>::infinity()},
    };
    for (const Case& c : cases)
    {
        std::int32_t obstacle = 0;
        EXPECT_FALSE(manager->addObstacle(c.centre, c.halfExtents, c.angle, obstacle));
        EXPECT_EQ(obstacle, 0);
    }
    for (int i = 0; i < 32; ++i)
        manager->getNavigation()->update();
    std::int32_t obstacle = 0;
    EXPECT_TRUE(manager->addObstacle(Vector3(0, 0.5f, 0), Vector3(30, 0.5f, 30), 0.3f, obstacle));
}
