// The render effect over a library window: the names of its engine effects, its node over the
// window, its turn, its life on the window's rendering surface, and its picture among windows.
#include "tests/client/gui/GUIEffectTestSupport.h"
#include "tests/client/gui/PlainWindow.h"
#include "tests/engine/effect/EffectBytes.h"
#include "tests/support/GoldenImageCompare.h"

#include "client/gui/GUIRenderEffect.h"

#include "engine/effect/EffectSystem.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/image/ImageCodec.h"
#include "engine/math/Box.h"
#include "engine/scene/SceneNode.h"
#include "engine/scenerender/SceneManager.h"

#include <CEGUI/GUIContext.h>
#include <CEGUI/GeometryBuffer.h>
#include <CEGUI/RenderEffectManager.h>
#include <CEGUI/RenderingWindow.h>
#include <CEGUI/TplWindowFactory.h>
#include <CEGUI/Window.h>
#include <CEGUI/WindowFactoryManager.h>
#include <CEGUI/WindowManager.h>

#include <cmath>
#include <string>

namespace GUI
{
namespace
{
// An effect without layers, of the file format's current version.
std::string layerlessEffect()
{
    // The calls append to one byte stream, so their order is the file layout: moving or dropping
    // one shifts everything after it.
    EffectBytes bytes;
    bytes.u32(0x1000A).text("window glow").u32(0);
    bytes.vec3(ZEPH::Vector3(ZEPH::Box::EMPTY_MIN, ZEPH::Box::EMPTY_MIN, ZEPH::Box::EMPTY_MIN));
    bytes.vec3(ZEPH::Vector3(-ZEPH::Box::EMPTY_MIN, -ZEPH::Box::EMPTY_MIN, -ZEPH::Box::EMPTY_MIN));
    return bytes.u8(1).u32(0).u32(0).str();
}

// The running number of an effect name "GUIEffect_<n>_<file>"; -1 when it is not of that form.
int nameNumber(const std::string& name, const std::string& file)
{
    // Traced for "GUIEffect_12_glow.effect": the head is ten characters, so the search from index
    // 10 finds the underscore at 12. Characters 10 and 11 give the number, and all from 13 on must
    // equal the file. Underscores inside the file part do no harm, as only the first one after the
    // head splits the name.
    const std::string head = "GUIEffect_";
    const std::size_t underscore = name.find('_', head.size());
    if (name.rfind(head, 0) != 0 || underscore == std::string::npos || name.substr(underscore + 1) != file)
        return -1;
    return std::stoi(name.substr(head.size(), underscore - head.size()));
}

// Takes an axis and an angle in degrees; the factor turns degrees into radians. The turn test
// compares components exactly, so a differently rounded factor could fail it.
ZEPH::Quaternion turn(float x, float y, float z, float degrees)
{
    return ZEPH::Quaternion::fromAxisAngle(ZEPH::Vector3(x, y, z), degrees * 0.01745329f);
}

using GUITest::PlainWindow;
}

// Puts one window of 100 x 40 pixels at (20, 30) as the root of the default GUI context, and
// writes the layerless effect file the tests play on it. Without a renderer nothing is built, so a
// test that uses the window must check m_pRenderer first.
class GUIRenderEffectTest : public GUIEffectTest
{
protected:
    void SetUp() override
    {
        // The base comes first because the check below reads the renderer it may have set.
        GUIEffectTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        m_glow = writeGameFile("glow.effect", layerlessEffect()).c_str();
        m_window = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", "glowing");
        m_window->setArea(CEGUI::URect(CEGUI::UDim(0, 20), CEGUI::UDim(0, 30), CEGUI::UDim(0, 120), CEGUI::UDim(0, 70)));
        // The limit of 1000 pixels each way lies far above the window's 100 x 40, so it can't
        // change the sizes the tests calculate with.
        m_window->setMaxSize(CEGUI::USize(CEGUI::UDim(0, 1000), CEGUI::UDim(0, 1000)));
        CEGUI::System::getSingleton().getDefaultGUIContext().setRootWindow(m_window);
    }
    void TearDown() override
    {
        if (m_pRenderer != nullptr)
        {
            // The context lets go of its root before the window is destroyed, so it is never left
            // pointing at a dead one.
            CEGUI::System::getSingleton().getDefaultGUIContext().setRootWindow(nullptr);
            // Null when a test has destroyed the window itself.
            if (m_window != nullptr)
                CEGUI::WindowManager::getSingleton().destroyWindow(m_window);
        }
        GUIEffectTest::TearDown();
    }
    // Counts only the direct children of the root node. The tests compare it with an earlier
    // count, so nodes that were there before don't matter.
    static std::size_t sceneNodes() { return ZEPH::SceneManager::Instance()->getRootSceneNode()->getChildren().size(); }

