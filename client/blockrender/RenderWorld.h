#pragma once

#include "client/blockrender/LifecycleJournal.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace QUADRON
{
class MapInstanceClient;
class Quadron;

// Per-frame camera and world rendering of the current map. The drawing arrives with the chunk
// renderer; until then the operations the client world object calls are recorded in order.
class RenderWorld
{
public:
    enum class Call
    {
        UpdateRenderer,
        UpdateCameraAndRender,
        SetMap,
        SetNoMap,
    };

    explicit RenderWorld(Quadron* owner) : m_pOwner(owner) {}

    // Per logic step.
    void updateRenderer() { calls.push_back(Call::UpdateRenderer); }
    // Per frame, with the step time in seconds and the partial tick.
    void updateCameraAndRender(float stepSeconds, float partialTick)
    {
        calls.push_back(Call::UpdateCameraAndRender);
        lastStepSeconds = stepSeconds;
        lastPartialTick = partialTick;
    }
    // Empty for no map.
    void setMap(std::shared_ptr<MapInstanceClient> map)
    {
        calls.push_back(map ? Call::SetMap : Call::SetNoMap);
        m_pMap = std::move(map);
    }
    const std::shared_ptr<MapInstanceClient>& getMap() const { return m_pMap; }
    Quadron* getOwner() const { return m_pOwner; }
    // Marks every loaded block section for rebuild; counted until the section grid is wired in.
    void refreshAllSections() { ++sectionRefreshes; }

    // The tessellation thread's entries, called between its stage events; each does nothing
    // when run is 0. Stage 5 only closes the frame.
    void tessStage1(float partialTick, std::int32_t run)
    {
        if (run != 0 && tessStageWork.visitSections)
            tessStageWork.visitSections(partialTick);
    }
    void tessStage2(std::int32_t run)
    {
        if (run != 0 && tessStageWork.tessSections)
            tessStageWork.tessSections();
    }
    void tessStage5(float, std::int32_t) {}
    // The section preparation's walk and builds, which the thread's stages 1 and 2 run; the
    // section pipeline attaches its own.
    struct TessStageWork
    {
        std::function<void(float partialTick)> visitSections;
        std::function<void()> tessSections;
    };

    // The camera pull and push (offset added to the camera distance): 0 idle, 1 pushing
    // towards the target, 2 holding, 3 pulling back.
    struct PullAndPush
    {
        std::int32_t state = 0;
        float targetOffset = 0.0f;
        float currentOffset = 0.0f;
        float pushSpeed = 0.0f;
        float pullSpeed = 0.0f;
        // Milliseconds.
        std::int32_t holdTime = 0;
        float holdClock = 0.0f;
    };

    std::vector<Call> calls;
    TessStageWork tessStageWork;
    float lastStepSeconds = 0.0f;
    float lastPartialTick = 0.0f;
    PullAndPush pullAndPush;
    // While set the camera set-up ignores the view entity, and nothing is picked under the mouse.
    bool ignoreViewEntity = false;
    std::int32_t sectionRefreshes = 0;

private:
    LifecycleNote m_note{"RenderWorld"};
    Quadron* m_pOwner;
    std::shared_ptr<MapInstanceClient> m_pMap;
};
}
