/*
 * Checks that the root drives the scene manager through the hooks that installSceneRender or the
 * test itself gives it. The hooks must be in place before initRenderer, which runs the
 * initialising one; size changes and frames then reach the scene manager through the root.
 */
#include "tests/engine/scenerender/SceneRootTestSupport.h"

#include "engine/scene/CameraMain.h"
#include "engine/scenerender/SceneRenderInstall.h"

namespace ZEPH
{
namespace
{
using SceneRootWiring = SceneRootTest;
}

TEST_F(SceneRootWiring, TheRootSetsUpUpdatesAndResizesTheSceneManager)
{
    installSceneRender(*m_pRoot);
    // The camera and the four queues from the fixture's definition file are expected only after
    // this succeeds.
    ASSERT_TRUE(initRenderer());
    ASSERT_NE(m_pScene->getMainCamera(), nullptr) << "the first renderer set-up initialises the scene manager";
    EXPECT_EQ(m_pScene->getRenderQueues().size(), 4u);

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
    // The hook ran once and was not retried after returning false.
    EXPECT_EQ(initialised, 1);
    EXPECT_FALSE(m_pRoot->isRendererInited());
}
}
