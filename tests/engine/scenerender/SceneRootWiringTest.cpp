#include "tests/engine/gles2/GLES2TestSupport.h"
#include "tests/engine/resource/ResourceTestSupport.h"
#include "tests/engine/scenerender/ScenePassTestSupport.h"

#include "engine/render/RendererConfig.h"
#include "engine/renderstage/RenderStageManager.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/scene/CameraMain.h"
#include "engine/scene/CameraManager.h"
#include "engine/scenerender/SceneRenderInstall.h"

namespace ZEPH
{
namespace
{
// A root that has not started the engine, with the scene manager its start-up makes, and a
// renderer that the root itself sets up.
class SceneRootWiring : public GLES2RendererTest
{
protected:
    void SetUp() override
    {
        GLES2RendererTest::SetUp();
        if (IsSkipped())
            return;
        releaseRenderer();
        m_pRoot = Singleton<Root>::create();
        m_tree.write("game/RenderQueueDefine.json", renderQueueDefine({"Background", "Scene", "FPV"}));
        m_pRoots = std::make_unique<TestRootPaths>(m_tree.str("game"), m_tree.str("root/"), m_tree.str("cache"));
        m_pFiles = std::make_unique<FileResourceManager>("wiring");
        m_pScene = Singleton<SceneManager>::create();
    }
    void TearDown() override
    {
        // The renderer set-up made the stage manager; its stages go while the renderer lives.
        Singleton<RenderStageManager>::destroy();
        Singleton<SceneManager>::destroy();
        Singleton<CameraManager>::destroy();
        m_pFiles.reset();
        m_pRoots.reset();
        GLES2RendererTest::TearDown();
        Singleton<Root>::destroy();
    }
    bool initRenderer()
    {
        m_pRenderer = Singleton<GLES2Renderer>::create();
        RendererConfig config;
        config.width = Width;
        config.height = Height;
        return m_pRoot->initRenderer(*m_pRenderer, config);
    }

    TempFolder m_tree;
    std::unique_ptr<TestRootPaths> m_pRoots;
    std::unique_ptr<FileResourceManager> m_pFiles;
    Root* m_pRoot = nullptr;
    SceneManager* m_pScene = nullptr;
};
}

TEST_F(SceneRootWiring, TheRootSetsUpUpdatesAndResizesTheSceneManager)
{
    installSceneRender(*m_pRoot);
    ASSERT_TRUE(initRenderer());
    ASSERT_NE(m_pScene->getMainCamera(), nullptr) << "the first renderer set-up initialises the scene manager";
    EXPECT_EQ(m_pScene->getRenderQueues().size(), 3u);

    ASSERT_TRUE(m_pRoot->onSize(320, 200));
    EXPECT_EQ(m_pScene->getMainCamera()->getWidth(), 320u);
    EXPECT_EQ(m_pScene->getMainCamera()->getHeight(), 200u);

    m_pRoot->frameMove(16);
    EXPECT_EQ(m_pRoot->getFrameCounter(), 1u);
    // The lerp switch turned on is seen by the next frame, which applies the first preset.
    m_pScene->setSwitch(SceneManager::SwitchLerp, true);
    m_pRoot->frameMove(16);
    EXPECT_EQ(m_pRoot->getFrameCounter(), 2u);
    EXPECT_FLOAT_EQ(m_pScene->lights().exposure, 1.6f);
    m_pScene->shutdown();
}

TEST_F(SceneRootWiring, AFailedSceneSetUpFailsTheRendererSetUp)
{
    int initialised = 0;
    m_pRoot->setSceneRenderHooks(
        [&] {
            ++initialised;
            return false;
        },
        [] {});
    EXPECT_FALSE(initRenderer());
    EXPECT_EQ(initialised, 1);
    EXPECT_FALSE(m_pRoot->isRendererInited());
}
}
