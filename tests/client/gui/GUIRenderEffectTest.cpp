// The render effect over a library window: the names of its engine effects, its node over the
// window, its turn, and its life on the window's rendering surface.
#include "tests/client/gui/GUIRendererTestSupport.h"
#include "tests/engine/effect/EffectBytes.h"

#include "client/gui/GUIRenderEffect.h"

#include "engine/effect/EffectSystem.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/math/Box.h"
#include "engine/scene/SceneNode.h"
#include "engine/scenerender/SceneManager.h"

#include <CEGUI/RenderEffectManager.h>
#include <CEGUI/RenderingWindow.h>
#include <CEGUI/Window.h>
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
    EffectBytes bytes;
    bytes.u32(0x1000A).text("window glow").u32(0);
    bytes.vec3(ZEPH::Vector3(ZEPH::Box::EMPTY_MIN, ZEPH::Box::EMPTY_MIN, ZEPH::Box::EMPTY_MIN));
    bytes.vec3(ZEPH::Vector3(-ZEPH::Box::EMPTY_MIN, -ZEPH::Box::EMPTY_MIN, -ZEPH::Box::EMPTY_MIN));
    return bytes.u8(1).u32(0).u32(0).str();
}

// The running number of an effect name "GUIEffect_<n>_<file>"; -1 when it is not of that form.
int nameNumber(const std::string& name, const std::string& file)
{
    const std::string head = "GUIEffect_";
    const std::size_t underscore = name.find('_', head.size());
    if (name.rfind(head, 0) != 0 || underscore == std::string::npos || name.substr(underscore + 1) != file)
        return -1;
    return std::stoi(name.substr(head.size(), underscore - head.size()));
}

ZEPH::Quaternion turn(float x, float y, float z, float degrees)
{
    return ZEPH::Quaternion::fromAxisAngle(ZEPH::Vector3(x, y, z), degrees * 0.01745329f);
}
}

class GUIRenderEffectTest : public GUIRendererTest
{
protected:
    void SetUp() override
    {
        GUIRendererTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        ZEPH::SceneManager::Instance()->initialize();
        ZEPH::Singleton<ZEPH::EffectSystemManager>::create();
        m_files.write("glow.effect", layerlessEffect());
        m_glow = m_files.str("glow.effect").c_str();
        m_window = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", "glowing");
        m_window->setArea(CEGUI::URect(CEGUI::UDim(0, 20), CEGUI::UDim(0, 30), CEGUI::UDim(0, 120), CEGUI::UDim(0, 70)));
        m_window->setMaxSize(CEGUI::USize(CEGUI::UDim(0, 1000), CEGUI::UDim(0, 1000)));
        CEGUI::System::getSingleton().getDefaultGUIContext().setRootWindow(m_window);
    }
    void TearDown() override
    {
        if (m_pRenderer != nullptr)
        {
            CEGUI::System::getSingleton().getDefaultGUIContext().setRootWindow(nullptr);
            if (m_window != nullptr)
                CEGUI::WindowManager::getSingleton().destroyWindow(m_window);
            CEGUI::WindowManager::getSingleton().cleanDeadPool();
            if (CEGUI::System::getSingletonPtr() != nullptr)
                CEGUI::System::destroy();
            gui().GetFrontList().clear();
            ZEPH::Singleton<ZEPH::EffectSystemManager>::destroy();
        }
        GUIRendererTest::TearDown();
    }
    static ZEPH::EffectSystemManager& effects() { return *ZEPH::EffectSystemManager::Instance(); }
    static std::size_t sceneNodes() { return ZEPH::SceneManager::Instance()->getRootSceneNode()->getChildren().size(); }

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
    EXPECT_EQ(sceneNodes(), nodes + 1);

    // A file the manager cannot make: idle, no names, and the number not used up.
    effect.play(m_files.str("missing.effect").c_str());
    EXPECT_FALSE(effect.isPlaying());
    EXPECT_TRUE(effect.getEffectName().empty());
    EXPECT_TRUE(effect.getEffectFile().empty());
    EXPECT_EQ(effect.getEffectTimeLength(), 0.0f);
    EXPECT_EQ(sceneNodes(), nodes);
    effect.play(m_glow);
    EXPECT_EQ(nameNumber(effect.getEffectName().c_str(), m_glow.c_str()), number + 2);

