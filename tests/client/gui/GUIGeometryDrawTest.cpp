// The geometry buffer drawn on a surfaceless Mesa context through the engine GUI render manager
// and the GUI manager's camera at 1280 x 720, against what gui_geometry_model.py computes: the
// golden of a textured quad, shapely's intersection for a clipped quad, a bilinear gradient;
// and the picking that reads textures back.
#include "client/gui/GUIGeometryBuffer.h"
#include "client/gui/GUITexture.h"
#include "tests/client/gui/GUIGeometryTestSupport.h"
#include "tests/engine/guirender/GUIRenderTestSupport.h"
#include "tests/support/GoldenImageCompare.h"

#include "engine/render/BlendState.h"
#include "engine/texture/Texture.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderTargetIds.h"
#include "engine/rendercore/RenderTargetManager.h"

#include <CEGUI/Exceptions.h>

#include <GLES3/gl3.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace GUI
{
namespace
{
// Id of the fixed 1280 x 720 target that SetUp creates and drawn() clears, fills and reads back.
constexpr std::uint32_t kWideTarget = 601;
// Whole bytes over 255, so that the 8-bit target stores exactly 64, 128, 192. coveredPixels() and
// the gradient test compare against these bytes as literals; change them together.
const ZEPH::Color kBackground(64 / 255.0f, 128 / 255.0f, 192 / 255.0f, 1.0f);
// Ends without a space, so the arguments appended to it have to begin with one.
const std::string kModel = std::string("/usr/bin/python3 ") + PELORIN_GUI_GEOMETRY_MODEL;

// What the command printed; empty when it failed.
std::string run(const std::string& command)
{
    std::string out;
    // popen hands the line to a shell, which splits it at the spaces into the model's arguments.
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return out;
    char chunk[256];
    // fgets returns at most 255 characters at a time; a longer line arrives in pieces that the
    // appending joins again.
    while (std::fgets(chunk, sizeof chunk, pipe) != nullptr)
        out += chunk;
    // pclose gives the exit status, so whatever a model printed before exiting with an error is
    // dropped and callers need to test only for an empty string.
    return pclose(pipe) == 0 ? out : std::string();
}

// 4 x 4 RGBA rows from the top, opaque: the model's texture.
std::vector<std::uint8_t> texture4()
{
    // Red grows by 80 per column, green by 80 per row, and blue falls by 60 per column, which
    // makes all sixteen texels different: column 1 of row 2 is 80, 160, 195. A flipped or
    // transposed texture therefore shows in the golden comparison.
    std::vector<std::uint8_t> bytes;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            bytes.insert(bytes.end(), {std::uint8_t(i * 80), std::uint8_t(j * 80), std::uint8_t(255 - i * 60), 255});
    return bytes;
}
}

// Fixture that turns quads into pixels: a test fills a local GUIGeometryBuffer through
// guiTexture() and appendQuad(), drawn() renders it into the wide target, and pixel() or
// coveredPixels() evaluates the rows that come back.
class GUIGeometryDrawTest : public ZEPH::GUIRenderTest
{
protected:
    std::int32_t screenSize() const override { return GUITest::ScreenWidth; }

    void SetUp() override
    {
        GUIRenderTest::SetUp();
        // Without a renderer the rest of the set-up has nothing to work on; each test checks the
        // pointer again and fails there.
        if (m_pRenderer == nullptr)
            return;
        CEGUI::Exception::setStdErrEnabled(false);
        m_pSystem->SetSizes(GUITest::ScreenWidth, GUITest::ScreenHeight, GUITest::ScreenWidth, GUITest::ScreenHeight);
        // The camera makes one unit one pixel at z = 0, which is what lets the tests use quad
        // coordinates directly as pixel positions.
        GUITest::useUICamera(gui(), GUITest::ScreenWidth, GUITest::ScreenHeight);
        setNewUI(true);
        // A fatal failure in SetUp keeps the test body from running, so drawn() can rely on the
        // target being there. RGBA8 matches the format that drawn() reads back.
        ASSERT_NE(m_pRenderer->getRenderTargetManager()->createRenderTarget(
                      kWideTarget, ZEPH::RTCF_Fixed, float(GUITest::ScreenWidth), float(GUITest::ScreenHeight), 1,
                      ZEPH::PF_RGBA8_UNORM, ZEPH::PF_UNKNOWN, ZEPH::PF_UNKNOWN, ZEPH::PF_UNKNOWN, true, false, false,
                      false, false),
                  nullptr);
    }

    // The GUI texture over a fixture texture of RGBA rows from the top.
    GUITexture& guiTexture(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& bytes)
    {
        ZEPH::Texture* made = texture(width, height, bytes);
        // The sampler state is taken from the plain GUI material, so the fixture texture is
        // sampled as that material has it.
        made->setSamplerState(material(ZEPH::GUIMaterial_CullNoneLineSample)->getSamplerState(0), 0);
        // The fixture owns the wrappers through unique_ptr, so a reference returned earlier stays
        // valid when the vector grows.
        m_guiTextures.push_back(std::make_unique<GUITexture>("texture"));
        m_guiTextures.back()->setTexture(made, CEGUI::Sizef(float(width), float(height)));
        return *m_guiTextures.back();
    }

    void appendQuad(GUIGeometryBuffer& buffer, GUITexture& texture, const CEGUI::Rectf& area,
                    const std::array<CEGUI::Colour, 4>& colours = GUITest::plainColours())
    {
        // The active texture applies to the geometry appended after it, so it has to be set first.
        buffer.setActiveTexture(&texture);
        const std::array<CEGUI::Vertex, 6> quad =
            GUITest::libraryQuad(area.left(), area.top(), area.right(), area.bottom(), colours);
        buffer.appendGeometry(quad.data(), 6);
    }

    // Draws the buffer over the background and reads the RGB rows from the top.
    std::vector<std::uint8_t> drawn(GUIGeometryBuffer& buffer)
    {
        // Clears to kBackground on every call; coveredPixels() takes whatever differs from that
        // colour as drawn.
        m_pRenderer->getRenderTargetManager()->beginRenderTarget(kWideTarget, true, kBackground, true, 1.0f, false, 0);
        buffer.draw();
        // The flush has to come before the read, or geometry still held in a batch would be absent
        // from the pixels.
        buffer.flushBatches();
        std::vector<std::uint8_t> rgba(std::size_t(GUITest::ScreenWidth) * GUITest::ScreenHeight * 4);
        // OpenGL returns the bottom row first, while the tests count y from the top, hence the
        // conversion below. A row is 1280 * 4 = 5120 bytes, a multiple of the default pack
        // alignment of 4, so the rows have no padding.
        glReadPixels(0, 0, GUITest::ScreenWidth, GUITest::ScreenHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return TestSupport::rgbRowsFromTop(rgba, GUITest::ScreenWidth, GUITest::ScreenHeight);
    }

    // Points at the three bytes of a pixel inside rgb, and is valid only as long as that vector
    // lives. Nothing checks the range: x must be below 1280 and y below 720. Pixel (360, 300)
    // starts at (300 * 1280 + 360) * 3 = 1153080.
    static const std::uint8_t* pixel(const std::vector<std::uint8_t>& rgb, int x, int y)
    {
        return &rgb[(std::size_t(y) * GUITest::ScreenWidth + std::size_t(x)) * 3];
    }

    static std::size_t coveredPixels(const std::vector<std::uint8_t>& rgb)
    {
        std::size_t covered = 0;
        // A pixel counts as soon as one channel differs. A quad drawn in exactly the background
        // colour would count as nothing, which is why the area test uses a white one.
        for (std::size_t i = 0; i < rgb.size(); i += 3)
            covered += !(rgb[i] == 64 && rgb[i + 1] == 128 && rgb[i + 2] == 192);
        return covered;
    }

    // The buffers are locals of the test bodies and refer to these textures; being fixture
    // members, the textures outlive them.
    std::vector<std::unique_ptr<GUITexture>> m_guiTextures;
};

TEST_F(GUIGeometryDrawTest, TexturedQuadInsideThePolygonDrawsAsItsTexture)
{
    // GTEST_FAIL also returns, so a machine without a working context reports a failure instead of
    // a skip or a null access.
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    GUIGeometryBuffer buffer;
    // The polygon goes down the left side, along the bottom and up the right. The quad, 200 to 600
    // by 150 to 450, lies wholly inside, so clipping must leave its corners as they are.
    buffer.setClipPolygon({{100, 100}, {100, 600}, {800, 600}, {800, 100}});
    appendQuad(buffer, guiTexture(4, 4, texture4()), CEGUI::Rectf(200, 150, 600, 450));
    ASSERT_EQ(buffer.getClippedOutlines().size(), 1u);
    const GUIGeometryBuffer::Outline& outline = buffer.getClippedOutlines()[0];
    // The triangles (top-right, bottom-left, top-left) and (top-right, bottom-right, bottom-left).
    const float corners[6][2] = {{600, 150}, {200, 450}, {200, 150}, {600, 150}, {600, 450}, {200, 450}};
    // Fatal, because the loop below indexes six points.
    ASSERT_EQ(outline.size(), 6u);
    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(outline[i][0], corners[i][0], 1e-3f);
        EXPECT_NEAR(outline[i][1], corners[i][1], 1e-3f);
    }
    EXPECT_TRUE(TestSupport::matchesGolden(std::string(PELORIN_GUI_GEOMETRY_GOLDENS) + "/textured-quad.png",
                                           std::string(PELORIN_GUI_GEOMETRY_DRAWN) + "/textured-quad.ppm",
                                           drawn(buffer), GUITest::ScreenWidth, GUITest::ScreenHeight, "1%", 0));
}

TEST_F(GUIGeometryDrawTest, QuadClippedByARotatedSquareIsTheirIntersection)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // A square of half-diagonal 150 about (400, 300), turned by 30 degrees, in the order the
    // windows give (inside on the negative side of each edge).
    std::vector<CEGUI::Vector2f> square;
    for (int k = 0; k < 4; ++k)
    {
        // The angle falls by 90 degrees per corner to give the order the clipping needs: about
        // (529.9, 375), (475, 170.1), (270.1, 225) and (325, 429.9), which runs anticlockwise on a
        // screen with y down.
        const double angle = (30.0 - 90.0 * k) * 3.14159265358979 / 180.0;
        square.emplace_back(float(400 + 150 * std::cos(angle)), float(300 + 150 * std::sin(angle)));
    }
    GUIGeometryBuffer buffer;
    buffer.setClipPolygon(square);
    const CEGUI::Rectf quad(250, 220, 520, 400);
    // Sixteen bytes of 255 are 2 x 2 opaque white texels, so each covered pixel differs from the
    // background.
    appendQuad(buffer, guiTexture(2, 2, std::vector<std::uint8_t>(16, 255)), quad);
    ASSERT_EQ(buffer.getClippedOutlines().size(), 1u);

    std::ostringstream arguments;
    // Nine significant digits carry a float over without loss; the default six would round the
    // corners and the model would check a slightly different outline.
    arguments.precision(9);
    arguments << " clip " << quad.left() << " " << quad.top() << " " << quad.right() << " " << quad.bottom() << " --polygon";
    for (const CEGUI::Vector2f& point : square)
        arguments << " " << point.d_x << " " << point.d_y;
    arguments << " --triangles";
    // The model works in the plane, so the third coordinate stays behind.
    for (const std::array<float, 3>& point : buffer.getClippedOutlines()[0])
        arguments << " " << point[0] << " " << point[1];
    // "area perimeter" of the intersection, after the model has checked the outline against it.
    const std::string answer = run(kModel + arguments.str());
    ASSERT_FALSE(answer.empty()) << "the model refused the outline";
    double area = 0.0, perimeter = 0.0;
    std::istringstream(answer) >> area >> perimeter;
    // Also catches an answer that does not parse, since area is then still zero.
    ASSERT_GT(area, 0.0);
    const double covered = double(coveredPixels(drawn(buffer)));
    // Rasterising counts pixel centres, so the count strays from the true area only along the
    // edges, and the perimeter in pixels bounds that. For scale, the whole square has an area of
    // 45000 and a perimeter of about 849, a tolerance below 2 percent.
    EXPECT_NEAR(covered, area, perimeter);
}

