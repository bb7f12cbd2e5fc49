// The renderer's mask targets: one a window, sized by the window, ready only while in use; and a
// static image that masks its children, read back from the screen.
#include "tests/client/gui/GUIRendererTestSupport.h"
#include "tests/client/gui/PlainWindow.h"
#include "tests/support/RunOwnFiles.h"

#include "client/gui/GUITextureTarget.h"

#include <CEGUI/BasicImage.h>
#include <CEGUI/GUIContext.h>
#include <CEGUI/GeometryBuffer.h>
#include <CEGUI/ImageManager.h>
#include <CEGUI/RenderingContext.h>
#include <CEGUI/TplWindowFactory.h>
#include <CEGUI/Window.h>
#include <CEGUI/WindowFactoryManager.h>
#include <CEGUI/WindowManager.h>
#include <CEGUI/WindowRendererSets/Core/Module.h>
#include <CEGUI/WindowRendererSets/Core/StaticImage.h>
#include <CEGUI/falagard/WidgetLookManager.h>

#include <array>
#include <fstream>
#include <string>
#include <vector>

namespace GUI
{
namespace
{
// The single imagery section stretches the window's Image property over the whole widget, since
// both UnifiedDim entries use scale 1. Enabled and Disabled are empty, so the look adds no
// background or frame pixels that a screen read could mistake for the mask's own picture.
const char* const MaskLook = R"(<?xml version="1.0" ?>
<Falagard version="7">
  <WidgetLook name="Test/MaskImage">
    <ImagerySection name="image">
      <ImageryComponent>
        <Area>
          <Dim type="LeftEdge"><AbsoluteDim value="0" /></Dim><Dim type="TopEdge"><AbsoluteDim value="0" /></Dim>
          <Dim type="Width"><UnifiedDim scale="1" type="Width" /></Dim><Dim type="Height"><UnifiedDim scale="1" type="Height" /></Dim>
        </Area>
        <ImageProperty name="Image" />
        <VertFormat type="Stretched" /><HorzFormat type="Stretched" />
      </ImageryComponent>
    </ImagerySection>
    <StateImagery name="Enabled" /><StateImagery name="Disabled" />
    <StateImagery name="WithFrameImage"><Layer><Section section="image" /></Layer></StateImagery>
  </WidgetLook>
</Falagard>)";

using GUITest::PlainWindow;

// The arguments are edges, not a position and a size: (40, 40, 200, 140) is a window 160 wide and
// 100 high. The scale parts are 0, so the size does not follow the parent's, while the position
// still counts from the parent's corner.
CEGUI::URect pixelArea(float left, float top, float right, float bottom)
{
    return CEGUI::URect(CEGUI::UDim(0, left), CEGUI::UDim(0, top), CEGUI::UDim(0, right), CEGUI::UDim(0, bottom));
}
}

// Adds windows to the renderer fixture: a root window filling the display, the core window
// renderers, the PlainWindow type and the mask look. Tests build a mask with maskWindow() and then
// drive it through window properties or straight through the renderer.
class GUIRendererMaskTest : public GUIRendererTest
{
protected:
    void SetUp() override
    {
        GUIRendererTest::SetUp();
        // The base set-up returns early when there is no renderer, so no CEGUI system exists to
        // register anything with. m_screen then stays null and TearDown skips its own part.
        if (m_pRenderer == nullptr)
            return;
        // The factories and the look have to be known before maskWindow() names them:
        // "Core/StaticImage" and "Test/MaskImage" are looked up by string when the window is put
        // together.
        getWindowRendererFactoryModule().registerAllFactories();
        CEGUI::WindowFactoryManager::addFactory<CEGUI::TplWindowFactory<PlainWindow>>();
        CEGUI::WidgetLookManager::getSingleton().parseLookNFeelSpecificationFromString(MaskLook);
        m_screen = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", "screen");
        // Scale 1 on the right and bottom edges ties the root to the display size, so it shrinks
        // from 800 x 600 when a test announces another size.
        m_screen->setArea(CEGUI::URect(CEGUI::UDim(0, 0), CEGUI::UDim(0, 0), CEGUI::UDim(1, 0), CEGUI::UDim(1, 0)));
        CEGUI::System::getSingleton().getDefaultGUIContext().setRootWindow(m_screen);
    }

