// The world editor's frames, block widgets and their renderer: ids and records of both frame
// renderers, the box strip and its marks read back from the line renderables, the gliding
// bounds, the bounded renderer's surface cache, the one block widget and what the editor
// renderer draws in and out of the editing mode and leaves after clearing.
#include "client/editor/BlockWidgetRender.h"
#include "client/editor/EditChunkBuffer.h"
#include "client/editor/EditChunkLibrary.h"
#include "client/editor/EditorRenderer.h"
#include "client/editor/FrameWidgetRenderer.h"
#include "client/editor/PCFrameWidgetRenderer.h"
#include "client/mapstorage/MemoryMapStorage.h"
#include "client/world/MapInstanceClient.h"
#include "client/world/WorldClient.h"
#include "engine/tess/TessManager.h"
#include "engine/tesspass/TessRenderable.h"
#include "engine/tesspass/TessRenderables.h"
#include "tests/engine/system/LogCapture.h"
#include "tests/support/LuaEval.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
using QUADRON::BlockPos;
using QUADRON::FrameWidget;
using QUADRON::FrameWidgetRenderer;
using QUADRON::FrameWidgetRendererBase;
using QUADRON::PCFrameWidgetRenderer;
using ZEPH::Vector3;

// Checks the frame and block widget renderers by what they leave in memory: frame records,
// vertices, cache bits and log lines, with no picture drawn. The helpers turn the raw bytes of
// line renderables into these records of position and colour, which the tests compare with
// hand-computed corners. The fixture builds a world, a map and the tess manager around renderers
// that live as long as the process, so it resets them on both sides of a test. Tests then make a
// frame, change its bounds or the map, render, and read the result back.
struct LineVertex
{
    Vector3 position;
    std::uint32_t colour;
};

// Vertex i starts at i * VertexStride, with twelve bytes of position and then four of colour. The
// bytes are copied out with memcpy, as a byte buffer need not be aligned for floats.
std::vector<LineVertex> verticesOf(const ZEPH::LineRenderable& lines)
{
    std::vector<LineVertex> vertices(lines.vertexCount);
    for (std::size_t i = 0; i < vertices.size(); ++i)
    {
        const std::uint8_t* at = lines.vertices + i * ZEPH::LineRenderable::VertexStride;
        std::memcpy(&vertices[i].position, at, 12);
        std::memcpy(&vertices[i].colour, at + 12, 4);
    }
    return vertices;
}

// Joins the renderables in their given order. Callers count on this when they index into the
// result: with 16 vertices to a box, vertex 16 opens the second box.
std::vector<LineVertex> allVertices(const std::vector<ZEPH::LineRenderable*>& renderables)
{
    std::vector<LineVertex> vertices;
    for (const ZEPH::LineRenderable* lines : renderables)
        for (const LineVertex& vertex : verticesOf(*lines))
            vertices.push_back(vertex);
    return vertices;
}

// Compares within 1e-4, since heights such as 2.006 have no exact float value. The trace prints
// the whole actual point when one component is off.
void expectNear(const Vector3& actual, const Vector3& expected)
{
    SCOPED_TRACE(testing::Message() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ")");
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// The renderers over a client world with one plain map and a tess manager; their records are
// emptied before and after each test, as the process keeps them.
class FrameWidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogCapture::install();
        ZEPH::Singleton<ZEPH::TessManager>::create();
        world = std::make_unique<QUADRON::WorldClient>("g1", "", nullptr);
        ASSERT_EQ(TestSupport::runLua(world->getLuaState(), "function handle_tick() end function handle_input() end"),
                  "");
        map = std::make_unique<QUADRON::MapInstanceClient>(
            9, world.get(), std::make_shared<QUADRON::MapStorageClientImpl<2>>("plain", false), true, 64);
        // The source lambda captures nothing and reaches the map through this static. It must
        // therefore point at the live map for as long as the source is set.
        s_map = map.get();
        QUADRON::EditChunkLibrary::setSources([]() -> QUADRON::MapInstance* { return s_map; }, nullptr);
        resetRenderers();
    }
    // Undoes SetUp from the top down. The renderers are emptied while the map, the world and the
    // tess manager still exist, then the hooks and the map source are withdrawn, so that the
    // lasting instances cannot reach a destroyed map. The map goes before the world, whose raw
    // pointer it was given.
    void TearDown() override
    {
        resetRenderers();
        QUADRON::BlockWidgetRender::setDrawing({});
        QUADRON::EditChunkLibrary::setSources(nullptr, nullptr);
        s_map = nullptr;
        map.reset();
        world.reset();
        ZEPH::Singleton<ZEPH::TessManager>::destroy();
    }
    static void resetRenderers()
    {
        QUADRON::EditorRenderer::instance().clear();
        // The editor's clear leaves the bounded renderer's frames in place, so they are deleted by
        // id. The first entry is looked up anew each time round, because a deletion would
        // invalidate a kept iterator.
        for (PCFrameWidgetRenderer& pc = PCFrameWidgetRenderer::instance(); pc.hasWidget();)
            pc.deleteFrame(pc.getFrames().begin()->first);
    }

    static inline QUADRON::MapInstanceClient* s_map = nullptr;
    std::unique_ptr<QUADRON::WorldClient> world;
    std::unique_ptr<QUADRON::MapInstanceClient> map;
};

