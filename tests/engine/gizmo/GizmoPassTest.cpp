/*
 * Renders gizmo shapes through the three gizmo queues and checks the recorded draw calls, and in
 * one test the pixels. A test prepares a pass with the gizmo program, fills a shape, adds it to
 * the pass and renders while a recorder is in scope. Each part is drawn as a pair, first where it
 * is hidden and then where it is visible, and partsDrawn turns the pairs back into part numbers by
 * their colours. The passes are handed plain pointers, so a shape must outlive its render.
 */
#include "tests/engine/gizmo/GizmoPassTestSupport.h"
#include "tests/engine/helpergeometry/HelperDrawTestSupport.h"

#include "engine/gizmo/GizmoRenderQueue.h"
#include "engine/gizmo/GizmoTransformRenderQueue.h"
#include "engine/gizmo/GizmoTransformRenderQueue2.h"
#include "engine/gizmo/GizmoTransformRenderable.h"
#include "engine/tesspass/TessVertexLayouts.h"

#include <initializer_list>
#include <memory>
#include <vector>

namespace ZEPH
{
namespace
{
using Draws = std::vector<HelperDrawRecorder::Draw>;

// Copied byte for byte into locked vertex memory, so it must stay six packed floats, 24 bytes,
// with the position before the normal.
struct GizmoVertex
{
    Vector3 position;
    Vector3 normal;
};

// Two triangles over the clip-space rectangle at depth z, facing -z.
std::vector<GizmoVertex> rectangle(float left, float bottom, float right, float top, float z)
{
    const Vector3 n(0, 0, -1);
    return {{{left, bottom, z}, n},  {{right, bottom, z}, n}, {{right, top, z}, n},
            {{left, bottom, z}, n},  {{right, top, z}, n},    {{left, top, z}, n}};
}

class GizmoPassTest : public HelperDrawTest
{
protected:
    template <typename Pass>
    void prepare(Pass& pass, bool transform)
    {
        prepareGizmoPass(pass, program("Tess_Gizmo"), transform);
    }

    // Builds a shape whose parts all get the identity matrix, so they cover each other and only
    // their colours tell them apart. Vertices can be locked only between beginVertices and
    // endVertices, which is why the copy sits there.
    std::unique_ptr<GizmoTransformRenderable2> gizmo(std::int32_t kind, std::size_t parts,
                                                     const std::vector<GizmoVertex>& vertices)
    {
        std::unique_ptr<GizmoTransformRenderable2> made(GizmoTransformRenderable2::create(kind));
        made->beginVertices();
        float* out = nullptr;
        EXPECT_TRUE(made->lockVertices(std::uint32_t(vertices.size()), out));
        std::memcpy(out, vertices.data(), vertices.size() * sizeof(GizmoVertex));
        made->endVertices();
        for (std::size_t i = 0; i < parts; ++i)
            made->addInstanceMatrix(Matrix4::IDENTITY);
        made->lightPos = Vector3(0, 0, -100);
        return made;
    }

    GPUBuffer* buffer(std::uint32_t type, const void* bytes, std::size_t size)
    {
        Buffer data(static_cast<std::uint32_t>(size));
        std::memcpy(data.getData(), bytes, size);
        // m_buffers owns the buffer; the caller gets a pointer it must not delete.
        m_buffers.emplace_back(m_pRenderer->createBuffer(type, 4, data));
        return m_buffers.back().get();
    }

