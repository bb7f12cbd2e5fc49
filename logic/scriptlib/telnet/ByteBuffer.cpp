#include "logic/scriptlib/telnet/ByteBuffer.h"

#include <cstring>

namespace QUADRON
{
ByteBuffer::ByteBuffer(std::int32_t capacity, std::int32_t limit)
    : m_block(static_cast<std::size_t>(capacity > 0 ? capacity : 1))
    , m_nLimit(limit > 0 ? limit : 1)
{
}

void ByteBuffer::makeRoom(std::int32_t needed)
{
    if (m_nReadPos > 0 && m_nReadPos == m_nWriteEnd)
        m_nReadPos = m_nWriteEnd = 0;
    if (m_nWriteEnd + needed <= capacity())
        return;
    const std::int32_t unreadBytes = unreadCount();
    if (m_nReadPos > 0)
    {
        std::memmove(m_block.data(), m_block.data() + m_nReadPos, static_cast<std::size_t>(unreadBytes));
        m_nReadPos = 0;
        m_nWriteEnd = unreadBytes;
    }
    std::size_t grown = m_block.size();
    while (static_cast<std::size_t>(m_nWriteEnd) + static_cast<std::size_t>(needed) > grown)
        grown *= 2;
    if (grown != m_block.size())
    {
        std::vector<std::uint8_t> block(grown);
        std::memcpy(block.data(), m_block.data(), static_cast<std::size_t>(m_nWriteEnd));
        m_block.swap(block);
    }
}

bool ByteBuffer::append(const void* data, std::int32_t count)
{
    if (count <= 0)
        return true;
    if (count > roomLeft())
        return false;
    makeRoom(count);
    std::memcpy(m_block.data() + m_nWriteEnd, data, static_cast<std::size_t>(count));
    m_nWriteEnd += count;
    return true;
}

void ByteBuffer::makeRoomToReceive()
{
    if (roomLeft() > 0)
        makeRoom(1);
}

void ByteBuffer::eraseUnread(std::int32_t offset, std::int32_t count)
{
    std::uint8_t* from = m_block.data() + m_nReadPos + offset;
    const std::int32_t after = unreadCount() - offset - count;
    std::memmove(from, from + count, static_cast<std::size_t>(after));
    m_nWriteEnd -= count;
}
}
