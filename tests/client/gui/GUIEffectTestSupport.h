#pragma once

// The GUI renderer's fixture with the engine's effects running beside it: the scene, the image
// codecs the effect layers load their textures with, and the effect manager with its renderer.

#include "tests/client/gui/GUIRendererTestSupport.h"

#include "engine/effect/EffectSystemManager.h"
#include "engine/image/ImageCodec.h"
#include "engine/scenerender/SceneManager.h"

#include <CEGUI/System.h>
#include <CEGUI/WindowManager.h>

namespace GUI
{
class GUIEffectTest : public GUIRendererTest
{
protected:
    void SetUp() override
    {
        GUIRendererTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        ZEPH::SceneManager::Instance()->initialize();
        ZEPH::ImageCodec::registerCodecs();
        ZEPH::Singleton<ZEPH::EffectSystemManager>::create()->initRenderer();
    }
    // After the test's own windows are gone: the library, then the effects.
    void TearDown() override
    {
        if (m_pRenderer != nullptr)
        {
            CEGUI::WindowManager::getSingleton().cleanDeadPool();
            if (CEGUI::System::getSingletonPtr() != nullptr)
                CEGUI::System::destroy();
            gui().GetFrontList().clear();
            ZEPH::Singleton<ZEPH::EffectSystemManager>::destroy();
            ZEPH::ImageCodec::unregisterCodecs();
        }
        GUIRendererTest::TearDown();
    }
    static ZEPH::EffectSystemManager& effects() { return *ZEPH::EffectSystemManager::Instance(); }
};
}
