// The GUI system on a renderer over the engine media: its managers and listeners made and taken
// down in their order, and the interface it draws in the "UI" queue's turn placed by the fit of
// the logic space to the screen.
#include "tests/engine/guirender/GUIRenderTestSupport.h"
#include "tests/support/GoldenImageCompare.h"

#include "engine/guifont/GUIFontManager.h"
#include "engine/guifont/GUIGlyphAtlas.h"
#include "engine/guifont/GUIHyperlinkManager.h"
#include "engine/guiimage/GUIImagesetManager.h"
#include "engine/guirender/GUIRenderTargetManager.h"
#include "engine/guisystem/GUISystemOperations.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/rendercore/RenderTarget.h"
#include "engine/rendercore/Renderable.h"
#include "engine/rendercore/RenderTargetIds.h"
#include "engine/rendercore/RenderTargetManager.h"
#include "engine/scenerender/SceneManager.h"

#include <GLES3/gl3.h>

#include <string>
#include <vector>

namespace ZEPH
{
namespace
{
std::vector<std::string>& recordedSteps()
{
    static std::vector<std::string> steps;
    return steps;
}

// The area the hit-text callback queues, as a window's drawing would, and its texture.
Rect g_queuedArea;
Texture* g_whiteTexture = nullptr;
void queueColouredArea()
{
    GUIRenderManager& gui = *GUIRenderManager::Instance();
    const Rect& a = g_queuedArea;
    gui.AddQuad(Vector3(a.left, a.top, 0), Vector3(a.right, a.bottom, 0), Vector3(a.left, a.bottom, 0),
                Vector3(a.right, a.top, 0), Rect(0, 0, 1, 1), ColourRect(Color(1.0f, 128 / 255.0f, 0.0f, 1.0f)),
                ColourRect(Color(0, 0, 0, 0)), g_whiteTexture, nullptr, gui.GetMaterial(GUIMaterial_CullNone));
}
}

class GUISystemFrameTest : public GUIRenderTest
{
protected:
    void SetUp() override
    {
        GUIRenderTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        SceneManager::Instance()->initRenderQueueGroup();
        recordedSteps().clear();
        m_pSystem->SetStepObserver([](const char* step) { recordedSteps().push_back(step); });
        m_pSystem->setStandardCoordinate(Vector2(1280.0f, 720.0f));
        m_pSystem->Initialize(1280, 720);
        m_pGui = GUIRenderManager::Instance();
    }
    void TearDown() override
    {
        if (m_pSystem != nullptr)
            m_pSystem->Destroy();
        g_whiteTexture = nullptr;
        GUIRenderTest::TearDown();
    }

