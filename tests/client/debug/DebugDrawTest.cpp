/*
 * Checks what the debug drawing collects, by reading vertices back from its batches. The fixture
 * replaces the DebugDraw singleton and points its world hooks at members of the test, so a case
 * sets the map, the nodes on screen and the switches, then calls a draw method or render() and
 * counts vertices, positions and colours. The Bullet drawer takes its mode from the same switches
 * and puts its lines into the same batch as the depth-tested shapes. Hooks, singletons and the
 * physics centre are shared by the process, so they have to be put back after use.
 */
#include "client/debug/BulletDebugDraw.h"
#include "client/debug/DebugDraw.h"
#include "client/debug/bindings/DebugDrawScriptClass.h"
#include "engine/math/Box.h"
#include "engine/scene/Camera.h"
#include "engine/scene/CameraManager.h"
#include "logic/movable/MovableNode.h"
#include "logic/world/TileMapImpl.h"
#include "tests/logic/physics/PhysicsTestSupport.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>

namespace QUADRON
{
namespace
{
using Vertices = ZEPH::SimpleGeometryRenderer::Vertices;

ZEPH::Vector3 at(const ZEPH::SimplePrimitiveVertex& vertex) { return ZEPH::Vector3(vertex.x, vertex.y, vertex.z); }

// Puts the colour bytes together with red on top and alpha at the bottom: (255, 128, 0, 255) gives
// 0xFF8000FF. Each is widened before its shift, because a byte promoted to int could overflow when
// moved up by 24 bits.
std::uint32_t packed(const ZEPH::SimplePrimitiveVertex& vertex)
{
    return std::uint32_t(vertex.colour[0]) << 24 | std::uint32_t(vertex.colour[1]) << 16 |
           std::uint32_t(vertex.colour[2]) << 8 | vertex.colour[3];
}

// A debug drawing over the fixture's map, without a renderer: uploads keep the vertices, so each
// frame's collection can be read back.
class DebugDrawTest : public PhysicsTest::PhysicsFixture
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, since the hooks below refer to its map.
        PhysicsFixture::SetUp();
        m_pDebug = ZEPH::Singleton<DebugDraw>::replace();
        DebugDraw::WorldHooks& hooks = DebugDraw::worldHooks();
        hooks = {};
        // Reads the flag at each call, so a case can hide the map and show it again between two
        // draws.
        hooks.currentMap = [this]() -> MapInstance* { return m_bMapShown ? map.get() : nullptr; };
        // Only notes the name, so a case can tell which script functions would have been called,
        // and how often.
        hooks.callScript = [this](const char* name) { m_scriptCalls.push_back(name); };
        hooks.nodesOnScreen = [this](std::vector<MovableNode*>& nodes) {
            nodes = m_onScreen;
            return true;
        };
        // The master switch alone. The overlays stay off until a case turns them on.
        m_pDebug->setSwitch(DebugDraw::Enabled, true);
    }

    void TearDown() override
    {
        // The hooks capture this fixture, so they are emptied before it goes away, and the drawing
        // is destroyed before the physics world it looks at.
        DebugDraw::worldHooks() = {};
        ZEPH::Singleton<DebugDraw>::destroy();
        PhysicsFixture::TearDown();
    }

    // Refers to the live batch and isn't a copy, so a later draw shows up in it.
    const Vertices& lines() { return m_pDebug->getLines().getVertices(); }
    const Vertices& linesOnTop() { return m_pDebug->getLinesOnTop().getVertices(); }

    DebugDraw* m_pDebug = nullptr;
    bool m_bMapShown = true;
    std::vector<std::string> m_scriptCalls;
    std::vector<MovableNode*> m_onScreen;
};
}

