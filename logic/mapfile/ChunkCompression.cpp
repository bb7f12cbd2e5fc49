#include "logic/mapfile/ChunkCompression.h"

#include "engine/compress/ZlibStream.h"
#include "logic/chunk/MapError.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

namespace QUADRON
{
namespace
{
constexpr std::size_t kFirstReserve = std::size_t(1) << 20;
}

bool ChunkCompression::deflate(const void* data, std::size_t length, Bytes& out)
{
    out.clear();
    ZEPH::ZlibDeflateStream stream(out);
    return stream.write(data, length) == 0 && stream.finish() == 0;
}

ChunkBuffer ChunkCompression::inflate(const std::uint8_t* data, std::size_t length)
{
    ZEPH::ZlibStream zlib(true, Z_DEFAULT_COMPRESSION, 0);
    z_stream& stream = zlib.get();
    std::size_t capacity = kFirstReserve;
    std::shared_ptr<std::uint8_t[]> bytes(new std::uint8_t[capacity]);
    std::size_t produced = 0;
    std::size_t fed = 0;
    for (;;)
    {
        if (stream.avail_in == 0 && fed < length)
        {
            const std::size_t piece = std::min<std::size_t>(length - fed, std::numeric_limits<uInt>::max());
            stream.next_in = const_cast<Bytef*>(data + fed);
            stream.avail_in = static_cast<uInt>(piece);
            fed += piece;
        }
        if (produced == capacity)
        {
            if (capacity >= kMaxInflatedSize)
                throw MapInvalidFormat("chunk data inflates beyond its size limit");
            const std::size_t grown = std::min(capacity * 2, kMaxInflatedSize);
            std::shared_ptr<std::uint8_t[]> larger(new std::uint8_t[grown]);
            std::memcpy(larger.get(), bytes.get(), produced);
            bytes = std::move(larger);
            capacity = grown;
        }
        stream.next_out = bytes.get() + produced;
        stream.avail_out = static_cast<uInt>(capacity - produced);
        const int status = ::inflate(&stream, Z_NO_FLUSH);
        produced = capacity - stream.avail_out;
        if (status == Z_STREAM_END)
            break;
        // A flipped byte or a failed Adler-32 check is Z_DATA_ERROR; a stream cut short runs
        // out of input with room left for output. Either way what came out is not the chunk.
        if (status != Z_OK && !(status == Z_BUF_ERROR && stream.avail_out == 0))
            throw MapInvalidFormat(stream.msg ? ZEPH::String("chunk data is damaged: ") + stream.msg
                                              : ZEPH::String("chunk data is damaged"));
        if (stream.avail_in == 0 && fed == length && stream.avail_out != 0)
            throw MapInvalidFormat("chunk data ends before its stream does");
    }
    const std::uint8_t* begin = bytes.get();
    return ChunkBuffer(std::shared_ptr<const void>(std::move(bytes), begin), begin, produced);
}
}
