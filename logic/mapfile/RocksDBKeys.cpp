/*
 * Turns chunk positions and blob names into the byte-string keys of the store, and chunk keys back
 * into positions. Encoding and decoding mirror each other byte by byte, so the stored form does
 * not depend on the machine's byte order.
 */
#include "logic/mapfile/RocksDBKeys.h"

#include <cstdint>

namespace QUADRON
{
namespace
{
void appendLittleEndian(std::string& out, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    // The lowest byte goes first: -2 is 0xFFFFFFFE and becomes FE FF FF FF.
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>(bits >> shift));
}

std::int32_t readLittleEndian(std::string_view bytes)
{
    std::uint32_t bits = 0;
    // Going from the highest byte down undoes the encoding. The cast to uint8 keeps a byte such as
    // 0xFE from being sign-extended over the bits already gathered.
    for (int i = 3; i >= 0; --i)
        bits = bits << 8 | static_cast<std::uint8_t>(bytes[i]);
    return static_cast<std::int32_t>(bits);
}
}

std::string RocksDBKeys::chunkKey(ChunkKey key)
{
    std::string bytes(1, kChunkPrefix);
    appendLittleEndian(bytes, chunkKeyX(key));
    appendLittleEndian(bytes, chunkKeyZ(key));
    return bytes;
}

std::string RocksDBKeys::blobKey(std::string_view name)
{
    std::string bytes(1, kBlobPrefix);
    bytes.append(name);
    return bytes;
}

bool RocksDBKeys::decodeChunkKey(std::string_view bytes, ChunkKey& key)
{
    // key is left untouched when the bytes are rejected.
    if (bytes.size() != 9 || bytes[0] != kChunkPrefix)
        return false;
    key = makeChunkKey(readLittleEndian(bytes.substr(1, 4)), readLittleEndian(bytes.substr(5, 4)));
    return true;
}
}
