#pragma once

#include <cstdint>

namespace ZEPH
{
// Where textures sit in a run-time atlas page of edge S: equal square regions of edge R on a
// grid with 8-texel gutters, each split into power-of-two cells of one size. A texture whose
// cell is a whole region carries a 4-texel border of repeated edge texels.
struct SubTexPageGeometry
{
    static constexpr std::int32_t Gutter = 8;
    static constexpr std::int32_t Border = 4;

    std::int32_t pageSize = 2048;
    std::int32_t regionSize = 256;

    struct Point
    {
        std::int32_t x = 0;
        std::int32_t y = 0;
    };

    static std::int32_t nextPowerOfTwo(std::int32_t value)
    {
        std::int32_t power = 1;
        while (power < value && power < (1 << 30))
            power <<= 1;
        return power;
    }

    std::int32_t regionsPerRow() const { return regionSize > 0 ? pageSize / regionSize - 1 : 0; }
    std::int32_t maxRegions() const { return regionsPerRow() * regionsPerRow(); }
    static std::int32_t cellsPerRow(std::int32_t regionSize, std::int32_t cellSize) { return regionSize / cellSize; }
    std::int32_t cellsPerRegion(std::int32_t cellSize) const
    {
        const std::int32_t row = cellsPerRow(regionSize, cellSize);
        return row * row;
    }

    Point regionOrigin(std::int32_t region) const
    {
        const std::int32_t row = regionsPerRow();
        return {(regionSize + Gutter) * (region % row), (regionSize + Gutter) * (region / row)};
    }

    Point cellOrigin(std::int32_t region, std::int32_t cell, std::int32_t cellSize) const
    {
        const Point origin = regionOrigin(region);
        const std::int32_t row = cellsPerRow(regionSize, cellSize);
        return {origin.x + cellSize * (cell % row), origin.y + cellSize * (cell / row)};
    }

    // The texture's atlas rectangle starts inside the border of a whole-region cell.
    Point rectangleOrigin(std::int32_t region, std::int32_t cell, std::int32_t cellSize) const
    {
        Point origin = cellOrigin(region, cell, cellSize);
        if (cellSize == regionSize)
        {
            origin.x += Border;
            origin.y += Border;
        }
        return origin;
    }

    // The texels added to each dimension of an upload: both borders of a whole-region cell.
    std::int32_t uploadMargin(std::int32_t cellSize) const { return cellSize == regionSize ? 2 * Border : 0; }
};
}
