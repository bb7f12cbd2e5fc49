// The geometry buffer's records, clipping decisions, materials and conversions, over a GUI
// render manager without a renderer (nothing is drawn; what a draw queues is read back).
#include "client/gui/GUIGeometryBuffer.h"
#include "client/gui/GUIManager.h"
#include "client/gui/GUITexture.h"
#include "tests/client/gui/GUIGeometryTestSupport.h"

#include "engine/rendercore/Material.h"
#include "engine/scene/CameraManager.h"

#include <CEGUI/Exceptions.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace GUI
{
namespace
{
using Polygon = std::vector<CEGUI::Vector2f>;

// The points run top left, bottom left, bottom right, top right, with y growing downwards. That
// direction matters: the clip decision test shows the same four points in reverse hiding a quad
// that this order lets through.
const Polygon kSquare = {{0, 0}, {0, 100}, {100, 100}, {100, 0}};

// Takes its argument by value, so the constant square handed in stays as it is and the copy is
// what gets turned round.
Polygon reversed(Polygon points)
{
    std::reverse(points.begin(), points.end());
    return points;
}
}

// Gives each test its own camera manager, GUI render manager, texture and buffer. The texture is
// already active, so a test may append at once. It sets no clip polygon, and without one a draw
// queues nothing, so tests that read drawn vertices set a polygon first.
class GUIGeometryBufferTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // CEGUI exceptions print to the error stream when they are constructed; the tests that
        // provoke them would otherwise fill the output.
        CEGUI::Exception::setStdErrEnabled(false);
        ZEPH::Singleton<ZEPH::CameraManager>::create();
        m_pGui = ZEPH::Singleton<ZEPH::GUIRenderManager>::create(GUITest::ScreenWidth, GUITest::ScreenHeight);
        // Works on the render manager just created, so it has to follow it. With this camera, GUI
        // units and screen pixels coincide, which is why the tests can compare drawn positions
        // with the numbers they appended.
        GUITest::useUICamera(*m_pGui, GUITest::ScreenWidth, GUITest::ScreenHeight);
        m_buffer.setActiveTexture(&m_texture);
    }
    void TearDown() override
    {
        // SetUp creates no GUIManager; the UI matrix test does, and this call keeps its instance
        // from reaching the next test. The other two go in the reverse order of their creation.
        ZEPH::Singleton<GUIManager>::destroy();
        ZEPH::Singleton<ZEPH::GUIRenderManager>::destroy();
        ZEPH::Singleton<ZEPH::CameraManager>::destroy();
    }

    // Appends one quad of six vertices in the library's order. It goes to whichever texture is
    // active, so after a reset the texture must be set again or nothing is recorded.
    void appendQuad(float left, float top, float right, float bottom,
                    const std::array<CEGUI::Colour, 4>& colours = GUITest::plainColours())
    {
        const std::array<CEGUI::Vertex, 6> quad = GUITest::libraryQuad(left, top, right, bottom, colours);
        m_buffer.appendGeometry(quad.data(), 6);
    }
    // The vertices a draw queued, over every queued triangle list.
    std::vector<ZEPH::GUIVertexDeclaration> queued()
    {
        // Reading does not empty the front list. A test that draws once per case has to clear the
        // list itself, or the second case would count the first one's vertices too.
        std::vector<ZEPH::GUIVertexDeclaration> all;
        ZEPH::GUIRenderManager::DrawList& list = m_pGui->GetFrontList();
        for (const ZEPH::GUIRenderManager::DrawInfo& record : list.records)
            all.insert(all.end(), list.verticesOf(record).begin(), list.verticesOf(record).end());
        return all;
    }

    ZEPH::GUIRenderManager* m_pGui = nullptr;
    // Declared before the buffer, so it is destroyed after it, and the texture pointer the buffer
    // holds stays valid for the buffer's whole life.
    GUITexture m_texture{"texture"};
    GUIGeometryBuffer m_buffer;
};