TEST_F(FrameWidgetTest, IdsBoundsAndDeletionOfBothRenderers)
{
    FrameWidgetRenderer& frames = FrameWidgetRenderer::instance();
    PCFrameWidgetRenderer& pc = PCFrameWidgetRenderer::instance();
    // A newly made renderer counts from 1, unlike one that was cleared, which starts again at 0. A
    // local instance is used because the shared one has already been cleared by SetUp.
    FrameWidgetRenderer made;
    std::vector<std::int32_t> ids;
    for (int n = 0; n < 3; ++n)
    {
        std::int32_t id = 0;
        ASSERT_TRUE(made.newFrame({0, 10, 0}, {4, 12, 4}, id));
        ids.push_back(id);
    }
    EXPECT_EQ(ids, (std::vector<std::int32_t>{1, 2, 3}));
    // On the cleared shared instance the ids run 0, 1, 2, so id 2 below is the third frame. Once
    // deleted, it is unknown to deleteFrame and setColor alike.
    frames.newFrame({0, 10, 0}, {4, 12, 4}, ids[0]);
    frames.newFrame({0, 10, 0}, {4, 12, 4}, ids[1]);
    frames.newFrame({0, 10, 0}, {4, 12, 4}, ids[2]);
    EXPECT_TRUE(frames.deleteFrame(2));
    EXPECT_FALSE(frames.deleteFrame(2));
    EXPECT_FALSE(frames.setColor(2, 0));
    frames.clear();
    std::int32_t id = 9;
    frames.newFrame({0, 0, 0}, {1, 1, 1}, id);
    EXPECT_EQ(id, 0) << "after clear the ids start at 0";

    // The largest id is never given: the counter retires before it, so no id repeats.
    FrameWidgetRenderer late(std::numeric_limits<std::int32_t>::max() - 1);
    ASSERT_TRUE(late.newFrame({0, 0, 0}, {1, 1, 1}, id));
    EXPECT_EQ(id, std::numeric_limits<std::int32_t>::max() - 1);
    // The constructor argument is the first id given. After max - 1 the counter stands at max and
    // stays there: asking twice shows that a refusal does not move it on or wrap it. A refused
    // call leaves both id and the frame list as they were.
    EXPECT_FALSE(late.newFrame({0, 0, 0}, {1, 1, 1}, id));
    EXPECT_FALSE(late.newFrame({0, 0, 0}, {1, 1, 1}, id));
    EXPECT_EQ(id, std::numeric_limits<std::int32_t>::max() - 1);
    EXPECT_EQ(late.getFrames().size(), 1u);

    std::int32_t pcId = 0;
    // The bounded renderer holds a single frame under id 0, so the second call replaces the bounds
    // of the first instead of adding a record.
    pc.newFrame({0, 0, 0}, {1, 1, 1}, pcId);
    pc.newFrame({0, 10, 0}, {4, 12, 4}, pcId);
    EXPECT_EQ(pcId, 0);
    ASSERT_EQ(pc.getFrames().size(), 1u);
    expectNear(pc.getFrames().at(0).min, {0, 10, 0});
    // Removed, so that the frames of replaced block widgets do not pile up.
    EXPECT_TRUE(pc.deleteFrame(0));
    EXPECT_FALSE(pc.deleteFrame(0));
    EXPECT_FALSE(pc.hasWidget());

    struct Case
    {
        const char* name;
        Vector3 pos;
        Vector3 min;
        Vector3 max;
    };
    // A move keeps the size of (4, 2, 4) until the world's top cuts it: from y = 20 the frame ends
    // at 22, but from 254 it would end at 256 and is held at 255, so it becomes one block lower.
    const Case moves[] = {{"inside", {10, 20, 10}, {10, 20, 10}, {14, 22, 14}},
                          {"against the top", {10, 254, 10}, {10, 254, 10}, {14, 255, 14}}};
    // The casts give both list elements the same pointer type; without them the compiler could not
    // deduce the type of the braced list.
    for (FrameWidgetRendererBase* renderer : {static_cast<FrameWidgetRendererBase*>(&frames),
                                              static_cast<FrameWidgetRendererBase*>(&pc)})
        for (const Case& c : moves)
        {
            SCOPED_TRACE(c.name);
            std::int32_t frameId = 5;
            renderer->newFrame({0, 10, 0}, {4, 12, 4}, frameId);
            ASSERT_TRUE(renderer->setPos(frameId, c.pos));
            Vector3 min;
            Vector3 max;
            ASSERT_TRUE(renderer->getBound(frameId, min, max));
            expectNear(min, c.min);
            expectNear(max, c.max);
            // Bounds set directly are clamped in height as well, -5 to 0 and 300 to 255. getBound
            // returns the new target at once, even where the shown bounds are still gliding
            // towards it.
            ASSERT_TRUE(renderer->setBound(frameId, {1, -5, 1}, {2, 300, 2}));
            renderer->getBound(frameId, min, max);
            EXPECT_EQ(min.y, 0.0f);
            EXPECT_EQ(max.y, 255.0f);
        }
}

