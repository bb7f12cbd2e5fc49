// Textured quads on headless Mesa drawn through the mesh batch renderer as opaque mesh parts:
// their two textures share one atlas page and all of them one draw call, and the frame equals the
// same quads drawn one by one with their own textures.
//
// To regenerate the golden after a deliberate change of the picture: run the test, look at
// build/tests/engine/partbatch/mesh-parts-batched.ppm, and if it is right
//     convert build/tests/engine/partbatch/mesh-parts-batched.ppm tests/engine/partbatch/golden/mesh-parts-batched.png
#include "PartBatchTestSupport.h"
#include "tests/support/GoldenImageCompare.h"

#include "engine/meshbatch/MeshBatchRenderer.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

#include <cstdlib>

namespace ZEPH
{
namespace
{
// The grid must fit the square target: the last column ends at 4 + 9 * 12 + 8 = 120 pixels and the
// last row at 4 + 4 * 12 + 8 = 60, both below 128.
constexpr std::int32_t kMeshPartSide = 128;
constexpr std::int32_t kColumns = 10;
constexpr std::int32_t kRows = 5;
constexpr std::int32_t kQuadPixels = 8;
// Larger than a quad by 4 pixels, so background shows between neighbours and a quad drawn too
// large would change the picture.
constexpr std::int32_t kCellPixels = 12;
constexpr std::int32_t kMargin = 4;
constexpr std::int32_t kTexels = 4;
// Five floats a vertex: three for the position and two for the texture coordinates.
constexpr std::uint32_t kStride = 20;
constexpr auto kOpaque = static_cast<std::int32_t>(BatchType::MeshPartOpaque);
const Color kMeshPartBackground(0.1f, 0.1f, 0.3f, 1.0f);

// Positions pass through untransformed, so corners() must deliver clip space coordinates.
const char* const kTexturedVertex = R"(#version 300 es
in vec3 inPosition;
in vec2 inTexCoord;
out vec2 vUV;
void main()
{
    vUV = inTexCoord;
    gl_Position = vec4(inPosition, 1.0);
}
)";
// Alpha is fixed at 1, so only the colour of the texture reaches the picture.
const char* const kTexturedPixel = R"(#version 300 es
precision highp float;
uniform sampler2D texSampler;
in vec2 vUV;
out vec4 fragColor;
void main() { fragColor = vec4(texture(texSampler, vUV).rgb, 1.0); }
)";

// 4 x 4 texels of two colours, each the same read as RGBA or BGRA: a checker, or columns.
std::vector<std::uint8_t> texels(bool checker)
{
    const std::uint8_t first[4] = {200, 40, 200, 255};
    const std::uint8_t second[4] = {60, 180, 60, 255};
    std::vector<std::uint8_t> out;
    for (std::int32_t y = 0; y < kTexels; ++y)
    {
        for (std::int32_t x = 0; x < kTexels; ++x)
        {
            // The checker changes at each texel: (1, 0) is odd, (1, 1) is not. The columns change
            // once, with x 0 and 1 in the first colour and 2 and 3 in the second. A quad drawn
            // with the wrong texture is thus visible.
            const bool odd = checker ? ((x + y) % 2) != 0 : (x / 2) != 0;
            const std::uint8_t* texel = odd ? second : first;
            out.insert(out.end(), texel, texel + 4);
        }
    }
    return out;
}

struct QuadRect
{
    std::int32_t left;
    std::int32_t top;
};

QuadRect rectOf(std::int32_t quad)
{
    // Pixels counted from the top left corner. Quad 13 is column 3 of row 1, which gives left 4 +
    // 3 * 12 = 40 and top 4 + 12 = 16.
    return {kMargin + (quad % kColumns) * kCellPixels, kMargin + (quad / kColumns) * kCellPixels};
}

