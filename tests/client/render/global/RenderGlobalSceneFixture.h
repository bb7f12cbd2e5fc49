#pragma once

#include "client/render/global/RenderGlobal.h"
#include "client/world/Quadron.h"
#include "engine/scenerender/SceneManager.h"
#include "tests/client/world/QuadronTestSupport.h"
#include "tests/engine/tess/TessPassesFixture.h"

#include <gtest/gtest.h>

#include <memory>

// A tess manager with its render queues and an engine scene manager on the headless renderer,
// where the render global's objects and nodes live; tests skip without the renderer. Fixtures
// that also want a client world object make it after this set-up and free it before its
// tear-down.
class RenderGlobalSceneTest : public ZEPH::TessPassesTest
{
protected:
    void SetUp() override
    {
        TessPassesTest::SetUp();
        if (m_pRenderer == nullptr)
            GTEST_FAIL() << "no headless renderer";
        m_pTess->initRenderQueues();
        scene = ZEPH::Singleton<ZEPH::SceneManager>::create();
    }
    void TearDown() override
    {
        if (scene != nullptr)
            ZEPH::Singleton<ZEPH::SceneManager>::destroy();
        TessPassesTest::TearDown();
    }

    // A client world object with an empty world, its render world a recording one.
    void makeClientWorld()
    {
        QuadronTest::installRecordingRenderWorld();
        quadron = ZEPH::Singleton<QUADRON::Quadron>::replace(20.0f);
        quadron->worldName = "g1";
        ASSERT_TRUE(quadron->init());
        quadron->initWorld("", nullptr);
        ASSERT_NE(quadron->world, nullptr);
    }
    void destroyClientWorld()
    {
        if (quadron != nullptr)
            ZEPH::Singleton<QUADRON::Quadron>::destroy();
        quadron = nullptr;
        QUADRON::Quadron::applicationHooks() = {};
    }

    ZEPH::SceneManager* scene = nullptr;
    QUADRON::Quadron* quadron = nullptr;
};

// The same with a render global of no client world object.
class WorldlessRenderGlobalTest : public RenderGlobalSceneTest
{
protected:
    void SetUp() override
    {
        RenderGlobalSceneTest::SetUp();
        if (IsSkipped())
            return;
        global = std::make_unique<QUADRON::RenderGlobal>(nullptr);
    }
    void TearDown() override
    {
        global.reset();
        RenderGlobalSceneTest::TearDown();
    }

    std::unique_ptr<QUADRON::RenderGlobal> global;
};