TEST_F(FrameWidgetTest, TheBoxIsOneStripOfSixteenVertices)
{
    PCFrameWidgetRenderer& pc = PCFrameWidgetRenderer::instance();
    FrameWidget cells;
    cells.min = {1, 2, 3};
    cells.max = {2, 4, 5};
    ASSERT_TRUE(pc.drawBox(cells, false, 0x12345678u, 0.0f));
    const auto lines = pc.getLineRenderables();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->kind, 2);
    EXPECT_EQ(lines[0]->segmentCount, 15);
    // Whole cells: from min to max + 1, the bottom raised by 0.006.
    const float lx = 1, hx = 3, lz = 3, hz = 6, b = 2.006f, u = 5.006f;
    // A box has 12 edges, but one unbroken strip must go over three of them twice, hence 15
    // segments and 16 vertices. With max (2, 4, 5) the far sides lie at x = 2 + 1 = 3 and z = 5 +
    // 1 = 6. The top is raised like the bottom: 4 + 1 + 0.006 = 5.006.
    const Vector3 expected[16] = {{lx, b, lz}, {lx, b, hz}, {lx, u, hz}, {lx, u, lz}, {lx, b, lz}, {hx, b, lz},
                                  {hx, b, hz}, {hx, u, hz}, {hx, u, lz}, {hx, b, lz}, {hx, u, lz}, {lx, u, lz},
                                  {lx, u, hz}, {hx, u, hz}, {hx, b, hz}, {lx, b, hz}};
    const std::vector<LineVertex> vertices = verticesOf(*lines[0]);
    ASSERT_EQ(vertices.size(), 16u);
    for (int i = 0; i < 16; ++i)
    {
        SCOPED_TRACE(i);
        expectNear(vertices[std::size_t(i)].position, expected[i]);
        EXPECT_EQ(vertices[std::size_t(i)].colour, 0x12345678u);
    }
    EXPECT_TRUE(pc.drawBox(cells, true, 0, 0.0f));
    ASSERT_EQ(pc.getLineRenderables().size(), 2u) << "the depth kind takes a renderable of its own";
    EXPECT_EQ(pc.getLineRenderables()[1]->kind, 3);
}

