/*
 * Hands out blocks by advancing an offset, and records the peak use only at reset.
 */
#include "engine/navigation/LinearAllocator.h"

#include <algorithm>

namespace ZEPH
{
LinearAllocator::LinearAllocator() : m_pBuffer(new unsigned char[kCapacity]) {}

LinearAllocator::~LinearAllocator() { delete[] m_pBuffer; }

void LinearAllocator::reset()
{
    m_nHigh = std::max(m_nHigh, m_nTop);
    m_nTop = 0;
}

void* LinearAllocator::alloc(const size_t size)
{
    // Subtracting from the capacity cannot wrap, whereas m_nTop + size could.
    if (m_pBuffer == nullptr || size > kCapacity - m_nTop)
        return nullptr;
    void* block = m_pBuffer + m_nTop;
    m_nTop += size;
    return block;
}
}
