/*
 * Adapts a standard input or file stream to the engine's data stream: reads and moves go through
 * the common istream pointer, writes through the fstream one. The typed pointers name the same
 * object as the common one, so close can close and delete it by its own type. Reads may leave end
 * and failure flags set, which skip, seek and tell clear before they ask for a position. After
 * close the pointers are null, and reads, writes and moves answer zero or false.
 */
#include "engine/stream/FileStreamDataStream.h"

#include "engine/exception/Exception.h"
#include "engine/log/Log.h"

#include <limits>

namespace ZEPH
{
FileStreamDataStream::FileStreamDataStream(const String& name, std::ifstream* stream, std::size_t size,
                                           bool freeOnClose)
    : DataStream(name, stream != nullptr ? READ : 0),
      m_pStream(stream),
      m_pFStreamRO(stream),
      m_bFreeOnClose(freeOnClose)
{
    // Recorded as given, without touching the stream or its position; readAllAsString reads at
    // most this many bytes.
    m_nSize = size;
}

FileStreamDataStream::FileStreamDataStream(const String& name, std::istream* stream, std::size_t size,
                                           bool freeOnClose)
    : DataStream(name, stream != nullptr ? READ : 0),
      m_pStream(stream),
      m_bFreeOnClose(freeOnClose)
{
    m_nSize = size;
}

FileStreamDataStream::FileStreamDataStream(const String& name, std::istream* stream, bool freeOnClose)
    : DataStream(name, stream != nullptr ? READ : 0),
      m_pStream(stream),
      m_bFreeOnClose(freeOnClose)
{
    // Measuring leaves the stream at its start, wherever the caller had it.
    measureSize();
}

// The stream gets no name here, so its log messages show an empty one.
FileStreamDataStream::FileStreamDataStream(std::fstream* stream, bool freeOnClose)
    : DataStream(stream != nullptr ? READ | WRITE : 0),
      m_pStream(stream),
      m_pFStream(stream),
      m_bFreeOnClose(freeOnClose)
{
    measureSize();
}

FileStreamDataStream::~FileStreamDataStream()
{
    close();
}

void FileStreamDataStream::measureSize()
{
    if (m_pStream == nullptr)
        return;
    m_pStream->seekg(0, std::ios_base::end);
    const std::streamoff end = m_pStream->tellg();
    m_pStream->seekg(0, std::ios_base::beg);
    m_pStream->clear();
    // A stream that cannot tell its position answers -1, which is recorded as size 0.
    m_nSize = end > 0 ? static_cast<std::uint64_t>(end) : 0;
}

// Measures the end afresh, so bytes written since construction count, then returns to the current
// position. Answers -1 when the position cannot be told; callers clear the flags first, because
// tellg fails on a failed stream.
std::streamoff FileStreamDataStream::endPosition()
{
    const std::streamoff current = m_pStream->tellg();
    if (current < 0)
        return -1;
    m_pStream->seekg(0, std::ios_base::end);
    const std::streamoff end = m_pStream->tellg();
    m_pStream->clear();
    m_pStream->seekg(current, std::ios_base::beg);
    return end;
}

std::size_t FileStreamDataStream::read(void* buffer, std::size_t count)
{
    if (m_pStream == nullptr || count == 0)
        return 0;
    count = std::min<std::size_t>(count, std::numeric_limits<std::streamsize>::max());
    m_pStream->read(static_cast<char*>(buffer), static_cast<std::streamsize>(count));
    // A read that hits the end still delivers what it got, so the count comes from gcount and not
    // from the stream's state.
    return static_cast<std::size_t>(m_pStream->gcount());
}

std::size_t FileStreamDataStream::write(const void* buffer, std::size_t count)
{
    if (!isWritable() || m_pFStream == nullptr || count == 0)
        return 0;
    count = std::min<std::size_t>(count, std::numeric_limits<std::streamsize>::max());
    m_pFStream->write(static_cast<const char*>(buffer), static_cast<std::streamsize>(count));
    // A failure answers 0 even if part of the bytes went out.
    if (!*m_pFStream)
    {
        ZEPH_LOG_ERROR("FileStreamDataStream::write of %zu bytes to \"%s\" failed", count, m_strName.c_str());
        return 0;
    }
    return count;
}

std::size_t FileStreamDataStream::readLine(char* buffer, std::size_t maxCount, const String& delimiters)
{
    if (delimiters.empty())
        __ZephThrowException("Error: No delimiter provided ------ FileStreamDataStream::readLine", __FILE__,
                             __LINE__);
    if (delimiters.size() > 1)
        ZEPH_LOG_WARNING("WARNING: FileStreamDataStream::readLine ------ using only first delimeter");
    if (buffer != nullptr)
        return readLineWithDelimiter(buffer, maxCount, delimiters[0]);
    // The line must still be consumed when the caller wants only its length, so it goes into a
    // scratch buffer of the same size.
    String scratch(maxCount + 1, '\0');
    return readLineWithDelimiter(scratch.data(), maxCount, delimiters[0]);
}

std::size_t FileStreamDataStream::readLineWithDelimiter(char* buffer, std::size_t maxCount, char delimiter)
{
    if (m_pStream == nullptr)
    {
        buffer[0] = 0;
        return 0;
    }
    // The size passed includes the closing zero, so at most maxCount characters are stored.
    m_pStream->getline(buffer, static_cast<std::streamsize>(maxCount + 1), delimiter);
    std::size_t count = static_cast<std::size_t>(m_pStream->gcount());
    // At the end of the stream every extracted character was stored; otherwise the delimiter was
    // extracted and counted, or the line is longer than the buffer and the next call reads on.
    const bool atEnd = m_pStream->eof();
    // The buffer filled up before a delimiter. With maxCount 2, "abcd" gives "ab" with a count of
    // 2; clearing the failure lets the next call go on with "cd". A failure at another count is a
    // real error and throws.
    if (!atEnd && m_pStream->fail())
    {
        if (count != maxCount)
            __ZephThrowException("Error: Streaming error occurred ------- FileStreamDataStream::readLine", __FILE__,
                                 __LINE__);
        m_pStream->clear();
    }
    else if (!atEnd)
    {
        // "ab", a carriage return and a newline are counted as 4; this takes off the newline, and
        // the step below the carriage return, leaving 2.
        --count;
    }
    if (delimiter == '\n' && count > 0 && buffer[count - 1] == '\r')
        buffer[--count] = 0;
    return count;
}

bool FileStreamDataStream::skip(std::int32_t count)
{
    if (m_pStream == nullptr)
        return false;
    // The base class skips back right after a read that may have hit the end; without the clear,
    // tellg would answer -1 and the skip would be refused.
    m_pStream->clear();
    const std::streamoff current = m_pStream->tellg();
    const std::streamoff target = current + count;
    // The end is measured only for a forward skip, since a backward one can only fail by passing
    // the start. Landing exactly on the end is allowed.
    const bool inside = current >= 0 && target >= 0 && (count <= 0 || target <= endPosition());
    if (!inside)
    {
        ZEPH_LOG_ERROR("FileStreamDataStream::skip of %d bytes from %lld refused on \"%s\"", count,
                       static_cast<long long>(current), m_strName.c_str());
        return false;
    }
    m_pStream->seekg(count, std::ios_base::cur);
    return !m_pStream->fail();
}

bool FileStreamDataStream::seek(std::uint64_t position)
{
    if (m_pStream == nullptr)
        return false;
    m_pStream->clear();
    const std::streamoff end = endPosition();
    if (end < 0 || position > static_cast<std::uint64_t>(end))
    {
        ZEPH_LOG_ERROR("FileStreamDataStream::seek to %llu refused: \"%s\" ends at %lld",
                       static_cast<unsigned long long>(position), m_strName.c_str(), static_cast<long long>(end));
        return false;
    }
    m_pStream->seekg(static_cast<std::streamoff>(position), std::ios_base::beg);
    return !m_pStream->fail();
}

std::uint64_t FileStreamDataStream::tell()
{
    if (m_pStream == nullptr)
        return 0;
    m_pStream->clear();
    const std::streamoff position = m_pStream->tellg();
    return position > 0 ? static_cast<std::uint64_t>(position) : 0;
}

bool FileStreamDataStream::eof() const
{
    // Turns true only once a read has run into the end, not when the position merely reaches it,
    // and the next successful skip or seek resets it.
    return m_pStream == nullptr || m_pStream->eof();
}

void FileStreamDataStream::close()
{
    if (m_pStream == nullptr)
        return;
    if (m_pFStreamRO != nullptr)
        m_pFStreamRO->close();
    if (m_pFStream != nullptr)
    {
        m_pFStream->flush();
        m_pFStream->close();
    }
    // Exactly one delete takes effect, because the pointers share one object: the ifstream, the
    // plain istream, or the fstream, whose delete does nothing when the pointer is null.
    if (m_bFreeOnClose)
    {
        if (m_pFStreamRO != nullptr)
            delete m_pFStreamRO;
        else if (m_pFStream == nullptr)
            delete m_pStream;
        delete m_pFStream;
    }
    // Nulling the pointers makes a second close, such as the destructor's, return at once.
    m_pStream = nullptr;
    m_pFStreamRO = nullptr;
    m_pFStream = nullptr;
}
}
