/*
 * Builds the batches over a height grid, fills them from a data stream or with flat defaults, and
 * tears them down again. After the constructor, either importData or initWithoutData completes the
 * terrain, and only the first gives it a collision shape. The destructor runs unload itself if the
 * terrain has not been released yet.
 */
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
    // Row by row, the order getBatch indexes by: with 4 columns and a batch size of 64, row 1,
    // column 2 is entry 6 and starts at sample column 128, row 64.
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
    // The colours follow the heights in the stream, batch after batch, so this cannot move before
    // the base import.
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