// Holds each quad twice, once as a member of the batch with atlas coordinates and once with its
// own buffers and texture. Both copies are built from the same rectangle and texels, so their
// frames can be compared.
class MeshPartBatchGolden : public PartBatchTest
{
protected:
    void SetUp() override
    {
        PartBatchTest::SetUp();
        // Without a renderer nothing is built; the test itself checks for this and fails.
        if (m_pRenderer == nullptr)
            return;
        m_pRoot->getRenderSettings().world().meshPartBatch = true;
        ShaderProgram* program = ShaderProgramManager::current()->createShaderProgramFromSource(
            "MeshPartBatchTextured", kTexturedVertex, kTexturedPixel);
        ASSERT_NE(program, nullptr);
        batches = std::make_unique<MeshBatchRenderer>();
        batches->initialize();
        ASSERT_TRUE(batches->initBatchType(BatchType::MeshPartOpaque));
        // Describes the same vertex that makeQuad writes. Stride, index size and elements must
        // stay in step with the inputs created there.
        TextureSetInfo::VertexLayout layout;
        layout.stride = std::int32_t(kStride);
        layout.indexSize = 2;
        layout.elements = {{0, PF_RGB32_FLOAT}, {4, PF_RG32_FLOAT}};
        batches->setVertexLayout(BatchType::MeshPartOpaque, 0, 0, layout);
        for (std::int32_t t = 0; t < 2; ++t)
        {
            DynamicSubTex request;
            request.name = t == 0 ? "checker.png" : "columns.png";
            request.batchType = kOpaque;
            request.formatTag = 19;
            request.width = kTexels;
            request.height = kTexels;
            ASSERT_TRUE(batches->placeSubTex(request));
            const std::vector<std::uint8_t> pixels = texels(t == 0);
            // The same bytes fill the atlas part here and the separate texture below, so a
            // difference between the frames comes from the way of drawing.
            ASSERT_TRUE(batches->setSubTexPixels(request.name, 0, pixels.data(), pixels.size()));
            Buffer own(std::uint32_t(pixels.size()));
            std::memcpy(own.getData(), pixels.data(), pixels.size());
            m_own[t] = TextureManager::Instance()->createManual(t == 0 ? "OwnChecker" : "OwnColumns", Texture::TT_2D,
                                                               PF_RGBA8_UNORM, 6, kTexels, kTexels, 1, 1, own, true);
            ASSERT_NE(m_own[t], nullptr);
            // Balanced by the release in TearDown.
            m_own[t]->addRef();
        }
        // Comes after both parts are placed and filled; the atlas texture is fetched from the page
        // only afterwards.
        ASSERT_TRUE(batches->Update(BatchType::MeshPartOpaque));
        TextureSetInfo& slot = (*batches->getPages(BatchType::MeshPartOpaque)[0])[0][0];
        ASSERT_NE(slot.bigTexture, nullptr);
        // The slot's reference besides the fixture's own.
        Material* atlas = texturedMaterial(slot.bigTexture);
        atlas->addRef();
        slot.batchMaterial = Ref<Material>(atlas);
        // Comes last, because makeQuad looks up the parts placed above and uses the separate
        // textures.
        for (std::int32_t quad = 0; quad < kColumns * kRows; ++quad)
            makeQuad(quad);
    }

    // Inputs and buffers go before the base class tears down what they were created from. The
    // textures are checked for null because SetUp may have returned early.
    void TearDown() override
    {
        m_batched.clear();
        batches.reset();
        m_single.clear();
        for (Texture* texture : m_own)
        {
            if (texture != nullptr)
                texture->release();
        }
        PartBatchTest::TearDown();
    }

    // Point sampling without mipmaps: 4 texels cover 8 pixels, so each becomes a block of 2 x 2,
    // and no colour bleeds in from neighbours in the atlas.
    Material* texturedMaterial(Texture* texture)
    {
        SamplerState::SamplerDesc point;
        point.minFilter = SamplerState::FO_POINT;
        point.magFilter = SamplerState::FO_POINT;
        point.mipFilter = SamplerState::FO_NONE;
        return samplingMaterial("MeshPartBatchTextured", texture, point);
    }

    // Four corners in clip space with texture coordinates in the given rectangle of a texture.
    static std::vector<float> corners(std::int32_t quad, float u0, float v0, float u1, float v1)
    {
        const QuadRect rect = rectOf(quad);
        // Half the side is 64 pixels, so left 4 becomes 4 / 64 - 1 = -0.9375. The vertical terms
        // are subtracted from 1 because rows count downwards while clip space points up.
        const float left = float(rect.left) / (kMeshPartSide / 2) - 1.0f;
        const float right = float(rect.left + kQuadPixels) / (kMeshPartSide / 2) - 1.0f;
        const float top = 1.0f - float(rect.top) / (kMeshPartSide / 2);
        const float bottom = 1.0f - float(rect.top + kQuadPixels) / (kMeshPartSide / 2);
        return {left, top, 0.0f, u0, v0, right, top, 0.0f, u1, v0, right, bottom, 0.0f, u1, v1,
                left, bottom, 0.0f, u0, v1};
    }

