#pragma once

#include "logic/world/MapManager.h"

namespace QUADRON
{
// The client's map manager: a client storage for each storage kind, and client map instances.
class MapManagerClient : public MapManager
{
public:
    // The chunk window side of the client's maps.
    static constexpr std::int32_t kCacheWindowSide = 64;

    MapManagerClient() = default;

    // Every chunk and named blob of the source, written to the target as one change batch.
    bool copyStorageContent(MapStorage& source, MapStorage& target) override;

protected:
    // Throws MapError "Unsupported map type <kind>: <path>" for a kind other than 0, 1 and 2.
    std::unique_ptr<MapStorage> newMapStorage(std::int32_t kind, const ZEPH::String& normalisedPath,
                                              bool readOnly) override;
    // A client map instance with a chunk window of kCacheWindowSide.
    std::unique_ptr<MapInstance> newMapInstance(std::int32_t mapId, World* world, std::shared_ptr<MapStorage> storage,
                                                bool exclusive) override;
};
}
