// The texture targets on the engine GUI's render-target slots: names, sizes, binding, the main
// target flag, a drawn quad against its golden, and a target made with every slot taken.
#include "tests/client/gui/GUIRendererTestSupport.h"
#include "tests/support/GoldenImageCompare.h"

#include "client/gui/GUIGeometryBuffer.h"
#include "client/gui/GUITextureTarget.h"

#include "engine/rendercore/RenderTarget.h"
#include "engine/rendercore/RenderTargetIds.h"
#include "engine/rendercore/RenderTargetManager.h"

namespace GUI
{
namespace
{
// Takes the number after the prefix, so a name made of the prefix and "7" gives 7. The prefix must
// stand at position 0; std::stoul throws if no digits follow it.
std::uint32_t nameNumber(const GUITextureTarget& target)
{
    const std::string name = target.getTexture().getName().c_str();
    EXPECT_EQ(name.rfind(GUITextureTarget::TextureNamePrefix, 0), 0u) << name;
    return std::uint32_t(std::stoul(name.substr(std::strlen(GUITextureTarget::TextureNamePrefix))));
}
}

// Gives the tests a short way to create targets and to look at the two pieces of shared state that
// binding changes: the engine's current render target and the GUI manager's main-target flag.
class GUITextureTargetTest : public GUIRendererTest
{
protected:
    // Creates a new target at each call, it does not return a kept one. The renderer owns the
    // result.
    GUITextureTarget& target() { return *static_cast<GUITextureTarget*>(renderer().createTextureTarget()); }
    std::uint32_t currentTarget() const { return ZEPH::RenderTargetManager::current()->getCurrentTarget(); }
    bool mainTargetActive() const { return GUIManager::Instance()->m_bMainTargetActive; }
};

TEST_F(GUITextureTargetTest, TextureNamesCountOnAndAreNeverReused)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    GUITextureTarget& first = target();
    GUITextureTarget& second = target();
    const std::uint32_t number = nameNumber(first);
    EXPECT_EQ(nameNumber(second), number + 1);
    EXPECT_TRUE(renderer().isTextureDefined(first.getTexture().getName()));
    // Copied before the target is destroyed, because the texture that holds the name goes with it.
    const CEGUI::String firstName = first.getTexture().getName();
    renderer().destroyTextureTarget(&first);
    EXPECT_FALSE(renderer().isTextureDefined(firstName));
    // The first target's number is free again by now, yet the third target gets number + 2. A name
    // still remembered somewhere therefore cannot come to mean another target's texture.
    EXPECT_EQ(nameNumber(target()), number + 2);
    EXPECT_TRUE(second.isImageryCache());
    EXPECT_TRUE(second.isRenderingInverted());
}

TEST_F(GUITextureTargetTest, DeclaredSizesAreRaisedToOneAndLimitedToTheMaximum)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // Set before the sizes are declared, as the limit decides both the clamped side and the number
    // in the warning. An undeclared target starts at 128 x 128, well below it.
    renderer().setMaxTextureSize(1024);
    GUITextureTarget& made = target();
    EXPECT_EQ(made.getArea(), CEGUI::Rectf(0.0f, 0.0f, 128.0f, 128.0f));
    struct Case
    {
        CEGUI::Sizef asked;
        CEGUI::Sizef area;
        bool warned;
    };
    // Sides under 1, negative ones and NaN become 1 without a word; 300 is kept although it is no
    // power of two. Just the side above the limit is worth a warning: 5000 becomes 1024.
    const Case cases[] = {
        {{0.5f, 300.0f}, {1.0f, 300.0f}, false},
        {{std::nanf(""), -4.0f}, {1.0f, 1.0f}, false},
        {{5000.0f, 20.0f}, {1024.0f, 20.0f}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.asked.d_width << " x " << c.asked.d_height);
        // The log keeps growing over the loop, so the count is taken before the call and compared
        // as a difference.
        const std::size_t warnings = loggedContaining("limited to the largest texture side 1024");
        made.declareRenderSize(c.asked);
        EXPECT_EQ(made.getArea().getSize(), c.area);
        EXPECT_EQ(made.getRenderTarget()->getWidth(), std::uint32_t(c.area.d_width));
        EXPECT_EQ(made.getRenderTarget()->getHeight(), std::uint32_t(c.area.d_height));
        EXPECT_EQ(made.getTexture().getSize(), c.area);
        // A new size can bring a new colour texture. The GUI texture must point at the current
        // one, or windows would sample the old picture.
        EXPECT_EQ(static_cast<GUITexture&>(made.getTexture()).getTexture(), made.getRenderTarget()->getColourTexture(0));
        EXPECT_EQ(loggedContaining("limited to the largest texture side 1024"), warnings + (c.warned ? 1u : 0u));
    }
}

