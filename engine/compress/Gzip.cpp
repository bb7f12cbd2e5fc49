// The body is one gzip member (RFC 1952) as zlib writes it with window bits 31:
//
//   field       type            byte order       meaning
//   magic       2 x u8          -                1f 8b
//   method      u8              -                08, deflate
//   flags ...   7 bytes         little-endian    flags, modification time, extra flags, system
//   data        deflate data    -                the compressed body (RFC 1951)
//   crc         u32             little-endian    CRC-32 of the uncompressed body
//   size        u32             little-endian    uncompressed length modulo 2^32
//
// zlib reads and writes every field; nothing here looks inside.

#include "engine/compress/Gzip.h"

#include "engine/compress/ZlibEngineAllocator.h"

#include <algorithm>
#include <cstddef>
#include <limits>

#include <zlib.h>

namespace ZEPH
{
namespace
{
constexpr int kGzipWindowBits = 31;
constexpr int kGzipMemoryLevel = 8;
constexpr std::int32_t kRefused = Z_DATA_ERROR;

// One deflater a thread, reset between bodies: a fresh one maps and faults in its 256 KB of
// tables anew for every body, and a reset one writes the same bytes.
class ThreadDeflater
{
public:
    ThreadDeflater() = default;
    ThreadDeflater(const ThreadDeflater&) = delete;
    ThreadDeflater& operator=(const ThreadDeflater&) = delete;
    ~ThreadDeflater()
    {
        if (m_bReady)
            deflateEnd(&m_stream);
    }

    // The stream at the start of a body, or null when zlib cannot make one.
    z_stream* take()
    {
        if (m_bReady && deflateReset(&m_stream) == Z_OK)
            return &m_stream;
        if (m_bReady)
            deflateEnd(&m_stream);
        m_stream = z_stream{};
        useEngineAllocator(m_stream);
        m_bReady = deflateInit2(&m_stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindowBits, kGzipMemoryLevel,
                                Z_DEFAULT_STRATEGY) == Z_OK;
        return m_bReady ? &m_stream : nullptr;
    }

private:
    z_stream m_stream{};
    bool m_bReady = false;
};

// After the capacity is used or the input is gone without the stream's end: tells whether the
// stream ends right here (success), needs more room (Z_BUF_ERROR) or lacks input (Z_DATA_ERROR).
int probeEnd(z_stream& stream)
{
    for (;;)
    {
        Bytef probe;
        stream.next_out = &probe;
        stream.avail_out = 1;
        const int status = inflate(&stream, Z_NO_FLUSH);
        if (stream.avail_out == 0)
            return Z_BUF_ERROR;
        if (status == Z_STREAM_END)
            return Z_OK;
        if (status == Z_BUF_ERROR)
            return Z_DATA_ERROR;
        if (status == Z_NEED_DICT)
            return Z_DATA_ERROR;
        if (status != Z_OK)
            return status;
    }
}
}

std::int32_t gzipCompress(const void* source, std::uint32_t sourceLength, void* destination,
                          std::uint32_t& destinationLength)
{
    if (source == nullptr || sourceLength == 0)
        return kRefused;
    const std::uint32_t capacity = destinationLength;
    if (destination == nullptr && capacity > 0)
        return Z_STREAM_ERROR;

    thread_local ThreadDeflater s_deflater;
    z_stream* deflater = s_deflater.take();
    if (deflater == nullptr)
        return kRefused;
    z_stream& stream = *deflater;
    stream.next_in = static_cast<Bytef*>(const_cast<void*>(source));
    stream.avail_in = sourceLength;
    stream.next_out = static_cast<Bytef*>(destination);
    stream.avail_out = capacity;

    std::int32_t result = Z_OK;
    while (stream.avail_in > 0)
    {
        if (stream.total_out >= capacity)
        {
            result = static_cast<std::int32_t>(
                std::min<uInt>(stream.avail_in, std::numeric_limits<std::int32_t>::max()));
            break;
        }
        const int status = deflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK)
        {
            result = status;
            break;
        }
    }
    if (result == Z_OK)
    {
        int status;
        while ((status = deflate(&stream, Z_FINISH)) == Z_OK)
        {
        }
        if (status != Z_STREAM_END)
            result = status;
    }
    // The stream stays for the thread's next body; the next take resets it.
    if (result != Z_OK)
        return result;
    destinationLength = static_cast<std::uint32_t>(stream.total_out);
    return Z_OK;
}

std::int32_t gzipDecompress(const void* source, std::uint32_t sourceLength, void* destination,
                            std::uint32_t& destinationLength)
{
    const std::uint32_t capacity = destinationLength;
    if ((source == nullptr && sourceLength > 0) || (destination == nullptr && capacity > 0))
        return Z_STREAM_ERROR;

    z_stream stream{};
    useEngineAllocator(stream);
    if (const int status = inflateInit2(&stream, kGzipWindowBits); status != Z_OK)
        return status;
    stream.next_in = static_cast<Bytef*>(const_cast<void*>(source));
    stream.avail_in = sourceLength;
    stream.next_out = static_cast<Bytef*>(destination);
    stream.avail_out = capacity;

    int result = Z_OK;
    bool ended = false;
    while (stream.total_out < capacity && stream.total_in < sourceLength)
    {
        const int status = inflate(&stream, Z_NO_FLUSH);
        if (status == Z_STREAM_END)
        {
            ended = true;
            break;
        }
        if (status != Z_OK)
        {
            result = status == Z_NEED_DICT ? Z_DATA_ERROR : status;
            break;
        }
    }
    if (!ended && result == Z_OK)
        result = probeEnd(stream);
    const std::size_t produced = stream.total_out;
    const int endStatus = inflateEnd(&stream);
    if (result != Z_OK)
        return result;
    if (endStatus != Z_OK)
        return endStatus;
    destinationLength = static_cast<std::uint32_t>(produced);
    return Z_OK;
}
}
