#pragma once

#include "engine/memory/AllocatedObject.h"

#include <cstdint>
#include <memory>

namespace ZEPH
{
class DataStream;

// The height grid of a terrain: (W + 1) x (H + 1) half-float samples, row-major, the sample of
// column x and row z at element z * (W + 1) + x, world position (x, z) times the grid size.
class TerrainData : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    // Sizes a map package may ask for; anything else is refused before a grid is made.
    static constexpr std::int32_t MaxExtent = 32767;

    // Null when the sizes make a sound grid, else what is wrong with them.
    static const char* sizeProblem(std::int32_t columns, std::int32_t rows, std::int32_t batchSize, float gridSize);

    // Sizes from a scene file pass sizeProblem first.
    TerrainData(std::int32_t columns, std::int32_t rows, float gridSize, std::int32_t batchSize, float heightOffset);
    virtual ~TerrainData();
    TerrainData(const TerrainData&) = delete;
    TerrainData& operator=(const TerrainData&) = delete;

    // Reads exactly the samples' bytes; a short stream leaves the rest as they were.
    virtual void importData(DataStream& stream);
    virtual void unload();

    const std::uint16_t* getHeights() const { return m_pHeights.get(); }
    std::size_t getSampleCount() const { return (std::size_t(m_nWidth) + 1) * (std::size_t(m_nHeight) + 1); }
    std::uint16_t getSample(std::int32_t column, std::int32_t row) const
    {
        return m_pHeights[std::size_t(row) * (std::size_t(m_nWidth) + 1) + std::size_t(column)];
    }
    float getDecodedHeight(std::int32_t column, std::int32_t row) const;
    std::int16_t getColumns() const { return m_nColumns; }
    std::int16_t getRows() const { return m_nRows; }
    std::int16_t getBatchSize() const { return m_nBatchSize; }
    float getGridSize() const { return m_fGridSize; }
    // The extent in cells along x (W) and z (H).
    std::int16_t getWidth() const { return m_nWidth; }
    std::int16_t getHeight() const { return m_nHeight; }
    float getHeightOffset() const { return m_fHeightOffset; }
    bool isReleased() const { return m_bReleased; }

protected:
    std::unique_ptr<std::uint16_t[]> m_pHeights;
    std::int16_t m_nColumns;
    std::int16_t m_nRows;
    std::int16_t m_nBatchSize;
    float m_fGridSize;
    std::int16_t m_nWidth;
    std::int16_t m_nHeight;
    bool m_bReleased = false;
    float m_fHeightOffset;
};
}