TEST_F(GUITextureTargetTest, BindingClearsTheMainTargetFlagAndClearKeepsABoundTargetBound)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    GUITextureTarget& made = target();
    const std::uint32_t before = currentTarget();
    // Starting from false makes the check after deactivate() meaningful: the flag can be true
    // there because deactivate() set it.
    GUIManager::Instance()->m_bMainTargetActive = false;
    made.activate();
    EXPECT_EQ(currentTarget(), std::uint32_t(made.getSlotId()));
    EXPECT_FALSE(mainTargetActive());
    // Called while the target is bound, clear() must leave both the binding and the flag alone,
    // since further drawing into the target may follow.
    made.clear();
    EXPECT_EQ(currentTarget(), std::uint32_t(made.getSlotId())) << "clear unbound a bound target";
    EXPECT_FALSE(mainTargetActive()) << "clear deactivated a bound target";
    made.deactivate();
    EXPECT_TRUE(mainTargetActive());
    EXPECT_EQ(currentTarget(), before);
    // Unbound, clear binds for itself and switches back.
    made.clear();
    EXPECT_EQ(currentTarget(), before);
    CEGUI::Vector2f out;
    GUIGeometryBuffer buffer;
    // Unprojecting hands the point back as it came: (3, 4) stays (3, 4).
    made.unprojectPoint(buffer, CEGUI::Vector2f(3.0f, 4.0f), out);
    EXPECT_EQ(out, CEGUI::Vector2f(3.0f, 4.0f));
}

TEST_F(GUITextureTargetTest, AQuadDrawnIntoATargetReadsBackUpsideDown)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    GUITextureTarget& made = target();
    // The camera matches the 128 x 128 a new target starts with, so quad coordinates are target
    // pixels.
    GUITest::useUICamera(gui(), 128, 128);
    auto& white = static_cast<GUITexture&>(renderer().createTexture("white"));
    const std::vector<std::uint8_t> texels(16, 255);
    white.loadFromMemory(texels.data(), CEGUI::Sizef(2.0f, 2.0f), CEGUI::Texture::PF_RGBA);
    white.getTexture()->setSamplerState(material(ZEPH::GUIMaterial_CullNoneLineSample)->getSamplerState(0), 0);
    GUIGeometryBuffer& buffer = static_cast<GUIGeometryBuffer&>(renderer().createGeometryBuffer());
    // The clip polygon covers the whole target, so the quad from (16, 24) to (112, 88) is drawn
    // uncut, 96 pixels wide and 64 high.
    buffer.setClipPolygon({{0, 0}, {0, 128}, {128, 128}, {128, 0}});
    buffer.setActiveTexture(&white);
    // Red along the top edge, blue along the bottom: an upside-down picture shows.
    const CEGUI::Colour red(1, 0, 0, 1), blue(0, 0, 1, 1);
    const std::array<CEGUI::Vertex, 6> quad = GUITest::libraryQuad(16, 24, 112, 88, {red, red, blue, blue});
    // Six vertices, two triangles; the white texture leaves the vertex colours unchanged.
    buffer.appendGeometry(quad.data(), 6);
    made.activate();
    made.draw(buffer);
    // The target is unbound before its texture is read back.
    made.deactivate();

    const std::string rgba = pixels(static_cast<GUITexture&>(made.getTexture()));
    ASSERT_EQ(rgba.size(), 128u * 128u * 4u);
    const std::vector<std::uint8_t> rows(rgba.begin(), rgba.end());
    // The target's rows come bottom first: taken as rows from the bottom they are the picture.
    EXPECT_TRUE(TestSupport::matchesGolden(std::string(PELORIN_GUI_RENDERER_GOLDENS) + "/texture-target-quad.png",
                                           std::string(PELORIN_GUI_RENDERER_DRAWN) + "/texture-target-quad.ppm",
                                           TestSupport::rgbRowsFromTop(rows, 128, 128), 128, 128, "1%", 0));
}

TEST_F(GUITextureTargetTest, WithEverySlotTakenANewTargetStaysInert)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // The slots belong to a manager shared with the renderer. Taking them until none is free
    // forces the next target onto its failure path.
    ZEPH::GUIRenderTargetManager& slots = *ZEPH::GUIRenderTargetManager::Instance();
    // The ids are kept so that the test can return the slots it took.
    std::vector<std::int32_t> taken;
    while (slots.HasFreeSlot())
        taken.push_back(slots.CreateRenderTarget(4.0f, 4.0f, ZEPH::RTCF_Absolute, false));
    const std::size_t errors = loggedContaining("create gui render target failed, allocate id failed, MAX_GUI_RT_COUNT: 512");
    const std::uint32_t before = currentTarget();
    GUITextureTarget& inert = target();
    EXPECT_EQ(loggedContaining("create gui render target failed, allocate id failed, MAX_GUI_RT_COUNT: 512"), errors + 1);
    EXPECT_TRUE(inert.isInert());
    EXPECT_EQ(inert.getRenderTarget(), nullptr);
    // Without a slot the whole sequence of bind, clear, draw and unbind has to pass without
    // touching the engine's binding. The checks below compare the current target with the one
    // noted before and expect the main-target flag to be true.
    inert.activate();
    inert.clear();
    GUIGeometryBuffer buffer;
    inert.draw(buffer);
    inert.deactivate();
    // The declared area is still recorded, though no render target or engine texture stands behind
    // it, so code that asks for the size gets 64 x 32.
    inert.declareRenderSize(CEGUI::Sizef(64.0f, 32.0f));
    EXPECT_EQ(inert.getArea().getSize(), CEGUI::Sizef(64.0f, 32.0f));
    EXPECT_EQ(currentTarget(), before);
    EXPECT_TRUE(mainTargetActive());
    EXPECT_EQ(static_cast<GUITexture&>(inert.getTexture()).getTexture(), nullptr);
    renderer().destroyTextureTarget(&inert);
    // Destroying the inert target comes first; then the slots taken above go back to the manager.
    for (const std::int32_t id : taken)
        slots.DestroyRenderTarget(id);
}
}
