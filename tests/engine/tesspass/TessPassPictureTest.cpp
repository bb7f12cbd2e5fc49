// One picture a family on the RGBA8 frame buffer, compared within +-1 per channel; on a mismatch
// the actual picture is written beside the test run.
#include "TessPassFixtures.h"
#include "tests/support/RunOwnFiles.h"

#include "engine/scene/Camera.h"
#include "engine/stream/Buffer.h"
#include "engine/tesspass/FxRenderQueue.h"
#include "engine/tesspass/LineRenderQueue.h"
#include "engine/tesspass/SkinedRenderQueue.h"
#include "engine/tesspass/StandardRenderQueue.h"
#include "engine/tesspass/TessVertexLayouts.h"

#include <array>
#include <fstream>
#include <functional>
#include <optional>

namespace ZEPH
{
namespace
{
using Pixel = std::array<std::uint8_t, 4>;
// The expected colour of a pixel (origin bottom left); none where the rasterizer may go either way.
using Expected = std::function<std::optional<Pixel>(std::int32_t x, std::int32_t y)>;

// What a clear to black leaves in the frame buffer, alpha included, since clear writes alpha 1.
constexpr Pixel kBlack{0, 0, 0, 255};

// Each test prepares a pass, clears, renders once and compares the whole frame with a function of
// the pixel position. The expected numbers assume a frame of 64 by 48 pixels, so clip x -0.5 falls
// on column boundary 16 and clip y -0.5 on row boundary 12.
class TessPassPictureTest : public TessRenderableFactory
{
protected:
    // Depth is cleared along with colour, so that no earlier depth can hide what the test draws.
    void clear(float r, float g, float b)
    {
        glClearColor(r, g, b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    void expectPicture(const Expected& expected, const std::string& name)
    {
        Buffer pixels;
        // A failed assertion leaves only this method, not the calling test.
        ASSERT_TRUE(m_pRenderer->readPixels(0, 0, Width, Height, pixels));
        const std::uint8_t* rgba = pixels.getData();
        int mismatches = 0;
        for (std::int32_t y = 0; y < Height; ++y)
        {
            for (std::int32_t x = 0; x < Width; ++x)
            {
                const std::optional<Pixel> colour = expected(x, y);
                if (!colour)
                    continue;
                // Rows are packed without padding from the bottom up: pixel 32,12 starts at byte
                // (12 * 64 + 32) * 4 = 3200.
                const std::uint8_t* actual = rgba + (y * Width + x) * 4;
                for (std::size_t c = 0; c < 4; ++c)
                {
                    // One step either way allows for rounding to 8 bits.
                    if (std::abs(int(actual[c]) - int((*colour)[c])) > 1)
                    {
                        // Only the first five pixels are described, but the count goes on for the
                        // summary.
                        if (mismatches++ < 5)
                            ADD_FAILURE() << name << " at " << x << "," << y << " channel " << c << ": "
                                          << int(actual[c]) << " instead of " << int((*colour)[c]);
                        // A pixel counts once, however many of its channels differ.
                        break;
                    }
                }
            }
        }
        if (mismatches == 0)
            return;
        const std::string actualPath = TestSupport::runOwnPath(name + "-actual.ppm");
        ADD_FAILURE() << mismatches << " pixels differ, see " << actualPath;
        std::ofstream file(actualPath, std::ios::binary);
        // A binary PPM holds RGB from the top row down, so rows are written in reverse and the
        // alpha byte is left out.
        file << "P6\n" << Width << " " << Height << "\n255\n";
        for (std::int32_t y = Height - 1; y >= 0; --y)
            for (std::int32_t x = 0; x < Width; ++x)
                file.write(reinterpret_cast<const char*>(rgba + (y * Width + x) * 4), 3);
    }

    // Both ends are included, so 32 to 47 is 16 columns.
    static bool inside(std::int32_t value, std::int32_t first, std::int32_t last)
    {
        return value >= first && value <= last;
    }
};

TEST_F(TessPassPictureTest, ASkinnedQuadIsMovedByItsBoneRows)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    SkinedRenderQueue pass(0);
    prepare(pass, program("mcSkined_Solid"), TessVertexLayouts::skinned());
    // With a black main light the expected colour is the plain texel: 0xC86432FF is 200, 100, 50,
    // 255.
    m_frame.mainLightColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
    // The quad spans x -0.5..0 of clip space; its bone moves it half a screen width right.
    const Vector4 bone[3] = {{1, 0, 0, 0.5f}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    SkinedRenderable renderable = skinned(1, texture({0xC86432FF}));
    // Replaces the identity rows. The fourth column is the translation, so x -0.5..0 becomes
    // 0..0.5, which is columns 32 to 47; rows 12 to 35 stay. The array is a local and has to
    // outlive the render.
    renderable.boneRows = bone;
    pass.addRenderable(&renderable);

    clear(0, 0, 0);
    // With the identity matrix the vertex positions are clip coordinates already.
    pass.render(0, &Matrix4::IDENTITY);
    expectPicture(
        [](std::int32_t x, std::int32_t y) {
            return inside(x, 32, 47) && inside(y, 12, 35) ? Pixel{200, 100, 50, 255} : kBlack;
        },
        "skinned-bone");
}

TEST_F(TessPassPictureTest, AStandardQuadShowsItsPointSampledTexture)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    StandardRenderQueue pass(0);
    prepare(pass, program("TessTestTextured"), TessVertexLayouts::textured());
    // Linear filtering would blend colours around the texel borders, where this picture expects a
    // hard edge.
    SamplerState::SamplerDesc point;
    point.minFilter = SamplerState::FO_POINT;
    point.magFilter = SamplerState::FO_POINT;
    pass.initSamplerState(point);
    StandardRenderable quad;
    quad.quadCount = 1;
    // Covers the whole screen, so each of the 2 by 2 texels fills 32 by 24 pixels.
    quad.vertexBuffer = texturedVertices(1, {-1.0f, -1.0f, 1.0f, 1.0f}, false);
    quad.indexBuffer = quadIndices(1, false);
    // Bottom row red and green, top row blue and white.
    quad.texture = texture({0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF});
    pass.addRenderable(&quad);

    clear(0, 0, 0);
    pass.render(0, &Matrix4::IDENTITY);
    expectPicture(
        [](std::int32_t x, std::int32_t y) {
            const bool right = x >= Width / 2;
            if (y < Height / 2)
                return right ? Pixel{0, 255, 0, 255} : Pixel{255, 0, 0, 255};
            return right ? Pixel{255, 255, 255, 255} : Pixel{0, 0, 255, 255};
        },
        "standard-texture");
}

TEST_F(TessPassPictureTest, LinesOfWidthTwoAndFourCoverTwoAndFourRows)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    GLfloat widths[2] = {0.0f, 0.0f};
    glGetFloatv(GL_ALIASED_LINE_WIDTH_RANGE, widths);
    // The second value is the widest line the driver offers. A narrower limit fails the test with
    // its reason rather than with a wrong picture.
    if (widths[1] < 4.0f)
        GTEST_FAIL() << "the driver draws no lines wider than " << widths[1];
    LineRenderQueue pass;
    prepare(pass, program("Tess_Line"), TessVertexLayouts::coloured());
    // Horizontal lines from x 8 to 56 along the pixel boundaries y 12 and 32.
    const auto line = [this](float y, std::uint32_t colour, float width) {
        LineRenderable record;
        record.vertexCount = 2;
        record.segmentCount = 1;
        record.vertexBuffer = vertexBuffer(
            VertexWriter().floats({-0.75f, y, 0.0f}).rgba(colour).floats({0.75f, y, 0.0f}).rgba(colour).bytes());
        // The indices of a wireframe quad, of which the first pair joins the two vertices. The
        // rest refer to vertices this buffer lacks, so segmentCount has to stay 1.
        record.indexBuffer = quadIndices(1, true);
        record.lineWidth = width;
        return record;
    };
    // Dividing by half the height turns a pixel boundary into clip space: 12 / 24 - 1 = -0.5.
    LineRenderable thin = line(12.0f / 24.0f - 1.0f, 0xFF0000FF, 2.0f);
    LineRenderable wide = line(32.0f / 24.0f - 1.0f, 0x00FF00FF, 4.0f);
    pass.addRenderable(&thin);
    pass.addRenderable(&wide);