    void TearDown() override
    {
        if (m_pRenderer != nullptr)
        {
            // The context lets go of the root before the root is destroyed, so it holds no pointer
            // to a dead window.
            CEGUI::System::getSingleton().getDefaultGUIContext().setRootWindow(nullptr);
            CEGUI::WindowManager::getSingleton().destroyWindow(m_screen);
            // destroyWindow() just moves windows to the dead pool; this call frees them. Both come
            // before the factories are unregistered, because a window's renderer is destroyed
            // through its factory.
            CEGUI::WindowManager::getSingleton().cleanDeadPool();
            getWindowRendererFactoryModule().unregisterAllFactories();
            // Destroying the system here is compatible with the base TearDown, which checks the
            // singleton pointer before destroying it. The renderer itself is still alive at this
            // point, as the system needs it while shutting down.
            CEGUI::System::destroy();
            gui().GetFrontList().clear();
            // The pointer is static and would otherwise carry a texture of this test's renderer
            // into the next test.
            PlainWindow::s_white = nullptr;
        }
        GUIRendererTest::TearDown();
    }

    // An RGBA texture of rows from the top, sampled as the GUI samples.
    GUITexture& rgbaTexture(const char* name, std::uint32_t width, std::uint32_t height,
                            const std::vector<std::uint8_t>& texels)
    {
        auto& made = static_cast<GUITexture&>(renderer().createTexture(name));
        // The vector must hold width * height * 4 bytes, for example 16 for a 2 x 2 picture;
        // nothing here checks its length.
        made.loadFromMemory(texels.data(), CEGUI::Sizef(float(width), float(height)), CEGUI::Texture::PF_RGBA);
        // The sampler is set after the upload because a texture created by name alone has no
        // engine texture until pixels are loaded.
        made.getTexture()->setSamplerState(material(ZEPH::GUIMaterial_CullNoneLineSample)->getSamplerState(0), 0);
        return made;
    }

    // The steps are ordered: a look can be assigned once a window renderer is present, and
    // FrameEnabled and BackgroundEnabled are properties which that renderer brings. The window
    // becomes a child of the screen and is destroyed with it, so callers must not delete it. Its
    // name is fixed, so a second call in one test would clash with its sibling.
    CEGUI::Window* maskWindow(const CEGUI::URect& area)
    {
        CEGUI::Window* window = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", "mask");
        window->setWindowRenderer("Core/StaticImage");
        window->setLookNFeel("Test/MaskImage");
        window->setArea(area);
        window->setProperty("FrameEnabled", "false");
        window->setProperty("BackgroundEnabled", "false");
        m_screen->addChild(window);
        return window;
    }

    // Owned by CEGUI's window manager and released in TearDown, not by this pointer.
    CEGUI::Window* m_screen = nullptr;
};