    // The parts drawn, told apart by their colours, each once for its two draws; a failure when
    // a part's pair is not hidden-then-visible.
    static std::vector<int> partsDrawn(const Draws& draws, const std::vector<Vector3>& colours, GLenum visible)
    {
        // Part numbers count from 1, and 0 means the colour matched nothing in the list. The loop
        // takes whole pairs, so the check after it is what catches a single draw left over.
        std::vector<int> parts;
        for (std::size_t i = 0; i + 1 < draws.size(); i += 2)
        {
            EXPECT_EQ(draws[i].depthFunc, GLint(GL_GREATER));
            EXPECT_EQ(draws[i + 1].depthFunc, GLint(visible));
            EXPECT_EQ(draws[i].objectColor, draws[i + 1].objectColor);
            int part = 0;
            for (std::size_t c = 0; c < colours.size(); ++c)
            {
                if (draws[i].objectColor == std::vector<float>{colours[c].x, colours[c].y, colours[c].z})
                    part = int(c) + 1;
            }
            parts.push_back(part);
        }
        EXPECT_EQ(draws.size() % 2, 0u);
        return parts;
    }
};

// The colours a new shape has before setPartColor is called, for parts 1 to 3.
const std::vector<Vector3> kDefaultColours = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
}

TEST_F(GizmoPassTest, EachKindDrawsItsPartsTwiceHiddenThenVisible)
{
    struct Case
    {
        std::int32_t kind;
        std::int32_t highlighted;
        std::int32_t solo;
        std::uint8_t highlightOnly;
        std::vector<int> parts;
    };
    // The rows show the rule. Kinds 3 and 4 draw just the highlighted part, kind 1 does so when
    // highlightOnly is set, and kind 0 ignores both fields. A solo part then narrows that choice:
    // kind 3 with part 2 highlighted and part 3 solo draws nothing. Highlighted and solo count
    // from 1, with 0 for none.
    const Case cases[] = {
        {0, 0, 0, 0, {1, 2, 3}}, {0, 2, 0, 1, {1, 2, 3}}, {3, 0, 0, 0, {}}, {3, 2, 0, 0, {2}},
        {4, 1, 0, 0, {1}},       {4, 0, 0, 0, {}},        {1, 0, 0, 0, {1, 2, 3}}, {1, 0, 0, 1, {}},
        {1, 3, 0, 1, {3}},       {0, 0, 3, 0, {3}},       {3, 2, 3, 0, {}},        {3, 3, 3, 0, {3}},
        {1, 0, 3, 0, {3}},
    };
    GizmoTransformRenderQueue2 pass;
    prepare(pass, true);
    beginTarget();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " highlighted " << c.highlighted << " solo "
                                          << c.solo << " only " << int(c.highlightOnly));
        std::unique_ptr<GizmoTransformRenderable2> shape = gizmo(c.kind, 3, rectangle(-1, -1, 1, 1, 0));
        shape->highlightedPart = c.highlighted;
        shape->soloPart = c.solo;
        shape->highlightOnly = c.highlightOnly;
        pass.addRenderable(shape.get());
        HelperDrawRecorder recorder;
        pass.render(0);
        // The shape dies at the end of this turn of the loop, so the pass must drop its pointer
        // first.
        pass.clearRenderables();
        const Draws& draws = HelperDrawRecorder::draws();
        EXPECT_EQ(partsDrawn(draws, kDefaultColours, GL_LEQUAL), c.parts);
        for (std::size_t i = 0; i < draws.size(); ++i)
        {
            EXPECT_FALSE(draws[i].indexed);
            EXPECT_EQ(draws[i].count, 6);
            // Even draws are the hidden half of a pair and odd ones the visible half.
            EXPECT_FLOAT_EQ(draws[i].alpha, i % 2 == 0 ? 0.2f : 1.0f);
        }
    }
}

TEST_F(GizmoPassTest, APartPastTheColourListIsWhiteAndEmptyGizmosAreSkipped)
{
    GizmoTransformRenderQueue2 pass;
    prepare(pass, true);
    std::unique_ptr<GizmoTransformRenderable2> shape = gizmo(0, 4, rectangle(-1, -1, 1, 1, 0));
    std::unique_ptr<GizmoTransformRenderable2> empty(GizmoTransformRenderable2::create(0));
    // Has a matrix but no vertices. It is added first, so a pass that stopped at it instead of
    // stepping past it would lose the real shape.
    empty->addInstanceMatrix(Matrix4::IDENTITY);
    pass.addRenderable(empty.get());
    pass.addRenderable(shape.get());
    beginTarget();
    HelperDrawRecorder recorder;
    pass.render(0);
    const Draws& draws = HelperDrawRecorder::draws();
    // Four parts make eight draws. Draw 6 starts the fourth pair, whose part is one past the three
    // default colours.
    ASSERT_EQ(draws.size(), 8u);
    EXPECT_EQ(draws[6].objectColor, (std::vector<float>{1, 1, 1}));
}

