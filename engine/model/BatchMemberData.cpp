/*
 * Hands a sub-mesh's vertices and indices, with their sizes and counts, to its render input, plus
 * the threshold and light-map slot used for batching.
 */
#include "engine/model/BatchMemberData.h"

#include "engine/model/SubMesh.h"
#include "engine/render/RenderInput.h"

namespace ZEPH
{
void giveBatchMemberData(RenderInput& input, const SubMesh& subMesh, float alphaTestThreshold)
{
    input.setCpuData(subMesh.vertexData(), subMesh.getVertexStride(), subMesh.getVertexCount(), subMesh.indexData(),
                     subMesh.getIndexSize(), subMesh.getIndexCount());
    input.batchAlphaTestThreshold = alphaTestThreshold;
    input.batchLightmapSlot = subMesh.m_lightmapId;
}
}
