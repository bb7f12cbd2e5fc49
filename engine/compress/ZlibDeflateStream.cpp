#include "engine/compress/ZlibDeflateStream.h"

#include "engine/log/Log.h"

#include <algorithm>

namespace ZEPH
{
namespace
{
constexpr std::size_t kBufferSize = 1000000;
constexpr int kFailed = -2;
}

ZlibDeflateStream::ZlibDeflateStream(Target& target, int windowBits)
    : m_zlib(false, Z_DEFAULT_COMPRESSION, windowBits),
      m_target(target)
{
}

ZlibDeflateStream::~ZlibDeflateStream()
{
    if (!m_bFinished)
        finish();
}

int ZlibDeflateStream::write(const void* data, std::size_t length)
{
    if (m_bFinished || m_bFailed)
    {
        ZEPH_LOG_ERROR("ZlibDeflateStream::write refused: the stream has %s", m_bFailed ? "failed" : "finished");
        return kFailed;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // The input is handed to zlib in the same pieces as ever (full buffers, then the rest),
    // but the buffer grows only as far as the stream's bytes need.
    while (length > 0)
    {
        if (m_input.size() == kBufferSize)
        {
            if (const int status = compressBuffered(Z_NO_FLUSH); status != 0)
                return status;
        }
        const std::size_t piece = std::min(length, kBufferSize - m_input.size());
        m_input.insert(m_input.end(), bytes, bytes + piece);
        bytes += piece;
        length -= piece;
    }
    return 0;
}

int ZlibDeflateStream::finish()
{
    if (m_bFinished)
        return m_bFailed ? kFailed : 0;
    m_bFinished = true;
    if (m_bFailed)
        return kFailed;
    return compressBuffered(Z_FINISH);
}

int ZlibDeflateStream::compressBuffered(int flush)
{
    z_stream& stream = m_zlib.get();
    stream.next_in = m_input.data();
    stream.avail_in = static_cast<uInt>(m_input.size());
    // zlib writes straight onto the target's end, which grows by what the buffered bytes may
    // compress to at worst; what zlib leaves unwritten is cut off again.
    const std::size_t room = std::min<std::size_t>(deflateBound(&stream, stream.avail_in), kBufferSize);
    int status;
    do
    {
        const std::size_t written = m_target.size();
        m_target.resize(written + room);
        stream.next_out = m_target.data() + written;
        stream.avail_out = static_cast<uInt>(room);
        status = deflate(&stream, flush);
        m_target.resize(written + room - stream.avail_out);
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
        {
            ZEPH_LOG_ERROR("ZlibDeflateStream: deflate failed with %d", status);
            m_bFailed = true;
            return kFailed;
        }
    } while (status == Z_OK || (status == Z_BUF_ERROR && stream.avail_out == 0));
    m_input.clear();
    if (flush == Z_FINISH && status != Z_STREAM_END)
    {
        ZEPH_LOG_ERROR("ZlibDeflateStream: the stream could not be ended (%d)", status);
        m_bFailed = true;
        return kFailed;
    }
    return 0;
}
}
