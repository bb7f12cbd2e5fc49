/*
 * Runs the root's own renderer set-up and checks that one part travels from a scene queue into the
 * part batch renderer. The fixture builds the root, a queue definition on disk and the scene
 * manager, but leaves the renderer to the test, because the install calls have to come before the
 * renderer is initialised. The test then files a renderable in the transparent part queue, renders
 * that queue and looks for the part in the batch renderer's rows.
 */
#include "tests/engine/gles2/GLES2TestSupport.h"
#include "tests/engine/resource/ResourceTestSupport.h"
#include "tests/engine/scenerender/ScenePassTestSupport.h"

#include "engine/partbatch/MeshPartInstanceRenderer.h"
#include "engine/partbatch/PartBatchInstall.h"
#include "engine/partbatch/PartBatchRenderer.h"
#include "engine/render/RendererConfig.h"
#include "engine/rendercore/BatchRendererHooks.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/scenerender/SceneRenderInstall.h"
#include "engine/startup/EngineStartup.h"
#include "engine/startup/RootRenderStages.h"

namespace ZEPH
{
// The root makes the part batch renderer and the mesh-part instancing registry when it sets up
// the renderer, and the part queues hand their parts to them.
class PartBatchRootWiring : public GLES2RendererTest
{
protected:
    void SetUp() override
    {
        GLES2RendererTest::SetUp();
        if (IsSkipped())
            return;
        // The base fixture's renderer is given up here, since the test creates its own and passes
        // it to initRenderer, the step under test.
        releaseRenderer();
        m_pRoot = Singleton<Root>::create();
        installEngineStartup(*m_pRoot);
        m_tree.write("game/RenderQueueDefine.json", renderQueueDefine({"Scene", "PartModel_Transparent"}));
        m_pRoots = std::make_unique<TestRootPaths>(m_tree.str("game"), m_tree.str("root/"), m_tree.str("cache"));
        m_pFiles = std::make_unique<FileResourceManager>("partwiring");
        m_pScene = Singleton<SceneManager>::create();
    }
    void TearDown() override
    {
        // The renderer set-up made the stage manager; its stages go while the renderer lives.
        destroyRenderStages();
        Singleton<MeshPartInstanceRenderer>::destroy();
        Singleton<PartBatchRenderer>::destroy();
        BatchRendererHooks::clear();
        // The pointer is still null when SetUp returned early on a skip.
        if (m_pScene != nullptr)
            m_pScene->shutdown();
        Singleton<SceneManager>::destroy();
        Singleton<CameraManager>::destroy();
        m_pFiles.reset();
        m_pRoots.reset();
        GLES2RendererTest::TearDown();
        // The root goes last, after the base class's teardown, since the stages, scene and
        // renderer were set up through it or beside it.
        Singleton<Root>::destroy();
    }

    TempFolder m_tree;
    std::unique_ptr<TestRootPaths> m_pRoots;
    std::unique_ptr<FileResourceManager> m_pFiles;
    Root* m_pRoot = nullptr;
    SceneManager* m_pScene = nullptr;
};

TEST_F(PartBatchRootWiring, TheRendererSetUpMakesTheBatchRendererThatThePartQueuesFeed)
{
    if (IsSkipped())
        return;
    installSceneRender(*m_pRoot);
    installPartBatchRenderer(*m_pRoot);
    // Installing only registers the work: the instance must not exist until initRenderer has run.
    EXPECT_EQ(PartBatchRenderer::Instance(), nullptr);
    m_pRenderer = Singleton<GLES2Renderer>::create();
    RendererConfig config;
    config.width = Width;
    config.height = Height;
    ASSERT_TRUE(m_pRoot->initRenderer(*m_pRenderer, config));
    PartBatchRenderer* batch = PartBatchRenderer::Instance();
    ASSERT_NE(batch, nullptr);
    EXPECT_NE(MeshPartInstanceRenderer::Instance(), nullptr);
    EXPECT_NE(BatchRendererHooks::meshPartPrepare, nullptr);
    for (std::int32_t row = 0; row < PartBatchRenderer::RowCount; ++row)
        EXPECT_EQ(batch->getRow(row).size(), 8u) << "every category has its list";

    std::unique_ptr<RenderInput> input(m_pRenderer->createRenderInput({{0, PF_RGB32_FLOAT}}, nullptr));
    // The tag is the part's category, so the part is expected in list 3 of its row below.
    input->batchingTag = 3;
    RenderQueue* queue = m_pScene->getRenderQueue("PartModel_Transparent");
    ASSERT_NE(queue, nullptr);
    Renderable part(queue);
    part.kind = Renderable::KindPart;
    part.renderInput = input.get();
    part.addToRenderQueue();
    queue->renderQueue(false);
    // Parts of the "PartModel_Transparent" queue arrive in row 2.
    const PartBatchRenderer::Row& row = batch->getRow(2);
    ASSERT_EQ(row.count(3), 1u);
    ASSERT_EQ(row.at(3).size(), 1u);
    EXPECT_EQ(row.at(3)[0].renderable, &part);
    // The queue holds a pointer to the local part, so it is emptied before the part goes out of
    // scope.
    queue->clearRenderables();
}
}