TEST_F(DebugDrawTest, EachShapeCollectsItsVertices)
{
    struct Case
    {
        const char* shape;
        std::function<void(DebugDraw&)> draw;
        std::function<const Vertices&(DebugDraw&)> batch;
        std::size_t vertices;
    };
    const ZEPH::Vector3 o(0, 0, 0);
    const ZEPH::Vector3 x(1, 0, 0);
    const ZEPH::Vector3 y(0, 1, 0);
    // The return type is written out because a lambda would otherwise return a copy, and the
    // reference handed on by std::function would dangle.
    const auto depthLines = [](DebugDraw& d) -> const Vertices& { return d.getLines().getVertices(); };
    const auto topLines = [](DebugDraw& d) -> const Vertices& { return d.getLinesOnTop().getVertices(); };
    const auto solids = [](DebugDraw& d) -> const Vertices& { return d.getSolids().getVertices(); };
    // Lines take 2 vertices each and triangles 3: 12 edges give 24, 16 segments give 32, 12 solid
    // triangles give 36. The sphere's sum is 744 lines, so 1488 vertices. Box(o, x) is flat,
    // without height or depth, and still counts as valid; a default Box doesn't and draws nothing.
    const Case cases[] = {
        {"a triangle is three lines", [&](DebugDraw& d) { d.drawTriangle(o, x, y, 0xFFFFFFFF); }, depthLines, 6},
        {"a box is twelve edges", [&](DebugDraw& d) { d.drawAABB(o, ZEPH::Vector3(1, 1, 1), 0xFFFFFFFF); }, depthLines, 24},
        {"a circle is sixteen segments", [&](DebugDraw& d) { d.drawCircle(o, 1.0f, y, 0xFFFFFFFF); }, depthLines, 32},
        {"a depth-tested sphere", [&](DebugDraw& d) { d.drawSphere(o, 1.0f, 0xFFFFFFFF, true); }, depthLines,
         2 * (15 * 24 + 14 * 24 + 2 * 24)},
        {"a sphere on top", [&](DebugDraw& d) { d.drawSphere(o, 1.0f, 0xFFFFFFFF, false); }, topLines,
         2 * (15 * 24 + 14 * 24 + 2 * 24)},
        {"a box on top", [&](DebugDraw& d) { d.drawBoxOnTop(ZEPH::Box(o, x), 0xFFFFFFFF); }, topLines, 24},
        {"an invalid box", [&](DebugDraw& d) { d.drawBox(ZEPH::Box(), 0xFFFFFFFF); }, depthLines, 0},
        {"a solid box is twelve triangles", [&](DebugDraw& d) { d.drawSolidBox(ZEPH::Box(o, x), 0xFFFFFFFF); },
         solids, 36},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.shape);
        // The batches go on gathering, so without this a row would also count the shapes of the
        // rows before it.
        m_pDebug->clear();
        c.draw(*m_pDebug);
        EXPECT_EQ(c.batch(*m_pDebug).size(), c.vertices);
    }

    // A circle across (0, 0, 1) lies in the x-y plane of its centre.
    m_pDebug->clear();
    m_pDebug->drawCircle(ZEPH::Vector3(1, 2, 3), 2.0f, ZEPH::Vector3(0, 0, 1), 0xFF0000FF);
    ASSERT_EQ(lines().size(), 32u);
    for (const ZEPH::SimplePrimitiveVertex& vertex : lines())
    {
        EXPECT_NEAR(vertex.z, 3.0f, 1e-5f);
        EXPECT_NEAR(at(vertex).distance(ZEPH::Vector3(1, 2, 3)), 2.0f, 1e-4f);
        EXPECT_EQ(packed(vertex), 0xFF0000FFu);
    }
}

