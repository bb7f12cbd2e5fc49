/*
 * Inflates a copied input through one fixed output buffer and appends each filled stretch to the
 * caller's string. readAll drains the buffer, then either reports the end or asks expandChunk for
 * more, so the read and end offsets must be equal before each refill.
 */
#include "engine/compress/ZlibInflateStream.h"

#include <algorithm>
#include <limits>

namespace ZEPH
{
namespace
{
constexpr std::size_t kOutputSize = 1000000;
}

ZlibInflateStream::ZlibInflateStream(const void* data, std::size_t length, int windowBits)
    : m_input(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + length),
      m_output(std::make_unique_for_overwrite<std::uint8_t[]>(kOutputSize)),
      m_zlib(true, Z_DEFAULT_COMPRESSION, windowBits)
{
}

std::int64_t ZlibInflateStream::readAll(String& out)
{
    out.clear();
    for (;;)
    {
        if (m_nOutputRead < m_nOutputEnd)
        {
            out.append(reinterpret_cast<const char*>(m_output.get()) + m_nOutputRead, m_nOutputEnd - m_nOutputRead);
            m_nOutputRead = m_nOutputEnd;
        }
        if (m_bEnded)
        {
            // Checked after the drain, so the last bytes are in out before its length is taken.
            m_nStatus = out.empty() ? -1 : static_cast<std::int64_t>(out.size());
            return m_nStatus;
        }
        if (!expandChunk())
        {
            m_nStatus = -2;
            return m_nStatus;
        }
    }
}

// Expands until some output is produced; false when zlib stops without any.
bool ZlibInflateStream::expandChunk()
{
    z_stream& stream = m_zlib.get();
    stream.next_out = m_output.get();
    stream.avail_out = static_cast<uInt>(kOutputSize);
    m_nOutputRead = 0;
    int status;
    do
    {
        // zlib counts its input in 32 bits; larger inputs are handed over in pieces.
        if (stream.avail_in == 0 && m_nInputFed < m_input.size())
        {
            const std::size_t piece = std::min<std::size_t>(m_input.size() - m_nInputFed,
                                                            std::numeric_limits<uInt>::max());
            stream.next_in = m_input.data() + m_nInputFed;
            stream.avail_in = static_cast<uInt>(piece);
            m_nInputFed += piece;
        }
        // Z_OK with no output means zlib only took in input, such as a header; with the input used
        // up it answers Z_BUF_ERROR, which ends the loop.
        status = inflate(&stream, Z_NO_FLUSH);
    } while (status == Z_OK && stream.avail_out == kOutputSize);

    m_nOutputEnd = kOutputSize - stream.avail_out;
    if (status == Z_STREAM_END)
        m_bEnded = true;
    // An error behind some output still answers true, so those bytes are delivered; the next call
    // meets the error with no output and answers false.
    return m_nOutputEnd > 0 || status == Z_STREAM_END;
}
}
