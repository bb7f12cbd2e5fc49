// A batch's level-of-detail geometry: the loader thread builds the drawn patches of its tree,
// the main thread takes the newest build with its box.
//
// Vertex, 44 bytes, host byte order, patch after patch, each patch's rows in order:
//   0   3 x float32  position: (x * grid size, decoded height, z * grid size)
//   12  3 x float32  normal: the terrain's sample normal, or (0, 1, 0) without them
//   24  4 x uint8    colour: the batch's colour entry of the sample (r, g, b, a)
//   28  2 x float32  texture coordinate: (x / W, z / H) over the whole terrain
//   36  2 x float32  second texture coordinate: (0, 0)
// Indices: uint16, three a triangle, counted from the batch's first vertex.
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainBatch.h"
#include "engine/terrain/TerrainBatchNode.h"
#include "engine/terrain/TerrainHeightDecode.h"
#include "engine/terrain/TerrainPatch.h"

#include <cstring>

namespace ZEPH
{
namespace
{
// The patch's cells a side and how much coarser each neighbour is.
struct PatchShape
{
    std::int32_t t;
    std::int32_t step;
    std::int32_t coarser[4];
};

PatchShape shapeOf(const TerrainBatchNode* node)
{
    const std::int32_t level = node->drawnLevel();
    PatchShape shape{TerrainBatchNode::LeafSize >> (level - node->depth), 1 << level, {0, 0, 0, 0}};
    for (std::int32_t side = 0; side < 4; ++side)
    {
        const std::int32_t c = node->neighbourLevel(TerrainBatchNode::Side(side));
        shape.coarser[side] = c != TerrainBatchNode::NoLevel && c > level ? c - level : 0;
    }
    return shape;
}

bool isDrawn(const TerrainBatchNode* node)
{
    const std::int16_t level = node->drawnLevel();
    return node->present && level >= node->depth && level < TerrainBatchNode::NoLevel;
}
}

void TerrainBatch::buildTree()
{
    m_pRoot = std::make_unique<TerrainBatchNode>(this, m_pTerrain, nullptr, m_nStartColumn, m_nStartRow,
                                                 m_pTerrain->getBatchSize());
}

void TerrainBatch::setNeighbours(const std::array<TerrainBatch*, 4>& neighbours)
{
    m_neighbours = neighbours;
    for (std::size_t side = 0; side < 4; ++side)
        m_pRoot->neighbours[side] = neighbours[side] != nullptr ? neighbours[side]->getRoot() : nullptr;
}

void TerrainBatch::copyRootBox() { m_boundingBox = m_pRoot->box; }

void TerrainBatch::countNode(const TerrainBatchNode* node)
{
    if (node->drawnLevel() < node->depth)
    {
        for (const TerrainBatchNode* child : node->children)
            if (child != nullptr)
                countNode(child);
        return;
    }
    if (!isDrawn(node))
        return;
    const PatchShape shape = shapeOf(node);
    m_nBuildVertexCount += std::uint32_t((shape.t + 1) * (shape.t + 1));
    m_nBuildIndexCount += buildPatchIndices(shape.t, shape.coarser, 0, nullptr);
}

void TerrainBatch::writePatchVertices(const TerrainBatchNode* node, std::int32_t t, std::int32_t step)
{
    const Terrain& terrain = *m_pTerrain;
    const float g = terrain.getGridSize();
    const float width = float(terrain.getXExtent());
    const float height = float(terrain.getZExtent());
    const float* normals = terrain.getSampleNormals();
    const std::size_t colourSide = std::size_t(terrain.getBatchSize()) + 1;
    const std::size_t sampleSide = std::size_t(terrain.getWidth()) + 1;
    std::uint8_t* out = m_buildVertices.get() + std::size_t(m_nBuildVertexCount) * VertexStride;
    for (std::int32_t j = 0; j <= t; ++j)
        for (std::int32_t i = 0; i <= t; ++i)
        {
            const std::int32_t x = node->x + i * step;
            const std::int32_t z = node->z + j * step;
            const float position[3] = {float(x) * g, terrain.getDecodedHeight(x, z), float(z) * g};
            const std::size_t sample = std::size_t(z) * sampleSide + std::size_t(x);
            const float up[3] = {0.0f, 1.0f, 0.0f};
            const float* normal = normals != nullptr ? normals + sample * 3 : up;
            const VertexColour& colour =
                m_colours[std::size_t(z - m_nStartRow) * colourSide + std::size_t(x - m_nStartColumn)];
            const float uv[4] = {float(x) / width, float(z) / height, 0.0f, 0.0f};
            std::memcpy(out, position, 12);
            std::memcpy(out + 12, normal, 12);
            std::memcpy(out + 24, &colour, 4);
            std::memcpy(out + 28, uv, 16);
            out += VertexStride;
        }
}

void TerrainBatch::buildNode(const TerrainBatchNode* node)
{
    if (node->drawnLevel() < node->depth)
    {
        for (const TerrainBatchNode* child : node->children)
            if (child != nullptr)
                buildNode(child);
        return;
    }
    if (!isDrawn(node))
        return;
    const PatchShape shape = shapeOf(node);
    writePatchVertices(node, shape.t, shape.step);
    m_nBuildIndexCount += buildPatchIndices(shape.t, shape.coarser, m_nBuildVertexCount,
                                            m_buildIndices.get() + m_nBuildIndexCount);
    m_nBuildVertexCount += std::uint32_t((shape.t + 1) * (shape.t + 1));
}

void TerrainBatch::rebuildGeometry()
{
    if (m_pRoot == nullptr)
        return;
    m_pRoot->fixLevels();
    m_nBuildVertexCount = 0;
    m_nBuildIndexCount = 0;
    countNode(m_pRoot.get());
    // The counts come from the same shapes the build writes, so every byte is written: no
    // clearing first.
    m_buildVertices = std::make_unique_for_overwrite<std::uint8_t[]>(std::size_t(m_nBuildVertexCount) * VertexStride);
    m_buildIndices = std::make_unique_for_overwrite<std::uint16_t[]>(m_nBuildIndexCount);
    m_nBuildVertexCount = 0;
    m_nBuildIndexCount = 0;
    buildNode(m_pRoot.get());
    handOver();
}

void TerrainBatch::handOver()
{
    std::lock_guard<std::mutex> lock(m_geometryMutex);
    m_nPendingVertexCount = m_nBuildVertexCount;
    m_nPendingIndexCount = m_nBuildIndexCount;
    m_pendingVertices = std::move(m_buildVertices);
    m_pendingIndices = std::move(m_buildIndices);
    // The main thread culls with the box that belongs to the geometry it draws.
    m_pendingBox = m_boundingBox;
    m_bNewData.exchange(true, std::memory_order_acq_rel);
}

bool TerrainBatch::takeGeometry()
{
    if (!m_bNewData.load(std::memory_order_acquire))
        return false;
    std::lock_guard<std::mutex> lock(m_geometryMutex);
    m_nCurrentVertexCount = m_nPendingVertexCount;
    m_nCurrentIndexCount = m_nPendingIndexCount;
    m_currentVertices = std::move(m_pendingVertices);
    m_currentIndices = std::move(m_pendingIndices);
    m_currentBox = m_pendingBox;
    m_bNewData.exchange(false, std::memory_order_acq_rel);
    return true;
}
}