TEST_F(FrameWidgetTest, BoundsGlideOverFiveTicks)
{
    FrameWidgetRenderer& frames = FrameWidgetRenderer::instance();
    std::int32_t id = 0;
    frames.newFrame({0, 0, 0}, {4, 4, 4}, id);
    ASSERT_TRUE(frames.setBound(id, {10, 0, 0}, {14, 4, 4}));
    // Looked up once and kept by reference: no frame is added or deleted below, and the ticks
    // change what is interpolated from this record.
    const FrameWidget& frame = *frames.findFrame(id);
    struct Case
    {
        int ticks; // world ticks since setBound
        float t;
        float x;
    };
    // The way of 10 is spread over five ticks, two units a tick, with t as the part of the running
    // tick: 2 ticks and 0.5 give 2.5 * 2 = 5, and 4.75 * 2 = 9.5. From the fifth tick on the
    // result stays at 10, whatever t is.
    const Case cases[] = {{0, 0.0f, 0.0f}, {0, 0.5f, 1.0f}, {2, 0.5f, 5.0f}, {4, 0.75f, 9.5f}, {5, 0.0f, 10.0f},
                          {7, 0.5f, 10.0f}};
    // Counts on across the cases, as the world's clock cannot go back. The cases must therefore be
    // listed with their ticks in rising order.
    int ticked = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.ticks << " ticks, t " << c.t);
        for (; ticked < c.ticks; ++ticked)
            world->tick();
        ASSERT_EQ(world->getTickCount(), c.ticks);
        EXPECT_NEAR(FrameWidgetRenderer::interpolateBound(frame.shownMin, frame.min, c.t, frame.moveEndTick).x, c.x,
                    1e-4f);
    }
}

TEST_F(FrameWidgetTest, HeightAndCornerMarksOfAThreeBlockHighFrame)
{
    FrameWidgetRenderer& frames = FrameWidgetRenderer::instance();
    FrameWidget frame;
    frame.min = {0, 0, 0};
    frame.max = {2, 3, 2};
    ASSERT_TRUE(frames.drawHeightMarks(frame, false));
    const std::vector<LineVertex> marks = allVertices(frames.getLineRenderables());
    // Two marks on each of four edges, at whole heights, 0.06 long.
    const Vector3 expected[16] = {{0, 0.97f, 0}, {0, 1.03f, 0}, {0, 1.97f, 0}, {0, 2.03f, 0},
                                  {0, 2.03f, 2}, {0, 1.97f, 2}, {0, 1.03f, 2}, {0, 0.97f, 2},
                                  {2, 0.97f, 2}, {2, 1.03f, 2}, {2, 1.97f, 2}, {2, 2.03f, 2},
                                  {2, 2.03f, 0}, {2, 1.97f, 0}, {2, 1.03f, 0}, {2, 0.97f, 0}};
    // The marks stand at heights 1 and 2, strictly between bottom and top, and reach 0.03 to
    // either side. The far edges lie at x = 2 and z = 2, since this renderer takes max as the edge
    // itself, not as a last cell to include. The order goes round the box, up one edge and down
    // the next, and matters to this comparison.
    ASSERT_EQ(marks.size(), 16u);
    for (int i = 0; i < 16; ++i)
    {
        SCOPED_TRACE(i);
        expectNear(marks[std::size_t(i)].position, expected[i]);
        EXPECT_EQ(marks[std::size_t(i)].colour, 0xffffffffu);
    }
    frames.clear();

    ASSERT_TRUE(frames.drawCornerMarks(frame, 0.0f));
    const std::vector<LineVertex> corners = allVertices(frames.getLineRenderables());
    ASSERT_EQ(corners.size(), 32u);
    // Boxes of no size: one at the far corner less a block, one at the minimum.
    expectNear(corners[0].position, {1, 2.006f, 1});
    // The far mark is at (2, 3, 2) less one block, (1, 2, 1), with the usual 0.006 added to its
    // height. Vertices 0 and 7 are different corners of the strip, so their being equal shows that
    // the box has no size.
    expectNear(corners[7].position, {1, 2.006f, 1});
    EXPECT_EQ(corners[0].colour, 0xff4068ffu);
    expectNear(corners[16].position, {0, 0.006f, 0});
    EXPECT_EQ(corners[31].colour, 0xffffc531u);
    frames.clear();
    FrameWidget point;
    point.min = {3, 3, 3};
    point.max = {4, 4, 4};
    // From 3 to 4 is one block here, so the far corner less a block is the minimum itself. The two
    // marks would coincide, and none is drawn.
    EXPECT_FALSE(frames.drawCornerMarks(point, 0.0f));

    PCFrameWidgetRenderer& pc = PCFrameWidgetRenderer::instance();
    FrameWidget one;
    // In the bounded renderer max is the last cell included, so equal corners already make a frame
    // of one cell. That is refused too, and no empty renderable is left behind.
    one.min = one.max = {3, 3, 3};
    EXPECT_FALSE(pc.drawCornerMarks(one, 0.0f));
    EXPECT_TRUE(pc.getLineRenderables().empty());
    FrameWidget two = one;
    two.max = {4, 3, 3};
    EXPECT_TRUE(pc.drawCornerMarks(two, 0.0f));
    const std::vector<LineVertex> cubes = allVertices(pc.getLineRenderables());
    ASSERT_EQ(cubes.size(), 32u);
    // Unit cubes around the two cells.
    expectNear(cubes[0].position, {4, 3.006f, 3});
    // Vertex 6 of a strip is the bottom corner at the far x and z. For the cell (4, 3, 3) that is
    // (4 + 1, 3.006, 3 + 1). The cube of the max cell comes first, and the one of the min cell
    // starts at vertex 16.
    expectNear(cubes[6].position, {5, 3.006f, 4});
    expectNear(cubes[16].position, {3, 3.006f, 3});
}