TEST_F(GUIGeometryDrawTest, GradientCutByOneEdgeFollowsTheBilinearModel)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // The right edge x = 350 cuts the top-left triangle into a quadrilateral (two triangles) and
    // leaves a triangle of the other.
    GUIGeometryBuffer buffer;
    buffer.setClipPolygon({{0, 0}, {0, 720}, {350, 720}, {350, 0}});
    // Red follows x and green follows y, with blue constant. Such colours are linear over the
    // quad, so interpolating over triangles agrees with the bilinear model whichever diagonal
    // splits it.
    const std::array<CEGUI::Colour, 4> colours = {CEGUI::Colour(0, 0, 0.5f, 1), CEGUI::Colour(1, 0, 0.5f, 1),
                                                  CEGUI::Colour(0, 1, 0.5f, 1), CEGUI::Colour(1, 1, 0.5f, 1)};
    appendQuad(buffer, guiTexture(2, 2, std::vector<std::uint8_t>(16, 255)), CEGUI::Rectf(200, 200, 400, 400),
               colours);
    // The cut meets the diagonal at (350, 250). The top-left triangle keeps (350, 200), (350,
    // 250), (200, 400) and (200, 200), two triangles or 6 vertices; the other keeps (350, 250),
    // (350, 400) and (200, 400), 3 more.
    ASSERT_EQ(buffer.getQuads()[0].clippedCount, 9u);
    const std::vector<std::uint8_t> rgb = drawn(buffer);
    // x = 360 is inside the quad but past the cut. Uncut, red there would be about 0.8 * 255, or
    // 205, far from the background's 64.
    EXPECT_EQ(*pixel(rgb, 360, 300), 64) << "drawn past the cut";

    std::ostringstream arguments;
    arguments << " bilinear 200 200 400 400";
    for (const CEGUI::Colour& colour : colours)
        arguments << " " << colour.getRed() << " " << colour.getGreen() << " " << colour.getBlue();
    std::vector<std::pair<int, int>> samples;
    // Gives rows 205 to 395 and columns 205 to 321, thirty points on both sides of the diagonal;
    // the next column, 350, would lie on the cut itself.
    for (int y = 205; y < 400; y += 38)
        for (int x = 205; x < 350; x += 29)
            samples.emplace_back(x, y);
    for (const auto& [x, y] : samples)
        arguments << " " << x << " " << y;
    std::istringstream expected(run(kModel + arguments.str()));
    // The answers carry no coordinates, so this loop must visit the samples in the order they were
    // passed.
    for (const auto& [x, y] : samples)
    {
        SCOPED_TRACE(testing::Message() << x << ", " << y);
        // If the model printed nothing, the channels keep -1, and the blue of about one half
        // cannot come within 2 of that.
        int channels[3] = {-1, -1, -1};
        expected >> channels[0] >> channels[1] >> channels[2];
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(pixel(rgb, x, y)[c], channels[c], 2);
    }
}

