#pragma once

#include "engine/log/Log.h"
#include "engine/math/Vector3i.h"
#include "logic/voxel/VoxelFatalError.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace QUADRON
{
// The edge of a voxel map's blocks: a power of two from 2 to 256.
struct VoxelBlockSize
{
    // 1 to 8; another value is logged and changes nothing.
    void set_pow2(std::uint32_t exponent)
    {
        if (exponent == 0)
        {
            ZEPH_LOG_ERROR("Block size is too small");
            return;
        }
        if (exponent > 8)
        {
            ZEPH_LOG_ERROR("Block size is too big");
            return;
        }
        pow2 = exponent;
        size = 1 << exponent;
        mask = static_cast<std::uint32_t>(size) - 1;
    }

    std::int32_t size = 16;
    std::uint32_t pow2 = 4;
    std::uint32_t mask = 15;
};

// The blocks of a voxel map by block position (each Block has an m_position): a dense list
// whose removals move the last block into the hole, a hash index into it, and one cached block
// that spares the look-up for repeated access.
template <typename Block>
class VoxelBlockList
{
public:
    Block* lookup(const ZEPH::Vector3i& position) const
    {
        if (m_recent != nullptr && m_recent->m_position == position)
            return m_recent;
        auto it = m_index.find(position);
        if (it == m_index.end())
            return nullptr;
        Block* block = m_blocks[it->second].get();
        if (block == nullptr)
            raiseVoxelFatalError("voxel map: an indexed slot holds no block");
        return block;
    }
    // As lookup, caching what it finds.
    Block* find(const ZEPH::Vector3i& position)
    {
        Block* block = lookup(position);
        if (block != nullptr)
            m_recent = block;
        return block;
    }
    bool contains(const ZEPH::Vector3i& position) const { return m_index.find(position) != m_index.end(); }
    // Null when the position holds none, without the fatal check of lookup.
    Block* at(const ZEPH::Vector3i& position) const
    {
        auto it = m_index.find(position);
        return it == m_index.end() ? nullptr : m_blocks[it->second].get();
    }

    // Stores a non-null block under its own position; answers the block it replaced there.
    std::unique_ptr<Block> store(const ZEPH::Vector3i& position, std::unique_ptr<Block> block)
    {
        if (block->m_position != position)
            raiseVoxelFatalError("voxel map: a block stored under another position");
        if (m_recent == nullptr || m_recent->m_position == position)
            m_recent = block.get();
        auto it = m_index.find(position);
        if (it != m_index.end())
        {
            std::unique_ptr<Block> previous = std::move(m_blocks[it->second]);
            m_blocks[it->second] = std::move(block);
            return previous;
        }
        m_index[position] = static_cast<std::uint32_t>(m_blocks.size());
        m_blocks.push_back(std::move(block));
        return nullptr;
    }
    // Takes the block out of the list; null when the position holds none.
    std::unique_ptr<Block> take(const ZEPH::Vector3i& position)
    {
        forget_cached(position);
        auto it = m_index.find(position);
        if (it == m_index.end())
            return nullptr;
        const std::uint32_t slot = it->second;
        m_index.erase(it);
        std::unique_ptr<Block> removed = std::move(m_blocks[slot]);
        m_blocks[slot] = std::move(m_blocks.back());
        m_blocks.pop_back();
        if (slot < m_blocks.size())
            m_index[m_blocks[slot]->m_position] = slot;
        return removed;
    }
    void forget_cached(const ZEPH::Vector3i& position)
    {
        if (m_recent != nullptr && m_recent->m_position == position)
            m_recent = nullptr;
    }
    // Empties the list after the caller dealt with its blocks.
    void reset()
    {
        m_blocks.clear();
        m_index.clear();
        m_recent = nullptr;
    }

    std::vector<std::unique_ptr<Block>>& blocks() { return m_blocks; }
    const std::vector<std::unique_ptr<Block>>& blocks() const { return m_blocks; }

private:
    std::unordered_map<ZEPH::Vector3i, std::uint32_t, ZEPH::BlockPositionHash> m_index;
    std::vector<std::unique_ptr<Block>> m_blocks;
    Block* m_recent = nullptr;
};
}
