#include "logic/chunk/ChunkOutputBuffer.h"

#include <cstring>

namespace QUADRON
{
ChunkOutputBuffer::ChunkOutputBuffer(std::size_t capacity)
    : m_bytes(capacity ? new std::uint8_t[capacity] : nullptr), m_nCapacity(capacity)
{
}

void ChunkOutputBuffer::append(const void* data, std::size_t count)
{
    const std::size_t needed = m_nSize + count;
    if (needed > m_nCapacity)
    {
        std::size_t capacity = m_nCapacity < 2 ? needed : m_nCapacity;
        while (capacity < needed)
            capacity += capacity / 2;
        std::unique_ptr<std::uint8_t[]> grown(new std::uint8_t[capacity]);
        if (m_nSize)
            std::memcpy(grown.get(), m_bytes.get(), m_nSize);
        m_bytes = std::move(grown);
        m_nCapacity = capacity;
    }
    if (count)
        std::memcpy(m_bytes.get() + m_nSize, data, count);
    m_nSize = needed;
}

void ChunkOutputBuffer::appendU16(std::uint16_t value)
{
    const std::uint8_t bytes[2] = {std::uint8_t(value), std::uint8_t(value >> 8)};
    append(bytes, 2);
}

void ChunkOutputBuffer::appendU32(std::uint32_t value)
{
    const std::uint8_t bytes[4] = {std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16),
                                   std::uint8_t(value >> 24)};
    append(bytes, 4);
}
}
