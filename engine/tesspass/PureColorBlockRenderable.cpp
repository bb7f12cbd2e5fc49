#include "engine/tesspass/PureColorBlockRenderable.h"

#include "engine/memory/EngineMemory.h"

namespace ZEPH
{
PureColorBlockRenderable::~PureColorBlockRenderable()
{
    release();
}

void PureColorBlockRenderable::beginPolygon(std::uint32_t capacity)
{
    release();
    if (capacity != 0)
        m_pBlocks = static_cast<std::uint8_t*>(engineMalloc(std::uint64_t(capacity) * BlockBytes));
    m_nCapacity = m_pBlocks != nullptr ? capacity : 0;
    m_nCount = 0;
}

void PureColorBlockRenderable::release()
{
    if (m_pBlocks != nullptr)
        engineFree(m_pBlocks);
    m_pBlocks = nullptr;
    m_nCapacity = 0;
    m_nCount = 0;
}
}
