/*
 * Manages a CPU array of quads whose used count is kept within its capacity; setMaxQuads comes
 * first, then beginPolygon allocates.
 */
#include "engine/tesspass/PureColorBlockRenderable.h"

#include "engine/tesspass/TessGPUBuffers.h"

#include <algorithm>

namespace ZEPH
{
PureColorBlockRenderable::~PureColorBlockRenderable()
{
    destroy();
}

void PureColorBlockRenderable::setMaxQuads(std::uint32_t n)
{
    // Clamped, not truncated: 70000 becomes 65535, where a bare cast would give 4464.
    m_nCapacity = static_cast<std::uint16_t>(std::min<std::uint32_t>(n, 0xFFFF));
    m_nCount = 0;
}

void PureColorBlockRenderable::beginPolygon()
{
    TessGPUBuffers::freeBytes(m_pBlocks);
    m_pBlocks = TessGPUBuffers::allocateZeroed(std::uint64_t(m_nCapacity) * BlockBytes);
    // With no array the capacity drops to 0, so setCount can then only store 0.
    if (m_pBlocks == nullptr)
        m_nCapacity = 0;
    m_nCount = 0;
}

void PureColorBlockRenderable::setCount(std::uint32_t count)
{
    m_nCount = static_cast<std::uint16_t>(std::min<std::uint32_t>(count, m_nCapacity));
}

void PureColorBlockRenderable::destroy()
{
    TessGPUBuffers::freeBytes(m_pBlocks);
    m_nCapacity = 0;
    m_nCount = 0;
}
}
