#pragma once

#include "tests/engine/helpergeometry/HelperDrawTestSupport.h"

#include "client/debug/DebugDraw.h"
#include "engine/helpergeometry/QueryObjectManager.h"

#include <memory>

namespace QUADRON
{
// The debug drawing over a scene manager with the queues "Scene", "DebugDraw" and
// "HelperForEditor" and the query-object manager, drawing into the fixture's target from a
// camera at the origin looking down -z (vertical field of view 1.2), debug drawing on.
class DebugDrawFrameFixture : public ZEPH::HelperDrawTest
{
protected:
    void SetUp() override
    {
        HelperDrawTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        writeGameFile("RenderQueueDefine.json", ZEPH::renderQueueDefine({"Scene", "DebugDraw", "HelperForEditor"}));
        // The root node the debug drawing hangs its node from; the main camera it makes is
        // turned to the fixture's view.
        ASSERT_TRUE(m_pScene->initialize());
        lookAlongMinusZ(*ZEPH::Camera::getActiveCamera());
        m_pQueries = std::make_unique<ZEPH::QueryObjectManager>();
        m_pQueries->init();
        m_pDebug = ZEPH::Singleton<DebugDraw>::replace();
        m_pDebug->setSwitch(DebugDraw::Enabled, true);
    }

    void TearDown() override
    {
        DebugDraw::worldHooks() = {};
        ZEPH::Singleton<DebugDraw>::destroy();
        m_pQueries.reset();
        HelperDrawTest::TearDown();
    }

    // The frame step, then every queue in order.
    void drawFrame()
    {
        m_pDebug->render();
        for (ZEPH::RenderQueue* queue : m_pScene->getRenderQueues())
        {
            queue->renderQueue(false);
            queue->clearRenderables();
        }
    }

    std::unique_ptr<ZEPH::QueryObjectManager> m_pQueries;
    DebugDraw* m_pDebug = nullptr;
};
}
