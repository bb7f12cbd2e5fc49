#include "tests/engine/scenerender/SceneRootTestSupport.h"

#include "engine/render/Viewport.h"
#include "engine/rendercore/RenderTarget.h"
#include "engine/rendercore/RenderTargetIds.h"
#include "engine/rendercore/RenderTargetManager.h"
#include "engine/renderstage/DeferredSceneColorRenderStage.h"
#include "engine/scenerender/SceneRenderInstall.h"

namespace ZEPH
{
namespace
{
// The root's own renderer set-up, which makes the stage manager.
class RenderStageRootTest : public SceneRootTest
{
protected:
    void SetUp() override
    {
        SceneRootTest::SetUp();
        if (IsSkipped())
            return;
        installSceneRender(*m_pRoot);
        ASSERT_TRUE(initRenderer());
    }
    void TearDown() override
    {
        if (m_pScene != nullptr)
            m_pScene->shutdown();
        SceneRootTest::TearDown();
    }

    RenderStage& stage(std::int32_t id) { return *RenderStageManager::Instance()->getRenderStageByID(id); }
};

TEST_F(RenderStageRootTest, TheRendererSetUpMakesTheManagerWhoseStagesFollowTheRootsDeferredSwitch)
{
    ASSERT_NE(RenderStageManager::Instance(), nullptr);
    const std::vector<std::string> texts = loggedTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Initialize RenderStageManager Success !"), texts.end());
    EXPECT_TRUE(stage(2).isEnabled());
    EXPECT_FALSE(stage(3).isEnabled());

    const std::uint64_t switches = m_pRoot->getRenderSettings().getChangeCounter();
    m_pRoot->setDeferredRendering(true);
    EXPECT_TRUE(stage(3).isEnabled());
    EXPECT_FALSE(stage(2).isEnabled());
    const Material* lighting = static_cast<DeferredSceneColorRenderStage&>(stage(3)).getLightingMaterial();
    ASSERT_NE(lighting, nullptr);
    m_pRoot->setDeferredRendering(false);
    EXPECT_TRUE(stage(2).isEnabled());
    EXPECT_FALSE(stage(3).isEnabled());
    EXPECT_EQ(m_pRoot->getRenderSettings().getChangeCounter(), switches + 2);
    m_pRoot->setDeferredRendering(false);
    EXPECT_EQ(m_pRoot->getRenderSettings().getChangeCounter(), switches + 2) << "an unchanged value counts nothing";
    m_pRoot->setDeferredRendering(true);
    EXPECT_EQ(static_cast<DeferredSceneColorRenderStage&>(stage(3)).getLightingMaterial(), lighting)
        << "initialised once; switching kept its resources";
}

TEST_F(RenderStageRootTest, TheScenesLightBakeSwitchTurnsTheBakeStageOnAndOff)
{
    EXPECT_FALSE(stage(1).isEnabled());
    m_pScene->setEnableLightBake(true);
    EXPECT_TRUE(stage(1).isEnabled());
    m_pScene->setEnableLightBake(false);
    EXPECT_FALSE(stage(1).isEnabled());
}

// A window of another size than the renderer was made with: the frame's viewport, the
// renderer's screen size and the scene-colour target follow it, or the picture is drawn at the
// old size and the window shows a corner of it.
TEST_F(RenderStageRootTest, AResizedWindowResizesTheViewportTheScreenAndTheSceneColourTarget)
{
    constexpr std::uint32_t width = Width / 2;
    constexpr std::uint32_t height = Height / 4;
    ASSERT_TRUE(m_pRoot->onSize(width, height));
    EXPECT_EQ(m_pRenderer->getScreenWidth(), width);
    EXPECT_EQ(m_pRenderer->getScreenHeight(), height);
    const Viewport* viewport = m_pRenderer->getDefaultViewport();
    ASSERT_NE(viewport, nullptr);
    EXPECT_EQ(viewport->getWidth(), width);
    EXPECT_EQ(viewport->getHeight(), height);
    RenderTargetManager* targets = RenderTargetManager::current();
    ASSERT_NE(targets, nullptr);
    const RenderTarget* sceneColour = targets->findRenderTarget(RTI_LDRSceneColorMap);
    ASSERT_NE(sceneColour, nullptr);
    EXPECT_EQ(sceneColour->getWidth(), width);
    EXPECT_EQ(sceneColour->getHeight(), height);
}

TEST_F(RenderStageRootTest, TheRenderersFrameRunsTheStages)
{
    int entityGUI = 0;
    RenderStageManager::Instance()->hooks().renderEntityGUI = [&] { ++entityGUI; };
    EXPECT_TRUE(m_pRenderer->renderScene());
    EXPECT_EQ(entityGUI, 1);
}
}
}
