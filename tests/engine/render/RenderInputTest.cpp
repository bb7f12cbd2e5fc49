/*
 * Checks how a render input rewrites its CPU vertices and keeps its batch slots, and when a watch
 * on its buffer pointers lets go. The fixture loads two 48-byte vertices and three 16-bit indices
 * before each of its tests, so the expected positions, normals and coordinates trace back to
 * twoVertices(). The rewriting calls return true when they wrote and false when there was nothing
 * to do, and the tests check the return value as well as the vertices. The watch tests build
 * inputs of their own over buffers without content, because pointer identity is what counts there.
 */
#include "engine/render/RenderInput.h"

#include "engine/image/PixelFormat.h"
#include "engine/math/Matrix4.h"
#include "engine/render/RenderInputWatch.h"
#include "tests/engine/render/MarkOnlyBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace ZEPH
{
namespace
{
// Position, normal, colour, second texture coordinate at 32, a float at 40: 48 bytes a vertex.
struct BatchVertex
{
    float position[3];
    float normal[3];
    float colour[2];
    float lightmapUV[2];
    float vertexFloat;
    float pad;
};
// Twelve floats of 4 bytes. The fixture passes this size as the stride, so a field added or moved
// here shifts what vertex() reads back.
static_assert(sizeof(BatchVertex) == 48);

// The empty binding overrides let an input exist without a graphics device; the tests look at its
// CPU side.
class TestRenderInput : public RenderInput
{
public:
    void bind(bool) override {}
    void unbind() override {}
    void bindInstanceElements() override {}
    void unbindInstanceElements() override {}

    const BatchVertex& vertex(std::uint32_t i) const
    {
        // Valid while the CPU copy has the layout and stride of BatchVertex and i is below the
        // vertex count.
        return reinterpret_cast<const BatchVertex*>(getCpuVertices())[i];
    }
};

std::vector<BatchVertex> twoVertices()
{
    // The normals have lengths 2 and 3, so a normalised result can be told from a plain copy.
    return {{{1, 0, 0}, {0, 0, 2}, {0, 0}, {0.5f, 0.25f}, 0, 0}, {{0, 2, 0}, {0, 3, 0}, {0, 0}, {1, 1}, 0, 0}};
}

class RenderInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::vector<BatchVertex> vertices = twoVertices();
        const std::uint16_t indices[3] = {0, 1, 0};
        // Both arrays are locals that end with SetUp, while the tests read the vertices later: the
        // input has to hold its own copy. The arguments after the indices are their size in bytes,
        // 2, and their count, 3.
        m_input.setCpuData(vertices.data(), sizeof(BatchVertex), 2, indices, 2, 3);
    }
    // The lookup is static and outlives m_input. The lightmap test installs a lambda that captures
    // a local by reference, so leaving it in place would let a later test call into a variable
    // that is gone.
    void TearDown() override { RenderInput::setLightBakeLookup({}); }

    TestRenderInput m_input;
};
}

TEST_F(RenderInputTest, WorldMatrixRewritesFromTheOriginals)
{
    Matrix4 moved;
    moved.makeTranslation(Vector3(10, 0, 0));
    EXPECT_TRUE(m_input.applyWorldMatrix(moved));
    EXPECT_FLOAT_EQ(m_input.vertex(0).position[0], 11.0f);
    // Normals take the rotation only and come out normalised.
    EXPECT_FLOAT_EQ(m_input.vertex(0).normal[2], 1.0f);
    // The same matrix a second time is reported as no change.
    EXPECT_FALSE(m_input.applyWorldMatrix(moved));

    // A second matrix starts again from the originals, not from the moved copy.
    Matrix4 further;
    further.makeTranslation(Vector3(0, 5, 0));
    EXPECT_TRUE(m_input.applyWorldMatrix(further));
    // Had the moves added up, x would still be 11. For the second vertex 2 + 5 gives y = 7.
    EXPECT_FLOAT_EQ(m_input.vertex(0).position[0], 1.0f);
    EXPECT_FLOAT_EQ(m_input.vertex(1).position[1], 7.0f);
    EXPECT_EQ(m_input.getCpuIndexCount(), 3u);
}

