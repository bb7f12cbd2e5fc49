/*
 * Checks the table that gives a material index its cell in the part atlas: the texture offsets
 * read from it, the refusal of indices outside 0 to 20, and the spread of the cells over the grid.
 */
#include "client/scene/StaticBatchAtlasCells.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace
{
TEST(StaticBatchAtlasCells, MaterialsReadTheirCells)
{
    const struct
    {
        std::int32_t index;
        float u;
        float v;
    } cases[] = {{0, 0.5f, 0.5f}, {19, 0.5f, 0.5f}, {7, 0.0f, 0.0f}, {4, 0.5f, 0.75f}, {20, 0.125f, 0.0f}};
    // Index 4 lies four steps of 0.125 along u and three of 0.25 along v, hence (0.5, 0.75).
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.index);
        const auto offset = QUADRON::staticBatchLayerOffset(c.index);
        ASSERT_TRUE(offset.has_value());
        EXPECT_EQ(offset->x, c.u);
        EXPECT_EQ(offset->y, c.v);
    }
    EXPECT_FALSE(QUADRON::staticBatchLayerOffset(21).has_value());
    EXPECT_FALSE(QUADRON::staticBatchLayerOffset(-1).has_value());
    EXPECT_EQ(QUADRON::staticBatchLayerOffsets()[19].x, QUADRON::staticBatchLayerOffsets()[0].x);
}

TEST(StaticBatchAtlasCells, TheFirstFiveColumnsAreAllUsed)
{
    std::set<std::pair<int, int>> cells;
    for (const QUADRON::StaticBatchAtlasCell& cell : QUADRON::StaticBatchAtlasCells)
    {
        EXPECT_LT(cell.column, 5);
        EXPECT_LT(cell.row, 4);
        cells.insert({cell.column, cell.row});
    }
    // Indices 0 and 19 share a cell, so 21 indices fill 5 x 4 = 20.
    EXPECT_EQ(cells.size(), 20u);
}
}
