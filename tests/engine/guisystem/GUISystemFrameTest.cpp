// The GUI system on a renderer over the engine media: its managers and listeners made and taken
// down in their order, and the interface it draws in the "UI" queue's turn placed by the fit of
// the logic space to the screen.
#include "tests/engine/guirender/GUIRenderTestSupport.h"
#include "tests/support/GoldenImageCompare.h"

#include "engine/guifont/GUIFont.h"
#include "engine/guifont/GUIFontManager.h"
#include "engine/guifont/GUIGlyphAtlas.h"
#include "engine/guifont/GUIHyperlinkManager.h"
#include "engine/guiimage/GUIImageset.h"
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

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace ZEPH
{
namespace
{
// The step observer is a lambda without captures, so the list it fills has to be reachable without
// one. It lasts for the whole process, and each test must clear it before reading.
std::vector<std::string>& recordedSteps()
{
    static std::vector<std::string> steps;
    return steps;
}

// The engine media's font file in the font manager's store, as the stream thread puts it there.
void storeMediaFont(GUIFontManager& fonts)
{
    std::ifstream file(std::string(PELORIN_MEDIA_ROOT) + "/Media/GUI/DejaVuSans.ttf", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The length is passed explicitly because font data contains zero bytes, at which a plain C
    // string would end.
    fonts.SetFontFileData("DejaVuSans.ttf", String(bytes.data(), bytes.size()));
}

// The counter is global because the callback is a plain function that takes no arguments. A test
// resets it before counting.
int g_hitTextCalls = 0;
void countHitTextCall() { ++g_hitTextCalls; }
}

class GUISystemFrameTest : public GUIRenderTest
{
protected:
    // The order matters: the render queues must exist before Initialize hangs its listeners on
    // them, the observer must be set before the first step is reported, and the design size must
    // be known before the sizing that ends Initialize.
    void SetUp() override
    {
        GUIRenderTest::SetUp();
        // Returning here does not stop the test body from running, which is why each test checks
        // the renderer again and fails by itself.
        if (m_pRenderer == nullptr)
            return;
        SceneManager::Instance()->initRenderQueueGroup();
        recordedSteps().clear();
        m_pSystem->SetStepObserver([](const char* step) { recordedSteps().push_back(step); });
        m_pSystem->setStandardCoordinate(Vector2(1280.0f, 720.0f));
        m_pSystem->Initialize(1280, 720);
        m_pGui = GUIRenderManager::Instance();
    }
    // One test calls Destroy itself, so this call can be the second and must then do nothing
    // harmful. It comes before the base teardown so that the managers go while the fixture's own
    // setup still stands.
    void TearDown() override
    {
        if (m_pSystem != nullptr)
            m_pSystem->Destroy();
        GUIRenderTest::TearDown();
    }

    RenderQueue* queue(const char* name) { return SceneManager::Instance()->getRenderQueue(name); }
};

TEST_F(GUISystemFrameTest, InitializeMakesTheManagersLoadsTheFontsAndListensOnTheUIQueues)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // The comparison is exact, so a new, dropped or moved step in Initialize has to be matched
    // here. The managers come first, then the resources, then the window manager, and the
    // listeners on the two queues follow; sizing is last.
    const std::vector<std::string> expected = {"GUIRenderManager",       "GUIImagesetManager", "GUIGlyphAtlas",
                                               "GUIFontManager",         "GUIHyperlinkManager",
                                               "GUIRenderTargetManager",
                                               "LoadGUIResource",        "GUIAnimatMgr",       "GUIWindowManager",   "UI",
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
    // The end index is exclusive: the range starts at "Background" and stops just before "UI".
    EXPECT_EQ(m_pSystem->GetEndUIQueue(), scene.getRenderQueueIndex("UI"));
    EXPECT_GT(m_pSystem->GetEndUIQueue(), m_pSystem->GetFirstUIQueue());
    EXPECT_FALSE(logged("GUISystem::LoadGUIResource:GUIResConfig.json not exist!"));
    // The configuration's fonts are made once their file is read.
    storeMediaFont(*m_pSystem->GetFontManager());
    // GetFont is called only after the font file is stored, since a font cannot be made before its
    // data is there.
    for (const char* name : {"HT12", "HT14", "HT16", "DEFAULT_HT12", "DEFAULT_HT14", "DEFAULT_HT16"})
    {
        GUIFont* font = m_pSystem->GetFontManager()->GetFont(GUIString(name));
        ASSERT_NE(font, nullptr) << name;
        EXPECT_EQ(font->GetName(), GUIString(name));
    }
}

TEST_F(GUISystemFrameTest, DestroyDeletesTheManagersInItsOrderAndLeavesTheQueues)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    GUIWindow* root = m_pSystem->GetWindowManager()->CreateGUIWindow1("DefaultWindow", "RootWindow");
    // A root is set so that the test can see the system let go of it when the window manager
    // deletes its windows.
    m_pSystem->SetRootWindow(root);
    // Drops the steps recorded by Initialize in SetUp, leaving only those of Destroy.
    recordedSteps().clear();
    m_pSystem->Destroy();
    // This is not the making order reversed. The window manager goes before the fonts, and the
    // fonts before the glyph atlas, yet the render manager, made first, is deleted ahead of the
    // imageset and render target managers.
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
    // The queues can still be found by name after Destroy; only the listeners are gone, so a later
    // turn of the queue cannot call into a deleted system.
    EXPECT_EQ(queue("UI")->beginListener, nullptr);
    EXPECT_EQ(queue("WorldUI")->beginListener, nullptr);
    // The render manager this fixture pointer referred to has just been deleted, so it is cleared
    // before TearDown runs.
    m_pGui = nullptr;
}

TEST_F(GUISystemFrameTest, TheUIQueuesTurnDeletesTheDeadWindowsAndEmptiesTheQueuesBeforeIt)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    GUIWindowManager& windows = *m_pSystem->GetWindowManager();
    GUIWindow* window = windows.CreateGUIWindow1("DefaultWindow", "gone");
    // The update puts the system inside a frame. Without it the destruction below would not show
    // the wait in the dead pool.
    m_pSystem->UpdateGUI();
    windows.DestroyGUIWindow(window);
    EXPECT_EQ(windows.GetDeadPool().size(), 1u) << "a window destroyed in a frame lives until the render";

    Renderable early(nullptr);
    Renderable late(nullptr);
    const std::vector<RenderQueue*>& queues = SceneManager::Instance()->getRenderQueues();
    // The same renderable goes into each queue of the half-open range, so a queue that is skipped
    // when emptying shows up by name below.
    for (std::size_t i = m_pSystem->GetFirstUIQueue(); i < m_pSystem->GetEndUIQueue(); ++i)
        queues[i]->addRenderable(&early);
    queue("UI")->addRenderable(&late);
    g_hitTextCalls = 0;
    m_pSystem->SetRenderHitTextCallback(&countHitTextCall);
    // The listener is called by hand in place of a scene render, so only the work of the queue's
    // turn is under test: the callback, the dead pool and the emptying.
    queue("UI")->beginListener->onRender(false);
    EXPECT_EQ(g_hitTextCalls, 1);
    EXPECT_TRUE(windows.GetDeadPool().empty());
    for (std::size_t i = m_pSystem->GetFirstUIQueue(); i < m_pSystem->GetEndUIQueue(); ++i)
        EXPECT_TRUE(queues[i]->getRenderables().empty()) << queues[i]->getName();
    EXPECT_EQ(queue("UI")->getRenderables().size(), 1u) << "the UI queue itself is left";
    // The queue still points at a renderable on this function's stack, which must be taken out
    // before the function returns.
    queue("UI")->clearRenderables();
}

