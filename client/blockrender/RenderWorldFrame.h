#pragma once

#include "client/blockrender/LifecycleJournal.h"

#include <cstdint>
#include <memory>

namespace QUADRON
{
class MapInstanceClient;

// What the client world object and the tessellation thread ask of the render world. The render
// world reads the client world object, so it sits above it; the client world object makes it
// through the factory the application installs, and tests put a recording one in its place.
class RenderWorldFrame
{
public:
    virtual ~RenderWorldFrame() = default;
    RenderWorldFrame(const RenderWorldFrame&) = delete;
    RenderWorldFrame& operator=(const RenderWorldFrame&) = delete;

    // Per rendered frame: the frame's seconds (at most 0.4) and the partial tick.
    virtual void updateCameraAndRender(float frameSeconds, float partialTick) = 0;
    // Per logic tick.
    virtual void updateRenderer() = 0;
    // The map shown from now on; null for none. The tessellation thread is idle.
    virtual void setCurMap(std::shared_ptr<MapInstanceClient> map) = 0;
    // Every loaded block section is built again.
    virtual void refreshAllSections() = 0;

    // The camera's pull and push: an offset added to the camera distance, pushed towards the
    // target, held, then pulled back. Hold time in milliseconds.
    virtual void setCameraPullAndPush(float targetOffset, float inSpeed, float outSpeed, float holdTime,
                                      bool resetCurrent, bool resetHold) = 0;
    // Every pull-and-push member back to 0 at once.
    virtual void stopCameraPullAndPush() = 0;
    virtual void resetPrevMousePos() = 0;
    // While set, the camera skips the first-person path and the hurt roll, and nothing is picked
    // under the mouse.
    virtual bool isViewDebug() const = 0;

    // The tessellation thread's entries, between its stage events; each does nothing while run
    // is 0. Stage 5 only closes the frame.
    virtual void tessStage1(float partialTick, std::int32_t run) = 0;
    virtual void tessStage2(std::int32_t run) = 0;
    virtual void tessStage5(float frameSeconds, std::int32_t run) = 0;

protected:
    RenderWorldFrame() = default;

private:
    // First member: the render world is reported made before its parts and freed after them.
    LifecycleNote m_note{"RenderWorld"};
};
}