TEST_F(GUIGeometryBufferTest, QuadCornersFollowTheOrderOfTheFirstTwoVertices)
{
    // Four different colours, so that a corner paired with the wrong colour shows up even when the
    // positions are right.
    const std::array<CEGUI::Colour, 4> colours = {CEGUI::Colour(1, 0, 0, 1), CEGUI::Colour(0, 1, 0, 1),
                                                  CEGUI::Colour(0, 0, 1, 1), CEGUI::Colour(1, 1, 1, 0.5f)};
    // The library's order: V1 (bottom-left) lies below V0, so the corners are (V1, V0, V3, V2).
    const std::array<CEGUI::Vertex, 6> library = GUITest::libraryQuad(10, 20, 50, 80, colours, 0.1f, 0.2f, 0.7f, 0.9f);
    // Upside down: V1 above V0, taken as they come.
    std::array<CEGUI::Vertex, 6> upsideDown = library;
    // Swapping both pairs makes V0 (10, 80), V1 (10, 20), V2 (50, 20) and V3 (50, 80). Taken as
    // they come, these are the corners the library's order yields as (V1, V0, V3, V2), so one
    // table of expected values serves both.
    std::swap(upsideDown[0], upsideDown[1]);
    std::swap(upsideDown[2], upsideDown[3]);
    const std::array<CEGUI::Vertex, 6>* const orders[] = {&library, &upsideDown};
    for (const std::array<CEGUI::Vertex, 6>* vertices : orders)
    {
        m_buffer.appendGeometry(vertices->data(), 6);
        // The reference is used up before the next append, which may move the records.
        const GUIGeometryBuffer::QuadRecord& record = m_buffer.getQuads().back();
        const float expected[4][2] = {{10, 80}, {10, 20}, {50, 20}, {50, 80}};
        for (int i = 0; i < 4; ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(record.corners[i].d_x, expected[i][0]);
            EXPECT_EQ(record.corners[i].d_y, expected[i][1]);
        }
        // The extra parentheses keep the commas of the braced list from being read as macro
        // arguments.
        EXPECT_EQ(record.texRect, (std::array<float, 4>{0.1f, 0.2f, 0.7f, 0.9f}));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(record.colours[i], colours[i]);
    }
    // Nothing was reset between the two appends: two quads of six vertices, sharing one batch
    // because the texture stayed the same.
    EXPECT_EQ(m_buffer.getVertexCount(), 12u);
    EXPECT_EQ(m_buffer.getBatchCount(), 1u);
}

TEST_F(GUIGeometryBufferTest, EveryAppendCountsAsOneQuadOfSixVertices)
{
    appendQuad(0, 0, 10, 10);
    EXPECT_EQ(m_buffer.getVertexCount(), 6u);
    m_buffer.reset();
    // A reset drops the active texture, so without this line the next append would record nothing,
    // as the end of this test shows.
    m_buffer.setActiveTexture(&m_texture);
    std::vector<CEGUI::Vertex> nine(9);
    m_buffer.appendGeometry(CEGUI::Rectf(0, 0, 10, 10), CEGUI::Rectf(0, 0, 1, 1),
                            CEGUI::ColourRect(CEGUI::Colour(1, 1, 1, 1)), nine.data(), 9);
    // The count grows by six per append whatever is handed over; the nine custom vertices are
    // found in the record's own count instead.
    EXPECT_EQ(m_buffer.getVertexCount(), 6u);
    EXPECT_EQ(m_buffer.getQuads().back().customCount, 9u);
    // A count without vertices leaves the list invisible.
    m_buffer.appendGeometry(CEGUI::Rectf(0, 0, 10, 10), CEGUI::Rectf(0, 0, 1, 1),
                            CEGUI::ColourRect(CEGUI::Colour(1, 1, 1, 1)), nullptr, 9);
    EXPECT_EQ(m_buffer.getQuads().back().clippedIndex, -1);
    // A new texture opens a new batch; no texture since the reset records nothing.
    GUITexture other("other");
    m_buffer.setActiveTexture(&other);
    appendQuad(0, 0, 10, 10);
    EXPECT_EQ(m_buffer.getBatchCount(), 2u);
    // Besides emptying the buffer, this makes it let go of the local texture, which ends with the
    // test.
    m_buffer.reset();
    appendQuad(0, 0, 10, 10);
    EXPECT_EQ(m_buffer.getVertexCount(), 0u);
    EXPECT_EQ(m_buffer.getBatchCount(), 0u);
}