    void makeQuad(std::int32_t quad)
    {
        // The textures alternate from quad to quad, so a draw call that held just one of them
        // could not cover the grid.
        const std::int32_t texture = quad % 2;
        const char* name = texture == 0 ? "checker.png" : "columns.png";
        TextureBatchIndex index;
        batches->getTextureBatchIndex(index, BatchType::MeshPartOpaque, name, 0, 0);
        // Both textures must be on page 0; on separate pages they could not share one draw call.
        ASSERT_EQ(index.index, 0);
        const SubTex sub = batches->getSubTex(BatchType::MeshPartOpaque, index, 0, 0);
        // Also guards the divisions below against a zero size.
        ASSERT_GT(sub.atlasWidth, 0);
        const float atlasW = float(sub.atlasWidth);
        const float atlasH = float(sub.atlasHeight);
        // Turns the part's texels into fractions of the atlas: a part 4 wide at x 8 in an atlas 64
        // wide would run from 0.125 to 0.1875.
        const std::vector<float> batchedVertices =
            corners(quad, float(sub.x) / atlasW, float(sub.y) / atlasH, float(sub.x + sub.width) / atlasW,
                    float(sub.y + sub.height) / atlasH);
        // Two triangles that share the diagonal from corner 0 to corner 2.
        const std::uint16_t indices[] = {0, 1, 2, 0, 2, 3};

        m_batched.emplace_back(m_pRenderer->createRenderInput({{0, PF_RGB32_FLOAT}, {4, PF_RG32_FLOAT}}, nullptr));
        RenderInput& member = *m_batched.back();
        member.setCpuData(batchedVertices.data(), kStride, 4, indices, 2, 6);
        member.vertexStride = kStride;
        member.vertexCount = 4;
        member.indexStride = 2;
        member.indexCount = 6;
        // Kind, page and name tie the input to the batch; addVisibleInput later gets an empty
        // index.
        member.setCurrentBatchKind(kOpaque);
        member.staticBatchId = index.index;
        member.staticBatchName = index.name;

        // The separate texture is used whole, hence coordinates from 0 to 1.
        const std::vector<float> ownVertices = corners(quad, 0.0f, 0.0f, 1.0f, 1.0f);
        Buffer vertexBytes(std::uint32_t(ownVertices.size() * sizeof(float)));
        std::memcpy(vertexBytes.getData(), ownVertices.data(), ownVertices.size() * sizeof(float));
        Buffer indexBytes(sizeof(indices));
        std::memcpy(indexBytes.getData(), indices, sizeof(indices));
        Single single;
        single.material = texturedMaterial(m_own[texture]);
        single.vertices.reset(m_pRenderer->createVertexBuffer(4, vertexBytes));
        single.indices.reset(m_pRenderer->createIndexBuffer(4, indexBytes));
        single.input.reset(m_pRenderer->createRenderInput({{0, PF_RGB32_FLOAT}, {4, PF_RG32_FLOAT}},
                                                          single.material->getShaderProgram()));
        // The input gets plain pointers while the Single keeps ownership. Moving the Single into
        // the vector leaves the buffers where they are, so the pointers stay valid.
        single.input->setBuffers(single.vertices.get(), kStride, single.indices.get(), 2);
        single.input->vertexCount = 4;
        single.input->indexCount = 6;
        m_single.push_back(std::move(single));
    }

