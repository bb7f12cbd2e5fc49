#pragma once

#include "logic/scriptlib/serialize/SerializeFormat.h"

#include <cstddef>
#include <cstdint>

namespace QUADRON::Serialize
{
// One link of a chain: the next block (none in the last) and 128 bytes of the stream.
struct Block
{
    Block* pNext;
    std::uint8_t data[kBlockSize];
};

// Releases a chain from its first block on.
void releaseBlocks(Block* first);
// The bytes of the blocks that hold a chain of length bytes.
constexpr std::size_t chainBytes(std::int32_t length)
{
    return (static_cast<std::size_t>(length) + kBlockSize - 1) / kBlockSize * sizeof(Block);
}

// A chain being written. It owns its blocks until release() hands them over, so a write that
// fails half-way frees the whole chain.
class BlockChain
{
public:
    // A new chain holding the placeholder of the total length.
    BlockChain();
    // Continues the chain at first after its length bytes; takes the blocks over.
    BlockChain(Block* first, std::int32_t length);
    ~BlockChain();
    BlockChain(const BlockChain&) = delete;
    BlockChain& operator=(const BlockChain&) = delete;

    void write(const void* bytes, std::size_t count);
    void writeByte(std::uint8_t byte);
    // Bytes written so far, the total length included.
    std::int64_t length() const { return m_nLength; }

    // Stores the total length in the first four bytes and gives up the blocks.
    Block* release();

private:
    Block* m_pFirst = nullptr;
    Block* m_pLast = nullptr;
    std::size_t m_nOffset = 0; // bytes used in the last block
    std::int64_t m_nLength = 0;
};

// Writes the total length, little-endian, into the four bytes at bytes.
void storeLength(std::uint8_t* bytes, std::int32_t length);

// Copies the length bytes of the chain at first, end to end, into destination.
void copyChain(const Block* first, std::int32_t length, std::uint8_t* destination);
}
