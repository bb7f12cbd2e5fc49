/*
 * Renders small inputs while the GL draw entry points are replaced by recorders, then compares the
 * mode, count, offset and index buffer that would have reached GL. A draw runs from a RenderInput
 * through the renderer to the recorder, and the renderer adds to the process-wide RenderStatistics
 * on the way. The fixture zeroes those statistics before a test; after that they add up over its
 * draws unless the test resets them. Tests of the experiment switches hold a scope object that
 * turns a switch on and, at the end, off again.
 */
#include "GLES2DrawTestSupport.h"

#include "engine/debug/RenderExperimentSwitch.h"
#include "engine/gles2/GLES2StateCache.h"
#include "engine/render/RendererConfig.h"

namespace ZEPH
{
namespace
{
// Takes the setter as a pointer to member, so one class serves every switch. The destructor also
// runs when a failed ASSERT returns early, so the switch does not stay on for later tests. It sets
// false and does not restore an earlier value, so a switch that was already on ends up off.
class ExperimentScope
{
public:
    explicit ExperimentScope(void (RenderExperimentSwitch::*set)(bool)) : m_set(set)
    {
        (RenderExperimentSwitch::Instance()->*m_set)(true);
    }
    ~ExperimentScope() { (RenderExperimentSwitch::Instance()->*m_set)(false); }

private:
    void (RenderExperimentSwitch::*m_set)(bool);
};

// The cast is unchecked: the buffer must come from the GLES2 renderer.
GLuint handleOf(const GPUBuffer* buffer) { return static_cast<const GLES2GPUBuffer*>(buffer)->getGLHandle(); }
}

// Six two-byte indices from index 2 occupy bytes 4 to 16. A 14-byte buffer is therefore too short
// and the draw is dropped, while 16 bytes fit exactly and the draw goes out at offset 4.
TEST_F(GLES2DrawTest, IndexedDrawsAreCheckedAgainstTheirBuffers)
{
    // Nine vertices of three floats are 108 bytes, so a stride of 12 yields the 9 expected when
    // the vertex count is left at 0.
    const std::vector<float> vertices(9 * 3, 0.0f);
    GPUBuffer* vertexBuffer = makeBuffer(GPUBuffer::Vertex, vertices);
    struct Case
    {
        const char* name;
        // Halved to get the number of 16-bit indices, so it has to be even.
        std::uint32_t indexBytes;
        std::uint32_t indexCount;
        std::uint32_t firstIndex;
        std::uint32_t vertexCount;
        bool drawn;
        GLsizei drawnCount;
        // In bytes, not indices: a first index of 2 becomes 4.
        std::uintptr_t drawnOffset;
        std::uint32_t countedVertices;
    } cases[] = {
        {"index count 0 draws the whole buffer", 12, 0, 0, 9, true, 6, 0, 9},
        {"vertex count 0 comes from size and stride", 12, 6, 0, 0, true, 6, 0, 9},
        {"6 from index 2 in 14 bytes is skipped", 14, 6, 2, 9, false, 0, 0, 0},
        {"6 from index 2 in 16 bytes is drawn", 16, 6, 2, 9, true, 6, 4, 9},
        {"an empty index buffer is skipped", 0, 0, 0, 9, false, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto input = makePositionInput();
        ASSERT_NE(input, nullptr);
        input->setBuffers(vertexBuffer, 12, makeIndices(c.indexBytes / 2), 2);
        input->indexCount = c.indexCount;
        input->firstIndex = c.firstIndex;
        input->vertexCount = c.vertexCount;
        // Reset for each case, as the checks below expect the numbers of one draw.
        RenderStatistics::get() = RenderStatistics();
        // A new recorder empties the shared list, so a draw from the previous case cannot be
        // mistaken for this one.
        GLDrawRecorder recorder;
        m_pRenderer->render(input.get(), true, false);
        ASSERT_EQ(recorder.draws().size(), c.drawn ? 1u : 0u);
        EXPECT_EQ(RenderStatistics::get().drawCalls, c.drawn ? 1u : 0u);
        // A skipped draw leaves the list empty, and front() needs an element.
        if (!c.drawn)
            continue;
        const GLDrawRecorder::Draw& draw = recorder.draws().front();
        EXPECT_EQ(draw.mode, static_cast<GLenum>(GL_TRIANGLES));
        EXPECT_EQ(draw.count, c.drawnCount);
        EXPECT_EQ(draw.offset, c.drawnOffset);
        EXPECT_EQ(draw.indexBuffer, handleOf(input->indexBuffer));
        EXPECT_EQ(RenderStatistics::get().vertexNum, c.countedVertices);
        // Each case that is drawn ends up with 6 indices, whether given or taken from the 12-byte
        // buffer.
        EXPECT_EQ(RenderStatistics::get().triangleNum, 2u);
        EXPECT_EQ(input->referenceShaderProgram, m_pSolid);
    }
}

// The first flag of render() decides whether GL is asked to draw, the second whether the line
// indices replace the normal ones.
TEST_F(GLES2DrawTest, DrawFlagAndLineIndicesChangeWhatIsDrawn)
{
    auto input = makePositionInput();
    input->setBuffers(makeBuffer(GPUBuffer::Vertex, std::vector<float>(9, 0.0f)), 12, makeIndices(3), 2);
    input->topology = RenderInput::TriangleStrip;
    GPUBuffer* lines = m_pRenderer->createIndexBuffer(4, Buffer(8));
    input->setLineIndexBuffer(lines, 4);

    GLDrawRecorder recorder;
    GLCallCounter counter;
    // Without the draw flag the vertex attribute is still enabled and disabled again, but nothing
    // is drawn or counted.
    m_pRenderer->render(input.get(), false, false);
    EXPECT_TRUE(recorder.draws().empty());
    EXPECT_EQ(RenderStatistics::get().drawCalls, 0u);
    EXPECT_EQ(counter.count("EnableVertexAttribArray"), 1);
    EXPECT_GE(counter.count("DisableVertexAttribArray"), 1);

    // The line indices bring their own mode: GL_LINES is used although the topology is a triangle
    // strip.
    m_pRenderer->render(input.get(), true, true);
    ASSERT_EQ(recorder.draws().size(), 1u);
    EXPECT_EQ(recorder.draws()[0].mode, static_cast<GLenum>(GL_LINES));
    EXPECT_EQ(recorder.draws()[0].indexBuffer, handleOf(lines));

    // The statistics fields come off an explicitly set count.
    RenderStatistics::get() = RenderStatistics();
    input->indexCount = 3;
    input->vertexCount = 3;
    input->statisticsVertexDiscount = 1;
    input->statisticsIndexDiscount = 1;
    m_pRenderer->render(input.get(), true, false);
    EXPECT_EQ(recorder.draws().back().mode, static_cast<GLenum>(GL_TRIANGLE_STRIP));
    // 3 vertices less the discount of 1.
    EXPECT_EQ(RenderStatistics::get().vertexNum, 2u);
    // 3 indices less 1 leave 2, too few for a strip to form a triangle.
    EXPECT_EQ(RenderStatistics::get().triangleNum, 0u);
}

TEST_F(GLES2DrawTest, TopologiesMapToGLModes)
{
    // The last entry, 7, is past the named modes and falls back to triangles.
    const struct
    {
        std::uint32_t topology;
        GLenum mode;
    } cases[] = {{0, GL_POINTS},        {1, GL_LINES},          {2, GL_LINE_STRIP}, {3, GL_TRIANGLES},
                 {4, GL_TRIANGLE_STRIP}, {5, GL_TRIANGLE_FAN}, {6, GL_LINE_LOOP},  {7, GL_TRIANGLES}};
    for (const auto& c : cases)
        EXPECT_EQ(GLES2Renderer::glModeOf(c.topology), c.mode) << c.topology;
}

// Covers the two entry points that receive their count as arguments. The statistics are not reset
// between the draws, so the totals below are sums over all three.
TEST_F(GLES2DrawTest, IndexedAndClientDrawsTakeTheCallersCounts)
{
    auto input = makePositionInput();
    input->setBuffers(makeBuffer(GPUBuffer::Vertex, std::vector<float>(9, 0.0f)), 12, makeIndices(30), 2);
    GLDrawRecorder recorder;
    // The 8 is a byte offset, which reaches GL unchanged.
    m_pRenderer->renderIndexed(input.get(), 6, 8, true, false);
    // With the input's own count at 0, the next call draws the whole 30-index buffer instead of
    // the 6 it is passed.
    input->indexCount = 0;
    m_pRenderer->renderIndexed(input.get(), 6, 8, true, false);
    const std::uint16_t client[] = {0, 1, 2};
    input->topology = RenderInput::LineList;
    m_pRenderer->renderClientIndices(input.get(), client, 3);
    ASSERT_EQ(recorder.draws().size(), 3u);
    EXPECT_EQ(recorder.draws()[0].count, 6);
    EXPECT_EQ(recorder.draws()[0].offset, 8u);
    EXPECT_EQ(recorder.draws()[1].count, 30);
    EXPECT_EQ(recorder.draws()[2].mode, static_cast<GLenum>(GL_LINES));
    // Client indices have no buffer, so the offset argument of the GL call carries the address of
    // the array itself.
    EXPECT_EQ(recorder.draws()[2].offset, reinterpret_cast<std::uintptr_t>(client));
    EXPECT_EQ(RenderStatistics::get().drawCalls, 3u);
    // 6 / 3 and 30 / 3 for the indexed draws, then 1 for the three client indices, although those
    // are drawn as lines.
    EXPECT_EQ(RenderStatistics::get().triangleNum, 2u + 10u + 1u);

    // An input without a vertex buffer is logged and dropped, so the number of recorded draws
    // stays at 3.
    input->setVertexBufferPointer(nullptr);
    m_pRenderer->renderIndexed(input.get(), 6, 0, true, false);
    EXPECT_EQ(recorder.draws().size(), 3u);
    const std::vector<std::string> texts = loggedTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), " getVertexBuffer is null !!!"), texts.end());
}

