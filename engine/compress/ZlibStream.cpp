/*
 * Chooses among zlib's set-up calls by direction and window bits, and ends the stream with the
 * call that matches.
 */
#include "engine/compress/ZlibStream.h"

#include "engine/compress/ZlibEngineAllocator.h"

#include <stdexcept>
#include <string>

namespace ZEPH
{
namespace
{
constexpr int kMemoryLevel = 8;
}

ZlibStream::ZlibStream(bool expanding, int level, int windowBits)
    : m_bExpanding(expanding)
{
    // Must precede the set-up, which already allocates through these callbacks.
    useEngineAllocator(m_stream);
    int status;
    if (expanding)
        status = windowBits == 0 ? inflateInit(&m_stream) : inflateInit2(&m_stream, windowBits);
    else if (windowBits == 0)
        status = deflateInit(&m_stream, level);
    else
        status = deflateInit2(&m_stream, level, Z_DEFLATED, windowBits, kMemoryLevel, Z_DEFAULT_STRATEGY);
    // Throwing skips the destructor, so no end call follows a failed set-up.
    if (status != Z_OK)
        throw std::runtime_error("failed to initialize zlib. code: " + std::to_string(status));
}

ZlibStream::~ZlibStream()
{
    if (m_bExpanding)
        inflateEnd(&m_stream);
    else
        deflateEnd(&m_stream);
}
}
