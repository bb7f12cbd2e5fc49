/*
 * Holds a terrain's grid of 16-bit height samples from allocation, through filling from a stream,
 * to release. Sizes are checked as 32-bit values first, because the constructor narrows them to 16
 * bits unchecked. Samples stay encoded in memory, and a height is decoded only when asked for.
 */
#include "engine/terrain/TerrainData.h"

#include "engine/stream/DataStream.h"
#include "engine/terrain/TerrainHeightDecode.h"

namespace ZEPH
{
const char* TerrainData::sizeProblem(std::int32_t columns, std::int32_t rows, std::int32_t batchSize, float gridSize)
{
    if (columns < 0 || rows < 0)
        return "a negative batch count";
    if (batchSize != 16 && batchSize != 32 && batchSize != 64 && batchSize != 128)
        return "a batch size other than 16, 32, 64 or 128";
    // Multiplied in 64 bits, so huge counts cannot overflow: 255 batches of 128 give 32640 and
    // pass, 256 give 32768 and fail.
    if (std::int64_t(columns) * batchSize > MaxExtent || std::int64_t(rows) * batchSize > MaxExtent)
        return "an extent beyond 32767 cells";
    // Written as a negation so that NaN, which fails every comparison, is refused too.
    if (!(gridSize > 0.0f) || gridSize > 3.4e38f)
        return "a grid size that is not a positive number";
    return nullptr;
}

TerrainData::TerrainData(std::int32_t columns, std::int32_t rows, float gridSize, std::int32_t batchSize,
                         float heightOffset)
    : m_nColumns(std::int16_t(columns)),
      m_nRows(std::int16_t(rows)),
      m_nBatchSize(std::int16_t(batchSize)),
      m_fGridSize(gridSize),
      m_nWidth(std::int16_t(columns * batchSize)),
      m_nHeight(std::int16_t(rows * batchSize)),
      m_fHeightOffset(heightOffset)
{
    m_pHeights = std::make_unique<std::uint16_t[]>(getSampleCount());
}

TerrainData::~TerrainData()
{
    if (!m_bReleased)
        TerrainData::unload();
}

void TerrainData::importData(DataStream& stream)
{
    if (m_pHeights != nullptr)
        stream.read(m_pHeights.get(), getSampleCount() * sizeof(std::uint16_t));
}

void TerrainData::unload()
{
    m_pHeights.reset();
    m_fGridSize = 0.0f;
    // With both extents 0 getSampleCount still answers 1, so importData tests the pointer instead.
    m_nColumns = m_nRows = m_nBatchSize = m_nWidth = m_nHeight = 0;
    m_bReleased = true;
}

float TerrainData::getDecodedHeight(std::int32_t column, std::int32_t row) const
{
    return decodeHeight(getSample(column, row), m_fHeightOffset);
}
}
