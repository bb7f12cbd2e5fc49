#include "engine/tesspass/TessSectionRenderable.h"

#include "engine/tesspass/TessRootSwitches.h"
#include "engine/tesspass/TessGPUBuffers.h"
#include "engine/tesspass/TessQuadFill.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

#include <algorithm>
#include <utility>

namespace ZEPH
{
bool isBlockLodCullOn()
{
    return TessRootSwitches::enableUseBlockLodCull;
}

void releaseTextureReference(Texture*& texture) { TextureManager::giveBack(std::exchange(texture, nullptr)); }

bool TessSectionRenderable::setMaxQuads(std::uint32_t n)
{
    if (!TessQuadFill::acceptCapacity(n))
        return false;
    m_nCapacity = static_cast<std::uint16_t>(n);
    m_nCount = 0;
    return true;
}

void TessSectionRenderable::setLevel(std::int32_t level)
{
    m_nLevel = std::clamp(level, 0, 2);
}

void TessSectionRenderable::setLodLevel(std::int32_t lod)
{
    setLevel(lod);
    if (lod >= 0 && lod <= 2)
        m_nDrawBuffer = 1;
    else
        m_nDrawBuffer = isBlockLodCullOn() ? 0 : 1;
}

void TessSectionRenderable::releaseBuffers()
{
    for (std::uint32_t i = 0; i < 2; ++i)
    {
        TessGPUBuffers::release(m_pBuffers[i]);
        m_nBufferQuads[i] = 0;
    }
}

void TessSectionRenderable::beginArray(std::uint32_t quadBytes)
{
    // Owners pair each begin with an end; an array still held is freed rather than lost.
    TessGPUBuffers::freeBytes(m_pQuads);
    m_pQuads = TessGPUBuffers::allocateZeroed(std::uint64_t(m_nCapacity) * quadBytes);
    m_nCount = 0;
    releaseBuffers();
}

void TessSectionRenderable::freeArray()
{
    TessGPUBuffers::freeBytes(m_pQuads);
}

void TessSectionRenderable::makeSplitBuffers(const std::uint8_t* runA, const std::uint8_t* runB,
                                             std::uint32_t quadBytes, bool makeReduced)
{
    TessGPUBuffers::release(m_pBuffers[0]);
    TessGPUBuffers::release(m_pBuffers[1]);
    if (makeReduced)
        m_pBuffers[0] = TessGPUBuffers::makeVertexBuffer(runA, m_nBufferQuads[0] * quadBytes);
    m_pBuffers[1] = TessGPUBuffers::makeVertexBuffer(runB, m_nBufferQuads[1] * quadBytes);
}

void TessSectionRenderable::destroy()
{
    freeArray();
    m_nCapacity = 0;
    m_nCount = 0;
    releaseBuffers();
    m_frameColors.clear();
    m_frameColors.shrink_to_fit();
    releaseTextureReference(m_pTexture);
}
}