// The experiment caps indexed draws at 60 indices and array draws at 6 vertices. A count already
// below the cap, such as 59, is left alone, and so is the instanced draw with its 600.
TEST_F(GLES2DrawTest, MinimumGeometryCutsDrawsDown)
{
    ExperimentScope experiment(&RenderExperimentSwitch::setMinimumGeometry);
    GPUBuffer* vertexBuffer = makeBuffer(GPUBuffer::Vertex, std::vector<float>(9 * 3, 0.0f));
    GLDrawRecorder recorder;
    for (std::uint32_t count : {600u, 59u})
    {
        auto input = makePositionInput();
        input->setBuffers(vertexBuffer, 12, makeIndices(count), 2);
        m_pRenderer->render(input.get(), true, false);
    }
    auto instanced = makePositionInput();
    instanced->setBuffers(vertexBuffer, 12, makeIndices(600), 2);
    instanced->instancing = true;
    instanced->instanceCount = 3;
    m_pRenderer->render(instanced.get(), true, false);
    auto arrays = makePositionInput();
    // No index buffer is set here, which sends the draw through DrawArrays with the 9 vertices of
    // the buffer.
    arrays->setVertexBuffer(vertexBuffer, 12);
    m_pRenderer->render(arrays.get(), true, false);

    ASSERT_EQ(recorder.draws().size(), 4u);
    EXPECT_EQ(recorder.draws()[0].count, 60);
    EXPECT_EQ(recorder.draws()[1].count, 59);
    EXPECT_EQ(recorder.draws()[2].call, "DrawElementsInstanced");
    EXPECT_EQ(recorder.draws()[2].count, 600);
    EXPECT_EQ(recorder.draws()[2].instances, 3);
    EXPECT_EQ(recorder.draws()[3].call, "DrawArrays");
    // 9 vertices are available, and 6 are drawn.
    EXPECT_EQ(recorder.draws()[3].count, 6);
    // The statistics count what the input asked for.
    EXPECT_EQ(RenderStatistics::get().triangleNum, 200u + 19u + 200u + 3u);
}

