#pragma once

#include "tests/engine/scenerender/ScenePassTestSupport.h"

#include "engine/scenerender/SceneRenderInstall.h"
#include "engine/scenerender/ShadowMap.h"

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

namespace ZEPH
{
// A shader file of the engine media (PELORIN_ENGINE_MEDIA), relative to ZephCore/shader.
inline std::string engineShaderText(const std::string& relative)
{
    std::ifstream file(std::string(PELORIN_ENGINE_MEDIA) + "/ZephCore/shader/" + relative, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A scene pass fixture (ScenePassTest or one built on it) whose scene draws real depth passes.
template <class Fixture>
class ShadowPassTest : public Fixture
{
protected:
    // From SetUp, with a renderer: the scene initialised over the queues, the engine media's
    // single-map depth program "ShadowES3", and real-time shadows on ES3 over a 256 x 256 map
    // whose camera looks at the origin from above, the light straight down.
    void initializeWithShadowPass(std::initializer_list<const char*> queues)
    {
        // The shadow camera follows the settings through the scene render's hook.
        installSceneRender(*this->m_pRoot);
        this->writeGameFile("RenderQueueDefine.json", renderQueueDefine(queues));
        ASSERT_TRUE(this->m_pScene->initialize());
        m_pShadow = *this->m_pScene->getShadowMap();
        ASSERT_NE(m_pShadow, nullptr);
        for (const char* file : {"ShadowES3.vs", "ShadowES3.ps", "headers/shadow_caster.glsl"})
            this->writeGameFile(std::filesystem::path(file).filename().string(), engineShaderText(file));
        ASSERT_NE(this->makeProgram("ShadowES3", "ShadowES3.vs", "ShadowES3.ps"), nullptr);
        this->m_pRoot->getClientSettings().glesVersion = 3;
        ShadowSettings& shadow = this->m_pRoot->getRenderSettings().shadow();
        shadow.setEnableRealtimeShadow(1.0f);
        shadow.setRealtimeShadowTexSizeLevel(3);
        this->m_pScene->setMainLightDir(0.0f, 1.0f, 0.0f);
        m_pShadow->setShadowCenter(Vector3(0.0f, 0.0f, 0.0f));
        m_pShadow->updateShadowCamera();
    }

    ShadowMap* m_pShadow = nullptr;
};
}
