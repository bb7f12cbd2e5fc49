/*
 * Builds and copies a byte stream held in a linked list of fixed-size blocks. A new chain begins
 * with four bytes reserved for the total length, writes append at the tail, and release() fills in
 * the length and hands the blocks to the caller. Until then the destructor frees them.
 */
#include "logic/scriptlib/serialize/BlockChain.h"

#include <algorithm>
#include <cstring>

namespace QUADRON::Serialize
{
namespace
{
Block* newBlock()
{
    // The data bytes stay uninitialised; only those within the chain's length have meaning.
    Block* block = new Block;
    block->pNext = nullptr;
    return block;
}
}

void releaseBlocks(Block* first)
{
    while (first)
    {
        Block* next = first->pNext;
        delete first;
        first = next;
    }
}

BlockChain::BlockChain()
    : m_pFirst(newBlock()), m_pLast(m_pFirst)
{
    const std::uint8_t placeholder[kLengthSize] = {};
    write(placeholder, sizeof(placeholder));
}

BlockChain::BlockChain(Block* first, std::int32_t length)
    : m_pFirst(first), m_pLast(first), m_nLength(length)
{
    std::int64_t before = 0;
    while (m_pLast->pNext)
    {
        m_pLast = m_pLast->pNext;
        before += kBlockSize;
    }
    // The blocks must match length. With 300 bytes in three blocks, before is 256 and the offset
    // 44; with 128 bytes in one block the offset is 128, so the next write adds a block.
    m_nOffset = static_cast<std::size_t>(length - before);
}

BlockChain::~BlockChain()
{
    releaseBlocks(m_pFirst);
}

void BlockChain::write(const void* bytes, std::size_t count)
{
    const auto* from = static_cast<const std::uint8_t*>(bytes);
    m_nLength += static_cast<std::int64_t>(count);
    while (count > 0)
    {
        // A block is added only when a byte must go into it, so a chain never ends empty.
        if (m_nOffset == kBlockSize)
        {
            m_pLast->pNext = newBlock();
            m_pLast = m_pLast->pNext;
            m_nOffset = 0;
        }
        // With 120 bytes used in the block, a write of 20 puts 8 here and 12 in a new block.
        const std::size_t part = std::min(count, kBlockSize - m_nOffset);
        std::memcpy(m_pLast->data + m_nOffset, from, part);
        m_nOffset += part;
        from += part;
        count -= part;
    }
}

void BlockChain::writeByte(std::uint8_t byte)
{
    // Fast path for a byte that fits; a full block is left to write(), which links the next one.
    if (m_nOffset < kBlockSize)
    {
        m_pLast->data[m_nOffset++] = byte;
        ++m_nLength;
        return;
    }
    write(&byte, 1);
}

Block* BlockChain::release()
{
    // The length is known only now, so it replaces the placeholder. It must fit in an int32.
    storeLength(m_pFirst->data, static_cast<std::int32_t>(m_nLength));
    Block* first = m_pFirst;
    // With no blocks left the destructor frees nothing, and the chain must not be written to
    // again.
    m_pFirst = m_pLast = nullptr;
    return first;
}

void storeLength(std::uint8_t* bytes, std::int32_t length)
{
    const auto bits = static_cast<std::uint32_t>(length);
    // Shifting gives the same bytes on any host: 300 (0x12C) becomes 2C 01 00 00.
    for (int i = 0; i < kLengthSize; ++i)
        bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

void copyChain(const Block* first, std::int32_t length, std::uint8_t* destination)
{
    std::size_t left = static_cast<std::size_t>(length);
    for (const Block* block = first; block && left > 0; block = block->pNext)
    {
        // The last block is copied only up to length: 300 bytes go as 128, 128 and 44.
        const std::size_t part = std::min(left, kBlockSize);
        std::memcpy(destination, block->data, part);
        destination += part;
        left -= part;
    }
}
}