TEST_F(GUIGeometryBufferTest, UnsupportedAppendsRaiseRendererExceptions)
{
    const std::array<CEGUI::Vertex, 6> quad = GUITest::libraryQuad(0, 0, 10, 10, GUITest::plainColours());
    struct Case
    {
        // Wraps the call so that two different append functions fit in one table and run inside
        // the same try block.
        std::function<void()> append;
        const char* message;
        // Compared with the line the exception reports, so the number must match exactly.
        int line;
    };
    const Case cases[] = {
        {[&] { m_buffer.appendVertex(quad[0]); }, "unsupported!", 44},
        {[&] { m_buffer.appendGeometry(quad.data(), 5); }, "need two triangle of a quad!", 168},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        try
        {
            c.append();
            // A non-fatal failure, so the remaining case still runs when one append fails to
            // throw.
            ADD_FAILURE() << "no exception";
        }
        catch (const CEGUI::RendererException& error)
        {
            EXPECT_EQ(error.getMessage(), c.message);
            EXPECT_EQ(error.getFileName(), "GUIGeometryBuffer");
            EXPECT_EQ(error.getLine(), c.line);
        }
    }
    // Both calls are refused before anything is recorded, so a caller that catches the exception
    // finds the buffer unchanged.
    EXPECT_EQ(m_buffer.getVertexCount(), 0u);
}

// The factors accept 10 and refuse 11, the operation accepts 4 and refuses 5. Refused values turn
// into 2 for the source, 4 for the destination and 0 for the operation.
TEST_F(GUIGeometryBufferTest, BlendSettersFallBackOutsideTheEngineRanges)
{
    struct Case
    {
        std::uint32_t given;
        std::uint32_t src, dst, op;
    };
    // A value out of range takes the default, not the value before.
    const Case cases[] = {{11, 2, 4, 0}, {5, 5, 5, 0}, {10, 10, 10, 0}, {4, 4, 4, 4}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.given);
        // Starts from a valid operation other than the default. Given 5, the result must be 0; had
        // the setter merely ignored the bad value, it would still be 2.
        m_buffer.setBlendOperation(2);
        m_buffer.setSrcBlend(c.given);
        m_buffer.setDstBlend(c.given);
        m_buffer.setBlendOperation(c.given);
        EXPECT_EQ(m_buffer.getSrcBlend(), c.src);
        EXPECT_EQ(m_buffer.getDstBlend(), c.dst);
        EXPECT_EQ(m_buffer.getBlendOperation(), c.op);
    }
}

TEST_F(GUIGeometryBufferTest, UIMaskOffRemovesTheActiveTexturesMaskOnlyOnAChange)
{
    // Any non-null address will do here, since the test compares the pointer and does not look
    // behind it.
    ZEPH::Texture* const someMask = reinterpret_cast<ZEPH::Texture*>(&m_texture);
    m_texture.setMaskTexture(someMask);
    // The flag is already off in a new buffer, so this is no change and the mask stays.
    m_buffer.setUIMask(false);
    EXPECT_EQ(m_texture.getMaskTexture(), someMask);
    // Switching on and off again is a real change, and the step to off is what takes the mask from
    // the active texture.
    m_buffer.setUIMask(true);
    m_buffer.setUIMask(false);
    EXPECT_EQ(m_texture.getMaskTexture(), nullptr);
    GUITexture mask("mask");
    mask.setTexture(someMask, CEGUI::Sizef(2, 2));
    // The active texture receives the engine texture held by the mask, not the mask object itself.
    m_buffer.setMaskTexture(&mask);
    EXPECT_EQ(m_texture.getMaskTexture(), someMask);
    // Takes the made-up pointer out of the mask before its destructor runs.
    mask.setTexture(nullptr, CEGUI::Sizef(0, 0));
}

