#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace ZEPH
{
// Owned records by 32-bit id, for ids handed out in rising order and never reused: one array
// lookup finds a record. Ids live in chunks of 1024 slots; a chunk is freed when its last record
// goes, so the table keeps a pointer per 1024 ids ever issued, not per id.
template <typename V>
class DenseIdTable
{
public:
    static constexpr std::uint32_t ChunkBits = 10;
    static constexpr std::uint32_t ChunkSlots = 1u << ChunkBits;

    // Replaces a record already held under the id.
    void insert(std::uint32_t id, std::unique_ptr<V> record)
    {
        const std::size_t index = id >> ChunkBits;
        if (m_chunks.size() <= index)
            m_chunks.resize(index + 1);
        if (!m_chunks[index])
            m_chunks[index] = std::make_unique<Chunk>();
        std::unique_ptr<V>& slot = m_chunks[index]->slots[id & (ChunkSlots - 1)];
        if (!slot)
        {
            ++m_chunks[index]->live;
            ++m_nSize;
        }
        slot = std::move(record);
    }

    V* find(std::uint32_t id) const
    {
        const std::size_t index = id >> ChunkBits;
        if (index >= m_chunks.size() || !m_chunks[index])
            return nullptr;
        return m_chunks[index]->slots[id & (ChunkSlots - 1)].get();
    }

    // False when no record is held under the id.
    bool erase(std::uint32_t id)
    {
        const std::size_t index = id >> ChunkBits;
        if (index >= m_chunks.size() || !m_chunks[index])
            return false;
        std::unique_ptr<V>& slot = m_chunks[index]->slots[id & (ChunkSlots - 1)];
        if (!slot)
            return false;
        slot.reset();
        --m_nSize;
        if (--m_chunks[index]->live == 0)
            m_chunks[index].reset();
        return true;
    }

    std::size_t size() const { return m_nSize; }

    void clear()
    {
        m_chunks.clear();
        m_nSize = 0;
    }

private:
    struct Chunk
    {
        std::unique_ptr<V> slots[ChunkSlots];
        std::uint32_t live = 0;
    };

    std::vector<std::unique_ptr<Chunk>> m_chunks;
    std::size_t m_nSize = 0;
};
}
