#include "logic/mapfile/ChunkCompression.h"

#include "logic/chunk/MapError.h"

#include <libdeflate.h>

#include <algorithm>
#include <atomic>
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

// A thread's inflation space: libdeflate inflates whole streams only, so a stream that outgrows
// it is inflated again into a larger one, up to the limit. It keeps no more than the first
// reserve after a rare large stream.
struct Scratch
{
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0;
    // Whether a result still refers to the bytes; cleared by the last holder, on any thread.
    std::atomic<bool> lent{false};

    void reserve(std::size_t capacity)
    {
        if (size >= capacity)
            return;
        bytes.reset();
        size = 0;
        bytes.reset(new std::uint8_t[capacity]);
        size = capacity;
    }
    void releaseLarge()
    {
        if (size <= kFirstReserve)
            return;
        bytes.reset();
        size = 0;
    }
};

// The inflated size of the stream in the scratch; throws as ChunkCompression::inflate.
std::size_t inflateInto(Scratch& scratch, const std::uint8_t* data, std::size_t length)
{
    libdeflate_decompressor& decompressor = threadDecompressor();
    for (std::size_t capacity = kFirstReserve;; capacity = std::min(capacity * 2, ChunkCompression::kMaxInflatedSize))
    {
        scratch.reserve(capacity);
        std::size_t produced = 0;
        // Bytes after the stream's end are padding of the slot, as zlib's inflate left them.
        std::size_t consumed = 0;
        const libdeflate_result result = libdeflate_zlib_decompress_ex(&decompressor, data, length, scratch.bytes.get(),
                                                                       capacity, &consumed, &produced);
        if (result == LIBDEFLATE_SUCCESS)
            return produced;
        if (result != LIBDEFLATE_INSUFFICIENT_SPACE)
        {
            scratch.releaseLarge();
            // A flipped byte, a failed Adler-32 check and a stream cut short all land here.
            throw MapInvalidFormat("chunk data is damaged or ends before its stream does");
        }
        if (capacity >= ChunkCompression::kMaxInflatedSize)
        {
            scratch.releaseLarge();
            throw MapInvalidFormat("chunk data inflates beyond its size limit");
        }
    }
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
    // A fresh block for every chunk came from the system each time, and the page faults and
    // trims of loader threads running at once serialised them in the kernel; a copy of the
    // chunk's size out of a scratch space wrote memory no cache held. So each thread lends its
    // scratch space to the result, and inflates into a second one, copying, only while a
    // result it lent is still held: a holder keeps at most one space of a thread alive.
    thread_local const std::shared_ptr<Scratch> s_lendable = std::make_shared<Scratch>();
    thread_local Scratch s_private;
    if (!s_lendable->lent.load(std::memory_order_acquire))
    {
        s_lendable->releaseLarge();
        const std::size_t produced = inflateInto(*s_lendable, data, length);
        s_lendable->lent.store(true, std::memory_order_relaxed);
        const std::uint8_t* begin = s_lendable->bytes.get();
        // The holder keeps the space, should the thread end first.
        std::shared_ptr<const void> lease(begin, [space = s_lendable](const void*) {
            space->lent.store(false, std::memory_order_release);
        });
        return ChunkBuffer(std::move(lease), begin, produced);
    }
    const std::size_t produced = inflateInto(s_private, data, length);
    std::shared_ptr<std::uint8_t[]> bytes(new std::uint8_t[produced]);
    std::memcpy(bytes.get(), s_private.bytes.get(), produced);
    s_private.releaseLarge();
    const std::uint8_t* begin = bytes.get();
    return ChunkBuffer(std::shared_ptr<const void>(std::move(bytes), begin), begin, produced);
}
}
