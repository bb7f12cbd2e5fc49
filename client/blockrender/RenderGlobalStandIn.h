#pragma once

#include "client/blockrender/LifecycleJournal.h"
#include "client/blockrender/VolumetricCloudLayerInfo.h"

#include <vector>

namespace QUADRON
{
class Quadron;
class WorldClient;

// What the client world object keeps in place of the render global (which sits above it) until
// it makes the render global through the application: the world and the volumetric cloud layers.
class RenderGlobalStandIn
{
public:
    explicit RenderGlobalStandIn(Quadron* owner) : m_pOwner(owner) {}

    // Keeps the world; the block materials of the atlas "DefaultBlocks" are prepared here.
    void setWorld(WorldClient* world)
    {
        m_pWorld = world;
        ++worldSetCount;
    }
    WorldClient* getWorld() const { return m_pWorld; }
    void setVolumetricCloudLayers(std::vector<VolumetricCloudLayerInfo> layers) { cloudLayers = std::move(layers); }

    std::vector<VolumetricCloudLayerInfo> cloudLayers;
    int worldSetCount = 0;

private:
    LifecycleNote m_note{"RenderGlobal"};
    Quadron* m_pOwner;
    WorldClient* m_pWorld = nullptr;
};
}