// new_widget_frame takes any height: the marks stop at the world's heights (two vertices each).
TEST_F(FrameWidgetTest, AFrameOfAnyHeightHasAtMostAMarkForEachHeightOfTheWorld)
{
    struct Case
    {
        float top;
        std::size_t vertices;
    };
    // Four edges with two vertices to a mark, and at most one mark for each height up to
    // kMaxHeight.
    constexpr std::size_t WorldMarks = 4 * 2 * std::size_t(QUADRON::FrameWidgetRendererShared::kMaxHeight);
    // Both large tops lie beyond the range of a 32-bit integer, so the height has to be limited
    // before it is converted or counted. NaN and a top below the bottom give no marks, yet the
    // call still reports success.
    for (const Case& c : {Case{1e30f, WorldMarks}, Case{3e9f, WorldMarks}, Case{std::nanf(""), 0}, Case{-5.0f, 0}})
    {
        SCOPED_TRACE(c.top);
        FrameWidgetRenderer& frames = FrameWidgetRenderer::instance();
        FrameWidget frame;
        frame.min = {0, 0, 0};
        frame.max = {2, c.top, 2};
        ASSERT_TRUE(frames.drawHeightMarks(frame, false));
        EXPECT_EQ(allVertices(frames.getLineRenderables()).size(), c.vertices);
        frames.clear();
    }
}

TEST_F(FrameWidgetTest, TheFaceHighlightCoversTheSelectedFaceOnly)
{
    FrameWidgetRenderer& frames = FrameWidgetRenderer::instance();
    FrameWidget frame;
    frame.min = {0, 0, 0};
    frame.max = {2, 3, 4};
    // A frame whose faces cannot be dragged is refused before a quad renderable is made, whatever
    // the selector says.
    EXPECT_FALSE(frames.drawFaceHighlight(frame)) << "not draggable";
    EXPECT_TRUE(frames.getQuadRenderables().empty());
    frame.canDragFace = true;
    struct Case
    {
        std::int32_t selector;
        int axis;
        float at; // the face's coordinate along the axis
    };
    // Selector / 2 is the axis; an even selector means the max side and an odd one the min side.
    // The highlight lies a little off the box's own face: 0.001 outwards on the sides, 0.003 above
    // the top, and 0.001 above the bottom, which is inwards.
    const Case cases[] = {{0, 0, 2.001f}, {1, 0, -0.001f}, {2, 1, 3.003f}, {3, 1, 0.001f}, {4, 2, 4.001f},
                          {5, 2, -0.001f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.selector);
        frames.setFaceSelector(c.selector);
        ASSERT_TRUE(frames.drawFaceHighlight(frame));
        const ZEPH::StandardRenderable& quads = *frames.getQuadRenderables().back();
        ASSERT_GE(quads.quadCount, 6);
        // The frames are not cleared between the cases, so quads of earlier selectors may stand in
        // front. The last six quads, a slot for each face of the box, belong to the call just
        // made.
        const std::uint8_t* first = quads.quads + std::size_t(quads.quadCount - 6) * ZEPH::StandardRenderable::QuadBytes;
        int written = 0;
        for (int quad = 0; quad < 6; ++quad)
        {
            float corners[4][3];
            for (int corner = 0; corner < 4; ++corner)
                std::memcpy(corners[corner],
                            first + (quad * 4 + corner) * ZEPH::StandardRenderable::VertexStride, 12);
            // An unused slot has its corners at zero. The selected face cannot be mistaken for
            // one, because it lies off zero along its own axis, even for selector 5 at z = -0.001.
            if (corners[0][0] == 0 && corners[1][0] == 0 && corners[2][0] == 0 && corners[0][1] == 0 &&
                corners[2][1] == 0 && corners[0][2] == 0 && corners[2][2] == 0)
                continue; // left degenerate
            ++written;
            for (const auto& corner : corners)
                EXPECT_NEAR(corner[c.axis], c.at, 1e-5f);
        }
        EXPECT_EQ(written, 1);
    }
}

