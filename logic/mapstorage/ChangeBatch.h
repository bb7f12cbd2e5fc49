#pragma once

#include "logic/mapstorage/ChunkPos.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace QUADRON
{
// One write to a map storage: chunk records and named blobs, applied in order, a later entry
// for the same position or name winning. An empty record (the record's empty test) removes its
// chunk; a blob without data removes its name. The batch does not own the names and bytes its
// blob entries point to: the creator keeps them alive until the write returns.
template <typename Record>
struct ChangeBatch
{
    struct ChunkEntry
    {
        ChunkPos pos;
        Record record;
    };

    struct BlobEntry
    {
        const char* name = nullptr;
        std::size_t nameLength = 0;
        const void* data = nullptr; // null: remove the blob
        std::size_t dataLength = 0;

        std::string_view nameView() const { return std::string_view(name, nameLength); }
    };

    void addChunk(const ChunkPos& pos, const Record& record) { chunks.push_back({pos, record}); }
    void removeChunk(const ChunkPos& pos) { chunks.push_back({pos, Record()}); }
    void addBlob(std::string_view name, const void* data, std::size_t length)
    {
        blobs.push_back({name.data(), name.size(), data, length});
    }
    void removeBlob(std::string_view name) { blobs.push_back({name.data(), name.size(), nullptr, 0}); }

    std::vector<ChunkEntry> chunks;
    std::vector<BlobEntry> blobs;
};
}
