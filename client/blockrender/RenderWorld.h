#pragma once

#include "client/blockrender/LifecycleJournal.h"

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

    std::vector<Call> calls;
    float lastStepSeconds = 0.0f;
    float lastPartialTick = 0.0f;

private:
    LifecycleNote m_note{"RenderWorld"};
    Quadron* m_pOwner;
    std::shared_ptr<MapInstanceClient> m_pMap;
};
}