TEST_F(GUIRendererMaskTest, AWindowHasOneTargetOfItsSizeReadyOnlyWhileInUse)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    CEGUI::Window* window = maskWindow(pixelArea(10, 20, 110, 70));
    CEGUI::MaskTarget* made = renderer().createMaskTarget(*window);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(renderer().createMaskTarget(*window), made) << "asked again, the same target";
    EXPECT_FALSE(made->isReady()) << "neither in use nor sized";

    // Readiness needs two things, an area and being enabled, and they are given one at a time to
    // show that neither is enough. The area is in screen coordinates, and the texture target gets
    // its extent: 110 - 10 = 100 by 70 - 20 = 50.
    made->setArea(CEGUI::Rectf(10, 20, 110, 70));
    EXPECT_FALSE(made->isReady()) << "not in use";
    made->setMaskEnabled(true);
    EXPECT_TRUE(made->isMaskEnabled());
    EXPECT_TRUE(made->isReady());
    const auto& target = static_cast<GUIMaskTarget*>(made)->getTextureTarget();
    EXPECT_EQ(target.getArea().getSize(), CEGUI::Sizef(100, 50));
    EXPECT_EQ(&made->getTexture(), &target.getTexture());

    CEGUI::RenderingContext ctx;
    made->getRenderingContext(ctx);
    ASSERT_NE(ctx.surface, nullptr);
    EXPECT_EQ(&ctx.surface->getRenderTarget(), &target);
    EXPECT_EQ(ctx.queue, CEGUI::RQ_BASE);

    // Left equals right, so the width is 0. The mask is still enabled here, which leaves the area
    // as the reason for not being ready.
    made->setArea(CEGUI::Rectf(10, 20, 10, 70));
    EXPECT_FALSE(made->isReady()) << "an area without width";

    renderer().releaseMaskTarget(*window);
    EXPECT_EQ(renderer().getMaskTarget(*window), nullptr);
    // A second release finds nothing under the window. It has to pass quietly, as an exception
    // would fail the test.
    renderer().releaseMaskTarget(*window);
}

TEST_F(GUIRendererMaskTest, TheMaskSetterTakesATargetAndGivesItBack)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    CEGUI::Window* window = maskWindow(pixelArea(10, 20, 110, 70));
    auto& look = *static_cast<CEGUI::FalagardStaticImage*>(window->getWindowRenderer());
    // No target is requested by hand here: setting the property makes the window renderer fetch
    // one from the GUI renderer, size it and enable it. The window also receives a rendering
    // window as its surface, and switching the property off must give back both.
    window->setProperty("IsUIMask", "true");
    ASSERT_NE(look.getMaskTarget(), nullptr);
    EXPECT_EQ(look.getMaskTarget(), renderer().getMaskTarget(*window));
    EXPECT_TRUE(look.getMaskTarget()->isReady()) << "sized to the window and in use";
    ASSERT_NE(window->getRenderingSurface(), nullptr);
    EXPECT_TRUE(window->getRenderingSurface()->isRenderingWindow());

    window->setProperty("IsUIMask", "false");
    EXPECT_EQ(look.getMaskTarget(), nullptr);
    EXPECT_EQ(renderer().getMaskTarget(*window), nullptr);
    EXPECT_EQ(window->getRenderingSurface(), nullptr);
}

