/*
 * Lets a test supply what the tessellation stages do without a real renderer: the overrides for
 * stages 1 and 2 forward to two callables in a public member, and the other overrides do nothing
 * or answer false. The tests enter the stages from a worker thread, so a test changes a callable
 * only while no stage can be running it.
 */
#pragma once

#include "client/blockrender/RenderWorldFrame.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace BlockRenderTest
{
// A render world whose stage hooks run what the test attaches (the section preparation's walk
// and builds, or counters); the frame entries do nothing.
class StageHookRenderWorld : public QUADRON::RenderWorldFrame
{
public:
    struct TessStageWork
    {
        std::function<void(float partialTick)> visitSections;
        std::function<void()> tessSections;
    };

    void updateCameraAndRender(float, float) override {}
    void updateRenderer() override {}
    void setCurMap(std::shared_ptr<QUADRON::MapInstanceClient>) override {}
    void refreshAllSections() override {}
    void setCameraPullAndPush(float, float, float, float, bool, bool) override {}
    void stopCameraPullAndPush() override {}
    void resetPrevMousePos() override {}
    bool isViewDebug() const override { return false; }

    void tessStage1(float partialTick, std::int32_t run) override
    {
        // Flag 0 skips the hook. The second test is needed because calling an empty std::function
        // throws std::bad_function_call.
        if (run != 0 && tessStageWork.visitSections)
            tessStageWork.visitSections(partialTick);
    }
    void tessStage2(std::int32_t run) override
    {
        if (run != 0 && tessStageWork.tessSections)
            tessStageWork.tessSections();
    }
    void tessStage5(float, std::int32_t) override {}

    TessStageWork tessStageWork;
};
}