// A triangle list of up to 40960 indices is drawn from the shared buffer. One index more, or
// another topology, keeps the input's own buffer.
TEST_F(GLES2DrawTest, SmallIndexBufferServesShortTriangleLists)
{
    ExperimentScope experiment(&RenderExperimentSwitch::setUseSmallVBO);
    GPUBuffer* vertexBuffer = makeBuffer(GPUBuffer::Vertex, std::vector<float>(9, 0.0f));
    struct Case
    {
        std::uint32_t topology;
        std::uint32_t count;
        bool shared;
    } cases[] = {{RenderInput::TriangleList, 40960, true},
                 {RenderInput::TriangleList, 40961, false},
                 {RenderInput::TriangleStrip, 30, false}};
    GLuint sharedBuffer = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.count);
        auto input = makePositionInput();
        // One spare index, so that a draw starting at index 1 still fits in the buffer.
        input->setBuffers(vertexBuffer, 12, makeIndices(c.count + 1), 2);
        input->topology = c.topology;
        input->indexCount = c.count;
        input->firstIndex = 1;
        GLDrawRecorder recorder;
        m_pRenderer->render(input.get(), true, false);
        ASSERT_EQ(recorder.draws().size(), 1u);
        const GLDrawRecorder::Draw& draw = recorder.draws()[0];
        if (c.shared)
        {
            sharedBuffer = draw.indexBuffer;
            EXPECT_NE(draw.indexBuffer, handleOf(input->indexBuffer));
            // The shared buffer is read from its start, so the input's first index is not applied.
            EXPECT_EQ(draw.offset, 0u);
            GLint size = 0;
            // GL lets a buffer be bound to another target than the one it was drawn from, so its
            // size can be read here without disturbing the index buffer binding.
            glBindBuffer(GL_ARRAY_BUFFER, sharedBuffer);
            glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            // 40960 two-byte indices, 81920 bytes.
            EXPECT_EQ(size, 40960 * 2);
        }
        else
        {
            EXPECT_EQ(draw.indexBuffer, handleOf(input->indexBuffer));
            // First index 1 times 2 bytes.
            EXPECT_EQ(draw.offset, 2u);
        }
    }
}