TEST_F(GUIGeometryBufferTest, ClipDecisionsAgainstThePolygon)
{
    struct Case
    {
        const char* name;
        // Needs at least three points in the direction of the square above; the last two cases
        // break one of these conditions each, with a quad that the square would show.
        Polygon polygon;
        CEGUI::Rectf quad;
        bool visible;
    };
    const Case cases[] = {
        {"inside", kSquare, CEGUI::Rectf(40, 40, 60, 60), true},
        {"wholly outside", kSquare, CEGUI::Rectf(200, 200, 300, 300), false},
        {"reversed points", reversed(kSquare), CEGUI::Rectf(40, 40, 60, 60), false},
        {"two points", Polygon{{0, 0}, {100, 100}}, CEGUI::Rectf(40, 40, 60, 60), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_buffer.reset();
        m_buffer.setActiveTexture(&m_texture);
        // Must come before the append, because the append already decides what is visible: the
        // index is checked before the draw.
        m_buffer.setClipPolygon(c.polygon);
        appendQuad(c.quad.left(), c.quad.top(), c.quad.right(), c.quad.bottom());
        // A negative index marks a quad of which nothing is left after clipping.
        EXPECT_EQ(m_buffer.getQuads().back().clippedIndex >= 0, c.visible);
        m_buffer.draw();
        EXPECT_EQ(queued().size(), c.visible ? 6u : 0u);
        // Otherwise the vertices of a visible case would still be counted in the next one.
        m_pGui->GetFrontList().clear();
    }
}

// A missing polygon hides everything; it does not mean that clipping is off.
TEST_F(GUIGeometryBufferTest, WithoutAPolygonTheBoundsAreZeroAndNothingIsSubmitted)
{
    appendQuad(10, 10, 20, 20);
    EXPECT_EQ(m_buffer.getClipBounds(), CEGUI::Rectf(0, 0, 0, 0));
    m_buffer.draw();
    EXPECT_TRUE(queued().empty());
}

TEST_F(GUIGeometryBufferTest, VertexOnAClipEdgeStaysWithoutAnExtraVertex)
{
    // The quad's bottom edge lies on the polygon's bottom edge.
    m_buffer.setClipPolygon({{0, 0}, {0, 200}, {300, 200}, {300, 0}});
    appendQuad(100, 100, 200, 200);
    // Fatal, because the next line indexes the list.
    ASSERT_EQ(m_buffer.getClippedOutlines().size(), 1u);
    const GUIGeometryBuffer::Outline& outline = m_buffer.getClippedOutlines()[0];
    // Six points are the two triangles of an uncut quad. A corner on the edge that was taken for a
    // crossing would add points.
    ASSERT_EQ(outline.size(), 6u);
    // The quad spans 100 to 200 on both axes, so one check serves x and y: each coordinate has to
    // be one of the two values.
    const auto isEdge = [](float c) { return std::fabs(c - 100.0f) < 1e-3f || std::fabs(c - 200.0f) < 1e-3f; };
    for (const std::array<float, 3>& point : outline)
        EXPECT_TRUE(isEdge(point[0]) && isEdge(point[1])) << point[0] << ", " << point[1];
}

TEST_F(GUIGeometryBufferTest, APlainWindowsPolygonDrawsEveryQuadAndItsRectangleOnlyIsStored)
{
    // A window hands its rectangle, then its polygon: the rectangle alone gives no polygon, and a
    // later one leaves the polygon handed.
    m_buffer.setClippingRegion(CEGUI::Rectf(0, 0, 400, 300));
    EXPECT_TRUE(m_buffer.getClipPolygon().empty());
    const Polygon expected = {{0, 0}, {0, 300}, {400, 300}, {400, 0}};
    m_buffer.setClipPolygon(expected);
    m_buffer.setClippingRegion(CEGUI::Rectf(0, 0, 200, 100));
    EXPECT_EQ(m_buffer.getClipPolygon(), expected);
    // The bounds come from the polygon; the smaller rectangle stored afterwards does not narrow
    // them.
    EXPECT_EQ(m_buffer.getClipBounds(), CEGUI::Rectf(0, 0, 400, 300));
    appendQuad(0, 0, 400, 300);
    appendQuad(10, 10, 50, 50);
    appendQuad(350, 250, 400, 300);
    for (const GUIGeometryBuffer::QuadRecord& record : m_buffer.getQuads())
        EXPECT_GE(record.clippedIndex, 0);
    m_buffer.draw();
    // The quad over the whole window keeps its two triangles: the projection's rounding leaves
    // its corners within the tolerance of the polygon's edges.
    EXPECT_EQ(queued().size(), 18u);
}

TEST_F(GUIGeometryBufferTest, AQuadOnItsOwnPolygonKeepsItsTrianglesWithinTheTolerance)
{
    // Distances from the edges in pixels, whatever the edges' lengths: a polygon measured on
    // another path than the quad lies off its long edges by rounding alone, and cut the quad into
    // slivers when the tolerance grew with the edge.
    struct Case
    {
        const char* name;
        float offset; // of every polygon edge, outwards
        // Six for the quad's own two triangles, twelve when the cut leaves four.
        std::size_t vertices;
    };
    const Case cases[] = {
        {"rounding outside", 3e-5f, 6},
        {"rounding inside", -3e-5f, 6},
        {"a hundredth of a pixel inside", -0.01f, 12},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_buffer.reset();
        m_buffer.setActiveTexture(&m_texture);
        const float d = c.offset;
        // A positive offset widens the polygon and a negative one shrinks it: with -0.01 the edges
        // lie at 2.01 and 129.99 across, 2.01 and 65.99 down. That is beyond the tolerance, so the
        // quad is cut, while 0.00003 is still within it.
        m_buffer.setClipPolygon({{2 - d, 2 - d}, {2 - d, 66 + d}, {130 + d, 66 + d}, {130 + d, 2 - d}});
        appendQuad(2, 2, 130, 66);
        m_buffer.draw();
        EXPECT_EQ(queued().size(), c.vertices);
        m_pGui->GetFrontList().clear();
    }
}

TEST_F(GUIGeometryBufferTest, DrawPacksChannelsClampedAndRounded)
{
    m_buffer.setClipPolygon(kSquare);
    appendQuad(10, 10, 20, 20, GUITest::plainColours(CEGUI::Colour(1.5f, -0.2f, 0.5f, 1.0f)));
    m_buffer.draw();
    const std::vector<ZEPH::GUIVertexDeclaration> vertices = queued();
    ASSERT_EQ(vertices.size(), 6u);
    for (const ZEPH::GUIVertexDeclaration& vertex : vertices)
    {
        // Red 1.5 is clamped to 255 and green -0.2 to 0; blue 0.5 gives 127.5, rounded up to 128,
        // or 0x80. From the highest byte the value reads alpha, blue, green, red.
        EXPECT_EQ(vertex.colour, 0xFF8000FFu);
        EXPECT_EQ(vertex.brightness, 0u);
    }
}

TEST_F(GUIGeometryBufferTest, BufferWithoutBatchesDrawsWithoutTheRenderManager)
{
    m_buffer.setClipPolygon(kSquare);
    m_buffer.setSrcBlend(GUIGeometryBuffer::BlendOne);
    ZEPH::Singleton<ZEPH::GUIRenderManager>::destroy();
    // It would need the manager for any material it took.
    GUIGeometryBuffer empty;
    empty.draw();
    // Created again under the same pointer, so the checks below have a front list to look at and
    // TearDown has an instance to destroy.
    m_pGui = ZEPH::Singleton<ZEPH::GUIRenderManager>::create(GUITest::ScreenWidth, GUITest::ScreenHeight);
    empty.draw();
    EXPECT_TRUE(m_pGui->GetFrontList().records.empty());
    EXPECT_TRUE(m_pGui->GetFrontList().heldMaterials.empty());
}

TEST_F(GUIGeometryBufferTest, ClipBoundsFollowTheUIMatrixWhileTheMainTargetIsActive)
{
    GUIManager* manager = ZEPH::Singleton<GUIManager>::create(true, false);
    manager->m_uiMatrix.makeScale(ZEPH::Vector3(2.0f, 1.5f, 1.0f));
    // Element 12 moves along x. The square's x range 0 to 100 becomes 0 * 2 + 10 = 10 to 100 * 2 +
    // 10 = 210, and its y range ends at 100 * 1.5 = 150.
    manager->m_uiMatrix[12] = 10.0f;
    struct Case
    {
        bool mainTarget;
        bool clipping;
        CEGUI::Rectf bounds;
    };
    // The matrix applies when both flags are set; with either one off the bounds are the polygon's
    // own.
    const Case cases[] = {{true, true, CEGUI::Rectf(10, 0, 210, 150)},
                          {false, true, CEGUI::Rectf(0, 0, 100, 100)},
                          {true, false, CEGUI::Rectf(0, 0, 100, 100)}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.mainTarget << c.clipping);
        manager->m_bMainTargetActive = c.mainTarget;
        m_buffer.setClippingActive(c.clipping);
        m_buffer.setClipPolygon(kSquare);
        EXPECT_EQ(m_buffer.getClipBounds(), c.bounds);
    }
}

