#pragma once

#include "engine/compress/ZlibStream.h"
#include "engine/memory/StlAllocator.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ZEPH
{
// Compresses bytes (region-file chunk data) into a growing target, buffering at most 1 MB of input.
class ZlibDeflateStream
{
public:
    using Target = std::vector<std::uint8_t, SA<std::uint8_t>>;

    // The target belongs to the caller and must outlive the stream.
    ZlibDeflateStream(Target& target, int windowBits = 0);
    // Finishes the stream into the target unless finish has run.
    ~ZlibDeflateStream();

    ZlibDeflateStream(const ZlibDeflateStream&) = delete;
    ZlibDeflateStream& operator=(const ZlibDeflateStream&) = delete;

    // 0, or -2 when zlib failed; a failed stream refuses every later write.
    int write(const void* data, std::size_t length);
    // Compresses what is buffered and ends the zlib stream in the target: 0, or -2 when that
    // failed (or the stream had failed before). Later writes are refused.
    int finish();

private:
    using Bytes = std::vector<std::uint8_t, SA<std::uint8_t>>;

    int compressBuffered(int flush);

    Bytes m_input;
    ZlibStream m_zlib;
    Target& m_target;
    bool m_bFinished = false;
    bool m_bFailed = false;
};
}
