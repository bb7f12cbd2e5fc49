// The merged pure-colour pass: the merge is redone only for a new set of renderables or after
// markDirty, nothing reaches GL for an empty queue, the fogged block colour, and merges past the
// reach of 16-bit indices drawn quad for quad.
#include "TessPassTestSupport.h"

#include "engine/stream/Buffer.h"
#include "engine/tesspass/PureColorBlockRenderable.h"
#include "engine/tesspass/PureColorBlockRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace ZEPH
{
namespace
{
// Three packed floats, as the PF_RGB32_FLOAT input reads them. Quads are copied into a renderable
// with memcpy, so a further member or padding here would shift the corners.
struct Corner
{
    float x, y, z;
};

// Holds the pass under test and owns the renderables queued in it. The pass itself is given plain
// pointers.
class PureColorBlockRendererTest : public TessPassTest
{
protected:
    void SetUp() override
    {
        TessPassTest::SetUp();
        // Leaves m_pass null when there is no renderer, which is why each test checks m_pRenderer
        // before it touches the pass.
        if (m_pRenderer == nullptr)
            return;
        m_pass = std::make_unique<PureColorBlockRenderer>();
        ShaderProgram* shader = program("Tess_PureColorBlock");
        ASSERT_NE(shader, nullptr);
        m_pass->setShaderProgram(shader);
        m_pass->initRenderInput({{0, PF_RGB32_FLOAT}});
        m_pass->setDepthStencilStates(DepthStencilState::DepthStencilDesc());
        m_pass->initBlendState(BlendState::BlendDesc());
        RasterizerState::RasterizerDesc rasterizer;
        // With culling off, the winding of the test quads doesn't matter.
        rasterizer.cullMode = RasterizerState::CULL_NONE;
        m_pass->initRasterizerState(rasterizer);
        m_pass->setFrameValues(&m_frame);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    void TearDown() override
    {
        // The pass goes before the renderables, since its queue points at them. The block colour
        // is static and would otherwise carry over into the next test. The delayed buffer releases
        // are flushed before the base class tears down.
        m_pass.reset();
        m_blocks.clear();
        PureColorBlockRenderer::setBlockLodColor(2.0f / 3.0f, 2.0f / 3.0f, 2.0f / 3.0f);
        GPUBuffer::flushDelayRelease();
        TessPassTest::TearDown();
    }

    // A renderable of the quads, four corners each (clip space under the identity matrix).
    PureColorBlockRenderable* blocks(const std::vector<std::array<Corner, 4>>& quads)
    {
        auto renderable = std::make_unique<PureColorBlockRenderable>();
        // The order counts: beginPolygon allocates for the maximum set here and starts with a
        // count of zero, and setCount clamps to that capacity. The count therefore comes last.
        renderable->setMaxQuads(static_cast<std::uint32_t>(quads.size()));
        renderable->beginPolygon();
        std::memcpy(renderable->getBlocks(), quads.data(), quads.size() * PureColorBlockRenderable::BlockBytes);
        renderable->setCount(static_cast<std::uint32_t>(quads.size()));
        // The vector stores unique_ptrs, so its growth moves the pointers and not the renderables.
        // The returned address stays valid until TearDown clears the list.
        m_blocks.push_back(std::move(renderable));
        return m_blocks.back().get();
    }

    // The corners run round the rectangle from the lower left, so 0 and 2 are the ends of one
    // diagonal. The fog test relies on this.
    static std::array<Corner, 4> rect(float left, float bottom, float right, float top, float z)
    {
        return {{{left, bottom, z}, {right, bottom, z}, {right, top, z}, {left, top, z}}};
    }

    // The quad over one pixel of the frame buffer.
    static std::array<Corner, 4> pixel(std::int32_t x, std::int32_t y)
    {
        // Maps a pixel edge from 0..size to -1..1. With a size of 64, edge 16 gives 2 * 16 / 64 -
        // 1 = -0.5.
        const auto clip = [](std::int32_t p, std::int32_t size) { return 2.0f * float(p) / float(size) - 1.0f; };
        return rect(clip(x, Width), clip(y, Height), clip(x + 1, Width), clip(y + 1, Height), 0.0f);
    }

    std::unique_ptr<PureColorBlockRenderer> m_pass;
    std::vector<std::unique_ptr<PureColorBlockRenderable>> m_blocks;
};

TEST_F(PureColorBlockRendererTest, TheMergeIsRedoneOnlyForANewSetOrAfterMarkDirty)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    PureColorBlockRenderable* a = blocks({rect(-1, -1, 0, 1, 0)});
    // Two quads here and one in a, so a merge of both has three. The counts further down tell from
    // this which renderables went in.
    PureColorBlockRenderable* b = blocks({rect(0, -1, 1, 1, 0), rect(0, 0, 1, 1, 0)});
    m_pass->addRenderable(a);
    m_pass->addRenderable(b);
    {
        GLCallCounter counter;
        m_pass->render(&Matrix4::IDENTITY);
        EXPECT_EQ(counter.count("BufferData"), 2) << "the merged vertices and the indices";
    }
    EXPECT_EQ(m_pass->getMergedQuads(), 3);
    const std::uint64_t hash = PureColorBlockRenderer::hashQueue(m_pass->getRenderables());
    m_pass->clearRenderables();
    m_pass->addRenderable(b);
    m_pass->addRenderable(a);
    // The hash doesn't depend on the order of the queue, so the same renderables added the other
    // way round count as the same set.
    EXPECT_EQ(PureColorBlockRenderer::hashQueue(m_pass->getRenderables()), hash);
    {
        GLCallCounter counter;
        m_pass->render(&Matrix4::IDENTITY);
        // Nothing is uploaded, yet the merged buffers are still drawn once.
        EXPECT_EQ(counter.count("BufferData"), 0);
        EXPECT_EQ(counter.count("DrawElements"), 1);
    }
    m_pass->markDirty();
    {
        GLCallCounter counter;
        m_pass->render(&Matrix4::IDENTITY);
        // The vertices are written again, by either upload call, while the indices stay as they
        // are.
        EXPECT_EQ(counter.count("BufferData") + counter.count("BufferSubData"), 1);
    }
    m_pass->clearRenderables();
    m_pass->addRenderable(a);
    {
        GLCallCounter counter;
        m_pass->render(&Matrix4::IDENTITY);
        // A different set means new vertices, but the indices made for three quads also serve for
        // one.
        EXPECT_EQ(counter.count("BufferData"), 1);
    }
    EXPECT_EQ(m_pass->getMergedQuads(), 1);
    // Queued twice, a renderable is merged twice: the list with both entries is a new one.
    m_pass->addRenderable(b);
    m_pass->addRenderable(b);
    m_pass->render(&Matrix4::IDENTITY);
    // One quad of a and twice the two of b: 1 + 2 + 2 = 5. A merge that dropped duplicates would
    // give 3.
    EXPECT_EQ(m_pass->getMergedQuads(), 5);
    m_pass->clearRenderables();
    GLCallCounter counter;
    m_pass->render(&Matrix4::IDENTITY);
    EXPECT_EQ(counter.total(), 0);
}

TEST_F(PureColorBlockRendererTest, TwoGreyBlocksFadeIntoTheFogByTheirDistance)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // Linear fog from 3 to 6 towards blue, seen from (0, 0, -4).
    m_frame.fog[0] = Vector4(3.0f, 6.0f, 1.0f, 0.0f);
    m_frame.fog[1] = Vector4(0.0f, 0.0f, 1.0f, 1.0f);
    m_frame.fog[2] = Vector4(0.0f, 0.0f, -4.0f, 0.0f);
    const std::array<Corner, 4> nearBlock = rect(-0.875f, -0.5f, -0.125f, 0.5f, 0.0f);
    // The two blocks mirror each other in x and differ in depth, 0 against 0.9, which puts the far
    // one about 0.9 further from the eye at z = -4.
    const std::array<Corner, 4> farBlock = rect(0.125f, -0.5f, 0.875f, 0.5f, 0.9f);
    m_pass->addRenderable(blocks({nearBlock}));
    m_pass->addRenderable(blocks({farBlock}));
    m_pass->render(&Matrix4::IDENTITY);

    // The fog amount is interpolated between the corners; at the centre it is that of the diagonal.
    const auto expectedAt = [](const std::array<Corner, 4>& quad) {
        // The share of fog at a corner. For the near block's corner (-0.875, -0.5, 0) the distance
        // is sqrt(17.015625) = 4.125, so the amount is (4.125 - 3) / 3 = 0.375.
        const auto amount = [](const Corner& c) {
            const float distance = std::sqrt(c.x * c.x + c.y * c.y + (c.z + 4.0f) * (c.z + 4.0f));
            return std::clamp((distance - 3.0f) / 3.0f, 0.0f, 1.0f);
        };
        // For the near block the two corners give 0.375 and about 0.344, a mean of 0.36. Grey is
        // then 2/3 * 0.64 = 0.427, or 109, and blue is 0.427 + 0.36 = 0.787, or 201.
        const float fog = 0.5f * (amount(quad[0]) + amount(quad[2]));
        const float grey = (2.0f / 3.0f) * (1.0f - fog);
        // The alpha is the block colour's own: 2/3 at start, 1 once a script has set the colour
        // (as the fixture's reset does after each test).
        return std::array<int, 4>{int(std::lround(grey * 255)), int(std::lround(grey * 255)),
                                  int(std::lround((grey + fog) * 255)),
                                  int(std::lround(PureColorBlockRenderer::getBlockColor().a * 255))};
    };
    struct Probe
    {
        const char* name;
        std::int32_t x, y;
        std::array<int, 4> expected;
    };
    // The first two probes sit at the centres of the blocks, as clip x of -0.5 and 0.5 are a
    // quarter and three quarters of the width. The other two must show the clear colour.
    const Probe probes[] = {
        {"near block", Width * 1 / 4, Height / 2, expectedAt(nearBlock)},
        {"far block", Width * 3 / 4, Height / 2, expectedAt(farBlock)},
        {"between them", Width / 2, Height / 2, {0, 0, 0, 255}},
        {"above them", Width / 4, Height - 2, {0, 0, 0, 255}},
    };
    for (const Probe& probe : probes)
    {
        SCOPED_TRACE(probe.name);
        const std::vector<std::uint8_t> actual = pixelAt(probe.x, probe.y);
        for (std::size_t c = 0; c < 4; ++c)
            EXPECT_NEAR(int(actual[c]), probe.expected[c], 2) << "channel " << c;
    }
    // Works out to 226 against 201, a difference of 25. This keeps the probes from passing on two
    // blocks whose fog hardly differs.
    EXPECT_GT(expectedAt(farBlock)[2] - expectedAt(nearBlock)[2], 20) << "the far block is the bluer";
}

TEST_F(PureColorBlockRendererTest, AMergePastSixteenBitIndicesDrawsEveryQuadOnce)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // Each quad adds one step of red to its pixel: a pixel's red is the number of quads drawn there.
    BlendState::BlendDesc additive;
    additive.blendEnable = true;
    additive.srcBlend = BlendState::BF_ONE;
    additive.dstBlend = BlendState::BF_ONE;
    m_pass->initBlendState(additive);
    // Quads of one pixel lie at one depth.
    DepthStencilState::DepthStencilDesc always;
    // A strict depth comparison would reject the second quad on a pixel, and the red count would
    // stop at one.
    always.depthFunc = RenderState::CF_ALWAYS;
    m_pass->setDepthStencilStates(always);
    PureColorBlockRenderer::setBlockLodColor(1.0f / 255.0f, 0.0f, 0.0f);
    // 17000 quads have 68000 vertices, more than the 65536 a 16-bit index can address. One draw
    // reaches 65536 / 4 = 16384 quads, so the remaining 616 need a second one.
    constexpr std::uint32_t kQuads = 17000;
    // Red is an 8-bit channel and saturates at 255, so the frame needs at least 67 pixels for
    // 17000 quads to be counted correctly.
    constexpr std::uint32_t kPixels = Width * Height;
    std::vector<std::array<Corner, 4>> first, second;
    // The first 8500 quads go to one renderable and the rest to the other. The pixel index runs
    // row by row and starts again at 0 after the last pixel.
    for (std::uint32_t i = 0; i < kQuads; ++i)
        (i < kQuads / 2 ? first : second).push_back(pixel(std::int32_t(i % kPixels) % Width, std::int32_t(i % kPixels) / Width));
    m_pass->addRenderable(blocks(first));
    m_pass->addRenderable(blocks(second));
    GLCallCounter counter;
    m_pass->render(&Matrix4::IDENTITY);
    EXPECT_EQ(counter.count("DrawElements"), 2);
    EXPECT_EQ(m_pass->getMergedQuads(), std::int32_t(kQuads));

    Buffer pixels;
    ASSERT_TRUE(m_pRenderer->readPixels(0, 0, Width, Height, pixels));
    // Counts each wrong pixel but reports just the first five, so that a broken merge doesn't
    // flood the log.
    int wrong = 0;
    for (std::uint32_t p = 0; p < kPixels; ++p)
    {
        // Full rounds over the frame, plus one for the pixels the last round reached. With 4096
        // pixels, 17000 quads make 4 rounds and 616 over, so pixels 0 to 615 expect 5 and the
        // others 4.
        const int expected = int(kQuads / kPixels) + (p < kQuads % kPixels ? 1 : 0);
        const int red = pixels.getData()[p * 4];
        if (red != expected && wrong++ < 5)
            ADD_FAILURE() << "pixel " << p << ": " << red << " quads instead of " << expected;
    }
    EXPECT_EQ(wrong, 0);
}
}
}
