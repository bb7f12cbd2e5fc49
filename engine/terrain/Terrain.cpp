#include "engine/terrain/Terrain.h"

#include "engine/log/Log.h"
#include "engine/terrain/QDTerrainCollishShape.h"
#include "engine/terrain/TerrainBatch.h"
#include "engine/terrain/TerrainHeightDecode.h"

namespace ZEPH
{
Terrain::Terrain(Scene* scene, std::int32_t columns, std::int32_t rows, float gridSize, std::int32_t batchSize,
                 float heightOffset)
    : TerrainData(columns, rows, gridSize, batchSize, heightOffset), m_pScene(scene)
{
    m_pSampleNormals = std::make_unique<float[]>(getSampleCount() * 3);
    m_batches.reserve(std::size_t(rows) * std::size_t(columns));
    for (std::int32_t r = 0; r < rows; ++r)
        for (std::int32_t c = 0; c < columns; ++c)
            m_batches.push_back(new TerrainBatch(this, std::int16_t(c * batchSize), std::int16_t(r * batchSize),
                                                 m_strDefaultTexture));
}

Terrain::~Terrain()
{
    if (!m_bReleased)
        Terrain::unload();
}

void Terrain::importData(DataStream& stream)
{
    ZEPH_LOG_INFO("begin import data");
    TerrainData::importData(stream);
    computeSampleNormals();
    m_boundingBox.setEmpty();
    readBatchColours(&stream);
    m_bUpdatePending = true;
    m_pCollisionShape.reset(new QDTerrainCollishShape(*this));
    ZEPH_LOG_INFO("_prepare finished Terrain::importData");
}

void Terrain::initWithoutData()
{
    computeSampleNormals();
    m_boundingBox.setEmpty();
    readBatchColours(nullptr);
    m_bUpdatePending = true;
}

void Terrain::readBatchColours(DataStream* stream)
{
    for (TerrainBatch* batch : m_batches)
        batch->readColours(stream, m_nBatchSize);
}

float Terrain::getHeight(const Vector3& position) const
{
    if (m_pHeights == nullptr)
        return getMinHeight();
    const float x = position.x / m_fGridSize;
    const float z = position.z / m_fGridSize;
    // Written so that NaN lands outside as well.
    if (!(x >= 0.0f && z >= 0.0f && x <= float(m_nWidth) && z <= float(m_nHeight)))
        return getMinHeight();
    const std::int32_t c = std::int32_t(x);
    const std::int32_t r = std::int32_t(z);
    if (c == m_nWidth || r == m_nHeight)
        return getDecodedHeight(c, r);
    const float fx = x - float(c);
    const float fz = z - float(r);
    const std::size_t stride = std::size_t(m_nWidth) + 1;
    const std::uint16_t* row = m_pHeights.get() + std::size_t(r) * stride + std::size_t(c);
    const float h00 = decodeHeight(row[0], m_fHeightOffset);
    const float h11 = decodeHeight(row[stride + 1], m_fHeightOffset);
    // The two triangles either side of the diagonal from (c, r) to (c + 1, r + 1), as drawn.
    if (fz > fx)
    {
        const float h01 = decodeHeight(row[stride], m_fHeightOffset);
        return h00 + fz * (h01 - h00) + fx * (h11 - h01);
    }
    const float h10 = decodeHeight(row[1], m_fHeightOffset);
    return h00 + fx * (h10 - h00) + fz * (h11 - h10);
}

std::shared_ptr<btCollisionShape> Terrain::getCollisionShape() const { return m_pCollisionShape; }

void Terrain::releaseBatches()
{
    for (TerrainBatch* batch : m_batches)
    {
        batch->releaseTextures();
        delete batch;
    }
    m_batches.clear();
}

void Terrain::unload()
{
    // The shape reads the heights: it goes before them.
    m_pCollisionShape.reset();
    m_pSampleNormals.reset();
    releaseBatches();
    m_nLeafSize = 0;
    TerrainData::unload();
}
}