// The value goes to both vertices, and repeating it returns false.
TEST_F(RenderInputTest, VertexFloatIsWrittenOnlyWhenItChanges)
{
    EXPECT_TRUE(m_input.setVertexFloat(0.75f));
    EXPECT_FLOAT_EQ(m_input.vertex(0).vertexFloat, 0.75f);
    EXPECT_FLOAT_EQ(m_input.vertex(1).vertexFloat, 0.75f);
    EXPECT_FALSE(m_input.setVertexFloat(0.75f));
}

TEST_F(RenderInputTest, LightmapPlacementNeedsARecordWithATexture)
{
    EXPECT_FALSE(m_input.applyLightmapUV(3)) << "no lookup until the client scene";
    std::int32_t askedFor = -1;
    RenderInput::setLightBakeLookup([&](std::int32_t id) {
        askedFor = id;
        RenderInput::LightmapPlacement placement;
        // Record 3 alone has a texture, so id 4 covers a lookup that answers but gives nothing to
        // place.
        placement.hasTexture = id == 3;
        placement.scaleU = 0.5f;
        placement.scaleV = 2.0f;
        placement.offsetU = 0.25f;
        placement.offsetV = -1.0f;
        return placement;
    });
    EXPECT_FALSE(m_input.applyLightmapUV(4));
    EXPECT_EQ(askedFor, 4);
    EXPECT_TRUE(m_input.applyLightmapUV(3));
    // Scale first, then offset: u is 0.5 * 0.5 + 0.25 = 0.5 and v is 0.25 * 2 - 1 = -0.5.
    EXPECT_FLOAT_EQ(m_input.vertex(0).lightmapUV[0], 0.5f * 0.5f + 0.25f);
    EXPECT_FLOAT_EQ(m_input.vertex(0).lightmapUV[1], 0.25f * 2.0f - 1.0f);
    // The float directly behind the coordinate is still 0, so the write did not run past its 8
    // bytes.
    EXPECT_FLOAT_EQ(m_input.vertex(0).vertexFloat, 0.0f);

    // With the flag down the call returns before it asks the lookup, which askedFor staying at -1
    // shows.
    m_input.lightmapDirty = false;
    askedFor = -1;
    EXPECT_FALSE(m_input.applyLightmapUV(3));
    EXPECT_EQ(askedFor, -1);
}

TEST_F(RenderInputTest, BatchSlotsPerKindAndTheCurrentKind)
{
    EXPECT_EQ(m_input.getBatchId(), -1) << "no current kind";
    m_input.setBatchId(7, 2);
    m_input.setBatchFirstVertex(100, 2);
    m_input.setBatchVertexCount(24, 2);
    // From here a getter called with -1 or without a kind reads slot 2. Slot 3 was not filled, so
    // its id is still -1.
    m_input.setCurrentBatchKind(2);
    EXPECT_EQ(m_input.getBatchId(), 7);
    EXPECT_EQ(m_input.getBatchFirstVertex(-1), 100u);
    EXPECT_EQ(m_input.getBatchVertexCount(), 24u);
    EXPECT_EQ(m_input.getBatchId(3), -1);
    // Kinds outside 0..10 are ignored.
    m_input.setBatchId(9, 11);
    EXPECT_EQ(m_input.getBatchId(11), -1);

    // For this setter -1 means every kind, not the current one, which is still 2.
    m_input.setBatchChanged(true, -1);
    for (std::int32_t kind = 0; kind < RenderInput::BatchKindCount; ++kind)
        EXPECT_TRUE(m_input.isBatchChanged(kind));
    m_input.setBatchChanged(false, 4);
    EXPECT_FALSE(m_input.isBatchChanged(4));
    EXPECT_TRUE(m_input.isBatchChanged(5));
}

