#include "engine/compress/ZlibDeflateStream.h"

#include "engine/log/Log.h"

#include <algorithm>
#include <cstring>

namespace ZEPH
{
namespace
{
constexpr std::size_t kBufferSize = 1000000;
constexpr int kFailed = -2;
}

ZlibDeflateStream::ZlibDeflateStream(Target& target, int windowBits)
    : m_input(kBufferSize),
      m_output(kBufferSize),
      m_zlib(false, Z_DEFAULT_COMPRESSION, windowBits),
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
    while (length > 0)
    {
        if (m_nInputFill == m_input.size())
        {
            if (const int status = compressBuffered(Z_NO_FLUSH); status != 0)
                return status;
        }
        const std::size_t piece = std::min(length, m_input.size() - m_nInputFill);
        std::memcpy(m_input.data() + m_nInputFill, bytes, piece);
        m_nInputFill += piece;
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
    stream.avail_in = static_cast<uInt>(m_nInputFill);
    int status;
    do
    {
        stream.next_out = m_output.data();
        stream.avail_out = static_cast<uInt>(m_output.size());
        status = deflate(&stream, flush);
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
        {
            ZEPH_LOG_ERROR("ZlibDeflateStream: deflate failed with %d", status);
            m_bFailed = true;
            return kFailed;
        }
        m_target.insert(m_target.end(), m_output.data(), m_output.data() + (m_output.size() - stream.avail_out));
    } while (status == Z_OK || (status == Z_BUF_ERROR && stream.avail_out == 0));
    m_nInputFill = 0;
    if (flush == Z_FINISH && status != Z_STREAM_END)
    {
        ZEPH_LOG_ERROR("ZlibDeflateStream: the stream could not be ended (%d)", status);
        m_bFailed = true;
        return kFailed;
    }
    return 0;
}
}
