#include "engine/stream/MemoryDataStream.h"

#include "engine/log/Log.h"
#include "engine/memory/EngineMemory.h"

#include <algorithm>
#include <cstring>

namespace ZEPH
{
namespace
{
std::uint16_t accessFor(bool readOnly)
{
    return readOnly ? DataStream::READ : DataStream::READ | DataStream::WRITE;
}
}

MemoryDataStream::MemoryDataStream(const String& name, void* data, std::size_t size, bool freeOnClose,
                                   bool readOnly)
    : DataStream(name, accessFor(readOnly)),
      m_pStart(static_cast<std::uint8_t*>(data)),
      m_pPos(m_pStart),
      m_pEnd(data != nullptr ? m_pStart + size : nullptr),
      m_bFreeOnClose(freeOnClose)
{
    m_nSize = m_pEnd - m_pStart;
}

MemoryDataStream::MemoryDataStream(void* data, std::size_t size, bool freeOnClose, bool readOnly)
    : MemoryDataStream(String(), data, size, freeOnClose, readOnly)
{
}

MemoryDataStream::MemoryDataStream(std::size_t size, bool freeOnClose, bool readOnly)
    : DataStream(accessFor(readOnly)),
      m_bFreeOnClose(freeOnClose)
{
    allocateBlock(size);
    m_nSize = m_pEnd - m_pStart;
}

MemoryDataStream::MemoryDataStream(DataStream& source, bool freeOnClose, bool readOnly)
    : DataStream(accessFor(readOnly)),
      m_bFreeOnClose(freeOnClose)
{
    m_nSize = source.size();
    allocateBlock(static_cast<std::size_t>(m_nSize));
    if (m_pStart != nullptr)
        m_pEnd = m_pStart + source.read(m_pStart, m_pEnd - m_pStart);
}

MemoryDataStream::~MemoryDataStream()
{
    close();
}

void MemoryDataStream::allocateBlock(std::size_t size)
{
    m_pStart = static_cast<std::uint8_t*>(engineMalloc(size, 0));
    if (m_pStart == nullptr)
        ZEPH_LOG_ERROR("MemoryDataStream could not allocate %zu bytes", size);
    m_pPos = m_pStart;
    m_pEnd = m_pStart != nullptr ? m_pStart + size : nullptr;
}

std::size_t MemoryDataStream::remaining() const
{
    return m_pEnd - m_pPos;
}

std::size_t MemoryDataStream::read(void* buffer, std::size_t count)
{
    count = std::min(count, remaining());
    if (count == 0)
        return 0;
    std::memcpy(buffer, m_pPos, count);
    m_pPos += count;
    return count;
}

std::size_t MemoryDataStream::write(const void* buffer, std::size_t count)
{
    if (!isWritable())
        return 0;
    count = std::min(count, remaining());
    if (count == 0)
        return 0;
    std::memcpy(m_pPos, buffer, count);
    m_pPos += count;
    return count;
}

std::size_t MemoryDataStream::readLine(char* buffer, std::size_t maxCount, const String& delimiters)
{
    std::size_t stored = 0;
    char lastStored = 0;
    while (stored < maxCount && m_pPos < m_pEnd)
    {
        const char c = static_cast<char>(*m_pPos++);
        if (delimiters.find(c) != String::npos)
        {
            break;
        }
        if (buffer != nullptr)
            buffer[stored] = c;
        lastStored = c;
        ++stored;
    }
    if (stored > 0 && lastStored == '\r' && delimiters.find('\n') != String::npos)
        --stored;
    if (buffer != nullptr)
        buffer[stored] = 0;
    return stored;
}

std::size_t MemoryDataStream::skipLine(const String& delimiters)
{
    const std::uint8_t* const from = m_pPos;
    while (m_pPos < m_pEnd)
    {
        if (delimiters.find(static_cast<char>(*m_pPos++)) != String::npos)
            break;
    }
    return m_pPos - from;
}

bool MemoryDataStream::skip(std::int32_t count)
{
    const std::ptrdiff_t position = m_pPos - m_pStart;
    if ((count < 0 && -static_cast<std::ptrdiff_t>(count) > position) ||
        (count > 0 && static_cast<std::size_t>(count) > remaining()))
    {
        ZEPH_LOG_ERROR("MemoryDataStream::skip of %d bytes from %td refused: \"%s\" holds %td bytes", count, position,
                       m_strName.c_str(), m_pEnd - m_pStart);
        return false;
    }
    m_pPos += count;
    return true;
}

bool MemoryDataStream::seek(std::uint64_t position)
{
    if (position > static_cast<std::uint64_t>(m_pEnd - m_pStart))
    {
        ZEPH_LOG_ERROR("MemoryDataStream::seek to %llu refused: \"%s\" holds %td bytes",
                       static_cast<unsigned long long>(position), m_strName.c_str(), m_pEnd - m_pStart);
        return false;
    }
    m_pPos = m_pStart + position;
    return true;
}

std::uint64_t MemoryDataStream::tell()
{
    return m_pPos - m_pStart;
}

bool MemoryDataStream::eof() const
{
    return m_pPos >= m_pEnd;
}

void MemoryDataStream::close()
{
    if (m_bFreeOnClose && m_pStart != nullptr)
    {
        engineFree(m_pStart);
        m_pStart = m_pPos = m_pEnd = nullptr;
    }
}

std::uint8_t* MemoryDataStream::currentData() const
{
    return m_pPos;
}
}
