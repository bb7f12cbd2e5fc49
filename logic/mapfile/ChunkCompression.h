#pragma once

#include "engine/compress/ZlibDeflateStream.h"
#include "logic/chunk/ChunkBuffer.h"

#include <cstddef>
#include <cstdint>

namespace QUADRON
{
// The zlib streams (RFC 1950, default level) that region files keep chunk blobs in.
class ChunkCompression
{
public:
    using Bytes = ZEPH::ZlibDeflateStream::Target;

    // Well above the largest valid blob (230,118 bytes plus 10 a update record of a full column),
    // so that a hostile stream cannot take the memory.
    static constexpr std::size_t kMaxInflatedSize = std::size_t(4) << 20;

    // False when zlib failed; out is then unusable.
    static bool deflate(const void* data, std::size_t length, Bytes& out);

    // The inflated bytes of one complete stream. Throws MapInvalidFormat when the stream is
    // damaged, fails its Adler-32 check, ends early or inflates beyond kMaxInflatedSize.
    static ChunkBuffer inflate(const std::uint8_t* data, std::size_t length);
};
}
