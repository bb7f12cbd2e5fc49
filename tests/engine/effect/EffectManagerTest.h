#pragma once

#include "tests/media/shader/MediaShaderTest.h"

#include "engine/effect/EffectRenderable.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/rendercore/Material.h"

namespace ZEPH
{
// An effect system manager with its renderer set up on headless Mesa, over the engine media.
class EffectManagerTest : public MediaShaderTest
{
protected:
    void SetUp() override
    {
        MediaShaderTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        m_pManager = Singleton<EffectSystemManager>::create();
        m_pManager->initRenderer();
        ASSERT_TRUE(m_pManager->isRendererReady());
    }
    void TearDown() override
    {
        Singleton<EffectSystemManager>::destroy();
        // A bloom copy's material drawn last is still current and holds its texture.
        Material::clearCurrent();
        releaseDrawn();
        MediaShaderTest::TearDown();
    }
    // What the test drew with, released once the manager is gone.
    virtual void releaseDrawn() {}

    EffectSystemManager* m_pManager = nullptr;
};
}

#ifndef FAIL_WITHOUT_DISPLAY
#define FAIL_WITHOUT_DISPLAY()                                                                                         \
    if (m_pRenderer == nullptr)                                                                                        \
    GTEST_FAIL()
#endif
