#pragma once

#include "tests/engine/gles2/GLES2TestSupport.h"
#include "tests/engine/resource/ResourceTestSupport.h"
#include "tests/engine/scenerender/ScenePassTestSupport.h"

#include "engine/render/RendererConfig.h"
#include "engine/renderstage/RenderStageManager.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/scene/CameraManager.h"
#include "engine/startup/EngineStartup.h"

#include <memory>

namespace ZEPH
{
// A root that has not started the engine, with the scene manager its start-up makes, and a
// renderer that the root itself sets up.
class SceneRootTest : public GLES2RendererTest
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
        m_tree.write("game/RenderQueueDefine.json", renderQueueDefine({"Background", "Scene", "FPV", "UI"}));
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