TEST_F(GUIGeometryDrawTest, HitTestAnswersByTheTexelsAlpha)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // Texels with alphas 0, 64 (top) and 128, 255 (bottom), each 100 x 100 pixels on screen.
    const std::vector<std::uint8_t> texels = {200, 200, 200, 0, 200, 200, 200, 64, 200, 200, 200, 128, 200, 200, 200, 255};
    GUIGeometryBuffer buffer;
    // Covers the whole screen, so clipping plays no part in the answers.
    buffer.setClipPolygon({{0, 0}, {0, 720}, {1280, 720}, {1280, 0}});
    appendQuad(buffer, guiTexture(2, 2, texels), CEGUI::Rectf(100, 100, 300, 300));
    struct Case
    {
        float x, y, threshold;
        bool hit;
        float alpha;
    };
    // A hit needs alpha at or above the threshold: 64 / 255 is 0.25 and misses 0.3, 128 / 255 is
    // 0.50 and hits, and alpha 0 still hits a threshold of 0. The last point lies right of the
    // quad and misses even then. The alpha field counts only for hits.
    const Case cases[] = {{150, 150, 0.3f, false, 0.0f},   {250, 150, 0.3f, false, 0.0f},
                          {150, 250, 0.3f, true, 128 / 255.0f}, {250, 250, 0.3f, true, 1.0f},
                          {150, 150, 0.0f, true, 0.0f},    {400, 150, 0.0f, false, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " at " << c.threshold);
        // Outside the range of a colour, so a hit that left it unwritten would fail the checks
        // below.
        CEGUI::Colour colour(-1, -1, -1, -1);
        EXPECT_EQ(buffer.hitTestPixel(CEGUI::Vector2f(c.x, c.y), colour, c.threshold), c.hit);
        if (c.hit)
        {
            EXPECT_NEAR(colour.getAlpha(), c.alpha, 1e-3f);
            EXPECT_NEAR(colour.getRed(), 200 / 255.0f, 1e-3f);
        }
    }
}