    clear(0, 0, 0);
    pass.render(&Matrix4::IDENTITY);
    expectPicture(
        [](std::int32_t x, std::int32_t y) -> std::optional<Pixel> {
            // The end columns may go either way.
            if (x == 7 || x == 8 || x == 55 || x == 56)
                return std::nullopt;
            // A width of 2 centred on boundary 12 covers one row on each side, 11 and 12.
            if (inside(x, 9, 54) && inside(y, 11, 12))
                return Pixel{255, 0, 0, 255};
            // A width of 4 centred on boundary 32 covers two rows on each side, 30 to 33.
            if (inside(x, 9, 54) && inside(y, 30, 33))
                return Pixel{0, 255, 0, 255};
            return kBlack;
        },
        "line-widths");
}

TEST_F(TessPassPictureTest, AnAdditiveEffectQuadAddsToTheBackground)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    FxRenderQueue pass(0);
    prepare(pass, program("Tess_Fx"), TessVertexLayouts::effect());
    BlendState::BlendDesc additive;
    additive.blendEnable = true;
    // Both factors are one, so the result is source plus destination, clamped at 255.
    additive.srcBlend = additive.dstBlend = BlendState::BF_ONE;
    additive.srcAlphaBlend = additive.dstAlphaBlend = BlendState::BF_ONE;
    pass.initBlendState(additive);
    // A quad one unit in front of the camera, wider than the view; lit fully by the main light.
    VertexWriter vertices;
    // All four corners share the texture coordinate 0.5, 0.5, so the quad has a single colour.
    for (const auto& [x, y] : {std::pair{-10.0f, -10.0f}, {10.0f, -10.0f}, {10.0f, 10.0f}, {-10.0f, 10.0f}})
        vertices.floats({x, y, -1.0f}).rgba(0xFFFFFFFF).floats({0.5f, 0.5f}).rgba(0x000000FF);
    FxRenderable quad;
    quad.quadCount = 1;
    quad.vertexBuffer = vertexBuffer(vertices.bytes());
    quad.indexBuffer = quadIndices(1, false);
    // 0x64 is 100, the amount each colour channel should add.
    quad.texture = texture({0x646464FF});
    pass.addRenderable(&quad);
    // Far from the origin: effect vertices are relative to the camera, wherever it stands.
    Camera::getActiveCamera()->setPosition(Vector3(300.0f, 20.0f, -80.0f));
    // The camera has to be moved and updated before the render. Vertices taken as world positions
    // would leave this quad near the origin, hundreds of units away, and the picture would show
    // only the background.
    Camera::getActiveCamera()->update();

    // Fractions of 255, so the frame buffer holds exactly 50, 60 and 70 before the quad is added.
    clear(50.0f / 255.0f, 60.0f / 255.0f, 70.0f / 255.0f);
    pass.render(0, nullptr);
    // The position is ignored because the quad covers every pixel: 50 + 100, 60 + 100 and 70 +
    // 100, with alpha clamped at 255.
    expectPicture([](std::int32_t, std::int32_t) { return Pixel{150, 160, 170, 255}; }, "effect-additive");
}
}
}