TEST_F(GUIGeometryBufferTest, ScreenToLocalAnswersOnlyOnTheProjectedRectangle)
{
    m_buffer.setLocalSize(200, 100);
    m_buffer.setTranslation(CEGUI::Vector3f(300, 200, 0));
    // The result is dropped, so the call counts only for what it does to the buffer ahead of the
    // conversions.
    m_buffer.getMatrix();
    // The buffer covers 300 to 500 by 200 to 300 on the screen, so local (50, 25) lands on (350,
    // 225).
    const CEGUI::Vector2f onScreen = m_buffer.localToScreen(CEGUI::Vector2f(50, 25));
    EXPECT_NEAR(onScreen.d_x, 350.0f, 1e-2f);
    EXPECT_NEAR(onScreen.d_y, 225.0f, 1e-2f);

    // A value no conversion here would give, to show that a miss leaves the output argument
    // untouched.
    CEGUI::Vector2f local(-7, -7);
    EXPECT_FALSE(m_buffer.screenToLocal(local, CEGUI::Vector2f(100, 100)));
    EXPECT_EQ(local, CEGUI::Vector2f(-7, -7));
    ASSERT_TRUE(m_buffer.screenToLocal(local, CEGUI::Vector2f(350, 225)));
    EXPECT_NEAR(local.d_x, 50.0f, 1e-2f);
    EXPECT_NEAR(local.d_y, 25.0f, 1e-2f);
    // The far corner still counts as a hit, and the answer has to stay within the local size
    // without any rounding beyond it.
    ASSERT_TRUE(m_buffer.screenToLocal(local, CEGUI::Vector2f(500, 300)));
    EXPECT_GE(local.d_x, 0.0f);
    EXPECT_LE(local.d_x, 200.0f);
    EXPECT_GE(local.d_y, 0.0f);
    EXPECT_LE(local.d_y, 100.0f);
}

