#pragma once

#include "logic/chunk/ChunkKey.h"

#include <string>
#include <string_view>

namespace QUADRON
{
// Keys of the key-value map store, compared bytewise; chunks and named blobs share one space:
//   chunk: 9 bytes   0x01, chunk x (int32 little-endian), chunk z (int32 little-endian)
//   blob:  1 + n     0x02, the name's bytes without terminator
class RocksDBKeys
{
public:
    static constexpr char kChunkPrefix = 0x01;
    static constexpr char kBlobPrefix = 0x02;

    static std::string chunkKey(ChunkKey key);
    static std::string blobKey(std::string_view name);

    // False for a key that is no chunk key.
    static bool decodeChunkKey(std::string_view bytes, ChunkKey& key);
};
}