TEST_F(FrameWidgetTest, TheSurfaceCacheHoldsUntilTheBoundsChange)
{
    // The bit number counts x first, then z, then y, in steps of 100: 3 + 1 * 100 + 2 * 10000 =
    // 20103. A cube of 100 cells a side needs 1,000,000 bits, which is 125000 bytes.
    EXPECT_EQ(FrameWidget::cacheBit(3, 2, 1), 20103u);
    EXPECT_EQ(FrameWidget::kCacheBytes, 125000u);
    map->setBlockIdSimple({2, 5, 2}, 4);
    map->setBlockIdSimple({2, 4, 2}, 4);
    PCFrameWidgetRenderer& pc = PCFrameWidgetRenderer::instance();
    std::int32_t id = 0;
    pc.newFrame({1, 4, 1}, {3, 6, 3}, id);
    const FrameWidget& frame = *pc.findFrame(id);
    EXPECT_TRUE(frame.surfaceCacheDirty);
    // Boxes drawn: the surface cells, the two corner cubes and the faint and bright boxes.
    const auto drawn = [&pc] { return allVertices(pc.getUsedLineRenderables()).size() / 16; };
    world->setEditor(true);
    ASSERT_TRUE(pc.render(0.0f, 0.0f));
    EXPECT_FALSE(frame.surfaceCacheDirty);
    EXPECT_EQ(drawn(), 2u + 4u);
    // Takes offsets from the frame's min, not map positions: the block (2, 5, 2) in a frame from
    // (1, 4, 1) is (1, 1, 1). Its bit 10101 is bit 5 of byte 1262.
    const auto bitSet = [&frame](std::int32_t dx, std::int32_t dy, std::int32_t dz) {
        const std::uint32_t bit = FrameWidget::cacheBit(dx, dy, dz);
        return (frame.surfaceCache[bit >> 3] >> (bit & 7) & 1) != 0;
    };
    EXPECT_TRUE(bitSet(1, 1, 1));
    EXPECT_TRUE(bitSet(1, 0, 1));
    EXPECT_FALSE(bitSet(0, 0, 0));

    // Buried now, but the cache is not told: it stays highlighted.
    map->setBlockIdSimple({2, 6, 2}, 4);
    // These four close the sides of (2, 5, 2); with (2, 6, 2) above and (2, 4, 2) below, all its
    // six neighbours are filled.
    for (const auto& [x, z] : std::vector<std::pair<int, int>>{{1, 2}, {3, 2}, {2, 1}, {2, 3}})
        map->setBlockIdSimple({x, 5, z}, 4);
    pc.render(0.0f, 0.0f);
    EXPECT_TRUE(bitSet(1, 1, 1));
    ASSERT_TRUE(pc.setPos(id, {1, 4, 1})) << "the same place";
    EXPECT_FALSE(frame.surfaceCacheDirty);
    // Moving the frame down by one shifts the offsets up by one, so old bits would mark the wrong
    // cells. (2, 5, 2) is now (1, 2, 1), and (2, 4, 2) takes the offset (1, 1, 1) that the other
    // had before.
    ASSERT_TRUE(pc.setPos(id, {1, 3, 1}));
    EXPECT_TRUE(frame.surfaceCacheDirty);
    EXPECT_FALSE(bitSet(1, 2, 1)) << "cleared with the change";
    pc.render(0.0f, 0.0f);
    EXPECT_FALSE(bitSet(1, 2, 1)) << "(2, 5, 2) is buried";
    EXPECT_TRUE(bitSet(1, 1, 1)) << "(2, 4, 2) has air below";
}

