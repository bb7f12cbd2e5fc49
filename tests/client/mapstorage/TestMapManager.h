#pragma once

#include "client/world/MapManagerClient.h"
#include "logic/world/MapInstance.h"

#include <memory>

namespace QUADRON
{
// The client manager with the base map instance, so storage tests need no client world.
class TestMapManager : public MapManagerClient
{
public:
    using MapManagerClient::newMapStorage;

protected:
    std::unique_ptr<MapInstance> newMapInstance(std::int32_t mapId, World* world, std::shared_ptr<MapStorage> storage,
                                                bool exclusive) override
    {
        return std::make_unique<MapInstance>(mapId, world, std::move(storage), exclusive, kCacheWindowSide);
    }
};
}