TEST_F(GizmoPassTest, TheLastLineWidthDrawnStartsTheNextFrame)
{
    GizmoTransformRenderQueue2 pass;
    prepare(pass, true);
    std::unique_ptr<GizmoTransformRenderable2> ring = gizmo(1, 1, rectangle(-1, -1, 1, 1, 0));
    ring->topology = RenderInput::LineList;
    EXPECT_FLOAT_EQ(ring->lineWidth, 3.0f);
    beginTarget();
    pass.addRenderable(ring.get());
    pass.render(0);
    // The ring of width 3 has been drawn, yet the state still says 1: the width is carried over
    // only when the next render starts, as the second check shows.
    EXPECT_FLOAT_EQ(pass.getRasterizerState()->getDesc().lineWidth, 1.0f);
    pass.render(0);
    EXPECT_FLOAT_EQ(pass.getRasterizerState()->getDesc().lineWidth, 3.0f);
}

TEST_F(GizmoPassTest, VerticesAreLockedUpToTheCapacityAndColoursAppendPastTheEnd)
{
    std::unique_ptr<GizmoTransformRenderable2> shape(GizmoTransformRenderable2::create(0));
    float* out = nullptr;
    EXPECT_FALSE(shape->lockVertices(1, out)) << "before beginVertices";
    shape->beginVertices();
    ASSERT_TRUE(shape->lockVertices(2048, out));
    float* const first = out;
    // A lock that does not fit must change nothing: out keeps its old pointer and vertexCount
    // stays at 2048.
    EXPECT_FALSE(shape->lockVertices(1, out));
    EXPECT_EQ(out, first);
    EXPECT_EQ(shape->vertexCount, 2048);
    std::memset(first, 0, 2048 * 24);
    shape->endVertices();
    EXPECT_NE(shape->vertexBuffer, nullptr);
    EXPECT_FALSE(shape->lockVertices(1, out)) << "after endVertices";

    // Index 1 exists and is replaced. 3 and 7 lie past the end and each append a single entry, so
    // the colour given for 7 lands at index 4 and no gap is filled.
    shape->setPartColor(1, Vector3(9, 9, 9));
    shape->setPartColor(3, Vector3(4, 4, 4));
    shape->setPartColor(7, Vector3(5, 5, 5));
    EXPECT_EQ(shape->partColours, (std::vector<Vector3>{{1, 0, 0}, {9, 9, 9}, {0, 0, 1}, {4, 4, 4}, {5, 5, 5}}));
    shape->addInstanceMatrix(Matrix4::IDENTITY);
    EXPECT_EQ(shape->instanceCount(), 1u);
    shape->clearInstanceMatrices();
    EXPECT_EQ(shape->instanceCount(), 0u);
}

