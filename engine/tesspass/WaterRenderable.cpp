#include "engine/tesspass/WaterRenderable.h"

#include "engine/log/Log.h"

#include <cstring>

namespace ZEPH
{
namespace
{
// Shared by every water upload; uploads run one at a time on the render thread.
alignas(16) std::uint8_t g_waterStaging[WaterRenderable::StagingQuads * WaterRenderable::QuadBytes];
}

void WaterRenderable::beginPolygon()
{
    beginArray(QuadBytes);
}

bool WaterRenderable::endPolygonSplit()
{
    const std::uint16_t count = m_pQuads != nullptr ? m_nCount : 0;
    m_nBufferQuads[0] = 0;
    m_nBufferQuads[1] = 0;
    if (count > m_nCapacity || std::uint32_t(m_nCapacity) + count > StagingQuads)
    {
        ZEPH_LOG_ERROR("water renderable of key %d: %u quads at record %u do not fit its capacity or the %u staging records",
                       m_nKey, unsigned(count), unsigned(m_nCapacity), StagingQuads);
        releaseBuffers();
        freeArray();
        return false;
    }
    std::uint8_t* run = g_waterStaging + std::size_t(m_nCapacity) * QuadBytes;
    if (count != 0)
        std::memcpy(run, m_pQuads, std::size_t(count) * QuadBytes);
    m_nBufferQuads[1] = count;
    // Nothing is staged before the renderable's range, so the reduced buffer is always empty.
    makeSplitBuffers(g_waterStaging, run, QuadBytes, isBlockLodCullOn());
    freeArray();
    return true;
}
}
