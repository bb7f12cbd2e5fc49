#pragma once

#include "client/blockrender/LifecycleJournal.h"
#include "client/blockrender/VolumetricCloudLayerInfo.h"
#include "engine/math/Vector3.h"
#include "engine/memory/String.h"

#include <cstdint>
#include <vector>

namespace QUADRON
{
class Object;
class WorldClient;
struct BlockPos;

// What the client world object and the world ask of the render global. The render global reads
// the client world object, so it sits above it; the client world object makes it through the
// factory the application installs, and tests put a recording one in its place.
// The world's requests keep their slot order, the empty slots included.
class RenderGlobalInterface
{
public:
    virtual ~RenderGlobalInterface() = default;
    RenderGlobalInterface(const RenderGlobalInterface&) = delete;
    RenderGlobalInterface& operator=(const RenderGlobalInterface&) = delete;

    virtual void spawnParticle(const ZEPH::String& name, const ZEPH::Vector3& position, const ZEPH::Vector3& velocity,
                               Object* source) = 0;
    virtual void emptySlot1() {}
    virtual void emptySlot2() {}
    virtual void emptySlot3() {}
    virtual void emptySlot4() {}
    virtual void destroyBlockPartially(std::int32_t entityId, const BlockPos& position, std::int32_t duration) = 0;
    virtual void removeDestroyBlockInfo(std::int32_t entityId) = 0;
    virtual void playBlockBreakEffect(std::int32_t entityId) = 0;
    virtual void emptySlot8() {}
    virtual void emptySlot9() {}

    // The client world of the map shown from now on; called at each map change.
    virtual void setWorld(WorldClient* world) = 0;
    // The volumetric cloud layers from now on, ordered by their first value.
    virtual void setVolumetricCloudLayers(const std::vector<VolumetricCloudLayerInfo>& layers) = 0;

protected:
    RenderGlobalInterface() = default;

private:
    // First member: the render global is reported made before its parts and freed after them.
    LifecycleNote m_note{"RenderGlobal"};
};
}