    // The path of the written effect file, which is also the last part of each effect name that
    // nameNumber checks.
    ZEPH::String m_glow;
    CEGUI::Window* m_window = nullptr;
};

TEST_F(GUIRenderEffectTest, EachPlayIsNamedByTheRunningNumberAndReplacesTheEffectBefore)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    GUIRenderEffect effect(m_window);
    const std::size_t nodes = sceneNodes();
    effect.play(m_glow);
    ASSERT_TRUE(effect.isPlaying());
    const std::string first = effect.getEffectName().c_str();
    // Later numbers are checked relative to this one, so the test doesn't depend on where the
    // count stands. If this is 7, the second play is 8, the missing file takes none, the third
    // play is 9, the engine's effect holds 10 and the last play gets 11.
    const int number = nameNumber(first, m_glow.c_str());
    ASSERT_GE(number, 0) << first;
    EXPECT_EQ(effect.getEffectFile(), m_glow);
    EXPECT_EQ(effects().getEffectSystem(first.c_str()), effect.getEffectSystem());
    EXPECT_TRUE(effect.getEffectSystem()->isUI());
    EXPECT_EQ(effect.getEffectSystem()->getParentSceneNode(), effect.getSceneNode());
    EXPECT_EQ(sceneNodes(), nodes + 1);

    effect.play(m_glow);
    EXPECT_EQ(nameNumber(effect.getEffectName().c_str(), m_glow.c_str()), number + 1);
    EXPECT_EQ(effects().getEffectSystem(first.c_str()), nullptr) << "the first is gone";
    // Still one node more than at the start: a replay replaces the node instead of adding a
    // second.
    EXPECT_EQ(sceneNodes(), nodes + 1);

    // A file the manager cannot make: idle, no names, and the number not used up.
    effect.play((gameFolder() + "/missing.effect").c_str());
    EXPECT_FALSE(effect.isPlaying());
    EXPECT_TRUE(effect.getEffectName().empty());
    EXPECT_TRUE(effect.getEffectFile().empty());
    EXPECT_EQ(effect.getEffectTimeLength(), 0.0f);
    // The failed play has also ended the effect that was running before it, node included.
    EXPECT_EQ(sceneNodes(), nodes);
    effect.play(m_glow);
    EXPECT_EQ(nameNumber(effect.getEffectName().c_str(), m_glow.c_str()), number + 2);

    // A name an engine window's effect already holds is passed over.
    const std::string held = "GUIEffect_" + std::to_string(number + 3) + "_" + m_glow.c_str();
    // Made directly through the manager, under exactly the name the next play would otherwise
    // take.
    ZEPH::EffectSystem* engineOwned = effects().createEffectSystem(held.c_str(), m_glow, true);
    ASSERT_NE(engineOwned, nullptr);
    effect.play(m_glow);
    EXPECT_EQ(nameNumber(effect.getEffectName().c_str(), m_glow.c_str()), number + 4);
    // The same pointer shows that the play neither replaced nor destroyed the effect it had to
    // step over.
    EXPECT_EQ(effects().getEffectSystem(held.c_str()), engineOwned);
    // The test made this one itself, so stopping the GUI effect would not remove it.
    effects().destroyEffectSystem(engineOwned);

    effect.stop();
    EXPECT_FALSE(effect.isPlaying());
    EXPECT_EQ(sceneNodes(), nodes);
}

