#pragma once

#include "logic/scriptlib/serialize/BlockChain.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace QUADRON::Serialize
{
// Reads a chain's stream after its total length and frees each block once reading has left it;
// whatever is left goes with the source, so a failed read leaks nothing.
class ChainSource
{
public:
    // Takes the blocks over.
    ChainSource(Block* first, std::int32_t length);
    ~ChainSource();
    ChainSource(const ChainSource&) = delete;
    ChainSource& operator=(const ChainSource&) = delete;

    // The next count bytes, valid until the next call; null when fewer are left. A run that
    // crosses blocks is gathered into a scratch area.
    const std::uint8_t* take(std::size_t count);
    std::int64_t remaining() const { return m_nRemaining; }

private:
    void leaveBlock();

    Block* m_pCurrent;
    std::size_t m_nOffset = kLengthSize;
    std::int64_t m_nRemaining;
    std::vector<std::uint8_t> m_scratch;
};
}