// Kept are the clip polygon, the blend factor and the material type; the texture, batches, quads
// and clipped vertices go.
TEST_F(GUIGeometryBufferTest, ResetKeepsTheSettingsAndDropsTheGeometry)
{
    m_buffer.setClipPolygon(kSquare);
    m_buffer.setSrcBlend(GUIGeometryBuffer::BlendOne);
    m_buffer.setMaterialType(2);
    appendQuad(10, 10, 20, 20);
    m_buffer.reset();
    EXPECT_EQ(m_buffer.getActiveTexture(), nullptr);
    EXPECT_EQ(m_buffer.getBatchCount(), 0u);
    EXPECT_TRUE(m_buffer.getQuads().empty());
    EXPECT_TRUE(m_buffer.getClippedVertices().empty());
    EXPECT_EQ(m_buffer.getClipPolygon(), kSquare);
    EXPECT_EQ(m_buffer.getSrcBlend(), GUIGeometryBuffer::BlendOne);
    EXPECT_EQ(m_buffer.getMaterialType(), 2);
}
TEST_F(GUIGeometryBufferTest, FirstDrawAfterAResetConvertsAgainWhatMovedSinceTheAppends)
{
    m_buffer.setClipPolygon({{0, 0}, {0, 720}, {1280, 720}, {1280, 0}});
    struct Case
    {
        float moveBy;
        float left;
    };
    const Case cases[] = {{0.0f, 100.0f}, {50.0f, 150.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.moveBy);
        m_buffer.reset();
        // The case before ended with a translation set; the append has to start from zero for the
        // expected left edges to hold.
        m_buffer.setTranslation(CEGUI::Vector3f(0, 0, 0));
        m_buffer.setActiveTexture(&m_texture);
        appendQuad(100, 100, 200, 200);
        // Moves the buffer between append and draw. The append has already clipped the quad with
        // its left edge at 100, so finding 150 proves that the draw converted it anew.
        m_buffer.setTranslation(CEGUI::Vector3f(c.moveBy, 0, 0));
        m_buffer.draw();
        ASSERT_EQ(m_buffer.getClippedOutlines().size(), 1u);
        float left = 1e9f;
        for (const std::array<float, 3>& point : m_buffer.getClippedOutlines()[0])
            left = std::min(left, point[0]);
        EXPECT_NEAR(left, c.left, 1e-2f);
        // Drawn once, a later move is not followed until the geometry changes.
        m_buffer.setTranslation(CEGUI::Vector3f(c.moveBy + 30.0f, 0, 0));
        m_buffer.draw();
        // The third point lies on the left edge. Had the second draw followed the move, it would
        // stand 30 further right, at 130 or 180.
        EXPECT_NEAR(m_buffer.getClippedOutlines()[0][2][0], left, 1e-2f);
        m_pGui->GetFrontList().clear();
    }
}