TEST_F(GUIRenderEffectTest, TheNodeFollowsTheWindowFromTheMiddleOfItsBottomEdge)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    GUIRenderEffect* effect = GUIRenderEffect::playOnWindow(*m_window, m_glow);
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(effect->getSceneNode(), nullptr);
    // The reference is read again after the update, so nothing in between may stop or replay the
    // effect.
    const ZEPH::SceneNode& node = *effect->getSceneNode();
    // The window is 100 x 40 at (20, 30).
    EXPECT_EQ(node.getWorldPosition(), ZEPH::Vector3(70.0f, 70.0f, 0.0f));
    // The depth scale follows the width, not the height.
    EXPECT_EQ(node.getLocalScaling(), ZEPH::Vector3(100.0f, 40.0f, 100.0f));

    // Offsets in window sizes, the depth in halves of the view height (256 here), all applied at
    // the next update.
    effect->setEffectOffset(ZEPH::Vector3(0.5f, -0.25f, 0.5f));
    effect->setEffectScale(ZEPH::Vector2(2.0f, 0.5f));
    m_window->setPosition(CEGUI::UVector2(CEGUI::UDim(0, 0), CEGUI::UDim(0, 10)));
    // Called by hand, so the new offset, scale and position take effect without a time pulse. The
    // cast holds because the window's automatic surface is a RenderingWindow.
    effect->update(16.0f, static_cast<CEGUI::RenderingWindow&>(*m_window->getRenderingSurface()));
    // The moved window has its bottom middle at (50, 50). The offset adds 0.5 * 100 to x and -0.25
    // * 40 to y, which gives (100, 40); the depth is 0.5 * 128 = 64.
    EXPECT_EQ(node.getWorldPosition(), ZEPH::Vector3(100.0f, 40.0f, 64.0f));
    // Width 100 * 2 and height 40 * 0.5; the x factor also scales the depth, 100 * 2.
    EXPECT_EQ(node.getLocalScaling(), ZEPH::Vector3(200.0f, 20.0f, 200.0f));
}

TEST_F(GUIRenderEffectTest, TheTurnIsTheRotationThenAHalfTurnAboutXThenTheAngleAboutZ)
{
    struct Case
    {
        // Degrees about x, y and z.
        ZEPH::Vector3 rotation;
        float angle;
        ZEPH::Quaternion expected;
    };
    // The rotation's own turns multiply in the order y, x, z, whatever their order in the vector:
    // {10, 20, 30} with angle 45 is y 20, x 10, z 30, then x 180, then z -45. Quaternion products
    // don't commute, so swapping two factors gives another orientation. The angle enters with its
    // sign reversed.
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f}, 0.0f, turn(1, 0, 0, 180.0f) * turn(0, 0, 1, 0.0f)},
        {{0.0f, 0.0f, 0.0f}, 30.0f, turn(1, 0, 0, 180.0f) * turn(0, 0, 1, -30.0f)},
        {{10.0f, 20.0f, 30.0f}, 45.0f,
         turn(0, 1, 0, 20.0f) * turn(1, 0, 0, 10.0f) * turn(0, 0, 1, 30.0f) * turn(1, 0, 0, 180.0f) *
             turn(0, 0, 1, -45.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.rotation.x << " " << c.rotation.y << " " << c.rotation.z << " / " << c.angle);
        // Static and pure arithmetic, so this test needs no renderer, window or playing effect.
        const ZEPH::Quaternion got = GUIRenderEffect::orientationOf(c.rotation, c.angle);
        // A zero rotation is exactly the two turns, bit for bit.
        EXPECT_EQ(got.w, c.expected.w);
        EXPECT_EQ(got.x, c.expected.x);
        EXPECT_EQ(got.y, c.expected.y);
        EXPECT_EQ(got.z, c.expected.z);
    }
}

TEST_F(GUIRenderEffectTest, ARotationIsTakenOnlyWhileAnEffectPlays)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    GUIRenderEffect effect(m_window);
    effect.setRotation(ZEPH::Vector3(0.0f, 90.0f, 0.0f));
    // The value is dropped, not kept for the next play. The same vector is set again below, so
    // only the playing state differs between the two calls.
    EXPECT_EQ(effect.getRotation(), ZEPH::Vector3(0.0f, 0.0f, 0.0f));
    effect.play(m_glow);
    effect.setRotation(ZEPH::Vector3(0.0f, 90.0f, 0.0f));
    EXPECT_EQ(effect.getRotation(), ZEPH::Vector3(0.0f, 90.0f, 0.0f));
}

