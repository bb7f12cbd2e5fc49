#pragma once

#include "logic/map/MapManager.h"

#include <functional>

namespace QUADRON
{
// The client's map manager: a client storage for each storage kind, and map instances from the
// factory that the client world installs (its client map instances; tests install their own).
class MapManagerClient : public MapManager
{
public:
    using MapInstanceFactory = std::function<std::unique_ptr<MapInstance>(
        std::int32_t mapId, World* world, std::shared_ptr<MapStorage> storage, bool exclusive,
        std::int32_t cacheWindowSide)>;

    // The chunk window side of the client's maps.
    static constexpr std::int32_t kCacheWindowSide = 64;

    MapManagerClient() = default;

    void setMapInstanceFactory(MapInstanceFactory factory) { m_mapInstanceFactory = std::move(factory); }

    // Every chunk and named blob of the source, written to the target as one change batch.
    void copyStorageContent(MapStorage& source, MapStorage& target) override;

protected:
    // Throws MapError "Unsupported map type <kind>: <path>" for a kind other than 0, 1 and 2.
    std::unique_ptr<MapStorage> newMapStorage(std::int32_t kind, const ZEPH::String& normalisedPath,
                                              bool readOnly) override;
    // Null (logged) until a factory is installed.
    std::unique_ptr<MapInstance> newMapInstance(std::int32_t mapId, World* world, std::shared_ptr<MapStorage> storage,
                                                bool exclusive) override;

private:
    MapInstanceFactory m_mapInstanceFactory;
};
}