TEST_F(GizmoPassTest, TheTransformQueueDrawsItsVisiblePartsIndexed)
{
    GizmoTransformRenderQueue pass;
    EXPECT_EQ(std::string(pass.getMaterial()->getName().c_str()), "GizmoTransformRenderQueue");
    const Mesh* mesh = pass.getMesh(0);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(std::string(mesh->getName().c_str()), "GizmoTransformRenderQueue");
    EXPECT_EQ(mesh->getRenderLevel(), 1);
    EXPECT_TRUE(mesh->isMadeByCode());
    prepare(pass, true);

    const std::vector<GizmoVertex> vertices = rectangle(-1, -1, 1, 1, 0);
    std::unique_ptr<GizmoTransformRenderable> made(GizmoTransformRenderable::create(0));
    GizmoTransformRenderable& shape = *made;
    shape.beginVertices();
    float* out = nullptr;
    ASSERT_TRUE(shape.lockVertices(6, out));
    std::memcpy(out, vertices.data(), vertices.size() * sizeof(GizmoVertex));
    shape.endVertices();
    // Three indices over six vertices: the count of 3 checked below shows that the index list, not
    // the vertex count, sets the length of a draw.
    shape.setIndices({0, 1, 2});
    // create leaves the scale at 0, so a test that draws this shape has to set it.
    shape.scale = 1.0f;
    for (int i = 0; i < 7; ++i)
        shape.partMatrices.push_back(Matrix4::IDENTITY);
    // Seven different colours, so partsDrawn could name part 7 if it were drawn.
    shape.partColours = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {0, 1, 1}, {1, 0, 1}, {0.5f, 0.5f, 0.5f}};
    // Bits count from 0 and part numbers from 1, so this hides part 2.
    shape.partVisibility[1] = false;
    pass.addRenderable(&shape);
    beginTarget();
    HelperDrawRecorder recorder;
    // As an abstract render: the whole list with wireframe 0.
    static_cast<Renderable&>(pass).render(*m_pRenderer);
    const Draws& draws = HelperDrawRecorder::draws();
    // Part 2 is hidden, part 7 lies past the six visibility bits.
    EXPECT_EQ(partsDrawn(draws, shape.partColours, GL_LEQUAL), (std::vector<int>{1, 3, 4, 5, 6}));
    for (const HelperDrawRecorder::Draw& draw : draws)
    {
        EXPECT_TRUE(draw.indexed);
        EXPECT_EQ(draw.count, 3);
    }
}

TEST_F(GizmoPassTest, TheMeshPassDrawsEachInstanceTwiceWritingDepth)
{
    GizmoRenderQueue pass;
    prepare(pass, false);
    EXPECT_TRUE(pass.getDepthStencilState()->getDesc().writeDepth);
    EXPECT_TRUE(pass.getDepthGreaterState()->getDesc().writeDepth);

    const std::vector<GizmoVertex> quad = {{{-1, -1, 0}, {0, 0, -1}}, {{1, -1, 0}, {0, 0, -1}},
                                           {{1, 1, 0}, {0, 0, -1}},   {{-1, 1, 0}, {0, 0, -1}}};
    // The indices of one quad: six for its two triangles, then eight for its four edges as lines.
    // The filled draw therefore has a count of 6 and the wireframe draw one of 8.
    const std::uint16_t indices[] = {0, 1, 2, 0, 2, 3, 0, 1, 1, 2, 2, 3, 3, 0};
    const Matrix4 matrices[2] = {Matrix4::IDENTITY, Matrix4::IDENTITY};
    const Vector3 colours[2] = {{1, 0, 0}, {0, 1, 0}};
    GizmoRenderable mesh;
    mesh.quadCount = 1;
    mesh.instanceCount = 2;
    mesh.vertexBuffer = buffer(GPUBuffer::Vertex, quad.data(), quad.size() * sizeof(GizmoVertex));
    mesh.indexBuffer = buffer(GPUBuffer::Index, indices, sizeof(indices));
    mesh.instanceMatrices = matrices;
    mesh.instanceColours = colours;
    // One instance with matrix and colour, but no quads and no buffers are set. It is added first
    // and must be passed over, which leaves its drawn at 0.
    GizmoRenderable empty;
    empty.instanceCount = 1;
    empty.instanceMatrices = matrices;
    empty.instanceColours = colours;
    pass.addRenderable(&empty);
    pass.addRenderable(&mesh);
    beginTarget();
    for (const std::uint8_t wireframe : {0, 1})
    {
        SCOPED_TRACE(int(wireframe));
        HelperDrawRecorder recorder;
        pass.render(wireframe);
        const Draws& draws = HelperDrawRecorder::draws();
        // The visible half uses GL_LESS here, where the two transform queues use GL_LEQUAL.
        EXPECT_EQ(partsDrawn(draws, {colours[0], colours[1]}, GL_LESS), (std::vector<int>{1, 2}));
        for (const HelperDrawRecorder::Draw& draw : draws)
        {
            EXPECT_EQ(draw.mode, GLenum(wireframe == 1 ? GL_LINES : GL_TRIANGLES));
            EXPECT_EQ(draw.count, wireframe == 1 ? 8 : 6);
        }
    }
    // Two renders have run by now, so drawn does not add up over frames.
    EXPECT_EQ(mesh.drawn, 1);
    EXPECT_EQ(empty.drawn, 0);
}

