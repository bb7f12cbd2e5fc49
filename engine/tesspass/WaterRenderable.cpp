#include "engine/tesspass/WaterRenderable.h"

#include "engine/tesspass/TessGPUBuffers.h"

namespace ZEPH
{
void WaterRenderable::beginPolygon()
{
    beginArray(QuadBytes);
}

void WaterRenderable::endPolygonSplit()
{
    const std::uint16_t count = m_pQuads != nullptr ? m_nCount : 0;
    m_nBufferQuads[0] = 0;
    m_nBufferQuads[1] = count;
    // The whole surface is one run: buffer 1 comes straight from the array.
    makeSplitBuffers(nullptr, m_pQuads, QuadBytes, isBlockLodCullOn());
    freeArray();
}
}
