/*
 * Adapts LZ4's block functions to the status codes and output sizes of Detour's tile cache,
 * leaving the size untouched on failure.
 */
#include "engine/navigation/FastLZCompressor.h"

#include <lz4.h>

#include <algorithm>

namespace ZEPH
{
int FastLZCompressor::maxCompressedSize(const int bufferSize)
{
    // LZ4's bound wins for small buffers: 100 bytes give 116 against about 105, while 1000 bytes
    // give 1019 against 1050.
    return std::max(static_cast<int>(static_cast<float>(bufferSize) * 1.05f), LZ4_compressBound(bufferSize));
}

dtStatus FastLZCompressor::compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                                    const int maxCompressedSize, int* compressedSize)
{
    const int written = LZ4_compress_default(reinterpret_cast<const char*>(buffer), reinterpret_cast<char*>(compressed),
                                             bufferSize, maxCompressedSize);
    // LZ4 returns 0 when the output does not fit.
    if (written <= 0 && bufferSize > 0)
        return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    *compressedSize = written;
    return DT_SUCCESS;
}

dtStatus FastLZCompressor::decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                                      const int maxBufferSize, int* bufferSize)
{
    const int read = LZ4_decompress_safe(reinterpret_cast<const char*>(compressed), reinterpret_cast<char*>(buffer),
                                         compressedSize, maxBufferSize);
    // Zero is a valid length, an empty block; only a negative result means failure.
    if (read < 0)
        return DT_FAILURE;
    *bufferSize = read;
    return DT_SUCCESS;
}
}
