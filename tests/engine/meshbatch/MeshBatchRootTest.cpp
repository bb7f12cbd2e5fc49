#include "tests/engine/gles2/GLES2TestSupport.h"

#include "engine/meshbatch/MeshBatchRenderer.h"
#include "engine/render/RendererConfig.h"
#include "engine/root/Root.h"
#include "engine/startup/EngineStartup.h"
#include "engine/startup/RootRenderStages.h"
#include "engine/texture/BatchSubTexSink.h"

namespace ZEPH
{
namespace
{
// The root makes the mesh batch renderer with the renderer's set-up, from its settings, and
// deletes it with itself.
class MeshBatchRoot : public GLES2RendererTest
{
protected:
    void SetUp() override
    {
        GLES2RendererTest::SetUp();
        if (IsSkipped())
            return;
        releaseRenderer();
        m_pRoot = Singleton<Root>::create();
        installEngineStartup(*m_pRoot);
    }
    void TearDown() override
    {
        // The renderer set-up made the stage manager; a case that stops before the root's end
        // leaves it, and its stages must go while the renderer lives.
        destroyRenderStages();
        Singleton<MeshBatchRenderer>::destroy();
        GLES2RendererTest::TearDown();
        Singleton<Root>::destroy();
    }
    bool setUpRenderer()
    {
        m_pRenderer = Singleton<GLES2Renderer>::create();
        RendererConfig config;
        config.width = Width;
        config.height = Height;
        return m_pRoot->initRenderer(*m_pRenderer, config);
    }

    Root* m_pRoot = nullptr;
};

TEST_F(MeshBatchRoot, TheRendererSetUpMakesItFromTheSettingsAndTheRootDeletesIt)
{
    if (IsSkipped())
        return;
    m_pRoot->getRenderSettings().world().meshPartBatch = true;
    m_pRoot->getRenderSettings().world().meshPartSubTexRegionSize = 128;
    EXPECT_EQ(MeshBatchRenderer::Instance(), nullptr);
    ASSERT_TRUE(setUpRenderer());
    const MeshBatchRenderer* first = MeshBatchRenderer::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Singleton<MeshBatchRenderer>::Instance(), first);
    EXPECT_TRUE(first->isEnabled(BatchType::MeshPartOpaque));
    EXPECT_EQ(first->getRegionSize(), 128);
    EXPECT_EQ(BatchSubTexSink::current(), first);

    // The game's order: the engine shuts down while the graphics back end, whose texture
    // manager the render stages' materials still hold textures of, lives.
    m_pRoot->destroy();
    EXPECT_EQ(MeshBatchRenderer::Instance(), nullptr);
    EXPECT_EQ(BatchSubTexSink::current(), nullptr);
    releaseRenderer();
}
}
}