// A wide screen whose logic space is the design size: the root window "RootWindow" over the
// whole screen with an orange child lands where gui_system_fit_model.py puts it.
class GUISystemFitTest : public GUISystemFrameTest, public ::testing::WithParamInterface<std::pair<int, int>>
{
};

TEST_P(GUISystemFitTest, TheInterfaceIsDrawnThroughTheLogicToScreenFit)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    const auto [width, height] = GetParam();
    constexpr std::uint32_t FitTargetId = 601;
    RenderTargetManager& targets = *m_pRenderer->getRenderTargetManager();
    // The target has exactly the screen's size in pixels, so what is read back can be compared
    // with the golden image without scaling.
    ASSERT_NE(targets.createRenderTarget(FitTargetId, RTCF_Fixed, float(width), float(height), 1, PF_RGBA8_UNORM,
                                         PF_UNKNOWN, PF_UNKNOWN, PF_UNKNOWN, true, false, false, false, false),
              nullptr);
    storeMediaFont(*m_pSystem->GetFontManager());
    // The backgrounds' imageset on a white texture of the test's, as the window tests draw them.
    GUIImageset* material = m_pSystem->GetImagesetManager()->createImageset("gui_material.json", false);
    material->load();
    // Plain white keeps the picture independent of the imageset's own artwork, so the golden image
    // shows the fit and the background colour alone.
    material->ReplaceTexture(plainTexture(255, 255, 255, 255));
    GUIWindowManager& windows = *m_pSystem->GetWindowManager();
    GUIWindow* root = windows.CreateGUIWindow1("DefaultWindow", "RootWindow");
    root->SetArea(UDim(0, 0), UDim(0, 0), UDim(1, 0), UDim(1, 0));
    m_pSystem->SetRootWindow(root);
    GUIWindow* child = windows.CreateGUIWindow1("DefaultWindow", "child");
    root->AddChildWindow(child, "", -1);
    child->SetArea(UDim(0, 200), UDim(0, 100), UDim(0, 400), UDim(0, 300));
    // 128 / 255 falls exactly on an 8-bit level, which spares the green channel a rounding
    // difference.
    child->SetBackgroundColor(Color(1.0f, 128 / 255.0f, 0.0f, 1.0f));

    // SetUp initialized the system at 1280 x 720, so the second parameter is a real change of
    // size. At 1920 x 1080 the factor is 1.5: the child keeps its logic rectangle (200, 100, 600,
    // 400) and is drawn over (300, 150, 900, 600).
    m_pSystem->OnSized(std::uint32_t(width), std::uint32_t(height));
    EXPECT_EQ(m_pSystem->GetLogicWidth(), 1280u);
    EXPECT_EQ(m_pSystem->GetLogicHeight(), 720u);
    EXPECT_EQ(child->GetUnclippedOuterRect(), Rect(200, 100, 600, 400)) << "laid out in logic units";
    m_pSystem->UpdateGUI();

    targets.beginRenderTarget(FitTargetId, true, Color(0, 0, 0, 1), true, 1.0f, false, 0);
    queue("UI")->beginListener->onRender(false);
    // The cast comes first so that the whole product is computed in std::size_t. With four bytes a
    // pixel each row is a multiple of 4, so OpenGL's default pack alignment adds no padding.
    std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4);
    // The pixels must be read while the test's target is still bound, before the default one is
    // restored. OpenGL gives the bottom row first, and rgbRowsFromTop turns the rows round for the
    // comparison.
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    targets.restoreDefaultRenderTarget();
    const std::string name = "fit-" + std::to_string(width) + "x" + std::to_string(height);
    // The size is part of the name, so each parameter has its own golden image and its own drawn
    // file, and a new screen size needs a golden image of its own.
    EXPECT_TRUE(TestSupport::matchesGolden(std::string(PELORIN_GUI_SYSTEM_GOLDENS) + "/" + name + ".png",
                                           std::string(PELORIN_GUI_SYSTEM_DRAWN) + "/" + name + ".ppm",
                                           TestSupport::rgbRowsFromTop(rgba, width, height), width, height, "2%",
                                           0));
}

// Both sizes are 16:9 like the 1280 x 720 design size, so the logic space stays at the design size
// and the scale is the same on both axes.
INSTANTIATE_TEST_SUITE_P(Screens, GUISystemFitTest,
                         ::testing::Values(std::make_pair(1280, 720), std::make_pair(1920, 1080)));
}
