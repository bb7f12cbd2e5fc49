#pragma once

#include "tests/media/shader/MediaShaderTest.h"

#include "engine/rendercore/Material.h"
#include "engine/root/Root.h"
#include "engine/scene/CameraManager.h"
#include "engine/scenerender/SceneManager.h"

namespace ZEPH
{
// The media's programs with the root and a real scene manager, its queues, main camera, lights
// and fog, made headless over the GL context. A subclass draws only when m_pScene is set.
class MediaSceneTest : public MediaShaderTest
{
protected:
    void SetUp() override
    {
        m_pRoot = Singleton<Root>::create();
        MediaShaderTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        m_pScene = Singleton<SceneManager>::create();
        ASSERT_TRUE(m_pScene->initialize());
    }

    // Runs after the subclass let go of what it drew with.
    void TearDown() override
    {
        if (m_pScene != nullptr)
        {
            Material::clearCurrent();
            m_pScene->shutdown();
            Singleton<SceneManager>::destroy();
            Singleton<CameraManager>::destroy();
            m_pScene = nullptr;
        }
        MediaShaderTest::TearDown();
        Singleton<Root>::destroy();
    }

    Root* m_pRoot = nullptr;
    SceneManager* m_pScene = nullptr;
};
}
