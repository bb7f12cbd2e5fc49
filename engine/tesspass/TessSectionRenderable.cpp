/*
 * Carries a section's GPU buffers through a refill: beginArray sets the drawn buffers aside and
 * gives a zeroed CPU array, and makeSplitBuffers uploads into the buffers set aside and releases
 * those left over. In between, both drawn buffers are null with a quad count of 0. The level
 * setters choose separately which buffer is drawn.
 */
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

// The caller's pointer is already null when the manager gets the reference, so one reference
// cannot be given back twice through it.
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

// The raw lod is tested because setLevel clamps: -1 is stored as level 0, yet with culling on it
// selects buffer 0, where a real 0 selects buffer 1.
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
    releaseKeptBuffers();
}

void TessSectionRenderable::releaseKeptBuffers()
{
    for (GPUBuffer*& kept : m_pKeptBuffers)
        TessGPUBuffers::release(kept);
}

void TessSectionRenderable::beginArray(std::uint32_t quadBytes)
{
    // Owners pair each begin with an end; an array still held is freed rather than lost.
    TessGPUBuffers::freeBytes(m_pQuads);
    m_pQuads = TessGPUBuffers::allocateZeroed(std::uint64_t(m_nCapacity) * quadBytes);
    m_nCount = 0;
    for (std::uint32_t i = 0; i < 2; ++i)
    {
        // Drawn until now; the end call uploads into it or releases it.
        if (m_pBuffers[i] != nullptr)
        {
            // A slot that is already null skips this, so a second begin without an end keeps what
            // the first set aside.
            TessGPUBuffers::release(m_pKeptBuffers[i]);
            m_pKeptBuffers[i] = std::exchange(m_pBuffers[i], nullptr);
        }
        m_nBufferQuads[i] = 0;
    }
}

void TessSectionRenderable::freeArray()
{
    TessGPUBuffers::freeBytes(m_pQuads);
}

void TessSectionRenderable::makeBuffer(std::uint32_t index, const std::uint8_t* bytes, std::uint32_t size)
{
    TessGPUBuffers::release(m_pBuffers[index]);
    m_pBuffers[index] = TessGPUBuffers::remakeVertexBuffer(m_pKeptBuffers[index], bytes, size);
}

// Sizes come from m_nBufferQuads, so both counts must be set before the call: 10 quads of 24 bytes
// upload 240. Without makeReduced, buffer 0 ends up null.
void TessSectionRenderable::makeSplitBuffers(const std::uint8_t* runA, const std::uint8_t* runB,
                                             std::uint32_t quadBytes, bool makeReduced)
{
    TessGPUBuffers::release(m_pBuffers[0]);
    if (makeReduced)
        makeBuffer(0, runA, m_nBufferQuads[0] * quadBytes);
    makeBuffer(1, runB, m_nBufferQuads[1] * quadBytes);
    releaseKeptBuffers();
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
