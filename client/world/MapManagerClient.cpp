/*
 * Supplies the client's own storage and map instance types to the shared map manager, and copies
 * one storage's whole content into another by gathering it in a single batch that is written at
 * the end.
 */
#include "client/world/MapManagerClient.h"

#include "client/mapstorage/MapStorageKinds.h"
#include "client/world/MapInstanceClient.h"
#include "logic/mapfile/ChunkBufferBytes.h"
#include "logic/world/GameSettings.h"

#include <string>
#include <vector>

namespace QUADRON
{
// With a side of 64 chunks of 16 blocks, the range must be exactly 1024; changing either constant
// alone stops the build.
static_assert(MapManagerClient::kCacheWindowSide * 16 == GameSettings::MaxRenderRange,
              "the farthest render range scripts may set covers the client maps' chunk window");

std::unique_ptr<MapStorage> MapManagerClient::newMapStorage(std::int32_t kind, const ZEPH::String& normalisedPath,
                                                            bool readOnly)
{
    return newMapStorageClient(kind, normalisedPath, readOnly);
}

std::unique_ptr<MapInstance> MapManagerClient::newMapInstance(std::int32_t mapId, World* world,
                                                              std::shared_ptr<MapStorage> storage, bool exclusive)
{
    return std::make_unique<MapInstanceClient>(mapId, world, std::move(storage), exclusive, kCacheWindowSide);
}

bool MapManagerClient::copyStorageContent(MapStorage& source, MapStorage& target)
{
    ChangeBatch<RawChunkClient> batch;
    for (const auto chunks = source.chunkIterator(); chunks->valid(); chunks->next())
        batch.addChunk(chunks->key(), chunks->value());

    // The batch points at its blobs' names and bytes: they are kept here until the write.
    std::vector<std::string> names;
    std::vector<std::string> values;
    for (const auto blobs = source.blobIterator(); blobs->valid(); blobs->next())
    {
        const ChunkBuffer value = blobs->value();
        if (value.begin() == nullptr)
            continue;
        const std::string_view name = blobs->name();
        // The name ends at its first NUL, so "ab\0\0" becomes "ab"; without a NUL, find gives npos
        // and substr keeps it whole.
        names.emplace_back(name.substr(0, name.find('\0')));
        values.emplace_back(unreadBytesOf(value));
    }
    // Blobs are added only once both vectors are full: growth moves the strings, and a short
    // string's bytes move with it, which would leave earlier pointers dangling.
    for (std::size_t i = 0; i < names.size(); ++i)
        batch.addBlob(names[i], values[i].data(), values[i].size());
    return target.writeChanges(batch);
}
}
