/*
 * Takes, fills and gives back a block, keeping null with size 0 as its one empty state.
 */
#include "engine/model/MeshBlock.h"

#include "engine/memory/EngineMemory.h"

#include <cstring>

namespace ZEPH
{
bool MeshBlock::allocate(std::size_t size, bool zeroed)
{
    release();
    if (size == 0)
        return true;
    m_pData = static_cast<std::uint8_t*>(engineMalloc(size));
    if (m_pData == nullptr)
        return false;
    // The size is set only after the allocation succeeded, so a failed call leaves null and 0.
    m_nSize = size;
    if (zeroed)
        std::memset(m_pData, 0, size);
    return true;
}

bool MeshBlock::copyFrom(const MeshBlock& other)
{
    if (!allocate(other.size(), false))
        return false;
    if (!other.empty())
        std::memcpy(m_pData, other.data(), other.size());
    return true;
}

void MeshBlock::release()
{
    engineFree(m_pData);
    m_pData = nullptr;
    m_nSize = 0;
}
}
