// The effect window over a running library on a surfaceless Mesa context, with a half-second
// glow written by our effect writer: its placement pushed to the held effect, the loop switch,
// the restart of a looping effect when its time runs out, its clip polygons under a turned
// parent and its destruction.
#include "tests/client/gui/GUIEffectTestSupport.h"

#include "client/gui/EffectWindow.h"
#include "client/gui/GUIPolygonClipper.h"
#include "client/gui/GUIRenderEffect.h"

#include <CEGUI/GUIContext.h>
#include <CEGUI/TplWindowFactory.h>
#include <CEGUI/WindowFactoryManager.h>
#include <CEGUI/WindowManager.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace GUI
{
class EffectWindowTest : public GUIEffectTest
{
protected:
    void SetUp() override
    {
        GUIEffectTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        CEGUI::WindowFactoryManager::addFactory<CEGUI::TplWindowFactory<CEGUI::EffectWindow>>();
        CEGUI::WindowManager& windows = CEGUI::WindowManager::getSingleton();
        m_root = windows.createWindow("DefaultWindow", "screen");
        m_root->setArea(CEGUI::URect(CEGUI::UDim(0, 0), CEGUI::UDim(0, 0), CEGUI::UDim(1, 0), CEGUI::UDim(1, 0)));
        m_window = static_cast<CEGUI::EffectWindow*>(windows.createWindow(CEGUI::EffectWindow::WidgetTypeName, "sparkle"));
        m_window->setArea(CEGUI::URect(CEGUI::UDim(0, 20), CEGUI::UDim(0, 30), CEGUI::UDim(0, 120), CEGUI::UDim(0, 70)));
        m_root->addChild(m_window);
        context().setRootWindow(m_root);
    }
    void TearDown() override
    {
        if (m_pRenderer != nullptr)
        {
            context().setRootWindow(nullptr);
            CEGUI::WindowManager::getSingleton().destroyWindow(m_root);
        }
        GUIEffectTest::TearDown();
    }
    static CEGUI::GUIContext& context() { return CEGUI::System::getSingleton().getDefaultGUIContext(); }
    // The glow our writer made, in the game folder.
    CEGUI::String glowFile() const
    {
        const std::string name = "half_second_glow.effect";
        return writeGameFile(name, fileBytes(std::string(PELORIN_GUI_SCENES_EFFECTS) + "/" + name)).c_str();
    }
    // The engine name of the effect the window holds: each play makes a new one.
    std::string playing() const
    {
        const GUIRenderEffect* effect = m_window->getRenderEffect();
        return effect != nullptr && effect->isPlaying() ? effect->getEffectName().c_str() : "";
    }
    // Pulses of step milliseconds for total milliseconds; the distinct effect names seen after
    // each.
    std::vector<std::string> pulse(float step, float total)
    {
        std::vector<std::string> names{playing()};
        for (float t = 0; t < total; t += step)
        {
            context().injectTimePulse(step);
            if (playing() != names.back())
                names.push_back(playing());
        }
        return names;
    }

    CEGUI::Window* m_root = nullptr;
    CEGUI::EffectWindow* m_window = nullptr;
};

TEST_F(EffectWindowTest, PlacementSetBeforeOrAfterThePlayReachesTheEffect)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    m_window->setEffectScale(2.0f);
    m_window->setEffectName(glowFile());
    GUIRenderEffect* effect = m_window->getRenderEffect();
    ASSERT_NE(effect, nullptr);
    ASSERT_TRUE(effect->isPlaying());
    EXPECT_FLOAT_EQ(effect->getEffectTimeLength(), 0.5f);
    EXPECT_FLOAT_EQ(m_window->getTimeLeft(), 500.0f);
    EXPECT_EQ(effect->getEffectScale(), ZEPH::Vector2(2.0f, 2.0f)) << "set before the play";

    m_window->setEffectPosition(100.0f, 40.0f);
    const ZEPH::Vector3 offset = effect->getEffectOffset();
    EXPECT_FLOAT_EQ(offset.x, 0.5f);
    EXPECT_FLOAT_EQ(offset.y, -0.2f);
    EXPECT_FLOAT_EQ(offset.z, 0.0f);
    m_window->setEffectRotation(10.0f, 20.0f, 30.0f);
    EXPECT_EQ(effect->getRotation(), ZEPH::Vector3(10.0f, 20.0f, 30.0f));

    // Another name takes the held effect off before it plays; the window's end takes it too.
    const std::string first = playing();
    m_window->setEffectName("");
    EXPECT_EQ(m_window->getRenderEffect(), nullptr);
    EXPECT_EQ(effects().getEffectSystem(first.c_str()), nullptr);
    m_window->setEffectName(glowFile());
    const std::string second = playing();
    ASSERT_FALSE(second.empty());
    m_root->removeChild(m_window);
    CEGUI::WindowManager::getSingleton().destroyWindow(m_window);
    m_window = nullptr;
    EXPECT_EQ(effects().getEffectSystem(second.c_str()), nullptr);
}