    RenderQueue* queue(const char* name) { return SceneManager::Instance()->getRenderQueue(name); }
};

TEST_F(GUISystemFrameTest, InitializeMakesTheManagersLoadsTheFontsAndListensOnTheUIQueues)
{
    if (m_pRenderer == nullptr)
        GTEST_SKIP();
    const std::vector<std::string> expected = {"GUIRenderManager",       "GUIImagesetManager", "GUIGlyphAtlas",
                                               "GUIFontManager",         "GUIHyperlinkManager",
                                               "GUIRenderTargetManager",
                                               "LoadGUIResource",        "GUIWindowManager",   "UI",
                                               "WorldUI",                "UIQueues",           "OnSized1"};
    EXPECT_EQ(recordedSteps(), expected);
    EXPECT_EQ(m_pSystem->GetRenderManager(), GUIRenderManager::Instance());
    EXPECT_EQ(m_pSystem->GetImagesetManager(), GUIImagesetManager::Instance());
    EXPECT_EQ(m_pSystem->GetGlyphAtlas(), GUIGlyphAtlas::Instance());
    EXPECT_EQ(m_pSystem->GetFontManager(), GUIFontManager::Instance());
    EXPECT_EQ(m_pSystem->GetRenderTargetManager(), GUIRenderTargetManager::Instance());
    EXPECT_EQ(m_pSystem->GetWindowManager(), GUIWindowManager::Instance());
    EXPECT_NE(queue("UI")->beginListener, nullptr);
    EXPECT_NE(queue("WorldUI")->beginListener, nullptr);
    const SceneManager& scene = *SceneManager::Instance();
    EXPECT_EQ(m_pSystem->GetFirstUIQueue(), scene.getRenderQueueIndex("Background"));
    EXPECT_EQ(m_pSystem->GetEndUIQueue(), scene.getRenderQueueIndex("UI"));
    EXPECT_GT(m_pSystem->GetEndUIQueue(), m_pSystem->GetFirstUIQueue());
    EXPECT_FALSE(logged("GUISystem::LoadGUIResource:GUIResConfig.json not exist!"));
}

TEST_F(GUISystemFrameTest, DestroyDeletesTheManagersInItsOrderAndLeavesTheQueues)
{
    if (m_pRenderer == nullptr)
        GTEST_SKIP();
    GUIWindow* root = m_pSystem->GetWindowManager()->CreateGUIWindow1("DefaultWindow", "RootWindow");
    m_pSystem->SetRootWindow(root);
    recordedSteps().clear();
    m_pSystem->Destroy();
    const std::vector<std::string> expected = {"GUIHyperlinkManager", "GUIWindowManager", "GUIFontManager",
                                               "GUIGlyphAtlas",
                                               "GUIRenderManager", "GUIImagesetManager", "GUIRenderTargetManager"};
    EXPECT_EQ(recordedSteps(), expected);
    EXPECT_EQ(m_pSystem->GetRootWindow(), nullptr) << "the window manager's end destroyed the root";
    EXPECT_EQ(GUIHyperlinkManager::Instance(), nullptr);
    EXPECT_EQ(GUIWindowManager::Instance(), nullptr);
    EXPECT_EQ(GUIFontManager::Instance(), nullptr);
    EXPECT_EQ(GUIGlyphAtlas::Instance(), nullptr);
    EXPECT_EQ(GUIRenderManager::Instance(), nullptr);
    EXPECT_EQ(GUIImagesetManager::Instance(), nullptr);
    EXPECT_EQ(GUIRenderTargetManager::Instance(), nullptr);
    EXPECT_EQ(m_pSystem->GetRenderManager(), nullptr);
    EXPECT_EQ(queue("UI")->beginListener, nullptr);
    EXPECT_EQ(queue("WorldUI")->beginListener, nullptr);
    m_pGui = nullptr;
}

TEST_F(GUISystemFrameTest, TheUIQueuesTurnDeletesTheDeadWindowsAndEmptiesTheQueuesBeforeIt)
{
    if (m_pRenderer == nullptr)
        GTEST_SKIP();
    GUIWindowManager& windows = *m_pSystem->GetWindowManager();
    GUIWindow* window = windows.CreateGUIWindow1("DefaultWindow", "gone");
    m_pSystem->UpdateGUI();
    windows.DestroyGUIWindow(window);
    EXPECT_EQ(windows.GetDeadPool().size(), 1u) << "a window destroyed in a frame lives until the render";

    Renderable early(nullptr);
    Renderable late(nullptr);
    std::vector<RenderQueue*>& queues = SceneManager::Instance()->getRenderQueues();
    for (std::size_t i = m_pSystem->GetFirstUIQueue(); i < m_pSystem->GetEndUIQueue(); ++i)
        queues[i]->addRenderable(&early);
    queue("UI")->addRenderable(&late);
    queue("UI")->beginListener->onRender(false);
    EXPECT_TRUE(windows.GetDeadPool().empty());
    for (std::size_t i = m_pSystem->GetFirstUIQueue(); i < m_pSystem->GetEndUIQueue(); ++i)
        EXPECT_TRUE(queues[i]->getRenderables().empty()) << queues[i]->getName();
    EXPECT_EQ(queue("UI")->getRenderables().size(), 1u) << "the UI queue itself is left";
    queue("UI")->clearRenderables();
}

// A wide screen whose logic space is the design size: an area of the logic space lands where
// gui_system_fit_model.py puts it.
class GUISystemFitTest : public GUISystemFrameTest, public ::testing::WithParamInterface<std::pair<int, int>>
{
};

TEST_P(GUISystemFitTest, TheInterfaceIsDrawnThroughTheLogicToScreenFit)
{
    if (m_pRenderer == nullptr)
        GTEST_SKIP();
    const auto [width, height] = GetParam();
    constexpr std::uint32_t FitTargetId = 601;
    RenderTargetManager& targets = *m_pRenderer->getRenderTargetManager();
    ASSERT_NE(targets.createRenderTarget(FitTargetId, RTCF_Fixed, float(width), float(height), 1, PF_RGBA8_UNORM,
                                         PF_UNKNOWN, PF_UNKNOWN, PF_UNKNOWN, true, false, false, false, false),
              nullptr);
    m_pSystem->OnSized(std::uint32_t(width), std::uint32_t(height));
    EXPECT_EQ(m_pSystem->GetLogicWidth(), 1280u);
    EXPECT_EQ(m_pSystem->GetLogicHeight(), 720u);
    g_whiteTexture = plainTexture(255, 255, 255, 255);
    g_queuedArea = Rect(200.0f, 100.0f, 600.0f, 400.0f);
    m_pSystem->SetRenderHitTextCallback(&queueColouredArea);

    targets.beginRenderTarget(FitTargetId, true, Color(0, 0, 0, 1), true, 1.0f, false, 0);
    queue("UI")->beginListener->onRender(false);
    std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    targets.restoreDefaultRenderTarget();
    const std::string name = "fit-" + std::to_string(width) + "x" + std::to_string(height);
    EXPECT_TRUE(TestSupport::matchesGolden(std::string(PELORIN_GUI_SYSTEM_GOLDENS) + "/" + name + ".png",
                                           std::string(PELORIN_GUI_SYSTEM_DRAWN) + "/" + name + ".ppm",
                                           TestSupport::rgbRowsFromTop(rgba, width, height), width, height, "2%",
                                           0));
}

INSTANTIATE_TEST_SUITE_P(Screens, GUISystemFitTest,
                         ::testing::Values(std::make_pair(1280, 720), std::make_pair(1920, 1080)));
}