TEST_F(GUIGeometryDrawTest, MaskColourCountsRowsFromTheBottom)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    GUITexture& shown = guiTexture(2, 2, std::vector<std::uint8_t>(16, 255));
    GUIGeometryBuffer buffer;
    buffer.setActiveTexture(&shown);
    CEGUI::Colour colour;
    buffer.getMaskColour(colour, CEGUI::Vector2f(0.5f, 0.5f));
    // A default colour is opaque black, so white proves that the call wrote its answer.
    EXPECT_EQ(colour, CEGUI::Colour(1, 1, 1, 1)) << "no mask";

    // Row 0 as stored holds alpha 10, row 1 alpha 20.
    const std::vector<std::uint8_t> rows = {0, 0, 0, 10, 0, 0, 0, 10, 0, 0, 0, 20, 0, 0, 0, 20};
    buffer.setMaskTexture(&guiTexture(2, 2, rows));
    struct Case
    {
        float v;
        CEGUI::Colour expected;
    };
    // These cases fit row = 2 - floor(2 * v): v = 1 gives row 0 with alpha 10, while 0.75 and 0.5
    // both give row 1 with alpha 20. v = 0 gives row 2, past the last one, and the answer is
    // opaque black.
    const Case cases[] = {{0.0f, CEGUI::Colour(0, 0, 0, 1)}, {0.75f, CEGUI::Colour(0, 0, 0, 20 / 255.0f)},
                          {1.0f, CEGUI::Colour(0, 0, 0, 10 / 255.0f)}, {0.5f, CEGUI::Colour(0, 0, 0, 20 / 255.0f)}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.v);
        buffer.getMaskColour(colour, CEGUI::Vector2f(0.25f, c.v));
        EXPECT_NEAR(colour.getAlpha(), c.expected.getAlpha(), 1e-6f);
        EXPECT_EQ(colour.getRed(), 0.0f);
    }
}
// Materials need the renderer: a clone's blend state is a device object.
TEST_F(GUIGeometryDrawTest, MaterialFollowsTheTypeTheMaskAndTheBlend)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    GUIGeometryBuffer m_buffer;
    GUITexture& m_texture = guiTexture(2, 2, std::vector<std::uint8_t>(16, 255));
    m_buffer.setActiveTexture(&m_texture);
    // Only whether a mask is set matters here, so the texture serves as its own.
    ZEPH::Texture* const someMask = m_texture.getTexture();
    struct Case
    {
        std::int32_t type;
        bool masked;
        std::uint32_t src, dst, op;
        std::int32_t key;
        // Null where the shared base material itself is expected; otherwise the name of a clone
        // made for the blend.
        const char* cloneName;
    };
    // The clone names fit src * 10000 + dst * 100 + op + 1: 1, 1, 0 gives 10101 and 2, 1, 4 gives
    // 20105. Type 3 keeps its own material although its blend is 1, 1, and type 1 keeps the
    // stacking one although it is masked.
    const Case cases[] = {
        {0, false, 2, 4, 0, ZEPH::GUIMaterial_CullNoneLineSample, nullptr},
        {0, true, 2, 4, 0, ZEPH::GUIMaterial_MaskCullNoneLineSample, nullptr},
        {3, false, 1, 1, 0, ZEPH::GUIMaterial_CullNoneLineSampleLightness, nullptr},
        {1, true, 2, 4, 0, ZEPH::GUIMaterial_CullNoneLineSampleStacking, nullptr},
        {4, false, 2, 4, 0, ZEPH::GUIMaterial_CullNoneLineSampleBlackMask, nullptr},
        {5, false, 1, 1, 0, ZEPH::GUIMaterial_CullNoneLineSample, "GUIMaterialType-10101"},
        {0, true, 2, 1, 4, ZEPH::GUIMaterial_MaskCullNoneLineSample, "GUIMaterialType-20105"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        m_buffer.setMaterialType(c.type);
        m_texture.setMaskTexture(c.masked ? someMask : nullptr);
        m_buffer.setSrcBlend(c.src);
        m_buffer.setDstBlend(c.dst);
        m_buffer.setBlendOperation(c.op);
        // Fetched before the next local, whose name hides the fixture's material() for the rest of
        // the loop body.
        const ZEPH::Ref<ZEPH::Material> base = material(c.key);
        ASSERT_TRUE(base);
        const ZEPH::Ref<ZEPH::Material> material = m_buffer.getMaterial();
        ASSERT_TRUE(material);
        if (c.cloneName == nullptr)
        {
            EXPECT_EQ(material.get(), base.get());
            continue;
        }
        EXPECT_NE(material.get(), base.get());
        EXPECT_EQ(material->getName(), c.cloneName);
        ASSERT_NE(material->getBlendState(), nullptr);
        const ZEPH::BlendState::BlendDesc& desc = material->getBlendState()->getDesc();
        EXPECT_EQ(std::uint32_t(desc.srcBlend), c.src);
        EXPECT_EQ(std::uint32_t(desc.dstBlend), c.dst);
        EXPECT_EQ(std::uint32_t(desc.blendOP), c.op);
        // The rest of the blend is the base material's.
        EXPECT_EQ(desc.srcAlphaBlend, base->getBlendState()->getDesc().srcAlphaBlend);
        EXPECT_EQ(desc.blendEnable, base->getBlendState()->getDesc().blendEnable);
    }
    // The last case leaves the mask set; the pointer is dropped before the fixture lets its
    // textures go.
    m_texture.setMaskTexture(nullptr);
}
}
