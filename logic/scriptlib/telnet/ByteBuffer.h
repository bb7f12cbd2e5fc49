#pragma once

#include <cstdint>
#include <vector>

namespace QUADRON
{
// A block with a read position and a write end; the bytes between them are unread, never more
// than the limit. Room is made by first moving the unread bytes to the start of the block and
// only then by doubling it, so the block stays below twice the limit.
class ByteBuffer
{
public:
    // capacity: the first block's size; limit: the most unread bytes held.
    ByteBuffer(std::int32_t capacity, std::int32_t limit);

    std::int32_t capacity() const { return static_cast<std::int32_t>(m_block.size()); }
    std::int32_t unreadCount() const { return m_nWriteEnd - m_nReadPos; }
    const std::uint8_t* unread() const { return m_block.data() + m_nReadPos; }
    std::uint8_t unreadAt(std::int32_t offset) const { return m_block[m_nReadPos + offset]; }
    void markRead(std::int32_t count) { m_nReadPos += count; }
    // How many more unread bytes the limit lets in.
    std::int32_t roomLeft() const { return m_nLimit - unreadCount(); }

    // Appends the bytes, making room as needed; false, with nothing appended, past the limit.
    bool append(const void* data, std::int32_t count);

    // For receiving in place: makes sure there is free space below the limit (growing only when
    // the block is full), then the caller writes up to freeSpace() bytes at writeEnd() and
    // commits them. At the limit there is none.
    void makeRoomToReceive();
    std::uint8_t* writeEnd() { return m_block.data() + m_nWriteEnd; }
    std::int32_t freeSpace() const
    {
        const std::int32_t inBlock = capacity() - m_nWriteEnd;
        return inBlock < roomLeft() ? inBlock : roomLeft();
    }
    void commit(std::int32_t count) { m_nWriteEnd += count; }

    // Removes count unread bytes starting offset bytes after the read position.
    void eraseUnread(std::int32_t offset, std::int32_t count);

private:
    void makeRoom(std::int32_t needed);

    std::vector<std::uint8_t> m_block;
    std::int32_t m_nLimit;
    std::int32_t m_nWriteEnd = 0;
    std::int32_t m_nReadPos = 0;
};
}