TEST_F(RenderInputTest, LayoutStrideAndDefaults)
{
    const RenderInput::VertexElements quad = {{0, PF_RGB32_FLOAT}, {4, PF_RG32_FLOAT}};
    // Three floats take 12 bytes and two take 8, so the stride is 20.
    EXPECT_EQ(RenderInput::computeStride(quad), 20u);
    TestRenderInput fresh;
    EXPECT_EQ(fresh.topology, RenderInput::TriangleList);
    EXPECT_EQ(fresh.batchingTag, 6u);
    EXPECT_EQ(fresh.bufferFloat, 1.0f);
    EXPECT_TRUE(fresh.lightmapDirty);
    EXPECT_FALSE(fresh.instancing);
    // Freeing is allowed on an input that was given no CPU data.
    fresh.freeCpuData();
    EXPECT_EQ(fresh.getCpuVertexCount(), 0u);
}

// Every write of a buffer pointer releases the input's watch, whatever it writes; the input's
// other writes do not. A released watch keeps nothing of the input.
TEST(RenderInputWatch, EveryWriteOfTheInputsBufferPointersReleasesItsWatch)
{
    MarkOnlyBuffer vertices, indices, other;
    struct Case
    {
        const char* name;
        std::function<void(RenderInput&)> write;
        bool releases;
    } cases[] = {
        {"both set", [&](RenderInput& i) { i.setBuffers(&other, 12, &other, 2); }, true},
        {"both set again as they are", [&](RenderInput& i) { i.setBuffers(&vertices, 12, &indices, 2, 0.5f); }, true},
        {"vertices set with their stride", [&](RenderInput& i) { i.setVertexBuffer(&other, 12); }, true},
        {"vertex pointer alone", [&](RenderInput& i) { i.setVertexBufferPointer(nullptr); }, true},
        {"index pointer alone", [&](RenderInput& i) { i.setIndexBufferPointer(&other); }, true},
        {"cleared", [](RenderInput& i) { i.clearBuffers(); }, true},
        {"CPU copies", [](RenderInput& i) { i.setCpuVertices(nullptr, 0, 0); }, false},
        {"line indices", [](RenderInput& i) { i.setLineIndexBuffer(nullptr, 0); }, false},
        {"counts", [](RenderInput& i) { i.indexCount = 3; }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh pair, since a released watch would leave the next case nothing
        // to release.
        TestRenderInput input;
        input.setBuffers(&vertices, 12, &indices, 2);
        RenderInputWatch watch;
        watch.watch(input);
        ASSERT_TRUE(watch.isOf(&input));
        EXPECT_EQ(watch.vertices(), &vertices);
        EXPECT_EQ(watch.indices(), &indices);
        c.write(input);
        EXPECT_EQ(watch.isOf(&input), !c.releases);
        // A released watch has no input, yet asking about null must answer false, or "nothing
        // watched" would pass for a match.
        EXPECT_FALSE(watch.isOf(nullptr));
    }
}

// The sanitizer build judges the lifetimes: neither side reaches the other once it is gone.
TEST(RenderInputWatch, AnInputTellsOnlyItsCurrentWatch)
{
    MarkOnlyBuffer vertices;
    TestRenderInput input;
    input.setVertexBuffer(&vertices, 12);
    RenderInputWatch first;
    first.watch(input);
    {
        RenderInputWatch second;
        second.watch(input);
        // An input has room for one watch: the second took the place of the first.
        EXPECT_FALSE(first.isOf(&input));
        EXPECT_TRUE(second.isOf(&input));
        // Watching another input releases the first one.
        TestRenderInput next;
        second.watch(next);
        EXPECT_TRUE(second.isOf(&next));
        // The input goes back to the first watch while the second still holds next. At the end of
        // the block next is destroyed before second, so an input that dies while watched is
        // covered too.
        first.watch(input);
    }
    // The second watch went while watching nothing of the input: the input's write reaches the
    // first only.
    input.setVertexBufferPointer(nullptr);
    EXPECT_FALSE(first.isOf(&input));
    auto gone = std::make_unique<TestRenderInput>();
    first.watch(*gone);
    // Taken while the input lives and used afterwards as a value to compare, not to read through.
    const RenderInput* address = gone.get();
    gone.reset();
    EXPECT_FALSE(first.isOf(address));
}
}
