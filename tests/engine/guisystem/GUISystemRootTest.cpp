// The engine root drives the GUI system at its fixed points: its start-up makes it, its renderer
// set-up initialises it with the window size, every frame updates it, a resize fits it to the
// drawn area and its shut-down takes it down.
#include "tests/engine/gles2/GLES2TestSupport.h"
#include "tests/engine/resource/ResourceTestSupport.h"

#include "engine/guisystem/GUISystemOperations.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/render/RendererConfig.h"
#include "engine/renderstage/RenderStageManager.h"
#include "engine/root/Root.h"
#include "engine/startup/EngineStartup.h"

#include <string>
#include <vector>

namespace ZEPH
{
namespace
{
// Runs a real Root over a temporary folder. SetUp() stops short of the renderer, so a test can
// look at the GUI system before and after calling initRenderer().
class GUISystemRootTest : public GLES2RendererTest
{
protected:
    void SetUp() override
    {
        GLES2RendererTest::SetUp();
        // A skip in the base's SetUp() does not end this one, so it has to be asked for here.
        if (IsSkipped())
            return;
        // initRenderer() creates the renderer singleton itself, so the one the base set up has to
        // go first.
        releaseRenderer();
        m_tree.write("root/resource.cfg", "");
        m_pRoot = Singleton<Root>::create();
        installEngineStartup(*m_pRoot);
        RootConfig config;
        config.rootPath = m_tree.str("root").c_str();
        config.resourceConfigFile = m_tree.str("root/resource.cfg").c_str();
        config.engineConfigFile = m_tree.str("root/engine.json").c_str();
        config.synchronous = true;
        config.fixedAspect = true;
        // Height over width: 1280 × 0.5625 = 720, the drawn height expected below.
        config.aspectRatio = 0.5625f;
        ASSERT_TRUE(m_pRoot->initialize(config));
    }
    void TearDown() override
    {
        // Null when the test was skipped or has already destroyed the root itself, so the root is
        // not shut down twice.
        if (m_pRoot != nullptr)
            m_pRoot->destroy();
        GLES2RendererTest::TearDown();
        Singleton<Root>::destroy();
    }
    bool initRenderer()
    {
        m_pRenderer = Singleton<GLES2Renderer>::create();
        RendererConfig config;
        config.width = 1280;
        config.height = 1000;
        return m_pRoot->initRenderer(*m_pRenderer, config);
    }

    TempFolder m_tree;
    Root* m_pRoot = nullptr;
};
}

TEST_F(GUISystemRootTest, TheRootMakesInitialisesUpdatesFitsAndDestroysTheSystem)
{
    if (IsSkipped())
        return;
    GUISystem* gui = GUISystem::Instance();
    ASSERT_NE(gui, nullptr) << "made by the root's start-up";
    EXPECT_EQ(gui->GetWindowManager(), nullptr) << "its managers come with the renderer";
    gui->setStandardCoordinate(Vector2(1280.0f, 720.0f));
    std::vector<std::string> steps;
    // The observer holds a reference to the local vector, so it is removed before the test ends.
    gui->SetStepObserver([&steps](const char* step) { steps.push_back(step); });

    ASSERT_TRUE(initRenderer());
    EXPECT_NE(gui->GetWindowManager(), nullptr);
    EXPECT_EQ(steps.back(), "OnSized1");
    EXPECT_EQ(gui->GetScreenWidth(), 1280u) << "initialised with the window size";
    EXPECT_EQ(gui->GetScreenHeight(), 1000u);

    // With the fixed aspect the GUI is the 1280 x 720 area drawn in the taller window.
    ASSERT_TRUE(m_pRoot->onSize(1280, 1000));
    EXPECT_EQ(gui->GetScreenWidth(), 1280u);
    EXPECT_EQ(gui->GetScreenHeight(), 720u);
    // The window is 280 taller than the drawn area, and half of that lies above it: (1000 - 720) /
    // 2 = 140. Row 140 of the window is therefore row 0 of the GUI.
    EXPECT_EQ(gui->GetLetterBoxOffset(), 140) << "through the root's link";
    EXPECT_EQ(gui->AdaptPosition(Vector2(640.0f, 140.0f)), Vector2(640.0f, 0.0f));

    // Forgets the steps of the set-up, so whatever is recorded next comes from the calls below.
    steps.clear();
    EXPECT_FALSE(m_pRoot->onSize(0, 1000));
    m_pRoot->setNewUI(true);
    // The resize itself still succeeds with the new interface on; only the GUI system is left out,
    // which is why its width stays 1280.
    EXPECT_TRUE(m_pRoot->onSize(1920, 1200));
    m_pRoot->setNewUI(false);
    EXPECT_TRUE(steps.empty()) << "a zero size and the new interface's bridge fit nothing";
    EXPECT_EQ(gui->GetScreenWidth(), 1280u);

    m_pRoot->frameMove(16);
    m_pRoot->frameMove(16);
    EXPECT_EQ(steps, (std::vector<std::string>{"UpdateGUI", "UpdateGUI"})) << "once a frame";

    // The scene-UI stage's steps draw the scene windows into their targets.
    const RenderStageHooks& hooks = RenderStageManager::Instance()->hooks();
    ASSERT_TRUE(hooks.renderEntityGUI && hooks.renderSceneGUI);
    GUIWindow* scene = gui->GetWindowManager()->CreateGUIWindow1("DefaultWindow", "scene");
    ASSERT_TRUE(gui->CreateSceneWindow("scene", scene, 1.0f, 1.0f, Vector3::ZERO, Vector3::ZERO, -1));
    // Raised by hand, so that finding it lowered afterwards shows that the hooks really reached
    // this window.
    gui->GetSceneWindows().at("scene").bNeedRedraw = true;
    hooks.renderEntityGUI();
    hooks.renderSceneGUI();
    EXPECT_FALSE(gui->GetSceneWindows().at("scene").bNeedRedraw);

    gui->SetStepObserver(nullptr);
    m_pRoot->destroy();
    // Tells TearDown() that the root's shut-down has already run.
    m_pRoot = nullptr;
    EXPECT_EQ(GUISystem::Instance(), nullptr);
}
}