TEST_F(GUIGeometryBufferTest, APolygonMeasuredUnderOneCameraClipsTheSamePlanePointsUnderAnother)
{
    const Polygon given = {{100, 100}, {100, 200}, {300, 200}, {300, 100}};
    m_buffer.setClipPolygon(given);
    // Larger than the polygon on every side, so the piece left over has exactly the polygon's
    // bounds.
    appendQuad(0, 0, 400, 400);
    const auto expectBounds = [](const CEGUI::Rectf& drawn, const CEGUI::Rectf& expected) {
        EXPECT_NEAR(drawn.left(), expected.left(), 1e-2f);
        EXPECT_NEAR(drawn.top(), expected.top(), 1e-2f);
        EXPECT_NEAR(drawn.right(), expected.right(), 1e-2f);
        EXPECT_NEAR(drawn.bottom(), expected.bottom(), 1e-2f);
    };
    // Where the clipped piece lies on the GUI plane, and where on the screen.
    const auto pieceBounds = [&](bool onScreen) {
        // Starts inside out, so the first point taken replaces all four sides.
        CEGUI::Rectf bounds(1e9f, 1e9f, -1e9f, -1e9f);
        const auto take = [&](float x, float y) {
            bounds = CEGUI::Rectf(std::min(bounds.left(), x), std::min(bounds.top(), y), std::max(bounds.right(), x),
                                  std::max(bounds.bottom(), y));
        };
        if (onScreen)
            for (const std::array<float, 3>& point : m_buffer.getClippedOutlines().at(0))
                take(point[0], point[1]);
        else
            for (const CEGUI::Vertex& vertex : m_buffer.getClippedVertices().at(0))
                take(vertex.position.d_x, vertex.position.d_y);
        return bounds;
    };
    expectBounds(pieceBounds(false), CEGUI::Rectf(100, 100, 300, 200));

    // The same plane shown twice as large, as a camera of the engine's own may show it by the
    // time of the draw.
    m_pGui->SetGUIViewProjection(GUIManager::uiViewProjection(GUITest::ScreenWidth / 2.0f, GUITest::ScreenHeight / 2.0f));
    // The new camera takes effect on the clipped piece here; the plane positions must survive it
    // while the screen positions double.
    m_buffer.draw();
    expectBounds(pieceBounds(false), CEGUI::Rectf(100, 100, 300, 200));
    expectBounds(pieceBounds(true), CEGUI::Rectf(200, 200, 600, 400));
    expectBounds(m_buffer.getClipBounds(), CEGUI::Rectf(200, 200, 600, 400));
    EXPECT_EQ(m_buffer.getClipPolygon(), given);

    // Back under the camera it was measured with, the polygon is taken as it came.
    GUITest::useUICamera(*m_pGui, GUITest::ScreenWidth, GUITest::ScreenHeight);
    m_buffer.draw();
    // Compared exactly, unlike the bounds above: with the original camera back, the points must
    // not pass through a conversion that could round them.
    EXPECT_EQ(m_buffer.getClipBounds(), CEGUI::Rectf(100, 100, 300, 200));
}
}