TEST_F(FrameWidgetTest, OneBlockWidgetAtATimeDrawnOnlyInTheEditingMode)
{
    // Static, so that the drawing hook can reach it without a capture. It outlives the test body
    // and is emptied first in case the test is repeated.
    static std::vector<BlockPos> s_drawn;
    s_drawn.clear();
    QUADRON::BlockWidgetRender::setDrawing(
        {[](QUADRON::BlockConfigClient&) -> ZEPH::Texture* { return nullptr; },
         [](ZEPH::TessRenderable&, QUADRON::BlockConfigClient&, const BlockPos& pos, QUADRON::MapInstance&,
            QUADRON::BlockConfigManager&) { s_drawn.push_back(pos); }});
    lua_State* L = world->getLuaState();
    QUADRON::BlockWidgetRender& blocks = QUADRON::BlockWidgetRender::instance();
    for (const BlockPos& pos : {BlockPos{1, 2, 3}, BlockPos{20, 2, 3}})
    {
        QUADRON::EditChunkBuffer* one = QUADRON::EditChunkBuffer::push(L, true, 1, 1, 1);
        one->ids()[0] = 4;
        std::int32_t id = 0;
        ASSERT_TRUE(blocks.newWidget(pos, *one, id));
        EXPECT_EQ(id, 0);
        // Empties the Lua stack of the buffer that was pushed, so the pointer to it is not used
        // past this point.
        lua_settop(L, 0);
    }
    ASSERT_EQ(blocks.getWidgets().size(), 1u);
    PCFrameWidgetRenderer& pc = PCFrameWidgetRenderer::instance();
    ASSERT_EQ(pc.getFrames().size(), 1u) << "the second frame replaces the first";
    expectNear(pc.getFrames().at(0).min, {20, 2, 3});

    QUADRON::EditorRenderer& editor = QUADRON::EditorRenderer::instance();
    // Outside the editing mode Render still reports success; what tells the modes apart is what
    // was drawn.
    EXPECT_TRUE(editor.Render(world.get(), 0.0f, 0.0f));
    EXPECT_TRUE(s_drawn.empty()) << "outside the editing mode";
    EXPECT_TRUE(pc.getUsedLineRenderables().empty());
    world->setEditor(true);
    EXPECT_TRUE(editor.Render(world.get(), 0.0f, 0.0f));
    EXPECT_EQ(s_drawn, (std::vector<BlockPos>{{20, 2, 3}}));
    EXPECT_FALSE(pc.getUsedLineRenderables().empty());
    EXPECT_EQ(blocks.getUsedRenderables().size(), 1u);
    // Hides the blocks of the widget alone; its frame is a separate record in the bounded renderer
    // and goes on being drawn.
    ASSERT_TRUE(blocks.setShow(0, false));
    s_drawn.clear();
    editor.Render(world.get(), 0.0f, 0.0f);
    EXPECT_TRUE(s_drawn.empty());
    EXPECT_FALSE(pc.getUsedLineRenderables().empty()) << "the frame stays shown";

    // Clearing drops the block widget, so deleting it afterwards fails, but the frame made for it
    // remains. The fixture's reset has to remove that one by id.
    EXPECT_TRUE(editor.clear());
    EXPECT_TRUE(pc.getLineRenderables().empty());
    EXPECT_TRUE(FrameWidgetRenderer::instance().getLineRenderables().empty());
    EXPECT_TRUE(blocks.getWidgets().empty());
    EXPECT_EQ(blocks.getRenderableCount(), 0u);
    EXPECT_EQ(pc.getFrames().size(), 1u) << "the bounded renderer keeps its frames";
    EXPECT_FALSE(blocks.deleteWidget(0));
}