// The shared index buffer is the renderer's own: a renderer made after another draws with a
// buffer of its context, not the name the first one made in its.
TEST_F(GLES2DrawTest, EachRendererDrawsShortListsFromASmallIndexBufferOfItsOwn)
{
    ExperimentScope experiment(&RenderExperimentSwitch::setUseSmallVBO);
    // Returns 0 unless exactly one draw was recorded, so a dropped draw also fails the size
    // comparison. The lambda reads m_pRenderer and m_pSolid at each call and so works with
    // whatever the fixture holds by then.
    auto sizeOfTheDrawnIndexBuffer = [this] {
        auto input = makePositionInput();
        input->setBuffers(makeBuffer(GPUBuffer::Vertex, std::vector<float>(9, 0.0f)), 12, makeIndices(7), 2);
        input->indexCount = 6;
        GLDrawRecorder recorder;
        m_pRenderer->render(input.get(), true, false);
        GLint size = 0;
        if (recorder.draws().size() == 1u)
        {
            glBindBuffer(GL_ARRAY_BUFFER, recorder.draws()[0].indexBuffer);
            glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
            glBindBuffer(GL_ARRAY_BUFFER, 0);
        }
        return size;
    };
    EXPECT_EQ(sizeOfTheDrawnIndexBuffer(), 40960 * 2);
    // These buffers were made by the renderer in its present state, so they are released before it
    // is destroyed.
    m_buffers.clear();
    m_pRenderer->destroy();
    RendererConfig config;
    config.width = Width;
    config.height = Height;
    ASSERT_TRUE(m_pRenderer->initialize(config));
    // The program is made and bound anew after initialize(), because the next position input is
    // created from m_pSolid.
    m_pSolid = makeProgram("Solid", "solid.vs", "solid.ps");
    ASSERT_NE(m_pSolid, nullptr);
    m_pSolid->bind();
    EXPECT_EQ(sizeOfTheDrawnIndexBuffer(), 40960 * 2);
}

// Both render() and renderIndexed() stop short of GL, yet each adds to the draw call count.
TEST_F(GLES2DrawTest, DisabledDrawCallsStillCount)
{
    ExperimentScope experiment(&RenderExperimentSwitch::setDrawCallDisabled);
    auto input = makePositionInput();
    input->setBuffers(makeBuffer(GPUBuffer::Vertex, std::vector<float>(9, 0.0f)), 12, makeIndices(3), 2);
    GLDrawRecorder recorder;
    m_pRenderer->render(input.get(), true, false);
    m_pRenderer->renderIndexed(input.get(), 3, 0, true, false);
    EXPECT_TRUE(recorder.draws().empty());
    EXPECT_EQ(RenderStatistics::get().drawCalls, 2u);
}

// All five experiments are on for a single draw, and the state it leaves behind in GL is then read
// back.
TEST_F(GLES2DrawTest, StateExperimentsApplyBeforeEveryDraw)
{
    auto input = makePositionInput();
    input->setBuffers(makeBuffer(GPUBuffer::Vertex, std::vector<float>(9, 0.0f)), 12, makeIndices(3), 2);
    // Both are turned on first, so finding them off afterwards shows that the draw did it.
    glEnable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    ExperimentScope viewport(&RenderExperimentSwitch::setUseSmallViewport);
    ExperimentScope texture(&RenderExperimentSwitch::setUseSmallTexture);
    ExperimentScope blend(&RenderExperimentSwitch::setColorBlendDisabled);
    ExperimentScope ztest(&RenderExperimentSwitch::setZTestDisabled);
    ExperimentScope zwrite(&RenderExperimentSwitch::setZWriteDisabled);
    GLDrawRecorder recorder;
    m_pRenderer->render(input.get(), true, false);
    ASSERT_EQ(recorder.draws().size(), 1u);

    GLint box[4] = {};
    glGetIntegerv(GL_VIEWPORT, box);
    EXPECT_EQ(box[2], 2);
    EXPECT_EQ(box[3], 2);
    EXPECT_EQ(glIsEnabled(GL_BLEND), GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_FALSE);
    // Starts as the opposite of the expected value, so a query that writes nothing fails the
    // check.
    GLboolean depthWrite = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
    EXPECT_EQ(depthWrite, GL_FALSE);
    // Texture units 0 to 3 must each have a cube map bound. The query reads the active unit, which
    // is why the loop switches units.
    for (GLenum unit = 0; unit < 4; ++unit)
    {
        glActiveTexture(GL_TEXTURE0 + unit);
        GLint cube = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &cube);
        EXPECT_NE(cube, 0) << unit;
    }
    // Leaves unit 0 active and depth writes on again.
    glActiveTexture(GL_TEXTURE0);
    GLES2StateCache::Instance()->setDepthMask(true);
}
}