TEST_F(GizmoPassTest, ABarBehindABoxShowsItsHiddenHalfFaintlyOverTheBox)
{
    useQueues({"Scene"});
    GizmoTransformRenderQueue2 pass;
    prepare(pass, true);
    // The box: the left half of the view at depth 0.5, writing depth.
    Renderable* box = quad("Scene", colourMaterial(Color(0, 0, 1, 1), true), -1, -1, 0, 1, 0.0f);
    // The bar: across the whole view, behind the box.
    std::unique_ptr<GizmoTransformRenderable2> bar = gizmo(0, 1, rectangle(-1, -0.25f, 1, 0.25f, 0.5f));
    bar->setPartColor(0, Vector3(1, 0, 0));
    beginTarget();
    // The box has to be in the depth buffer before the gizmo pass runs, since both halves of a
    // pair are tested against it.
    box->render(*m_pRenderer);
    pass.addRenderable(bar.get());
    pass.render(0);

    const std::int32_t middle = Size / 2;
    // Over the box only the hidden draw passes, blended at alpha 0.2: red is 0.2 * 255 = 51 and
    // the box's blue keeps 0.8 * 255 = 204.
    EXPECT_TRUE(pixelIs(2, middle, {51, 0, 204}));
    // Right of the box nothing lies in front of the bar, so the visible draw covers it in full
    // red.
    EXPECT_TRUE(pixelIs(Size - 3, middle, {255, 0, 0}));
    // The bar reaches only a quarter of the way up from the middle, so near the top edge the box
    // and the empty background show unchanged.
    EXPECT_TRUE(pixelIs(2, Size - 2, {0, 0, 255}));
    EXPECT_TRUE(pixelIs(Size - 3, Size - 2, {0, 0, 0}));
}
}

namespace ZEPH
{
TEST_F(GizmoPassTest, TheGizmoProgramTakesWhatThePassesSend)
{
    // The two inputs at the end are the six floats of GizmoVertex in order; the names above them
    // are the uniforms the passes set. A name or type changed in the shader alone fails here.
    expectProgramInterface("Tess_Gizmo", {{"matWorld", GL_FLOAT_MAT4},
                                          {"matView", GL_FLOAT_MAT4},
                                          {"matProj", GL_FLOAT_MAT4},
                                          {"lightPos", GL_FLOAT_VEC3},
                                          {"objectColor", GL_FLOAT_VEC3},
                                          {"scale", GL_FLOAT},
                                          {"alpha", GL_FLOAT},
                                          {"inPosition", GL_FLOAT_VEC3},
                                          {"inNormal", GL_FLOAT_VEC3}});
}
}

