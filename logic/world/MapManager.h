#pragma once

#include "engine/memory/String.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace QUADRON
{
class MapInstance;
class MapStorage;
class World;

// Opens the storages of maps and creates map instances. Storages are registered by normalised
// path and held weakly, so a path opened twice shares one storage and a storage nobody holds is
// closed; map instances are registered by map id and held strongly until they close. A path
// that contains "#MEMORY#" is a memory storage, a folder holding a "CURRENT" file a key-value
// store, any other folder region files. The client supplies the concrete storages and maps.
//
// Paths reach the manager from scripts (map creation, storage copies, save-as), so the entry
// points that act on them take only paths inside the game's folders, as the resource system
// does for every outside path. Main thread only.
class MapManager
{
public:
    virtual ~MapManager();
    MapManager(const MapManager&) = delete;
    MapManager& operator=(const MapManager&) = delete;

    // The storage open at the path, else a new one of the path's kind; null when the factory
    // made none. Reopening an open storage logs a WARNING and ignores readOnly.
    std::shared_ptr<MapStorage> openMapStorage(const ZEPH::String& path, bool readOnly);
    // Null when nothing is open at the normalised path or its storage has closed.
    std::shared_ptr<MapStorage> findMapStorage(const ZEPH::String& path) const;
    // The paths registered: the storages open at the last open, and those closed since.
    std::size_t registeredStorageCount() const { return m_storages.size(); }

    // An exclusive map opens its storage writable and refuses a path that is open; a shared
    // map shares a read-only storage and refuses one that is open writable. The new map
    // replaces any map registered under the id. Null (logged) when refused.
    std::shared_ptr<MapInstance> createMapInstance(std::int32_t mapId, const ZEPH::String& path, bool exclusive,
                                                   World* world);
    std::shared_ptr<MapInstance> findMapInstance(std::int32_t mapId) const;
    // Every registered map, in the order of the ids.
    std::vector<std::shared_ptr<MapInstance>> getMapInstances() const;
    // Releases the registry's reference of a closed map.
    void removeMapInstance(std::int32_t mapId);

    // Copies the storage folder at source to destination: a database that is open here as a
    // checkpoint of RocksDB, anything else file by file. Non-zero on success. Throws MapError
    // when a folder already exists at destination.
    std::int32_t copyMapStorage(const ZEPH::String& source, const ZEPH::String& destination);
    // Fills target with the content of the storage at the path (the open one, else opened
    // read-only); an empty path copies nothing.
    void copyStorageFromPath(MapStorage& target, const ZEPH::String& path);

    // Record by record through one change batch; false when the target did not take it whole.
    virtual bool copyStorageContent(MapStorage& source, MapStorage& target) = 0;
    // Byte for byte through the raw puts, which only a memory target keeps.
    virtual void copyStorageRaw(MapStorage& source, MapStorage& target);

    // Absolute and standardised, without a trailing separator.
    static ZEPH::String normalisePath(const ZEPH::String& path);
    // The storage kind of a normalised path.
    static std::int32_t kindOfPath(const ZEPH::String& normalisedPath);
    // Whether a path from a script may be used; logs the refusal with the asking function.
    // A memory path names no file: filesNamed false lets it pass as it is.
    static bool isPathAllowed(const ZEPH::String& path, const char* function, bool filesNamed);

protected:
    MapManager() = default;

    // A new storage of the kind; throws MapError for a kind the client does not know.
    virtual std::unique_ptr<MapStorage> newMapStorage(std::int32_t kind, const ZEPH::String& normalisedPath,
                                                      bool readOnly) = 0;
    virtual std::unique_ptr<MapInstance> newMapInstance(std::int32_t mapId, World* world,
                                                        std::shared_ptr<MapStorage> storage, bool exclusive) = 0;

private:
    std::map<ZEPH::String, std::weak_ptr<MapStorage>> m_storages;
    std::map<std::int32_t, std::shared_ptr<MapInstance>> m_instances;
};
}