// A frame the size of the world (which a script may ask for) is drawn as its box alone, with the
// reason logged, by both renderers: walking its blocks one by one every frame would hold the
// client for good. The largest frame the surface cache was made for is still walked.
TEST_F(FrameWidgetTest, AFrameTooLargeToWalkIsDrawnAsItsBoxAlone)
{
    struct Case
    {
        Vector3 min, max;
        bool walkable;
    };
    // The number of cells decides, not the length of a side: 100 * 100 * 100 is just allowed, one
    // more layer makes 1,010,000 and is refused, while a column 256 high passes. The world-sized
    // case has about 4e9 * 4e9 * 256 cells, more than 64 bits can count, so a plain integer
    // product could wrap to a small number. Reversed corners count as walkable.
    const Case Cases[] = {
        {{0, 0, 0}, {99, 99, 99}, true},
        {{0, 0, 0}, {99, 100, 99}, false},
        {{5, 0, 5}, {5, 255, 5}, true},
        {{-2e9f, 0, -2e9f}, {2e9f, 255, 2e9f}, false},
        {{0, 0, 0}, {3e9f, 0, 0}, false},
        {{4, 4, 4}, {1, 1, 1}, true},
    };
    for (const Case& c : Cases)
    {
        SCOPED_TRACE(testing::Message() << c.max.x << " " << c.max.y << " " << c.max.z);
        EXPECT_EQ(QUADRON::FrameWidgetRendererShared::hasWalkableCells(c.min, c.max), c.walkable);
    }

    const std::string refused = "spans more blocks than are shown one by one";
    for (FrameWidgetRendererBase* renderer :
         std::vector<FrameWidgetRendererBase*>{&FrameWidgetRenderer::instance(), &PCFrameWidgetRenderer::instance()})
    {
        const std::size_t before = LogCapture::countContaining(refused);
        std::int32_t id = 0;
        ASSERT_TRUE(renderer->newFrame({-2e9f, 0, -2e9f}, {2e9f, 255, 2e9f}, id));
        EXPECT_EQ(LogCapture::countContaining(refused), before + 1);
        ASSERT_TRUE(renderer->setBound(id, {1, 4, 1}, {3, 6, 3}));
        // Of the two calls to setBound only this one logs, as 4e9 cells in a single row are still
        // too many. The small bounds before it add no line, which makes two in all with the one
        // from newFrame.
        ASSERT_TRUE(renderer->setBound(id, {-2e9f, 0, 0}, {2e9f, 0, 0}));
        EXPECT_EQ(LogCapture::countContaining(refused), before + 2) << "once a bound";
    }
    // The bounded renderer walks its frames' surfaces: at once, and the box is drawn.
    PCFrameWidgetRenderer& pc = PCFrameWidgetRenderer::instance();
    map->setBlockIdSimple({2, 5, 2}, 4);
    world->setEditor(true);
    // The bounded renderer still has the long row from the loop's last round. Walking it would
    // take some four billion steps, so this call returns in reasonable time only if the walk is
    // left out.
    ASSERT_TRUE(pc.render(0.0f, 0.0f));
    EXPECT_FALSE(pc.getUsedLineRenderables().empty());
}

// A block widget whose far cells would lie past the last block position is refused where it is
// made or moved, with the reason logged; one that ends on the last position is taken.
TEST_F(FrameWidgetTest, ABlockWidgetReachingPastTheLastPositionIsRefused)
{
    lua_State* L = world->getLuaState();
    QUADRON::BlockWidgetRender& blocks = QUADRON::BlockWidgetRender::instance();
    QUADRON::EditChunkBuffer* four = QUADRON::EditChunkBuffer::push(L, true, 4, 1, 1);
    constexpr std::int32_t Last = std::numeric_limits<std::int32_t>::max();
    const std::string refused = "its far cells have no block position";
    const std::size_t before = LogCapture::countContaining(refused);
    std::int32_t id = 0;
    // The last cell of a widget four wide is at x + 3. From Last - 2 that would be Last + 1, which
    // no 32-bit position can hold; from Last - 3 it is exactly Last.
    EXPECT_FALSE(blocks.newWidget({Last - 2, 0, 0}, *four, id));
    EXPECT_EQ(LogCapture::countContaining(refused), before + 1);
    ASSERT_TRUE(blocks.newWidget({Last - 3, 0, 0}, *four, id));
    EXPECT_FALSE(blocks.setPos(id, {Last, 0, 0}));
    EXPECT_EQ(LogCapture::countContaining(refused), before + 2);
    // The buffer is one cell deep in z, so its only layer may lie on the last position itself,
    // whereas the same start in x was refused.
    ASSERT_TRUE(blocks.setPos(id, {0, 0, Last}));
    BlockPos pos{};
    ASSERT_TRUE(blocks.getPos(id, pos));
    EXPECT_EQ(pos.z, Last);
    lua_settop(L, 0);
}
}
