/*
 * Checks that block and light reads through a ChunkNeighbourhood take world positions and reach
 * the right cell, also in chunks beside the centre one. The widget test then prepares a single
 * block, whose faces are culled by its neighbours but which gets no corner lights.
 */
#include "client/render/block/ChunkNeighbourhood.h"
#include "tests/client/render/block/BlockTessFixture.h"

namespace BlockTessTest
{
namespace
{
using QUADRON::ChunkClient;
using QUADRON::ChunkNeighbourhood;

TEST(ChunkNeighbourhood, ReadsMaskFirstAcrossChunkBordersAndLightOutsideTheWorld)
{
    BlockTessMap map;
    map.chunk(-1, 0).setBlockId(QUADRON::packBlockPos(15, 10, 3), Stone);
    map.chunk(0, 1).setBlockId(QUADRON::packBlockPos(2, 10, 0), Stone);
    // Masks sit beside committed ids.
    map.chunk(0, 1).applySections();
    // This cell is world (2, 10, 16) and already holds Stone, so reading Glass there shows that
    // the mask wins over the id.
    map.chunk(0, 1).setBlockMask(QUADRON::packBlockPos(2, 10, 0), Glass);
    map.chunk(1, -1).setLight(ChunkClient::LightG, QUADRON::packBlockPos(0, 200, 15), 9);
    const ChunkNeighbourhood area(map, {0, 0});
    EXPECT_EQ(area.getCentreKey(), 0u);
    EXPECT_EQ(area.getBlockId({-1, 10, 3}), std::uint32_t(Stone));
    EXPECT_EQ(area.getBlockId({2, 10, 16}), std::uint32_t(Glass));
    EXPECT_EQ(area.getBlockId({2, 256, 16}), 0u);
    EXPECT_EQ(area.getBlockId({2, -1, 16}), 0u);

    struct Case
    {
        int type;
        BlockPos pos;
        int light;
    };
    // Above and below the world, sky light reads as 15 and block light as 0. Type 4 reads as 0
    // even inside the world.
    const Case cases[] = {
        {ChunkClient::LightG, {16, 200, -1}, 9},
        {ChunkClient::SkyLight, {16, 200, -1}, 15},
        {ChunkClient::SkyLight, {0, -1, 0}, 15},
        {ChunkClient::LightR, {0, 256, 0}, 0},
        {4, {16, 200, -1}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(area.getLight(c.type, c.pos), c.light) << c.type << " at y " << c.pos.y;
    // The key holds x in its low 32 bits and z in the high ones, so x -3 appears as FFFFFFFD.
    EXPECT_EQ(ChunkNeighbourhood(map, {-3, 2}).getCentreKey(), 0x00000002FFFFFFFDull);
}

using WidgetBlockTest = BlockTessFixture;

TEST_F(WidgetBlockTest, TakesFacesByTheCubeRuleWithoutLight)
{
    set({5, 64, 5}, Stone);
    set({6, 64, 5}, Stone);
    RenderBlock block(define(Stone));
    RenderBlock::prepareWidgetBlock(block, {5, 64, 5}, map, *configs.manager, false);
    EXPECT_EQ(block.faceFlags, std::uint32_t(RenderBlock::AllFaces & ~RenderBlock::PosX));
    EXPECT_FALSE(block.cornerLights);
    EXPECT_EQ(block.position[0], 5.0f);
}
}
}