TEST_F(GUIRenderEffectTest, TheDrawStepIsQueuedAtItsPlaceInTheBatchOrder)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    GUIRenderEffect effect(m_window);
    effect.performPostRenderFunctions();
    EXPECT_TRUE(gui().GetFrontList().records.empty()) << "nothing while idle";
    effect.play(m_glow);
    effect.performPostRenderFunctions();
    ASSERT_EQ(gui().GetFrontList().records.size(), 1u);
    // The effect enters the list as a custom task, which keeps its place between the ordinary
    // batches.
    EXPECT_TRUE(gui().GetFrontList().records[0].isCustomRenderTask);
    // The step keeps the effect until it is drawn, also when the effect stops first.
    const ZEPH::String name = effect.getEffectName();
    // After the stop, the queued step is what still holds the engine effect. Destroying it here
    // would leave the list with a step whose effect is gone.
    effect.stop();
    EXPECT_NE(effects().getEffectSystem(name), nullptr);
    beginTarget(ZEPH::Color(0, 0, 0, 1));
    // Drawing the list uses up the step and with it the last hold, so the lookup below finds
    // nothing.
    gui().Render(ZEPH::GUIRenderManager::Render_Immediate);
    EXPECT_EQ(effects().getEffectSystem(name), nullptr);
}

TEST_F(GUIRenderEffectTest, AWindowPlaysOnItsAutomaticSurfaceAndKeepsOneEffect)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // A plain window has no surface of its own until the effect asks for one.
    EXPECT_EQ(m_window->getRenderingSurface(), nullptr);
    GUIRenderEffect* effect = GUIRenderEffect::playOnWindow(*m_window, m_glow);
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(m_window->isUsingAutoRenderingSurface());
    ASSERT_NE(m_window->getRenderingSurface(), nullptr);
    auto& surface = static_cast<CEGUI::RenderingWindow&>(*m_window->getRenderingSurface());
    EXPECT_EQ(surface.getRenderEffect(), effect);
    // The effect type is registered with the library by now, with no call for it in this test.
    EXPECT_TRUE(CEGUI::RenderEffectManager::getSingleton().isEffectAvailable(GUIRenderEffect::TypeName));
    EXPECT_EQ(GUIRenderEffect::ofWindow(*m_window), effect);

    const ZEPH::String first = effect->getEffectName();
    // The effect object stays the same and only its engine effect is replaced, so a caller's
    // pointer outlives a second play.
    EXPECT_EQ(GUIRenderEffect::playOnWindow(*m_window, m_glow), effect) << "the window's effect again";
    EXPECT_EQ(effects().getEffectSystem(first), nullptr);
    const ZEPH::String second = effect->getEffectName();

    GUIRenderEffect::removeFromWindow(*m_window);
    // The surface itself outlives the removal; only its effect is taken off.
    EXPECT_EQ(surface.getRenderEffect(), nullptr);
    EXPECT_EQ(effects().getEffectSystem(second), nullptr);
    EXPECT_EQ(GUIRenderEffect::ofWindow(*m_window), nullptr);
    // A second removal finds no effect and must simply do nothing.
    GUIRenderEffect::removeFromWindow(*m_window);

    // A window that goes before its effect takes the engine effect with it.
    effect = GUIRenderEffect::playOnWindow(*m_window, m_glow);
    ASSERT_NE(effect, nullptr);
    const ZEPH::String third = effect->getEffectName();
    CEGUI::System::getSingleton().getDefaultGUIContext().setRootWindow(nullptr);
    CEGUI::WindowManager::getSingleton().destroyWindow(m_window);
    // Keeps TearDown from destroying the window a second time. Past this point only the saved name
    // is used, since the window took its surface with it.
    m_window = nullptr;
    EXPECT_EQ(effects().getEffectSystem(third), nullptr);
}