TEST_F(DebugDrawTest, SideShapesAddWholeGroupsOfEight)
{
    const std::vector<ZEPH::Vector3> square = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
    m_pDebug->drawSideOutline(square, 0.02f, 0xFFFFFFFF, true);
    const auto& outline = m_pDebug->getSideBatch(true).getVertices();
    // Four edges with one prism of 8 corners each.
    ASSERT_EQ(outline.size(), 32u);
    // Each prism runs along one edge, the closing edge (P0, P3) first, half thick on both sides.
    for (std::size_t i = 0; i < 8; ++i)
    {
        // The closing edge lies on the z axis, so x and y show the thickness alone. Each corner
        // has to be 0.02 away in y, while x may reach up to 0.02 times the root of 2, about
        // 0.0283.
        const ZEPH::Vector3 corner = at(outline[i]);
        EXPECT_NEAR(corner.x, 0.0f, 0.02f * std::sqrt(2.0f) + 1e-5f);
        EXPECT_NEAR(std::fabs(corner.y), 0.02f, 1e-5f);
    }
    EXPECT_TRUE(m_pDebug->getSideBatch(false).getVertices().empty());

    m_pDebug->drawSideOutline({{0, 0, 0}, {1, 0, 0}}, 0.02f, 0xFFFFFFFF, false);
    // Three equal points pass the count but give edges of no length, which have no direction to
    // build a prism along.
    m_pDebug->drawSideOutline({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 0.02f, 0xFFFFFFFF, false);
    EXPECT_TRUE(m_pDebug->getSideBatch(false).getVertices().empty()) << "two points, or no length, add nothing";

    // A side box hands its corners on as two rings: bottom then top, each walked around.
    m_pDebug->drawSideBox(ZEPH::Box(ZEPH::Vector3(0, 0, 0), ZEPH::Vector3(1, 2, 3)), 0x00FF0080, false);
    const auto& box = m_pDebug->getSideBatch(false).getVertices();
    ASSERT_EQ(box.size(), 8u);
    // Corner i and corner i + 4 differ only in z: (1, 2, 0) stands at 2 and (1, 2, 3) at 6. The
    // indices of the batch rely on this order.
    const ZEPH::Vector3 rings[8] = {{0, 0, 0}, {0, 2, 0}, {1, 2, 0}, {1, 0, 0}, {0, 0, 3}, {0, 2, 3}, {1, 2, 3}, {1, 0, 3}};
    for (int i = 0; i < 8; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(at(box[i]), rings[i]);
        EXPECT_EQ(packed(box[i]), 0x00FF0080u);
    }
    m_pDebug->drawSideBox(ZEPH::Box(), 0x00FF0080, false);
    // Still the 8 vertices of the first box, as the invalid one added none.
    EXPECT_EQ(m_pDebug->getSideBatch(false).getVertices().size(), 8u);
}

TEST_F(DebugDrawTest, TheMasterSwitchOffCollectsNothingAndCallsNoScript)
{
    // The region and its switch are both ready, so the master switch is the only thing left to
    // hold the drawing back.
    m_pDebug->setSwitch(DebugDraw::DrawRegion, true);
    map->setRegion(1, {0, 0, 0}, {0, 0, 0}, false);
    m_pDebug->setSwitch(DebugDraw::Enabled, false);
    m_pDebug->drawLine(ZEPH::Vector3(0, 0, 0), ZEPH::Vector3(1, 0, 0), 0xFFFFFFFF);
    m_pDebug->drawSideBox(ZEPH::Box(ZEPH::Vector3(0, 0, 0), ZEPH::Vector3(1, 1, 1)), 0xFFFFFFFF, true);
    EXPECT_TRUE(lines().empty());
    EXPECT_TRUE(m_pDebug->getSideBatch(true).getVertices().empty());
    m_pDebug->render();
    EXPECT_TRUE(m_scriptCalls.empty());
    EXPECT_TRUE(lines().empty()) << "no region drawn";

    m_pDebug->setSwitch(DebugDraw::Enabled, true);
    m_pDebug->render();
    // Exactly one entry: the render made while switched off neither called the script nor left a
    // call to be made up later.
    EXPECT_EQ(m_scriptCalls, std::vector<std::string>{"debug_draw_lua_render"});
}

TEST_F(DebugDrawTest, ARegionOfOneBlockIsTheUnitBox)
{
    m_pDebug->setSwitch(DebugDraw::DrawRegion, true);
    // Both corners name the same block and both count as inside, so the region is one block wide
    // and is drawn from 0 to 1 on each axis.
    map->setRegion(1, {0, 0, 0}, {0, 0, 0}, false);
    m_pDebug->render();
    ASSERT_EQ(lines().size(), 24u);
    for (const ZEPH::SimplePrimitiveVertex& vertex : lines())
    {
        // Compared exactly, since block corners are whole numbers that a float holds without
        // error.
        for (const float c : {vertex.x, vertex.y, vertex.z})
            EXPECT_TRUE(c == 0.0f || c == 1.0f) << c;
        EXPECT_EQ(packed(vertex), DebugDraw::RegionColour);
    }
}

TEST_F(DebugDrawTest, BlockBoxesAndSnapVerticesDrawWithTheirSwitches)
{
    const std::vector<ZEPH::Vector3> snaps = {{2, 0, 0}, {3, 0, 0}};
    DebugDraw::WorldHooks& hooks = DebugDraw::worldHooks();
    // Each box is handed to the visitor together with the colour to draw it in.
    hooks.blockRenderBoxes = [](const DebugDraw::BoxVisitor& visit) {
        visit(ZEPH::Box(ZEPH::Vector3(0, 0, 0), ZEPH::Vector3(1, 1, 1)), ZEPH::Color(0, 0, 1, 1));
    };
    hooks.snapVertices = [&snaps] { return &snaps; };
    ZEPH::CameraManager* cameras = ZEPH::Singleton<ZEPH::CameraManager>::create();
    // Snap vertices are drawn as circles turned towards the camera, so this case needs an active
    // one. It looks along z, which puts the circles in the plane z = 0.
    ZEPH::Camera* camera = cameras->createCamera("DebugDrawTest", ZEPH::Camera::Perspective, false);
    camera->setDirection(ZEPH::Vector3(0, 0, -1));
    camera->setActive();

    m_pDebug->render();
    EXPECT_TRUE(lines().empty()) << "every overlay switch off";

    m_pDebug->setSwitch(DebugDraw::DrawBlockRenderBox, true);
    m_pDebug->setSwitch(DebugDraw::DrawSnapVertex, true);
    m_pDebug->render();
    // The block box's 24 vertices come first, then two circles of 32 each, 88 in all. The index 24
    // below is thus the first vertex of the first circle.
    ASSERT_EQ(lines().size(), 24u + 2u * 32u);
    EXPECT_EQ(packed(lines()[0]), 0x0000FFFFu) << "the block box in its colour";
    EXPECT_EQ(packed(lines()[24]), DebugDraw::SnapVertexColour);
    for (std::size_t i = 24; i < 24 + 32; ++i)
        EXPECT_NEAR(lines()[i].z, 0.0f, 1e-5f) << "across the camera's direction";
    ZEPH::Singleton<ZEPH::CameraManager>::destroy();
}

TEST_F(DebugDrawTest, TheLineWidthIsTheDepthTestedLinesOnly)
{
    m_pDebug->setLineWidth(3.0f);
    EXPECT_FLOAT_EQ(m_pDebug->getLines().getLineWidth(), 3.0f);
    EXPECT_FLOAT_EQ(m_pDebug->getLinesOnTop().getLineWidth(), 1.0f);
    EXPECT_FLOAT_EQ(m_pDebug->getSolids().getLineWidth(), 1.0f);
    // Not a number fails every comparison, so a test for "zero or less" alone would let it
    // through; infinity would pass such a test too. The width set before has to survive each of
    // them.
    for (const float refused : {0.0f, -2.0f, NAN, INFINITY})
    {
        m_pDebug->setLineWidth(refused);
        EXPECT_FLOAT_EQ(m_pDebug->getLines().getLineWidth(), 3.0f) << refused;
    }
}

TEST_F(DebugDrawTest, ThePhysicsModeFollowsTheFirstFiveSwitches)
{
    BulletDebugDraw& drawer = BulletDebugDraw::instance();
    // The master switch is on, but it adds nothing to Bullet's mode by itself.
    EXPECT_EQ(drawer.getDebugMode(), 0);
    m_pDebug->setSwitch(DebugDraw::DrawCollider, true);
    m_pDebug->setSwitch(DebugDraw::DrawNormal, true);
    // Bullet's flags are bits: 1 for wireframes plus 16384 for normals.
    EXPECT_EQ(drawer.getDebugMode(), 16385);
    for (DebugDraw::Switch which : {DebugDraw::DrawColliderAABB, DebugDraw::DrawContactPoint, DebugDraw::DrawText})
        m_pDebug->setSwitch(which, true);
    // The other three add 2 for bounding boxes, 8 for contact points and 64 for text, which makes
    // 16459.
    EXPECT_EQ(drawer.getDebugMode(), 1 + 2 + 8 + 64 + 16384);
    drawer.setDebugMode(0);
    EXPECT_EQ(drawer.getDebugMode(), 1 + 2 + 8 + 64 + 16384) << "the switches decide, not Bullet";
    // Bullet's own default for bounding boxes is red; this drawer answers with magenta.
    const btVector3 box = drawer.getDefaultColors().m_aabb;
    EXPECT_EQ(box, btVector3(1, 0, 1));
}

TEST_F(DebugDrawTest, PointsAreVisibleWithinTheColliderRangeOfTheCentre)
{
    BulletDebugDraw::setDebugCentre(ZEPH::Vector3(10, 0, 0));
    // The distances 99 and 101 lie on either side of the limit, so a range that was clearly off
    // would fail one of the two checks.
    EXPECT_TRUE(BulletDebugDraw::isPointVisible(ZEPH::Vector3(10, 99, 0)));
    EXPECT_FALSE(BulletDebugDraw::isPointVisible(ZEPH::Vector3(10, 101, 0)));

    // A line wholly out of range is dropped; one reaching into it stays.
    BulletDebugDraw& drawer = BulletDebugDraw::instance();
    drawer.drawLine(btVector3(10, 101, 0), btVector3(10, 102, 0), btVector3(1, 1, 1));
    EXPECT_TRUE(lines().empty());
    // One end is 50 from the centre and the other 150, and the near one is enough to keep the
    // line. The green of 0.5 is 127.5 of 255 and is rounded up to 128, or 0x80.
    drawer.drawLine(btVector3(10, 50, 0), btVector3(10, 150, 0), btVector3(1, 0.5f, 0));
    ASSERT_EQ(lines().size(), 2u);
    EXPECT_EQ(packed(lines()[0]), 0xFF8000FFu);
    // The centre is static and would otherwise carry over into the cases that follow.
    BulletDebugDraw::setDebugCentre(ZEPH::Vector3(0, 0, 0));
}

TEST_F(DebugDrawTest, ThePhysicsViewDrawsABoxColliderAsTwelveEdges)
{
    // Half extents of 0.5 make a unit cube about (1, 2, 3), so each vertex has to lie 0.5 from the
    // centre on every axis.
    body(0, btVector3(1, 2, 3), box(btVector3(0.5f, 0.5f, 0.5f)));
    m_pDebug->render();
    EXPECT_TRUE(lines().empty()) << "no physics switch on";

    m_pDebug->setSwitch(DebugDraw::DrawCollider, true);
    m_pDebug->render();
    ASSERT_EQ(lines().size(), 24u);
    // A static body sleeps: Bullet's default colour of a deactivated object, green.
    ASSERT_EQ(BulletDebugDraw::instance().getDefaultColors().m_deactivatedObject, btVector3(0, 1, 0));
    const std::uint32_t colour = 0x00FF00FFu;
    // Three edges meet in a corner, so the 24 vertices fall on 24 / 3 = 8 places. The set compares
    // exactly, which means the edges at a corner have to agree to the last bit.
    std::set<std::tuple<float, float, float>> corners;
    for (const ZEPH::SimplePrimitiveVertex& vertex : lines())
    {
        EXPECT_EQ(packed(vertex), colour);
        corners.insert({vertex.x, vertex.y, vertex.z});
        EXPECT_NEAR(std::fabs(vertex.x - 1.0f), 0.5f, 1e-4f);
        EXPECT_NEAR(std::fabs(vertex.y - 2.0f), 0.5f, 1e-4f);
        EXPECT_NEAR(std::fabs(vertex.z - 3.0f), 0.5f, 1e-4f);
    }
    EXPECT_EQ(corners.size(), 8u);
}

TEST_F(DebugDrawTest, DrawShapeNeedsAShownMap)
{
    // Leaves three values on the stack: the shape, its position and its rotation. Index -3 is the
    // shape, the lowest of them.
    ASSERT_EQ(luaL_dostring(L, "return {type = 'Sphere', radius = 2}, {x = 1, y = 2, z = 3}, {w = 1}"), LUA_OK);
    m_bMapShown = false;
    m_pDebug->drawShape(L, -3);
    EXPECT_TRUE(lines().empty());
    m_bMapShown = true;
    // The same index is used again, which is right only if the first call left the stack as it
    // found it.
    m_pDebug->drawShape(L, -3);
    EXPECT_FALSE(lines().empty());
    lua_pop(L, 3);
}

TEST_F(DebugDrawTest, TheActiveObjectIsMarkedOnlyAmongOtherNodes)
{
    // Owned here: once marked removed the fixture no longer finds it by its id to delete it.
    auto owned = std::make_unique<PhysicsTest::TestPart>();
    PhysicsTest::TestPart* active = owned.get();
    // This one is made through the fixture, which also deletes it.
    auto* other = make<PhysicsTest::TestPart>();
    active->setRenderBoxColor(ZEPH::Color(1, 0, 0, 1));
    m_pDebug->setSwitch(DebugDraw::DrawPartAABB, true);
    m_pDebug->setActiveObject(active);

    m_onScreen = {active};
    m_pDebug->render();
    ASSERT_EQ(linesOnTop().size(), 24u);
    EXPECT_EQ(packed(linesOnTop()[0]), 0xFF0000FFu) << "alone it keeps its own colour";

    // Emptied by hand, so the next count covers only the render that follows.
    m_pDebug->getLinesOnTop().release();
    m_onScreen = {other, active};
    m_pDebug->render();
    ASSERT_EQ(linesOnTop().size(), 48u);
    // The vertices come in the order of the nodes on screen: the first 24 belong to the other
    // node, the next 24 to the active one, which now gives up its red for the marking colour.
    EXPECT_EQ(packed(linesOnTop()[0]), other->getRenderBoxColor().getAsRGBA());
    EXPECT_EQ(packed(linesOnTop()[24]), DebugDraw::ActiveObjectColour);

    active->markRemoved();
    // Marking the object removed doesn't clear the pointer by itself; it is looked at after the
    // next render, which lets go of it.
    m_pDebug->render();
    EXPECT_EQ(m_pDebug->getActiveObject(), nullptr);

    // Without the every-node switch only nodes with their render-box flag are drawn.
    m_pDebug->getLinesOnTop().release();
    m_pDebug->setSwitch(DebugDraw::DrawPartAABB, false);
    m_pDebug->setSwitch(DebugDraw::DrawSelectedPartAABB, true);
    other->setIsRenderBox(true);
    m_pDebug->render();
    // The 24 vertices are the other node's alone. The active object is still in the list, but it
    // is marked removed and its flag was not set here.
    EXPECT_EQ(linesOnTop().size(), 24u);
}

TEST_F(DebugDrawTest, ThePathMapDrawsTheFreeCellsWithinTheRadius)
{
    HexTileMap tiles(ZEPH::Vector3(0, 0, 0), 5, 5, 1.0f);
    const TileMap2d::PosT centre(2, 2);
    // A value of 1 makes a cell not free. Two of the centre's six neighbours are blocked, which
    // leaves four.
    tiles.setPosValue(centre + TileMap2d::DirectionOffsets[0], 1);
    tiles.setPosValue(centre + TileMap2d::DirectionOffsets[3], 1);
    // Raised by 7 to show that the height plays no part in finding the cell but is the height at
    // which the circles are drawn.
    const ZEPH::Vector3 point = tiles.posToWorld(centre) + ZEPH::Vector3(0, 7, 0);

    // Without a map, or with a point off the map, there is no cell to start from and nothing is
    // drawn.
    m_pDebug->drawPathMap(nullptr, point, 2.5f);
    m_pDebug->drawPathMap(&tiles, ZEPH::Vector3(-100, 0, -100), 2.5f);
    EXPECT_TRUE(lines().empty());

    // Neighbouring centres are 2 apart, the next ring farther than 2.5: the centre and the four
    // free neighbours.
    m_pDebug->drawPathMap(&tiles, point, 2.5f);
    // The centre and four neighbours make five circles of 32 vertices. In a hexagonal grid with a
    // spacing of 2, the next centres are about 3.46 away and so beyond 2.5.
    ASSERT_EQ(lines().size(), 5u * 32u);
    std::set<std::pair<int, int>> drawn;
    for (std::size_t circle = 0; circle < 5; ++circle)
    {
        ZEPH::Vector3 sum(0, 0, 0);
        for (std::size_t i = 0; i < 32; ++i)
        {
            const ZEPH::SimplePrimitiveVertex& vertex = lines()[circle * 32 + i];
            sum = sum + at(vertex);
            EXPECT_EQ(packed(vertex), DebugDraw::PathCellColour);
        }
        // Each rim point appears twice, as the end of one segment and the start of the next, so
        // the plain average is the circle's centre.
        const ZEPH::Vector3 middle = sum * (1.0f / 32.0f);
        EXPECT_NEAR(middle.y, 7.0f, 1e-4f) << "at the point's height";
        TileMap2d::PosT cell;
        ASSERT_TRUE(tiles.worldToPos(middle, cell));
        EXPECT_TRUE(tiles.isFree(cell));
        drawn.insert({cell.x, cell.y});
    }
    // A set, so a cell that was drawn twice would bring this below 5.
    EXPECT_EQ(drawn.size(), 5u);
    EXPECT_TRUE(drawn.count({2, 2}));
}

TEST_F(DebugDrawTest, ScriptsDrawThroughTheInstance)
{
    openDebugDrawScriptClass(L);
    // Instance() has to give the drawing the fixture made, as the checks below read the results
    // from m_pDebug. Points are passed as plain tables with x, y and z.
    ASSERT_EQ(luaL_dostring(L, R"(
        local debug = DebugDraw.Instance()
        debug:drawLine({x = 0, y = 0, z = 0}, {x = 1, y = 0, z = 0}, 0xFF0000FF)
        debug:setDrawRegionEnabled(true)
        debug:setDrawPartAABBEnabled(true)
        assert(debug:isDrawRegionEnabled() and debug:isEnabled())
        debug:drawPathMap(nil, {x = 0, y = 0, z = 0}, 1)
    )"),
              LUA_OK)
        << lua_tostring(L, -1);
    // Just the line: the path map without tiles raised no error and added nothing, and the
    // overlays turned on here wait for a render.
    ASSERT_EQ(lines().size(), 2u);
    EXPECT_EQ(packed(lines()[0]), 0xFF0000FFu);
    EXPECT_TRUE(m_pDebug->getSwitch(DebugDraw::DrawRegion));
    EXPECT_TRUE(m_pDebug->getSwitch(DebugDraw::DrawPartAABB));
}
}
