#include "tests/engine/gles2/GLES2TestSupport.h"
#include "tests/engine/resource/ResourceTestSupport.h"
#include "tests/engine/scenerender/ScenePassTestSupport.h"

#include "engine/render/RendererConfig.h"
#include "engine/renderstage/DeferredSceneColorRenderStage.h"
#include "engine/renderstage/RenderStageManager.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/scenerender/SceneRenderInstall.h"

namespace ZEPH
{
namespace
{
// A root that sets up a renderer of its own, with the scene manager.
class RenderStageRootTest : public GLES2RendererTest
{
protected:
    void SetUp() override
    {
        GLES2RendererTest::SetUp();
        if (IsSkipped())
            return;
        releaseRenderer();
        m_pRoot = Singleton<Root>::create();
        m_tree.write("game/RenderQueueDefine.json", renderQueueDefine({"Background", "Scene", "UI"}));
        m_pRoots = std::make_unique<TestRootPaths>(m_tree.str("game"), m_tree.str("root/"), m_tree.str("cache"));
        m_pFiles = std::make_unique<FileResourceManager>("stages");
        m_pScene = Singleton<SceneManager>::create();
        installSceneRender(*m_pRoot);
        m_pRenderer = Singleton<GLES2Renderer>::create();
        RendererConfig config;
        config.width = Width;
        config.height = Height;
        ASSERT_TRUE(m_pRoot->initRenderer(*m_pRenderer, config));
    }
    void TearDown() override
    {
        Singleton<RenderStageManager>::destroy();
        if (m_pScene != nullptr)
            m_pScene->shutdown();
        Singleton<SceneManager>::destroy();
        Singleton<CameraManager>::destroy();
        m_pFiles.reset();
        m_pRoots.reset();
        GLES2RendererTest::TearDown();
        Singleton<Root>::destroy();
    }

    RenderStage& stage(std::int32_t id) { return *RenderStageManager::Instance()->getRenderStageByID(id); }

    TempFolder m_tree;
    std::unique_ptr<TestRootPaths> m_pRoots;
    std::unique_ptr<FileResourceManager> m_pFiles;
    Root* m_pRoot = nullptr;
    SceneManager* m_pScene = nullptr;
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

TEST_F(RenderStageRootTest, TheRenderersFrameRunsTheStages)
{
    int entityGUI = 0;
    RenderStageManager::Instance()->hooks().renderEntityGUI = [&] { ++entityGUI; };
    EXPECT_TRUE(m_pRenderer->renderScene());
    EXPECT_EQ(entityGUI, 1);
}
}
}
