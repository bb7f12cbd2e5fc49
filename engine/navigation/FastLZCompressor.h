#pragma once

#include <DetourTileCacheBuilder.h>

namespace ZEPH
{
// Compresses the tile cache's layers in LZ4's block format, within the capacities the tile
// cache offers.
class FastLZCompressor : public dtTileCacheCompressor
{
public:
    // The larger of n × 1.05 and LZ4's worst case for n bytes, so compress always fits.
    int maxCompressedSize(const int bufferSize) override;
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxCompressedSize, int* compressedSize) override;
    // Refuses input that is not LZ4 or does not fit in maxBufferSize.
    dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                        const int maxBufferSize, int* bufferSize) override;
};
}
