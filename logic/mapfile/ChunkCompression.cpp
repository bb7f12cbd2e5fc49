#include "logic/mapfile/ChunkCompression.h"

#include "logic/chunk/MapError.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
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

// A thread keeps no more than the first reserve after a rare large stream.
void releaseLargeScratch(std::unique_ptr<std::uint8_t[]>& scratch, std::size_t& size)
{
    if (size <= kFirstReserve)
        return;
    scratch.reset();
    size = 0;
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
    // Each thread inflates into a scratch buffer of its own and the chunk keeps a copy of the
    // size it needs: a fresh megabyte for every chunk came from the system each time, and the
    // page faults and trims of loader threads running at once serialised them in the kernel.
    thread_local std::unique_ptr<std::uint8_t[]> s_scratch;
    thread_local std::size_t s_scratchSize = 0;
    // libdeflate inflates whole streams only, so a stream that outgrows the buffer is inflated
    // again into a larger one, up to the limit.
    for (std::size_t capacity = kFirstReserve;; capacity = std::min(capacity * 2, kMaxInflatedSize))
    {
        if (s_scratchSize < capacity)
        {
            s_scratch.reset();
            s_scratchSize = 0;
            s_scratch.reset(new std::uint8_t[capacity]);
            s_scratchSize = capacity;
        }
        std::size_t produced = 0;
        // Bytes after the stream's end are padding of the slot, as zlib's inflate left them.
        std::size_t consumed = 0;
        const libdeflate_result result = libdeflate_zlib_decompress_ex(&decompressor, data, length, s_scratch.get(),
                                                                       capacity, &consumed, &produced);
        if (result == LIBDEFLATE_SUCCESS)
        {
            std::shared_ptr<std::uint8_t[]> bytes(new std::uint8_t[produced]);
            std::memcpy(bytes.get(), s_scratch.get(), produced);
            releaseLargeScratch(s_scratch, s_scratchSize);
            const std::uint8_t* begin = bytes.get();
            return ChunkBuffer(std::shared_ptr<const void>(std::move(bytes), begin), begin, produced);
        }
        if (result != LIBDEFLATE_INSUFFICIENT_SPACE)
        {
            releaseLargeScratch(s_scratch, s_scratchSize);
            // A flipped byte, a failed Adler-32 check and a stream cut short all land here.
            throw MapInvalidFormat("chunk data is damaged or ends before its stream does");
        }
        if (capacity >= kMaxInflatedSize)
        {
            releaseLargeScratch(s_scratch, s_scratchSize);
            throw MapInvalidFormat("chunk data inflates beyond its size limit");
        }
    }
}
}