namespace ZEPH
{
TEST_F(GizmoPassTest, TheIndexedGizmoDrawsItsVisiblePartsByKindThroughTheTransformQueue)
{
    GizmoTransformRenderQueue pass;
    prepare(pass, true);
    beginTarget();
    struct Case
    {
        std::int32_t kind;
        std::int32_t active;
        std::int32_t solo;
        std::size_t hiddenBit;
        std::vector<int> parts;
    };
    // Lies past the six visibility bits, so setPartVisible ignores it and each part stays visible.
    const std::size_t none = 99;
    // A part has to pass three tests: the kind's choice, the solo part if one is set, and its
    // visibility bit. In the last row part 3 is solo but its bit 2 is off, so nothing is left to
    // draw. The active part matters to kind 4 and not to kind 0.
    const Case cases[] = {
        {0, 0, 0, none, {1, 2, 3}}, {4, 2, 0, none, {2}}, {4, 0, 0, none, {}}, {0, 0, 3, none, {3}},
        {5, 0, 3, none, {3}},       {4, 3, 3, none, {3}}, {4, 2, 3, none, {}}, {0, 0, 0, 1, {1, 3}},
        {0, 0, 3, 2, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " active " << c.active << " solo " << c.solo
                                          << " hidden bit " << c.hiddenBit);
        std::unique_ptr<GizmoTransformRenderable> shape(GizmoTransformRenderable::create(c.kind));
        EXPECT_EQ(shape->scale, 0.0f);
        EXPECT_EQ(shape->partColours, kDefaultColours);
        shape->beginVertices();
        float* out = nullptr;
        const std::vector<GizmoVertex> vertices = rectangle(-1, -1, 1, 1, 0);
        ASSERT_TRUE(shape->lockVertices(6, out));
        std::memcpy(out, vertices.data(), vertices.size() * sizeof(GizmoVertex));
        shape->endVertices();
        shape->setIndices({0, 1, 2, 3, 4, 5});
        shape->scale = 1.0f;
        for (int i = 0; i < 3; ++i)
            shape->addInstanceMatrix(Matrix4::IDENTITY);
        shape->highlightedPart = c.active;
        shape->soloPart = c.solo;
        shape->setPartVisible(c.hiddenBit, false);
        pass.addRenderable(shape.get());
        HelperDrawRecorder recorder;
        pass.render(std::uint8_t(0));
        // The pass outlives this turn's shape, so the pointer has to go before the shape does.
        pass.clearRenderables();
        const Draws& draws = HelperDrawRecorder::draws();
        EXPECT_EQ(partsDrawn(draws, kDefaultColours, GL_LEQUAL), c.parts);
        for (std::size_t i = 0; i < draws.size(); ++i)
        {
            EXPECT_TRUE(draws[i].indexed);
            EXPECT_FLOAT_EQ(draws[i].alpha, i % 2 == 0 ? 0.2f : 1.0f);
        }
    }
}

TEST_F(GizmoPassTest, TheIndexedGizmoKeepsItsBitsColoursAndVertexCapacity)
{
    std::unique_ptr<GizmoTransformRenderable> shape(GizmoTransformRenderable::create(1));
    EXPECT_FLOAT_EQ(shape->lineWidth, 3.0f);
    EXPECT_EQ(shape->topology, std::uint32_t(RenderInput::TriangleList));
    for (std::size_t bit = 0; bit < 6; ++bit)
        EXPECT_TRUE(shape->isPartVisible(bit));
    // A bit past the sixth cannot be switched on, and reading it gives false, so a seventh part is
    // not drawn whatever is set here.
    shape->setPartVisible(6, true);
    EXPECT_FALSE(shape->isPartVisible(6)) << "past the bit count";
    shape->setPartVisible(2, false);
    EXPECT_FALSE(shape->isPartVisible(2));
    // Index 10 is past the three defaults, so the colour is appended as the fourth entry.
    shape->setPartColor(10, Vector3(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(shape->partColours,
              (std::vector<Vector3>{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.5f, 0.5f, 0.5f}}));
    shape->setPartColor(0, Vector3(0, 0, 0));
    EXPECT_EQ(shape->partColours[0], Vector3(0, 0, 0));

    shape->beginVertices();
    float* out = nullptr;
    ASSERT_TRUE(shape->lockVertices(2048, out));
    float* const last = out;
    EXPECT_FALSE(shape->lockVertices(1, out));
    EXPECT_EQ(out, last);
    EXPECT_EQ(shape->vertexCount, 2048);
    Matrix4 moved = Matrix4::IDENTITY;
    // A value the identity matrix does not have there, which shows that the stored matrix is the
    // one passed in.
    moved.m[12] = 5.0f;
    shape->addInstanceMatrix(moved);
    EXPECT_EQ(shape->instanceCount(), 1u);
    EXPECT_EQ(shape->getInstanceMatrix(0).m[12], 5.0f);
    shape->clearInstanceMatrices();
    EXPECT_EQ(shape->instanceCount(), 0u);
}
}
