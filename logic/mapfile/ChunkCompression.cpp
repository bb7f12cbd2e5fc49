#include "logic/mapfile/ChunkCompression.h"

#include "logic/chunk/MapError.h"

#include <libdeflate.h>

#include <algorithm>
#include <memory>
#include <new>

namespace QUADRON
{
namespace
{
constexpr std::size_t kFirstReserve = std::size_t(1) << 20;

struct DecompressorDeleter
{
    void operator()(libdeflate_decompressor* decompressor) const { libdeflate_free_decompressor(decompressor); }
};

// A decompressor serves one thread at a time; each loader thread keeps its own.
libdeflate_decompressor& threadDecompressor()
{
    thread_local std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> s_decompressor(
        libdeflate_alloc_decompressor());
    if (!s_decompressor)
        throw std::bad_alloc();
    return *s_decompressor;
}
}

bool ChunkCompression::deflate(const void* data, std::size_t length, Bytes& out)
{
    out.clear();
    ZEPH::ZlibDeflateStream stream(out);
    return stream.write(data, length) == 0 && stream.finish() == 0;
}

ChunkBuffer ChunkCompression::inflate(const std::uint8_t* data, std::size_t length)
{
    libdeflate_decompressor& decompressor = threadDecompressor();
    // libdeflate inflates whole streams only, so a stream that outgrows the buffer is inflated
    // again into a larger one, up to the limit.
    for (std::size_t capacity = kFirstReserve;; capacity = std::min(capacity * 2, kMaxInflatedSize))
    {
        std::shared_ptr<std::uint8_t[]> bytes(new std::uint8_t[capacity]);
        std::size_t produced = 0;
        // Bytes after the stream's end are padding of the slot, as zlib's inflate left them.
        std::size_t consumed = 0;
        const libdeflate_result result = libdeflate_zlib_decompress_ex(&decompressor, data, length, bytes.get(),
                                                                       capacity, &consumed, &produced);
        if (result == LIBDEFLATE_SUCCESS)
        {
            const std::uint8_t* begin = bytes.get();
            return ChunkBuffer(std::shared_ptr<const void>(std::move(bytes), begin), begin, produced);
        }
        if (result != LIBDEFLATE_INSUFFICIENT_SPACE)
            // A flipped byte, a failed Adler-32 check and a stream cut short all land here.
            throw MapInvalidFormat("chunk data is damaged or ends before its stream does");
        if (capacity >= kMaxInflatedSize)
            throw MapInvalidFormat("chunk data inflates beyond its size limit");
    }
}
}
