/*
 * Hands out a chain's bytes in order, directly from a block where the run fits and from a scratch
 * copy where it does not. A block is freed only when a later read needs the next one, which keeps
 * the last returned pointer good until then. The length given must match the blocks, because
 * moving on does not check for the end of the chain.
 */
#include "logic/scriptlib/serialize/ChainSource.h"

#include <algorithm>
#include <cstring>

namespace QUADRON::Serialize
{
ChainSource::ChainSource(Block* first, std::int32_t length)
    : m_pCurrent(first), m_nRemaining(length - kLengthSize)
{
}

ChainSource::~ChainSource()
{
    releaseBlocks(m_pCurrent);
}

void ChainSource::leaveBlock()
{
    Block* next = m_pCurrent->pNext;
    delete m_pCurrent;
    m_pCurrent = next;
    m_nOffset = 0;
}

const std::uint8_t* ChainSource::take(std::size_t count)
{
    // Checked before anything moves, so a refused read consumes nothing.
    if (static_cast<std::int64_t>(count) > m_nRemaining)
        return nullptr;
    static const std::uint8_t kNothing = 0;
    // An empty run gets a non-null pointer, since null means too few bytes.
    if (count == 0)
        return &kNothing;
    m_nRemaining -= static_cast<std::int64_t>(count);
    // Leaving a used-up block first lets a run that starts on a block border be returned in place.
    if (m_nOffset == kBlockSize)
        leaveBlock();
    if (m_nOffset + count <= kBlockSize)
    {
        const std::uint8_t* bytes = m_pCurrent->data + m_nOffset;
        m_nOffset += count;
        return bytes;
    }
    m_scratch.resize(count);
    std::size_t gathered = 0;
    while (gathered < count)
    {
        if (m_nOffset == kBlockSize)
            leaveBlock();
        // At offset 120 a run of 20 takes 8 bytes here and 12 from the next block.
        const std::size_t part = std::min(count - gathered, kBlockSize - m_nOffset);
        std::memcpy(m_scratch.data() + gathered, m_pCurrent->data + m_nOffset, part);
        m_nOffset += part;
        gathered += part;
    }
    return m_scratch.data();
}
}
