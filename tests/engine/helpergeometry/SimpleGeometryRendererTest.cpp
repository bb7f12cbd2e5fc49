/*
 * Checks that the draw calls of SimpleGeometryRenderer append the right vertices, and that
 * upload() and render() carry them through a material and a render queue to pixels. The plain
 * tests at the top run without a fixture: they make a renderer, draw and read getVertices(). The
 * tests on the HelperDrawTest fixture use the active camera, for the grid is cut to its view, and
 * the scene's queues. There the order is draw, upload(), render(), then the queue draws what
 * render() put into it. Small helpers turn a vertex back into a position and a packed colour.
 */
#include "HelperDrawTestSupport.h"

#include "engine/helpergeometry/SimpleGeometryRenderer.h"
#include "engine/math/Box.h"

#include <cmath>
#include <functional>
#include <string>

namespace ZEPH
{
namespace
{
using Vertices = SimpleGeometryRenderer::Vertices;

constexpr std::uint32_t kLines = RenderInput::LineList;
constexpr std::uint32_t kTriangles = RenderInput::TriangleList;

Vector3 at(const SimplePrimitiveVertex& vertex) { return Vector3(vertex.x, vertex.y, vertex.z); }

// Puts the four channels back into the form the draw calls take, red in the top byte: 0x11, 0x22,
// 0x33, 0x44 give 0x11223344. The casts come before the shifts, so a red of 0x80 or more does not
// run into the sign bit of an int.
std::uint32_t packed(const SimplePrimitiveVertex& vertex)
{
    return std::uint32_t(vertex.colour[0]) << 24 | std::uint32_t(vertex.colour[1]) << 16 |
           std::uint32_t(vertex.colour[2]) << 8 | vertex.colour[3];
}

// Compares axis by axis, so a failure tells which coordinate is off. The tolerance leaves room for
// the rounding of sines and square roots.
void expectNear(const Vector3& actual, const Vector3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// The index of a corner spells its position: bit 0 is x, bit 1 is y, bit 2 is z. Corner 5 is
// binary 101, so (1, 0, 1). Two corners share an edge when their indices differ in one bit.
const Vector3 kCorners[8] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
}

TEST(SimpleGeometryRenderer, EachShapeAppendsItsVertexCount)
{
    struct Case
    {
        const char* shape;
        std::uint32_t topology;
        std::function<void(SimpleGeometryRenderer&)> draw;
        std::size_t vertices;
    };
    const Vector3 o(0, 0, 0);
    const Vector3 x(1, 0, 0);
    const Vector3 y(0, 1, 0);
    // Lines take two vertices each: a box has 12 edges, so 24, and a rectangle 4, so 8. A solid
    // box has 12 triangles, so 36, on a line list too, while drawTriangle goes from 3 vertices to
    // 6 there. Box(o, x) has no height or depth and still counts as valid; a default Box() is not
    // valid and adds nothing.
    const Case cases[] = {
        {"line", kLines, [&](auto& r) { r.drawLine(o, x, 0xFFFFFFFF); }, 2},
        {"triangle as lines", kLines, [&](auto& r) { r.drawTriangle(o, x, y, 0xFFFFFFFF); }, 6},
        {"triangle as a triangle", kTriangles, [&](auto& r) { r.drawTriangle(o, x, y, 0xFFFFFFFF); }, 3},
        {"rectangle", kLines, [&](auto& r) { r.drawRect(o, Vector3(1, 1, 1), 0xFFFFFFFF); }, 8},
        {"box of corners", kLines, [&](auto& r) { r.drawAABB(o, Vector3(1, 1, 1), 0xFFFFFFFF); }, 24},
        {"valid box", kLines, [&](auto& r) { r.drawAABB(Box(o, x), 0xFFFFFFFF); }, 24},
        {"invalid box", kLines, [&](auto& r) { r.drawAABB(Box(), 0xFFFFFFFF); }, 0},
        {"corner box", kLines, [&](auto& r) { r.drawBox(kCorners, 0xFFFFFFFF); }, 24},
        {"transformed box", kLines,
         [&](auto& r) { r.drawTransformedBox(o, x, Matrix4::IDENTITY, 0xFFFFFFFF); }, 24},
        {"circle", kLines, [&](auto& r) { r.drawCircle(o, 1.0f, y, 0xFFFFFFFF); }, 32},
        {"sphere", kLines, [&](auto& r) { r.drawSphere(o, 1.0f, 0xFFFFFFFF); }, 1488},
        {"solid box on lines", kLines, [&](auto& r) { r.drawSolidBox(kCorners, 0xFFFFFFFF); }, 36},
        {"solid valid box", kTriangles, [&](auto& r) { r.drawSolidAABB(Box(o, x), 0xFFFFFFFF); }, 36},
        {"solid invalid box", kTriangles, [&](auto& r) { r.drawSolidAABB(Box(), 0xFFFFFFFF); }, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.shape);
        // Each case gets a new renderer, since vertices add up from one draw call to the next.
        SimpleGeometryRenderer renderer("DebugDraw", 0, c.topology);
        c.draw(renderer);
        EXPECT_EQ(renderer.getVertices().size(), c.vertices);
    }
}

TEST(SimpleGeometryRenderer, StoresColoursRedFirstAndShapesInTheirVertexOrder)
{
    SimpleGeometryRenderer renderer("DebugDraw", 0, kLines);
    // Flags of 0 still come out as AlphaBlend, which is why the material of a renderer made with 0
    // blends in the upload test.
    EXPECT_EQ(renderer.getFlags(), std::uint32_t(SimpleGeometryRenderer::AlphaBlend));
    renderer.drawLine(Vector3(1, 2, 3), Vector3(4, 5, 6), 0x11223344);
    const Vertices& line = renderer.getVertices();
    EXPECT_EQ(line[0].colour[0], 0x11);
    EXPECT_EQ(line[0].colour[3], 0x44);
    expectNear(at(line[1]), Vector3(4, 5, 6));

    // The edges of a box in their order: 0-1, 2-3, 4-5, 6-7, 0-4, ... 1-3.
    SimpleGeometryRenderer boxes("DebugDraw", 0, kLines);
    boxes.drawBox(kCorners, 0xFF0000FF);
    // Edge k sits at vertices 2k and 2k + 1. Vertices 8 and 9 are thus edge 4, from corner 0 to 4,
    // and vertices 22 and 23 are the last edge, 11, from corner 1 to 3.
    expectNear(at(boxes.getVertices()[0]), kCorners[0]);
    expectNear(at(boxes.getVertices()[1]), kCorners[1]);
    expectNear(at(boxes.getVertices()[8]), kCorners[0]);
    expectNear(at(boxes.getVertices()[9]), kCorners[4]);
    expectNear(at(boxes.getVertices()[22]), kCorners[1]);
    expectNear(at(boxes.getVertices()[23]), kCorners[3]);

    // The rectangle's outline closes on its first point.
    SimpleGeometryRenderer rect("DebugDraw", 0, kLines);
    rect.drawRect(Vector3(0, 0, 0), Vector3(2, 3, 4), 0xFFFFFFFF);
    // Vertex 2 starts the second side and vertex 5 ends the third. One pair of sides runs along x,
    // while the other changes y and z together, so the rectangle through two opposite corners may
    // lie aslant.
    expectNear(at(rect.getVertices()[2]), Vector3(2, 0, 0));
    expectNear(at(rect.getVertices()[5]), Vector3(0, 3, 4));
    expectNear(at(rect.getVertices()[7]), Vector3(0, 0, 0));
}

TEST(SimpleGeometryRenderer, CirclesLieAcrossTheirNormalAndSpheresEndAtThePoles)
{
    const Vector3 centre(1, 2, 3);
    struct Case
    {
        Vector3 normal;
        // The coordinate that stays at the centre's.
        int flatAxis;
    };
    // The normal of length 5 must not scale the circle, and a zero normal, which gives no
    // direction, falls back to a circle lying flat in y.
    for (const Case& c : {Case{Vector3(0, 1, 0), 1}, Case{Vector3(0, 0, 5), 2}, Case{Vector3(1, 0, 0), 0},
                          Case{Vector3(0, 0, 0), 1}})
    {
        SCOPED_TRACE(c.flatAxis);
        SimpleGeometryRenderer renderer("DebugDraw", 0, kLines);
        renderer.drawCircle(centre, 2.0f, c.normal, 0xFFFFFFFF);
        const Vertices& points = renderer.getVertices();
        for (std::size_t i = 0; i < points.size(); ++i)
        {
            EXPECT_NEAR(at(points[i])[c.flatAxis], centre[c.flatAxis], 1e-4f);
            EXPECT_NEAR((at(points[i]) - centre).length(), 2.0f, 1e-4f);
        }
        // Segment i ends where segment i + 1 starts; the last returns to the first point.
        expectNear(at(points[1]), at(points[2]));
        // 32 vertices are 16 segments, so vertex 31 is the end of the last one.
        expectNear(at(points[31]), at(points[0]));
    }

    SimpleGeometryRenderer sphere("DebugDraw", 0, kLines);
    sphere.drawSphere(centre, 2.0f, 0xFFFFFFFF);
    const Vertices& segments = sphere.getVertices();
    // The first point lies 7/8 of the radius below the centre: 1.75 for a radius of 2. The ring
    // there has the radius 2 * sqrt(1 - 0.875 * 0.875), about 0.968, which keeps the point at
    // distance 2 from the centre.
    expectNear(at(segments[0]), centre + Vector3(2.0f * std::sqrt(1.0f - 0.875f * 0.875f), -1.75f, 0.0f));
    // The angle 23 * pi / 12 is the last of 24 steps of 15 degrees round the ring. The final
    // segment climbs from that point to the upper pole, and the segment before it ends at the
    // lower pole.
    expectNear(at(segments[1486]), centre + Vector3(2.0f * std::sqrt(1.0f - 0.875f * 0.875f) * std::cos(23 * 3.14159265f / 12), 1.75f,
                                                    2.0f * std::sqrt(1.0f - 0.875f * 0.875f) * std::sin(23 * 3.14159265f / 12)));
    expectNear(at(segments[1487]), centre + Vector3(0, 2, 0));
    expectNear(at(segments[1485]), centre - Vector3(0, 2, 0));
}

using SimpleGeometryRendererDraw = HelperDrawTest;

namespace
{
// The active camera above and behind the origin, looking down at 45 degrees.
Camera& lookDownOnTheGrid()
{
    // Changes the active camera itself and returns it, so that a test can move it further. From
    // (0, 25, 25) along (0, -1, -1) the line of sight meets the plane y = 0 at the origin, the
    // centre of the grids drawn there. update() follows the setters.
    Camera& camera = *Camera::getActiveCamera();
    camera.setPosition(Vector3(0, 25, 25));
    camera.setDirection(Vector3(0, -1, -1));
    camera.update();
    return camera;
}
}

TEST_F(SimpleGeometryRendererDraw, AGridInViewHasItsCentreAndTenthLinesAndEndsAtTheirWidth)
{
    lookDownOnTheGrid();
    SimpleGeometryRenderer renderer("Tessellator", 0, kLines);
    renderer.drawGrid(Vector3(0, 0, 0), 10.0f, 0x00FF00FF);
    const Vertices& lines = renderer.getVertices();
    // A size of 10 reaches 10 units each way from the centre: 21 offsets, in two directions, with
    // two vertices a line, make 84.
    ASSERT_EQ(lines.size(), 21u * 2u * 2u);
    for (std::size_t line = 0; line < 42; ++line)
    {
        SCOPED_TRACE(line);
        const float e = -10.0f + float(line / 2);
        const SimplePrimitiveVertex& from = lines[2 * line];
        // Comparing floats exactly works here because the offsets are small whole numbers. In a
        // grid of this size the tenth lines are the two at -10 and 10; the centre line has a
        // colour of its own, and the others take the caller's.
        const std::uint32_t expected = e == 0.0f ? 0x404040FF : std::fabs(e) == 10.0f ? 0x909090FF : 0x00FF00FF;
        EXPECT_EQ(packed(from), expected);
        // Uncut: every line spans the whole grid.
        EXPECT_NEAR((at(lines[2 * line + 1]) - at(from)).length(), 20.0f, 1e-3f);
    }
    EXPECT_FLOAT_EQ(renderer.getLineWidth(), 1.5f);

    // A grid behind the camera: nothing drawn, the width untouched.
    SimpleGeometryRenderer behind("Tessellator", 0, kLines);
    behind.setLineWidth(4.0f);
    // Seen from the camera at (0, 25, 25), the whole grid at height 60 lies against the direction
    // of view, so no line is left after the cut.
    behind.drawGrid(Vector3(0, 60, 60), 10.0f, 0x00FF00FF);
    EXPECT_TRUE(behind.getVertices().empty());
    EXPECT_FLOAT_EQ(behind.getLineWidth(), 4.0f);

    // A size or centre that is no number, or a negative size, is refused.
    SimpleGeometryRenderer refused("Tessellator", 0, kLines);
    // One renderer takes all the refused calls, so a single vertex from one of them fails the
    // check at the end.
    refused.drawGrid(Vector3(0, 0, 0), INFINITY, 0x00FF00FF);
    refused.drawGrid(Vector3(0, 0, 0), NAN, 0x00FF00FF);
    refused.drawGrid(Vector3(0, 0, 0), -1.0f, 0x00FF00FF);
    refused.drawGrid(Vector3(NAN, 0, 0), 10.0f, 0x00FF00FF);
    EXPECT_TRUE(refused.getVertices().empty());
}

TEST_F(SimpleGeometryRendererDraw, AGridLargerThanTheViewDrawsTheLinesTheViewShows)
{
    Camera& camera = lookDownOnTheGrid();
    // Both reach past the far clip everywhere: the same lines are seen, though the huge one's
    // are cut to the view before the frustum.
    SimpleGeometryRenderer seen("Tessellator", 0, kLines);
    seen.drawGrid(Vector3(0, 0, 0), 1000.0f, 0x00FF00FF);
    SimpleGeometryRenderer huge("Tessellator", 0, kLines);
    huge.drawGrid(Vector3(0, 0, 0), 1.0e6f, 0x00FF00FF);
    ASSERT_FALSE(seen.getVertices().empty());
    // Must stop the test on a mismatch, because the loop below indexes both lists with the count
    // of one.
    ASSERT_EQ(huge.getVertices().size(), seen.getVertices().size());
    for (std::size_t i = 0; i < seen.getVertices().size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(packed(huge.getVertices()[i]), packed(seen.getVertices()[i]));
        EXPECT_NEAR((at(huge.getVertices()[i]) - at(seen.getVertices()[i])).length(), 0.0f, 1e-2f);
    }

    // A view that reaches the horizon and deep enough to show some ten thousand lines each way
    // draws the 4096 nearest the eye of each, the centre lines among them.
    camera.setPosition(Vector3(0, 25, 40));
    camera.setDirection(Vector3(0, -0.2f, -1));
    camera.setNearClip(1.0f);
    camera.setFarClip(2.0e4f);
    // The new position, direction and clip distances are all set before this one update(), and the
    // grid is drawn after it.
    camera.update();
    SimpleGeometryRenderer deep("Tessellator", 0, kLines);
    deep.drawGrid(Vector3(0, 0, 0), 1.0e5f, 0x00FF00FF);
    const Vertices& lines = deep.getVertices();
    // The limit of 4096 lines holds for each direction by itself: two directions with two vertices
    // a line give at most 16384. More than 8192 vertices means more than 4096 lines, so both
    // directions must have drawn some.
    EXPECT_LE(lines.size(), 2u * 2u * 4096u);
    EXPECT_GT(lines.size(), 2u * 4096u);
    std::size_t centreLines = 0;
    for (std::size_t vertex = 0; vertex < lines.size(); vertex += 2)
        centreLines += packed(lines[vertex]) == 0x404040FF ? 1 : 0;
    // One centre line for each direction: the limit may drop distant lines, but not these.
    EXPECT_EQ(centreLines, 2u);
}

TEST_F(SimpleGeometryRendererDraw, GridLinesCrossingTheFrustumAreCutAtItsPlanes)
{
    // The camera at the origin looks down -z; the grid runs from z = -30 to z = 10, half behind.
    SimpleGeometryRenderer renderer("Tessellator", 0, kLines);
    renderer.drawGrid(Vector3(0, -1, -10), 20.0f, 0xFFFFFFFF);
    const Vertices& lines = renderer.getVertices();
    ASSERT_FALSE(lines.empty());
    // The uncut grid would have 41 offsets, so 164 vertices. Fewer means that lines wholly outside
    // the view were dropped and not only shortened.
    EXPECT_LT(lines.size(), 41u * 2u * 2u);
    for (const SimplePrimitiveVertex& vertex : lines)
    {
        // A point inside the frustum has a distance of zero or more from each plane. A cut end
        // lies on a plane, where rounding may leave it slightly below zero.
        for (const Plane& plane : Camera::getActiveCamera()->getFrustumPlanes())
            EXPECT_GE(plane.getDistance(at(vertex)), -1e-3f);
    }
}

TEST_F(SimpleGeometryRendererDraw, UploadMakesTheMaterialOnceAndAnEmptyUploadDrawsNothing)
{
    useQueues({"Scene", "DebugDraw"});
    SimpleGeometryRenderer first("DebugDraw", SimpleGeometryRenderer::NoDepthTest, kLines);
    SimpleGeometryRenderer second("DebugDraw", 0, kLines);
    EXPECT_FALSE(first.isPrepared());
    // Nothing has been drawn yet: even an empty upload makes the material.
    first.upload();
    second.upload();
    ASSERT_NE(first.getMaterial(), nullptr);
    ASSERT_NE(second.getMaterial(), nullptr);
    const std::string prefix = "SimpleGeometryRenderer-";
    const std::string firstName = first.getMaterial()->getName().c_str();
    ASSERT_EQ(firstName.rfind(prefix, 0), 0u);
    // The number in the name goes up by one with each material. The test reads the first number
    // from the name, since renderers uploaded earlier in the same process may have raised it.
    EXPECT_EQ(std::string(second.getMaterial()->getName().c_str()),
              prefix + std::to_string(std::stoi(firstName.substr(prefix.size())) + 1));
    EXPECT_EQ(first.getMaterial()->getShaderProgram(), program("Tess_Line"));
    // Bound by reference: the material reads the renderer's own matrix.
    EXPECT_EQ(first.getMaterial()->findShaderParamValue("matWVP"), first.getMatWVP().m);
    EXPECT_FALSE(first.getMaterial()->getDepthState()->getDesc().depthEnable);
    EXPECT_FALSE(first.getMaterial()->getDepthState()->getDesc().writeDepth);
    EXPECT_TRUE(second.getMaterial()->getDepthState()->getDesc().depthEnable);
    EXPECT_EQ(second.getMaterial()->getDepthState()->getDesc().depthFunc, RenderState::CF_LESS_EQUAL);
    EXPECT_TRUE(second.getMaterial()->getBlendState()->getDesc().blendEnable);
    EXPECT_EQ(second.getMaterial()->getBlendState()->getDesc().dstBlend, BlendState::BF_INV_SRC_ALPHA);

    RenderQueue& queue = *m_pScene->getRenderQueue("DebugDraw");
    first.drawLine(Vector3(0, 0, -1), Vector3(1, 0, -1), 0xFFFFFFFF);
    first.upload();
    // Without setKeepVertices() an upload empties the list, and the render below works from what
    // was uploaded.
    EXPECT_TRUE(first.getVertices().empty());
    first.setLineWidth(3.0f);
    first.render();
    ASSERT_EQ(queue.getRenderables().size(), 1u);
    EXPECT_EQ(queue.getRenderables()[0], &first.getRenderable());
    EXPECT_FLOAT_EQ(first.getMaterial()->getRasterizerState()->getDesc().lineWidth, 3.0f);
    Matrix4 bias = Matrix4::IDENTITY;
    // The bias stands on the right of the view-projection matrix; the order of the product
    // matters.
    bias.m[14] = -0.0001f;
    EXPECT_TRUE(first.getMatWVP().equals(Camera::getActiveCamera()->getViewProjectionMatrix() * bias));

    queue.clearRenderables();
    // An upload with no vertices replaces the earlier geometry, so the line drawn before must not
    // appear again.
    first.upload();
    EXPECT_FALSE(first.hasGeometry());
    first.render();
    EXPECT_TRUE(queue.getRenderables().empty());
}

TEST_F(SimpleGeometryRendererDraw, AQueueNameNoQueueHasSkipsTheDraw)
{
    useQueues({"Scene", "DebugDraw"});
    SimpleGeometryRenderer renderer("NoSuchQueue", 0, kLines);
    // The line gives the renderer real geometry, so the queues stay empty because of the name and
    // not for want of vertices.
    renderer.drawLine(Vector3(0, 0, -1), Vector3(1, 0, -1), 0xFFFFFFFF);
    renderer.upload();
    renderer.render();
    for (RenderQueue* queue : m_pScene->getRenderQueues())
        EXPECT_TRUE(queue->getRenderables().empty());
}

TEST_F(SimpleGeometryRendererDraw, TheQueueDrawsTheGeometryInItsColoursAndKeptVerticesAgain)
{
    useQueues({"Scene", "DebugDraw"});
    SimpleGeometryRenderer renderer("DebugDraw", 0, kTriangles);
    renderer.setKeepVertices(true);
    // A box filling the view: its near face, or its far face seen through it when culled.
    renderer.drawSolidAABB(Box(Vector3(-50, -50, -20), Vector3(50, 50, -10)), 0xFF8000FF);
    RenderQueue& queue = *m_pScene->getRenderQueue("DebugDraw");
    // The box is drawn only once, before the loop. The second frame shows it only if the first
    // upload kept the vertices, and clearing the queue makes each frame depend on its own
    // render().
    for (int frame = 0; frame < 2; ++frame)
    {
        SCOPED_TRACE(frame);
        beginTarget();
        renderer.upload();
        renderer.render();
        queue.renderQueue(false);
        queue.clearRenderables();
        // 0xFF8000FF read red first is 255, 128, 0, 255.
        EXPECT_TRUE(pixelIs(Size / 2, Size / 2, {255, 128, 0, 255}));
    }
    {
        SimpleGeometryRenderer passing("DebugDraw", 0, kLines);
        passing.drawLine(Vector3(0, 0, -1), Vector3(1, 0, -1), 0xFFFFFFFF);
        passing.upload();
        passing.render();
        // Shows that the renderable was in the queue, so that the empty queue after the scope is
        // the work of the destructor.
        ASSERT_EQ(queue.getRenderables().size(), 1u);
    }
    EXPECT_TRUE(queue.getRenderables().empty()) << "a renderer leaves its queue when it goes";
    // The queue lets go of the renderer's renderable when it goes first.
    renderer.upload();
    renderer.render();
    // Shutdown comes while the renderer is still alive with its renderable queued; its destructor
    // runs afterwards, at the end of the test, and must cope with that.
    m_pScene->shutdown();
}
}
