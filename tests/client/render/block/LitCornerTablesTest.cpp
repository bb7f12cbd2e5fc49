// A section build writes cube faces from its tables of lit corners (by the sky sums, or by all
// sums for corners with block light), its kept face normals and its face templates; a block
// prepared alone goes through the float light steps, the normal's arithmetic and every field's
// encoding every time. Both must give the same bytes, on random cells, light, colours and scene
// light modes; and a cell the build skips as drawing nothing must draw nothing alone.
#include "tests/client/render/block/BlockTessFixture.h"

#include "client/chunk/ChunkClient.h"

#include <random>

namespace BlockTessTest
{
namespace
{
using QUADRON::ChunkClient;

class LitCornerTablesTest : public BlockTessFixture
{
public:
    // Random cells over the section (0, 4, 0) and its border: stone at the given share, else any
    // of see-through cubes, air, a cube that hides its neighbours' faces and a quad model; a third
    // of them without block light, so that the tables serve those corners, the rest with block
    // light of every colour.
    void fillRandomly(std::mt19937& random, double stoneShare)
    {
        const std::int32_t others[] = {Air, Air, Glass, Water, Grouped, Hidden, Slab};
        std::bernoulli_distribution stone(stoneShare);
        std::uniform_int_distribution<std::size_t> pick(0, std::size(others) - 1);
        std::uniform_int_distribution<int> level(0, 15);
        for (int y = 63; y <= 80; ++y)
            for (int z = -1; z <= 16; ++z)
                for (int x = -1; x <= 16; ++x)
                {
                    set({x, y, z}, stone(random) ? Stone : others[pick(random)]);
                    light(ChunkClient::SkyLight, {x, y, z}, level(random));
                    const bool dark = level(random) < 5;
                    for (const int type : {ChunkClient::LightR, ChunkClient::LightG, ChunkClient::LightB})
                        light(type, {x, y, z}, dark ? 0 : level(random));
                }
    }

    // How a build prepares its blocks: by the scope's cell coordinates, as the section renderer
    // does, or by position through prepareSectionBlock.
    enum class Preparation
    {
        ByCell,
        ByPosition,
    };

    // Every block of the section meshed inside a section scope, each compared with the same
    // block prepared and written alone; a block the scope's rows skip draws nothing alone.
    void expectTheBuildWritesTheBytesOfBlocksAlone(RenderBlock& built, Preparation preparation)
    {
        std::vector<BlockQuad> quads(6);
        const RenderBlock::SectionScope section(built, map, *configs.manager, 0, 4, 0);
        for (int y = 64; y < 80; ++y)
            for (int z = 0; z < 16; ++z)
                for (int x = 0; x < 16; ++x)
                {
                    const BlockConfigClient& config = section.configAt({x, y, z});
                    if ((section.drawableRow(y - 64, z) >> x & 1) == 0)
                    {
                        ASSERT_TRUE(!config.renderable || mesh({x, y, z}).empty()) << x << " " << y << " " << z;
                        continue;
                    }
                    ASSERT_TRUE(config.renderable) << x << " " << y << " " << z;
                    if (preparation == Preparation::ByCell)
                        ASSERT_EQ(&section.prepareCell(x, y - 64, z), &config) << x << " " << y << " " << z;
                    else
                        RenderBlock::prepareSectionBlock(built, {x, y, z}, map, *configs.manager, false);
                    QUADRON::BlockQuadBuffer buffer{quads.data(), std::uint16_t(quads.size())};
                    RenderBlock::renderBlock(buffer, config, built);
                    const std::vector<BlockQuad> alone = mesh({x, y, z});
                    ASSERT_EQ(buffer.count, alone.size()) << x << " " << y << " " << z;
                    ASSERT_EQ(std::memcmp(quads.data(), alone.data(), alone.size() * sizeof(BlockQuad)), 0)
                        << x << " " << y << " " << z;
                }
    }
};

TEST_F(LitCornerTablesTest, ASectionBuildWritesTheBytesOfTheFloatLightStepsOnRandomCells)
{
    std::mt19937 random(20270102);
    std::uniform_real_distribution<float> tint(0.0f, 1.25f);
    std::uniform_real_distribution<float> scale(0.0f, 3.0f);
    std::uniform_int_distribution<std::uint16_t> layer(0, 300);
    // A half-height slab whose sides and bottom are culled by the neighbours they face; its top
    // is drawn even among opaque cubes, which bury a cube.
    defineQuads(Slab, {quadOf({{{1, 0, 1}, {1, 0, 0}, {1, 0.5f, 0}, {1, 0.5f, 1}}}, {1, 0, 0}),
                       quadOf({{{0, 0.5f, 1}, {0, 0.5f, 0}, {0, 0, 0}, {0, 0, 1}}}, {-1, 0, 0}),
                       quadOf({{{0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {1, 0, 1}}}, {0, -1, 0}),
                       quadOf({{{1, 0.5f, 1}, {1, 0.5f, 0}, {0, 0.5f, 0}, {0, 0.5f, 1}}}, {0, 0, 0})})
        .cullIfAdjacentOpaque = false;
    for (const Layout layout : {Layout::TextureArray, Layout::Atlas})
    {
        ZEPH::BlockVertexLayoutChoice::fix(layout == Layout::Atlas ? 2 : 3);
        // One context for every build, as a section thread keeps it: its tables stay across
        // builds, colours and modes.
        RenderBlock built(define(Stone));
        for (const std::int32_t mode : {0, 1, 2, 3, 4})
            for (const float skyScale : {1.0f, 0.6f})
            {
                // Mostly open cells, then mostly buried ones.
                const double stoneShare = mode % 2 == 0 ? 0.3 : 0.8;
                SCOPED_TRACE(testing::Message() << "layout " << int(layout) << " mode " << mode << " sky " << skyScale
                                                << " stone " << stoneShare);
                switches().pbrMode = mode;
                // One mode with the render switch that reads every cell at full sky light.
                switches().enableBlockMaxSkyLight = mode == 2;
                map.skyLightScale = skyScale;
                fillRandomly(random, stoneShare);
                define(Stone).color = {tint(random), tint(random), tint(random), 1.0f};
                define(Glass).color = {tint(random), 1.0f, tint(random), 0.5f};
                // The face templates' fields, changed between builds of one context: the layers
                // every time, the scale codes every other time.
                for (const std::int32_t id : {Stone, Glass})
                {
                    BlockConfigClient& cube = define(id);
                    for (std::uint16_t& faceLayer : cube.faceTextureLayers)
                        faceLayer = layer(random);
                    if (skyScale < 1.0f)
                        continue;
                    cube.colorScale = scale(random);
                    cube.emissionScale = scale(random);
                    cube.reflectSkyBox = !cube.reflectSkyBox;
                }
                expectTheBuildWritesTheBytesOfBlocksAlone(built, Preparation::ByCell);
                // The same cells again, every table warm.
                expectTheBuildWritesTheBytesOfBlocksAlone(built, Preparation::ByPosition);
            }
    }
    ZEPH::BlockVertexLayoutChoice::fix(3);
    switches().enableBlockMaxSkyLight = false;
}
}
}