    std::vector<std::uint8_t> readFrame()
    {
        std::vector<std::uint8_t> rgba(std::size_t(kMeshPartSide) * kMeshPartSide * 4);
        // OpenGL returns the bottom row first, whereas rectOf and rgbAt count from the top; the
        // rows are therefore turned before anything is compared.
        glReadPixels(0, 0, kMeshPartSide, kMeshPartSide, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return TestSupport::rgbRowsFromTop(rgba, kMeshPartSide, kMeshPartSide);
    }

    // A batch frame of the quads not hidden; the draw calls it made.
    std::vector<std::uint8_t> batchedFrame(const std::vector<bool>& hidden, std::size_t& draws)
    {
        beginTarget(kMeshPartSide, kMeshPartBackground);
        EXPECT_TRUE(batches->PreRender(kOpaque, 32));
        for (std::size_t quad = 0; quad < m_batched.size(); ++quad)
        {
            // Hiding a quad means not announcing it for this frame; its input stays in m_batched.
            if (!hidden[quad])
                batches->addVisibleInput(m_batched[quad].get(), -1, TextureBatchIndex{});
        }
        // The recorder lives through Render, and the list is cleared first, so the count covers
        // this frame alone.
        PartDrawRecorder recorder;
        PartDrawRecorder::draws().clear();
        EXPECT_TRUE(batches->Render(kOpaque, 32));
        draws = PartDrawRecorder::draws().size();
        return readFrame();
    }

    std::vector<std::uint8_t> singleFrame()
    {
        beginTarget(kMeshPartSide, kMeshPartBackground);
        for (Single& single : m_single)
        {
            EXPECT_TRUE(single.material->active());
            m_pRenderer->render(single.input.get(), true, false);
        }
        return readFrame();
    }

    // Owns its buffers and input but not the material. Members are destroyed in reverse order, so
    // the input goes before the buffers it points to.
    struct Single
    {
        Material* material = nullptr;
        std::unique_ptr<GPUBuffer> vertices;
        std::unique_ptr<GPUBuffer> indices;
        std::unique_ptr<RenderInput> input;
    };

    std::unique_ptr<MeshBatchRenderer> batches;
    Texture* m_own[2] = {nullptr, nullptr};
    std::vector<std::unique_ptr<RenderInput>> m_batched;
    std::vector<Single> m_single;
};

// The largest difference of one channel between two pictures.
int largestDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    // Compares up to the shorter length, so the result speaks for whole pictures only when the
    // sizes match. {200, 40} against {198, 41} gives 2.
    int most = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        most = std::max(most, std::abs(int(a[i]) - int(b[i])));
    return most;
}

std::vector<std::uint8_t> rgbAt(const std::vector<std::uint8_t>& rgb, std::int32_t x, std::int32_t y)
{
    // Three bytes a pixel: (1, 2) starts at (2 * 128 + 1) * 3 = 771. Nothing is checked here, so x
    // and y must lie between 0 and 127.
    const std::size_t at = (std::size_t(y) * kMeshPartSide + std::size_t(x)) * 3;
    return {rgb[at], rgb[at + 1], rgb[at + 2]};
}
}

TEST_F(MeshPartBatchGolden, FiftyQuadsOfTwoTexturesDrawInOneCallAsTheyDrawOneByOne)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    const std::vector<std::uint8_t> unbatched = singleFrame();
    std::size_t draws = 0;
    const std::vector<std::uint8_t> batched = batchedFrame(std::vector<bool>(m_batched.size(), false), draws);
    EXPECT_EQ(draws, 1u);
    // Allows two steps a channel, since atlas coordinates are rounded differently from plain 0 and
    // 1.
    EXPECT_LE(largestDifference(batched, unbatched), 2);
    EXPECT_TRUE(TestSupport::matchesGolden(std::string(PELORIN_PART_GOLDENS) + "/mesh-parts-batched.png",
                                           std::string(PELORIN_PART_DRAWN) + "/mesh-parts-batched.ppm", batched, kMeshPartSide,
                                           kMeshPartSide, "1%", 0));

    // Ten hidden, every fifth quad: background where they were, the others unchanged. A frame
    // that leaves a member out records its region, and the next one blanks it.
    std::vector<bool> hidden(m_batched.size(), false);
    // Hides quads 0, 5, 10 up to 45. Odd and even numbers alternate, so quads of both textures are
    // left out.
    for (std::size_t quad = 0; quad < hidden.size(); quad += 5)
        hidden[quad] = true;
    batchedFrame(hidden, draws);
    const std::vector<std::uint8_t> fewer = batchedFrame(hidden, draws);
    EXPECT_EQ(draws, 1u);
    // The corner pixel lies in the margin of 4 pixels, which no quad covers.
    const std::vector<std::uint8_t> background = rgbAt(fewer, 0, 0);
    for (std::int32_t quad = 0; quad < kColumns * kRows; ++quad)
    {
        SCOPED_TRACE(quad);
        const QuadRect rect = rectOf(quad);
        for (std::int32_t y = rect.top; y < rect.top + kQuadPixels; ++y)
        {
            for (std::int32_t x = rect.left; x < rect.left + kQuadPixels; ++x)
            {
                // Compared exactly, as both frames come from the batch renderer and a remaining
                // quad must not change when others are hidden.
                const std::vector<std::uint8_t> expected =
                    hidden[std::size_t(quad)] ? background : rgbAt(batched, x, y);
                ASSERT_EQ(rgbAt(fewer, x, y), expected) << x << ", " << y;
            }
        }
    }
}
}
