/*
 * Keeps freed blocks in an array ordered by age: keep appends at the end and evicts from the
 * front, take searches from the end, and remove closes the gap so that the order holds.
 */
#include "engine/memory/LargeBlockCache.h"

#include "platform/memory/PageMemory.h"

namespace ZEPH
{
void* LargeBlockCache::take(std::uint64_t size, std::uint64_t& actualSize)
{
    for (std::uint32_t i = m_nBlocks; i-- > 0;)
    {
        const Entry entry = m_entries[i];
        // The subtraction cannot wrap after the first test; a request of 3 MiB accepts a block of
        // up to 4 MiB.
        if (entry.size >= size && entry.size - size <= size / 3)
        {
            actualSize = entry.size;
            remove(i);
            return entry.pointer;
        }
    }
    return nullptr;
}

bool LargeBlockCache::keep(void* pointer, std::uint64_t size)
{
    if (size > BlockLimit)
        return false;
    // Ends at the latest with no blocks left, as BlockLimit is below ByteLimit.
    while (m_nBlocks == Capacity || m_nBytes + size > ByteLimit)
    {
        Platform::PageMemory::release(m_entries[0].pointer, m_entries[0].size);
        remove(0);
    }
    m_entries[m_nBlocks++] = {pointer, size};
    m_nBytes += size;
    return true;
}

void LargeBlockCache::releaseAll()
{
    for (std::uint32_t i = 0; i < m_nBlocks; ++i)
        Platform::PageMemory::release(m_entries[i].pointer, m_entries[i].size);
    m_nBlocks = 0;
    m_nBytes = 0;
}

void LargeBlockCache::remove(std::uint32_t index)
{
    m_nBytes -= m_entries[index].size;
    for (std::uint32_t i = index + 1; i < m_nBlocks; ++i)
        m_entries[i - 1] = m_entries[i];
    --m_nBlocks;
}
}
