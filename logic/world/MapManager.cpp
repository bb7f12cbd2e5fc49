/*
 * Finds, opens and copies map storages and registers the map instances built on them.
 * createMapInstance checks the path, gets a storage that fits the wanted mode and passes it to the
 * client's factory, then puts the map into the registry. Look-ups and opens go through
 * normalisePath, so different spellings of one path meet in one entry. The storage registry holds
 * weak references only: a map or another holder has to keep the storage alive.
 */
#include "logic/world/MapManager.h"

#include "engine/log/Log.h"
#include "engine/resource/ResourcePath.h"
#include "engine/resource/ResourceRootPaths.h"
#include "engine/util/PathUtil.h"
#include "logic/chunk/MapError.h"
#include "logic/mapstorage/MapStorage.h"
#include "logic/world/MapInstance.h"

#include <utility>

namespace QUADRON
{
namespace
{
constexpr const char* kMemoryPathMarker = "#MEMORY#";
constexpr const char* kKeyValueStoreMarker = "CURRENT";

bool isMemoryPath(const ZEPH::String& path)
{
    return path.find(kMemoryPathMarker) != ZEPH::String::npos;
}
}

MapManager::~MapManager() = default;

ZEPH::String MapManager::normalisePath(const ZEPH::String& path)
{
    ZEPH::String normalised = ZEPH::PathUtil::GetFullPath(path);
    // A path of one character stays whole, so the root "/" does not become empty.
    if (normalised.size() > 1 && (normalised.back() == '/' || normalised.back() == '\\'))
        normalised.pop_back();
    return normalised;
}

// The order matters: a path with the memory marker is settled before the file system is asked. A
// folder that does not exist yet has no marker file and so counts as region files.
std::int32_t MapManager::kindOfPath(const ZEPH::String& normalisedPath)
{
    if (isMemoryPath(normalisedPath))
        return MapStorage::kMemory;
    if (ZEPH::PathUtil::IsFileExist(ZEPH::PathUtil::Join(normalisedPath, kKeyValueStoreMarker)))
        return MapStorage::kKeyValueStore;
    return MapStorage::kRegionFiles;
}

bool MapManager::isPathAllowed(const ZEPH::String& path, const char* function, bool filesNamed)
{
    using ZEPH::ResourcePath;
    // With filesNamed true even a path with the memory marker has to pass the folder check, since
    // the caller will use it as a real folder.
    if (!filesNamed && isMemoryPath(path))
        return true;
    const ZEPH::ResourceRootPaths* roots = ZEPH::ResourceRootPaths::current();
    // An embedded zero is refused because C string functions would stop there and use a shorter
    // path than the one checked. Without root paths set, only the path itself can be judged.
    const bool allowed =
        !path.empty() && path.find('\0') == ZEPH::String::npos &&
        (roots ? ResourcePath::isInsideAny(path, {roots->getGamePath(), roots->getRootPath(),
                                                  roots->getResourceCachePath()})
               : ResourcePath::staysInside(path));
    if (!allowed)
        ZEPH_LOG_ERROR("%s: refused map path outside the game, root and cache folders: %s", function, path.c_str());
    return allowed;
}

std::shared_ptr<MapStorage> MapManager::openMapStorage(const ZEPH::String& path, bool readOnly)
{
    const ZEPH::String normalised = normalisePath(path);
    // The paths of storages that closed go first: a script that opens ever new paths leaves
    // the registry no larger than what is open.
    std::erase_if(m_storages, [](const auto& registered) { return registered.second.expired(); });
    // This makes an empty entry for a new path. If the factory throws or returns null, the entry
    // stays expired: findMapStorage gives null for it and the next open drops it.
    std::weak_ptr<MapStorage>& entry = m_storages[normalised];
    if (std::shared_ptr<MapStorage> open = entry.lock())
    {
        ZEPH_LOG_WARNING("MapStorage at %s is already opened", normalised.c_str());
        return open;
    }
    std::shared_ptr<MapStorage> storage = newMapStorage(kindOfPath(normalised), normalised, readOnly);
    // Only a weak reference is stored, so the caller's share is what keeps the storage open.
    entry = storage;
    return storage;
}

std::shared_ptr<MapStorage> MapManager::findMapStorage(const ZEPH::String& path) const
{
    const auto found = m_storages.find(normalisePath(path));
    // lock gives null for a storage that has closed but whose entry is still there.
    return found == m_storages.end() ? nullptr : found->second.lock();
}

std::shared_ptr<MapInstance> MapManager::createMapInstance(std::int32_t mapId, const ZEPH::String& path,
                                                           bool exclusive, World* world)
{
    if (!isPathAllowed(path, "createMapInstance", false))
        return nullptr;
    std::shared_ptr<MapStorage> storage = findMapStorage(path);
    // Exclusive needs the path closed; shared takes a storage open read-only or opens one so. Two
    // shared maps on one path therefore use one storage, while an exclusive map keeps out both
    // kinds until its storage is released.
    if (exclusive)
    {
        if (storage)
        {
            ZEPH_LOG_ERROR("Failed to create MapInstance exclusively: %s", path.c_str());
            return nullptr;
        }
        storage = openMapStorage(path, false);
    }
    else if (storage && !storage->isReadOnly())
    {
        ZEPH_LOG_ERROR("Failed to create MapInstance. Map is opened exclusively: %s", path.c_str());
        return nullptr;
    }
    else if (!storage)
        storage = openMapStorage(path, true);

    // The map takes over this function's share of the storage. If the factory returns null,
    // nothing is registered and a map already under the id stays.
    std::shared_ptr<MapInstance> instance = newMapInstance(mapId, world, std::move(storage), exclusive);
    if (!instance)
        return nullptr;
    // A map made again under its id ends the one before, whose objects leave its scene as it
    // goes, which scripts hear: it ends once the new map holds the entry, not inside the entry's
    // assignment, where a handler's look-up of the id would read a share half replaced.
    const std::shared_ptr<MapInstance> ended = std::exchange(m_instances[mapId], instance);
    return instance;
}

std::shared_ptr<MapInstance> MapManager::findMapInstance(std::int32_t mapId) const
{
    const auto found = m_instances.find(mapId);
    return found == m_instances.end() ? nullptr : found->second;
}

std::vector<std::shared_ptr<MapInstance>> MapManager::getMapInstances() const
{
    std::vector<std::shared_ptr<MapInstance>> maps;
    maps.reserve(m_instances.size());
    // The shares are copied, so the caller can go on walking the list while maps are removed from
    // the registry.
    for (const auto& [id, map] : m_instances)
        maps.push_back(map);
    return maps;
}

void MapManager::removeMapInstance(std::int32_t mapId)
{
    // An id that is not registered is ignored. The map itself lives on while others hold it.
    m_instances.erase(mapId);
}

std::int32_t MapManager::copyMapStorage(const ZEPH::String& source, const ZEPH::String& destination)
{
    if (!isPathAllowed(source, "copyMapStorage", true) || !isPathAllowed(destination, "copyMapStorage", true))
        return 0;
    // Tested before anything is written, so a copy does not mix with a folder already there. A
    // refused path gives 0, but this case throws.
    if (ZEPH::PathUtil::IsDirExist(destination))
        throw MapError("Failed to copy map storage: Map storage already exists at " + destination);
    const std::shared_ptr<MapStorage> open = findMapStorage(source);
    // Files of an open database can change during a plain copy; a checkpoint gives a consistent
    // state.
    if (open && open->getKind() == MapStorage::kKeyValueStore)
    {
        const ZEPH::String target = normalisePath(destination);
        // A RocksDB checkpoint creates its own last folder but needs the parent to exist.
        ZEPH::PathUtil::EnsureDir(ZEPH::PathUtil::GetParentDir(target));
        return open->createCheckpoint(target) ? 1 : 0;
    }
    return ZEPH::PathUtil::CopyDir(source, destination) ? 1 : 0;
}

void MapManager::copyStorageFromPath(MapStorage& target, const ZEPH::String& path)
{
    if (path.empty() || !isPathAllowed(path, "copyStorageWithMemoryType", false))
        return;
    std::shared_ptr<MapStorage> source = findMapStorage(path);
    // A storage opened only for this copy closes when the local share goes, as the registry does
    // not hold it.
    if (!source)
        source = openMapStorage(path, true);
    if (source)
        copyStorageContent(*source, target);
}

void MapManager::copyStorageRaw(MapStorage& source, MapStorage& target)
{
    // Keys, names and values go over as they are, with nothing decoded; records the target already
    // has under other keys are not cleared here.
    for (const auto chunks = source.chunkIterator(); chunks->valid(); chunks->next())
        target.putRawChunk(chunks->key(), chunks->rawData());
    for (const auto blobs = source.blobIterator(); blobs->valid(); blobs->next())
        target.putRawBlob(blobs->name(), blobs->value());
}
}
