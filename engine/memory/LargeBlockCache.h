#pragma once

#include <cstdint>

namespace ZEPH
{
// Freed system blocks too large for the allocator's small cache, kept so that a buffer made
// again at about the same size (a file's read buffer, a decoded image) costs no system call and
// no page faults. Bounded: at most Capacity blocks of at most BlockLimit bytes each and
// ByteLimit bytes in all; room for a newer block is made by giving the oldest back to the
// system. Its owner's lock guards it.
class LargeBlockCache
{
public:
    static constexpr std::uint32_t Capacity = 8;
    static constexpr std::uint64_t BlockLimit = std::uint64_t(4) << 20;
    static constexpr std::uint64_t ByteLimit = std::uint64_t(16) << 20;

    LargeBlockCache() = default;
    LargeBlockCache(const LargeBlockCache&) = delete;
    LargeBlockCache& operator=(const LargeBlockCache&) = delete;

    // The most recently kept block of at least size bytes and at most 4/3 of them, or null;
    // actualSize is the block's size, all of which goes back on release.
    void* take(std::uint64_t size, std::uint64_t& actualSize);
    // False, keeping nothing, for a block larger than BlockLimit: the caller gives it back.
    bool keep(void* pointer, std::uint64_t size);
    void releaseAll();

    std::uint32_t blockCount() const { return m_nBlocks; }
    std::uint64_t byteCount() const { return m_nBytes; }

private:
    struct Entry
    {
        void* pointer;
        std::uint64_t size;
    };

    void remove(std::uint32_t index);

    // Oldest first.
    Entry m_entries[Capacity] = {};
    std::uint32_t m_nBlocks = 0;
    std::uint64_t m_nBytes = 0;
};
}