TEST_F(EffectWindowTest, TheLoopSwitchRestartsOnlyOnAChange)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    m_window->setEffectName(glowFile());
    const std::string first = playing();
    ASSERT_FALSE(first.empty());
    m_window->setIsLoop(true);
    EXPECT_EQ(playing(), first) << "the current value does nothing";
    EXPECT_EQ(m_window->getEffectPlayMode(), 0);

    m_window->setIsLoop(false);
    EXPECT_FALSE(m_window->getIsLoop());
    EXPECT_EQ(m_window->getEffectPlayMode(), 1);
    const std::string restarted = playing();
    EXPECT_NE(restarted, first) << "restarted";
    m_window->setIsLoop(false);
    EXPECT_EQ(playing(), restarted) << "once";
}

TEST_F(EffectWindowTest, ALoopingEffectRestartsWhenItsTimeRunsOutAndAOnceEffectNever)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    m_window->setEffectName(glowFile());
    EXPECT_EQ(pulse(100.0f, 400.0f).size(), 1u) << "400 ms of the 500";
    EXPECT_FLOAT_EQ(m_window->getTimeLeft(), 100.0f);
    EXPECT_EQ(pulse(100.0f, 100.0f).size(), 2u) << "restarted at 500 ms";
    EXPECT_FLOAT_EQ(m_window->getTimeLeft(), 500.0f);
    EXPECT_EQ(pulse(50.0f, 1000.0f).size(), 3u) << "twice more in 1000 ms";

    m_window->setIsLoop(false);
    EXPECT_EQ(pulse(100.0f, 2000.0f).size(), 1u);
}

// A parent turned by 45 degrees clips its children by a diamond; the effect window takes the
// diamond's bounding box, so its effect is clipped as a rectangle.
TEST_F(EffectWindowTest, UnderATurnedParentTheClipIsTheParentsBoundingBox)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // Polygons are in the pixels of the UI's screen: the library's display is made that screen.
    const std::int32_t side = screenSize();
    GUITest::useUICamera(gui(), side, side);
    CEGUI::System::getSingleton().notifyDisplaySizeChanged(CEGUI::Sizef(float(side), float(side)));
    renderer().getDefaultRenderTarget().setArea(CEGUI::Rectf(0.0f, 0.0f, float(side), float(side)));
    CEGUI::Window* turned = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", "turned");
    turned->setArea(CEGUI::URect(CEGUI::UDim(0, 100), CEGUI::UDim(0, 100), CEGUI::UDim(0, 200), CEGUI::UDim(0, 200)));
    turned->setRotation(CEGUI::Quaternion::axisAngleDegrees(CEGUI::Vector3f(0, 0, 1), 45.0f));
    m_root->addChild(turned);
    m_root->removeChild(m_window);
    turned->addChild(m_window);
    m_window->setArea(CEGUI::URect(CEGUI::UDim(0, -80), CEGUI::UDim(0, -80), CEGUI::UDim(0, 60), CEGUI::UDim(0, 60)));

    const std::vector<CEGUI::Vector2f>& diamond = turned->getChildClipPolygon();
    ASSERT_EQ(diamond.size(), 4u);
    const CEGUI::Rectf box = polygonBounds(diamond);
    const float left = box.left(), right = box.right(), top = box.top(), bottom = box.bottom();
    // Turned: a corner at the middle of each side of the box.
    ASSERT_NEAR(right - left, 100.0f * std::sqrt(2.0f), 0.5f);

    m_window->updateClipPolygons();
    const CEGUI::Rectf outer = m_window->getUnclippedOuterRect().get();
    const float l = std::max(outer.left(), left), t = std::max(outer.top(), top);
    const float r = std::min(outer.right(), right), b = std::min(outer.bottom(), bottom);
    ASSERT_LT(outer.left(), left) << "the window reaches past the box";
    const std::vector<CEGUI::Vector2f> expected = {{l, t}, {l, b}, {r, b}, {r, t}};
    for (const std::vector<CEGUI::Vector2f>* polygon : {&m_window->getChildClipPolygon(), &m_window->getOwnClipPolygon()})
    {
        ASSERT_EQ(polygon->size(), expected.size());
        // The clipper may start the ring at another corner.
        const auto start = std::find_if(polygon->begin(), polygon->end(), [&](const CEGUI::Vector2f& p) {
            return std::fabs(p.d_x - l) < 1e-3f && std::fabs(p.d_y - t) < 1e-3f;
        });
        ASSERT_NE(start, polygon->end());
        for (std::size_t i = 0; i < expected.size(); ++i)
        {
            const CEGUI::Vector2f& point = (*polygon)[(std::size_t(start - polygon->begin()) + i) % polygon->size()];
            EXPECT_NEAR(point.d_x, expected[i].d_x, 1e-3f) << i;
            EXPECT_NEAR(point.d_y, expected[i].d_y, 1e-3f) << i;
        }
    }
    EXPECT_EQ(m_window->getHitPolygon(), m_window->getOwnClipPolygon());
}
}