// A 160 x 100 mask at (40, 40) whose image is opaque blue on its left half and transparent on its
// right; a red child over the mask's top half. Only the child's top-left quarter shows, the mask's
// own blue nowhere, and a click on the mask passes it.
TEST_F(GUIRendererMaskTest, AHiddenMaskShowsItsChildrenOnlyWhereItsAlphaIsAboveZero)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    const std::int32_t side = screenSize();
    // Camera, display size and default target must agree on the same square of 256. The system was
    // started at 800 x 600, and with a mismatch the window coordinates would no longer equal the
    // pixels probed below.
    GUITest::useUICamera(gui(), side, side);
    CEGUI::System::getSingleton().notifyDisplaySizeChanged(CEGUI::Sizef(float(side), float(side)));
    renderer().getDefaultRenderTarget().setArea(CEGUI::Rectf(0.0f, 0.0f, float(side), float(side)));

    PlainWindow::s_white = &rgbaTexture("white", 2, 2, std::vector<std::uint8_t>(16, 255));
    std::vector<std::uint8_t> half;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            // Columns 0 to 3 are opaque and 4 to 7 transparent. Stretched from 8 to 160 pixels, a
            // column is 20 wide, so the edge falls at x = 40 + 4 * 20 = 120 on the screen.
            const std::uint8_t alpha = x < 4 ? 255 : 0;
            half.insert(half.end(), {0, 0, 255, alpha});
        }
    GUITexture& maskTexture = rgbaTexture("maskpicture", 8, 8, half);
    auto& image = static_cast<CEGUI::BasicImage&>(CEGUI::ImageManager::getSingleton().create("BasicImage", "mask/half"));
    image.setTexture(&maskTexture);
    image.setArea(CEGUI::Rectf(0, 0, 8, 8));

    CEGUI::Window* mask = maskWindow(pixelArea(40, 40, 200, 140));
    mask->setProperty("Image", "mask/half");
    mask->setProperty("IsUIMask", "true");
    auto* child = static_cast<PlainWindow*>(
        CEGUI::WindowManager::getSingleton().createWindow(PlainWindow::WidgetTypeName, "child"));
    child->m_colour = CEGUI::Colour(1, 0, 0, 1);
    // Relative to the mask, so on the screen the child covers x 40 to 200 and y 40 to 90.
    child->setArea(pixelArea(0, 0, 160, 50));
    mask->addChild(child);

    CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
    context.injectTimePulse(0.016f);
    beginTarget(ZEPH::Color(0.1f, 0.1f, 0.1f, 1.0f));
    CEGUI::System::getSingleton().renderAllGUIContexts();
    const std::vector<std::uint8_t> frame = readTarget();
    // Three bytes per pixel, 256 * 256 * 3 = 196608. The probes index into this buffer without
    // further checks, hence the ASSERT.
    ASSERT_EQ(frame.size(), std::size_t(side * side * 3));
    // Kept for a look, whole however many runs write it at once.
    const std::string kept = std::string(PELORIN_GUI_RENDERER_DRAWN) + "/ui-mask-children.ppm";
    const std::string own = TestSupport::runOwnPath(kept);
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before it is handed on. Writing it ahead of the probes leaves a picture to look at when one
    // of them fails.
    std::ofstream(own, std::ios::binary)
        << "P6\n" << side << " " << side << "\n255\n" << std::string(frame.begin(), frame.end());
    TestSupport::keepForALook(own, kept);
    const auto at = [&](int x, int y) {
        // Rows run from the top without padding: pixel (60, 60) starts at (60 * 256 + 60) * 3 =
        // 46260.
        const std::size_t i = (std::size_t(y) * std::size_t(side) + std::size_t(x)) * 3;
        return std::array<int, 3>{frame[i], frame[i + 1], frame[i + 2]};
    };
    // The clear colour 0.1 is 25.5 in bytes, so 26 is expected; the tolerance of 3 below absorbs
    // rounding and sampling.
    const std::array<int, 3> red{255, 0, 0}, background{26, 26, 26};
    struct Probe
    {
        int x, y;
        std::array<int, 3> colour;
        const char* where;
    };
    // The points keep clear of the mask's alpha edge at x = 120 and the child's lower edge at y =
    // 90, where filtering may blend colours.
    for (const Probe& probe : {Probe{60, 60, red, "the child over the opaque half"},
                               Probe{100, 80, red, "the child over the opaque half, near its middle"},
                               Probe{150, 60, background, "the child over the transparent half"},
                               Probe{60, 120, background, "the mask's own opaque half, not shown"},
                               Probe{150, 120, background, "the mask's own transparent half"},
                               Probe{20, 20, background, "outside the mask"}})
    {
        SCOPED_TRACE(probe.where);
        const std::array<int, 3> seen = at(probe.x, probe.y);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(seen[std::size_t(c)], probe.colour[std::size_t(c)], 3) << probe.x << ", " << probe.y;
    }

    EXPECT_FALSE(mask->isHit(CEGUI::Vector2f(60, 120)));
    // The point lies on the mask but below the child. With the mask passing hits, no child of the
    // screen is left to answer, while at (60, 60) the red child still does.
    EXPECT_EQ(m_screen->getTargetChildAtPosition(CEGUI::Vector2f(60, 120)), nullptr);
    EXPECT_EQ(m_screen->getTargetChildAtPosition(CEGUI::Vector2f(60, 60)), child);

    // Switching the property off returns the mask target while window and renderer are both still
    // alive.
    mask->setProperty("IsUIMask", "false");
    CEGUI::ImageManager::getSingleton().destroy("mask/half");
}
}
