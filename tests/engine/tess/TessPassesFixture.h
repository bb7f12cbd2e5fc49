#pragma once

#include "tests/engine/tesspass/TessSectionQueueTestSupport.h"

#include "engine/gles2/GLES2ShaderProgram.h"
#include "engine/root/Root.h"
#include "engine/tess/TessManager.h"
#include "engine/tesspass/TessRenderQueue.h"
#include "engine/tesspass/TessRootSwitches.h"

#include <string>

namespace ZEPH
{
// A root, the engine's programs and a tess manager whose queues the test sets up.
class TessPassesTest : public TessSectionQueueTest
{
protected:
    void SetUp() override
    {
        m_pRoot = Singleton<Root>::create();
        TessSectionQueueTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        m_pTess = Singleton<TessManager>::create();
    }
    void TearDown() override
    {
        TessRootSwitches::perCameraRenderGroup = false;
        Singleton<TessManager>::destroy();
        TessSectionQueueTest::TearDown();
        Singleton<Root>::destroy();
    }

    TessRenderQueue* tessQueue(std::int32_t level, std::int32_t kind)
    {
        return m_pTess->getRenderQueues().tess[level * TessManager::TessKindStride + kind];
    }
    GLuint handleOf(const std::string& name)
    {
        return static_cast<GLES2ShaderProgram*>(programs().findShaderProgram(name.c_str()))->getGLHandle();
    }
    TessRenderable& queued(std::int32_t level, std::int32_t kind, std::uint32_t quads = 1)
    {
        TessRenderable& renderable = section(quads, m_pTexture, kind, {}, level);
        tessQueue(level, kind)->addRenderable(&renderable);
        return renderable;
    }

    Root* m_pRoot = nullptr;
    TessManager* m_pTess = nullptr;
    Texture* m_pTexture = nullptr;
};
}
