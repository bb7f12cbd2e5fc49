/*
 * Picks the storage class at run time from a kind number, since the kind is a template argument
 * there and must be fixed at compile time; path and flag are passed on unchanged.
 */
#include "client/mapstorage/MapStorageKinds.h"

#include "client/mapstorage/MemoryMapStorage.h"
#include "client/mapstorage/RegionMapStorage.h"
#include "client/mapstorage/RocksDBMapStorage.h"
#include "logic/chunk/MapError.h"

#include <string>

namespace QUADRON
{
std::unique_ptr<MapStorage> newMapStorageClient(std::int32_t kind, const ZEPH::String& normalisedPath, bool readOnly)
{
    switch (kind)
    {
    case MapStorage::kRegionFiles:
        return std::make_unique<MapStorageClientImpl<0>>(normalisedPath, readOnly);
    case MapStorage::kKeyValueStore:
        return std::make_unique<MapStorageClientImpl<1>>(normalisedPath, readOnly);
    case MapStorage::kMemory:
        return std::make_unique<MapStorageClientImpl<2>>(normalisedPath, readOnly);
    default:
        // Kind 7 over maps/a gives "Unsupported map type 7: maps/a".
        throw MapError("Unsupported map type " + ZEPH::String(std::to_string(kind).c_str()) + ": " + normalisedPath);
    }
}
}