    // A name an engine window's effect already holds is passed over.
    const std::string held = "GUIEffect_" + std::to_string(number + 3) + "_" + m_glow.c_str();
    ZEPH::EffectSystem* engineOwned = effects().createEffectSystem(held.c_str(), m_glow, true);
    ASSERT_NE(engineOwned, nullptr);
    effect.play(m_glow);
    EXPECT_EQ(nameNumber(effect.getEffectName().c_str(), m_glow.c_str()), number + 4);
    EXPECT_EQ(effects().getEffectSystem(held.c_str()), engineOwned);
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
    const ZEPH::SceneNode& node = *effect->getSceneNode();
    // The window is 100 x 40 at (20, 30).
    EXPECT_EQ(node.getWorldPosition(), ZEPH::Vector3(70.0f, 70.0f, 0.0f));
    EXPECT_EQ(node.getLocalScaling(), ZEPH::Vector3(100.0f, 40.0f, 100.0f));

    // Offsets in window sizes, the depth in halves of the view height (256 here), all applied at
    // the next update.
    effect->setEffectOffset(ZEPH::Vector3(0.5f, -0.25f, 0.5f));
    effect->setEffectScale(ZEPH::Vector2(2.0f, 0.5f));
    m_window->setPosition(CEGUI::UVector2(CEGUI::UDim(0, 0), CEGUI::UDim(0, 10)));
    effect->update(16.0f, static_cast<CEGUI::RenderingWindow&>(*m_window->getRenderingSurface()));
    EXPECT_EQ(node.getWorldPosition(), ZEPH::Vector3(100.0f, 40.0f, 64.0f));
    EXPECT_EQ(node.getLocalScaling(), ZEPH::Vector3(200.0f, 20.0f, 200.0f));
}

TEST_F(GUIRenderEffectTest, TheTurnIsTheRotationThenAHalfTurnAboutXThenTheAngleAboutZ)
{
    struct Case
    {
        ZEPH::Vector3 rotation;
        float angle;
        ZEPH::Quaternion expected;
    };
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
    EXPECT_TRUE(gui().GetFrontList().records[0].isCustomRenderTask);
    // The step keeps the effect until it is drawn, also when the effect stops first.
    const ZEPH::String name = effect.getEffectName();
    effect.stop();
    EXPECT_NE(effects().getEffectSystem(name), nullptr);
    beginTarget(ZEPH::Color(0, 0, 0, 1));
    gui().Render(ZEPH::GUIRenderManager::Render_Immediate);
    EXPECT_EQ(effects().getEffectSystem(name), nullptr);
}

TEST_F(GUIRenderEffectTest, AWindowPlaysOnItsAutomaticSurfaceAndKeepsOneEffect)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    EXPECT_EQ(m_window->getRenderingSurface(), nullptr);
    GUIRenderEffect* effect = GUIRenderEffect::playOnWindow(*m_window, m_glow);
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(m_window->isUsingAutoRenderingSurface());
    ASSERT_NE(m_window->getRenderingSurface(), nullptr);
    auto& surface = static_cast<CEGUI::RenderingWindow&>(*m_window->getRenderingSurface());
    EXPECT_EQ(surface.getRenderEffect(), effect);
    EXPECT_TRUE(CEGUI::RenderEffectManager::getSingleton().isEffectAvailable(GUIRenderEffect::TypeName));
    EXPECT_EQ(GUIRenderEffect::ofWindow(*m_window), effect);

    const ZEPH::String first = effect->getEffectName();
    EXPECT_EQ(GUIRenderEffect::playOnWindow(*m_window, m_glow), effect) << "the window's effect again";
    EXPECT_EQ(effects().getEffectSystem(first), nullptr);
    const ZEPH::String second = effect->getEffectName();

    GUIRenderEffect::removeFromWindow(*m_window);
    EXPECT_EQ(surface.getRenderEffect(), nullptr);
    EXPECT_EQ(effects().getEffectSystem(second), nullptr);
    EXPECT_EQ(GUIRenderEffect::ofWindow(*m_window), nullptr);
    GUIRenderEffect::removeFromWindow(*m_window);

    // A window that goes before its effect takes the engine effect with it.
    effect = GUIRenderEffect::playOnWindow(*m_window, m_glow);
    ASSERT_NE(effect, nullptr);
    const ZEPH::String third = effect->getEffectName();
    CEGUI::System::getSingleton().getDefaultGUIContext().setRootWindow(nullptr);
    CEGUI::WindowManager::getSingleton().destroyWindow(m_window);
    m_window = nullptr;
    EXPECT_EQ(effects().getEffectSystem(third), nullptr);
}
}
