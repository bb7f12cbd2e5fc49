/*
 * Keeps one block of bytes, owned or borrowed, together with a cursor that write moves forward.
 * Both allocate and wrap go through clear first, which frees owned bytes and resets the user flag,
 * and the ownership flag decides whether the buffer frees the block. Appending asks canWrite
 * before copying, and the written size is the distance from the block's start to the cursor.
 */
#include "engine/stream/Buffer.h"

#include "engine/memory/EngineMemory.h"

#include <cstring>

namespace ZEPH
{
Buffer::Buffer(std::uint32_t size)
{
    allocate(size);
}

// With ownsData the bytes end in engineFree, so they must come from the engine allocator.
Buffer::Buffer(std::uint32_t size, void* data, bool ownsData)
    : m_pData(static_cast<std::uint8_t*>(data)),
      m_pCursor(static_cast<std::uint8_t*>(data)),
      m_nSize(size),
      m_bOwnsData(ownsData ? 1 : 0)
{
}

Buffer::~Buffer()
{
    if (m_bOwnsData && m_pData != nullptr)
        engineFree(m_pData);
}

std::uint8_t* Buffer::allocate(std::uint32_t size)
{
    // The old block goes before the new one is requested, so a failed allocation also loses the
    // old contents.
    clear();
    m_pData = static_cast<std::uint8_t*>(engineMalloc(size, 0));
    if (m_pData == nullptr)
        return nullptr;
    m_pCursor = m_pData;
    m_nSize = size;
    m_bOwnsData = 1;
    return m_pData;
}

void Buffer::clear()
{
    if (m_bOwnsData && m_pData != nullptr)
        engineFree(m_pData);
    m_pData = nullptr;
    m_pCursor = nullptr;
    m_nSize = 0;
    m_bOwnsData = 0;
    m_nUserFlag = 0;
}

void Buffer::wrap(std::uint32_t size, void* data)
{
    clear();
    m_pData = static_cast<std::uint8_t*>(data);
    m_pCursor = m_pData;
    m_nSize = size;
}

// The cursor stays at the start, so the copied bytes do not count as written.
void Buffer::allocateCopy(std::uint32_t size, const void* source)
{
    if (allocate(size) != nullptr && size > 0)
        std::memcpy(m_pData, source, size);
}

void Buffer::copyFrom(const Buffer& other)
{
    allocateCopy(other.getSize(), other.getData());
}

std::uint8_t* Buffer::getData() const
{
    return m_pData;
}

std::uint32_t Buffer::getSize() const
{
    return m_nSize;
}

void Buffer::setSize(std::uint32_t size)
{
    m_nSize = size;
}

std::uint32_t Buffer::detach(std::uint8_t** out)
{
    *out = m_pData;
    const std::uint32_t size = m_nSize;
    m_pData = nullptr;
    m_nSize = 0;
    m_bOwnsData = 0;
    return size;
}

bool Buffer::canWrite(std::uint32_t length) const
{
    // Compared as addresses: after detach the cursor no longer points into a block.
    const auto data = reinterpret_cast<std::uintptr_t>(m_pData);
    const auto cursor = reinterpret_cast<std::uintptr_t>(m_pCursor);
    // Refuses a cursor that setSize has left beyond the end; the subtraction below would otherwise
    // wrap to a huge room.
    if (cursor < data || cursor - data > m_nSize)
        return false;
    // With size 100 and 90 bytes written, 10 more fit and 11 do not.
    return length <= m_nSize - (cursor - data);
}

bool Buffer::write(std::uint32_t length, const void* source)
{
    if (!canWrite(length))
        return false;
    if (length > 0)
    {
        std::memcpy(m_pCursor, source, length);
        m_pCursor += length;
    }
    return true;
}

std::uint8_t* Buffer::getCursor() const
{
    return m_pCursor;
}

std::uint32_t Buffer::getWrittenSize() const
{
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(m_pCursor) -
                                      reinterpret_cast<std::uintptr_t>(m_pData));
}

std::uint8_t* Buffer::rewind()
{
    m_pCursor = m_pData;
    return m_pData;
}

void Buffer::setUserFlag(std::uint8_t value)
{
    m_nUserFlag = value;
}

std::uint8_t Buffer::getUserFlag() const
{
    return m_nUserFlag;
}
}
