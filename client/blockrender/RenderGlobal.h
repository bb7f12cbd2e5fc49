#pragma once

#include "client/blockrender/LifecycleJournal.h"
#include "client/blockrender/VolumetricCloudLayerInfo.h"

#include <vector>

namespace QUADRON
{
class Quadron;
class WorldClient;

// The world renderer's state beside the render world: the world whose block materials it
// prepares and the volumetric cloud layers. The block materials arrive with the chunk renderer.
class RenderGlobal
{
public:
    explicit RenderGlobal(Quadron* owner) : m_pOwner(owner) {}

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