// A billboard effect over a window, in the UI's batch order: the window, then the effect, then
// a window drawn after both that covers part of the effect. The scene's main camera is left
// where it is: the effect is seen through the GUI camera, on the UI's pixels.
TEST_F(GUIRenderEffectTest, TheEffectIsDrawnAtItsPlaceAmongTheWindows)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    ASSERT_TRUE(effects().isRendererReady());
    const std::int32_t side = screenSize();
    // The GUI camera, the library's display size and the default render target all get the same
    // side, so that one window unit is one pixel of the picture.
    GUITest::useUICamera(gui(), side, side);
    CEGUI::System::getSingleton().notifyDisplaySizeChanged(CEGUI::Sizef(float(side), float(side)));
    renderer().getDefaultRenderTarget().setArea(CEGUI::Rectf(0.0f, 0.0f, float(side), float(side)));

    auto& white = static_cast<GUITexture&>(renderer().createTexture("white"));
    // Two by two texels of four bytes, all 255: opaque white, which leaves each window's own
    // colour unchanged.
    const std::vector<std::uint8_t> texels(16, 255);
    white.loadFromMemory(texels.data(), CEGUI::Sizef(2.0f, 2.0f), CEGUI::Texture::PF_RGBA);
    // Shared by all plain windows, so it must be set before the first draw and cleared before the
    // texture goes.
    PlainWindow::s_white = &white;
    CEGUI::WindowFactoryManager::addFactory<CEGUI::TplWindowFactory<PlainWindow>>();
    CEGUI::WindowManager& windows = CEGUI::WindowManager::getSingleton();
    CEGUI::Window* screen = windows.createWindow("DefaultWindow", "screen");
    screen->setArea(CEGUI::URect(CEGUI::UDim(0, 0), CEGUI::UDim(0, 0), CEGUI::UDim(1, 0), CEGUI::UDim(1, 0)));
    // Takes the four edges in pixels, not a position and a size. Windows are added to the screen
    // in call order, and a later one is drawn over an earlier one.
    const auto plain = [&](const char* name, const CEGUI::Colour& colour, float left, float top, float right,
                           float bottom) {
        auto* window = static_cast<PlainWindow*>(windows.createWindow(PlainWindow::WidgetTypeName, name));
        window->m_colour = colour;
        window->setArea(CEGUI::URect(CEGUI::UDim(0, left), CEGUI::UDim(0, top), CEGUI::UDim(0, right),
                                     CEGUI::UDim(0, bottom)));
        screen->addChild(window);
        return window;
    };
    // The effect, half the window's width and four fifths of its height, stands on the middle of
    // its bottom edge: over (80, 100) to (160, 180), half over the window below.
    PlainWindow* under = plain("under", CEGUI::Colour(0.2f, 0.3f, 0.8f, 1.0f), 40, 40, 200, 140);
    // Covers the effect from (140, 120) to (160, 180), so a wrong place in the batch order shows
    // in the picture.
    plain("over", CEGUI::Colour(0.2f, 0.7f, 0.3f, 1.0f), 140, 120, 230, 220);
    CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
    context.setRootWindow(screen);
    const std::string file =
        writeGameFile("window_glow.effect", fileBytes(std::string(PELORIN_GUI_SCENES_EFFECTS) + "/window_glow.effect"));
    GUIRenderEffect* effect = GUIRenderEffect::playOnWindow(*under, file.c_str());
    ASSERT_NE(effect, nullptr);
    ASSERT_TRUE(effect->isPlaying()) << file;

    // The pulse reaches the effect through its window's surface, which updates it before the frame
    // is drawn.
    context.injectTimePulse(16.0f);
    beginTarget(ZEPH::Color(0.1f, 0.1f, 0.1f, 1.0f));
    CEGUI::System::getSingleton().renderAllGUIContexts();
    const std::vector<std::uint8_t> frame = readTarget();
    EXPECT_TRUE(TestSupport::matchesGolden(std::string(PELORIN_GUI_SCENES_GOLDENS) + "/render-effect-among-windows.png",
                                           std::string(PELORIN_GUI_SCENES_DRAWN) + "/render-effect-among-windows.ppm",
                                           frame, side, side, "2%", 0));

    // Taken off while the window and its surface still exist.
    GUIRenderEffect::removeFromWindow(*under);
    // Puts the fixture's window back as root, so the context no longer refers to the screen
    // destroyed next and TearDown finds what it expects.
    context.setRootWindow(m_window);
    windows.destroyWindow(screen);
    // Cleared before the texture is destroyed, so the static pointer never dangles.
    PlainWindow::s_white = nullptr;
    renderer().destroyTexture(white);
}
}
