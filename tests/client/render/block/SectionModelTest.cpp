/*
 * Fills an 18-cell cube with random blocks and light, meshes the 16-cell section inside it with
 * RenderBlock, and compares the quad bytes with a reference. One test takes the reference from a
 * Python model, run as a process of its own on the same grid through files in a temporary folder.
 * The other meshes the same map twice, with and without a SectionScope. setUpCase has to come
 * first, as it fixes the vertex layout and defines the blocks; fillScene then places them in the
 * map, where meshSection reads them.
 */
#include "tests/client/render/block/BlockTessFixture.h"
#include "tests/support/StaleTempFolders.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>

namespace BlockTessTest
{
namespace
{
using QUADRON::ChunkClient;

// The blocks of the model's table, by kind: air, stone, glass, tinted grass, a cross plant, a
// half slab that culls against its own kind, and a tinted light source that reflects the sky
// box. Ids past the fixture's own blocks; the model reads kinds.
enum SceneBlock : std::int32_t
{
    // The order is tied to the kinds 1 to 6, to the weights in fillScene and to the model's table,
    // so a block added or moved here has to be added or moved there too.
    SceneStone = 11,
    SceneGlass,
    SceneGrass,
    ScenePlant,
    SceneSlab,
    SceneLight,
};
// Kind 1 gives 11 - 1 + 1 = 11, SceneStone, and kind 6 gives 16, SceneLight.
constexpr std::int32_t sceneId(int kind) { return kind == 0 ? Air : SceneStone - 1 + kind; }

RenderBlock::QuadConfig layered(RenderBlock::QuadConfig quad, std::uint16_t layer)
{
    quad.textureLayer = layer;
    return quad;
}

class SectionModelTest : public BlockTessFixture,
                         public ::testing::WithParamInterface<std::tuple<Layout, std::int32_t>>
{
public:
    // The 16 cells of the section and one border cell on each side, because whether a face on the
    // section's edge is drawn depends on the neighbour beyond it.
    static constexpr int kSide = 18;
    static constexpr int kCells = kSide * kSide * kSide;

    // The model is handed only kinds, light, layout and light mode, so the colours, scales, layers
    // and quads set here have to equal its own. Stone, grass and slab give each face a different
    // layer, so a face that took another's layer would change the bytes.
    void defineScene()
    {
        define(SceneStone).faceTextureLayers = {1, 2, 3, 4, 5, 6};
        BlockConfigClient& glass = define(SceneGlass);
        glass.isOpaqueFullCube = false;
        glass.renderPass = QUADRON::TRANSPARENT_3D;
        glass.faceTextureLayers.fill(20);
        BlockConfigClient& grass = define(SceneGrass);
        grass.color = {0.6f, 0.9f, 0.4f, 1.0f};
        grass.faceTextureLayers = {10, 11, 12, 13, 14, 15};
        BlockConfigClient& plant =
            defineQuads(ScenePlant, {layered(quadOf({{{0, 0, 0}, {1, 0, 1}, {1, 1, 1}, {0, 1, 0}}}, {0, 0, 0}), 30),
                                     layered(quadOf({{{1, 0, 0}, {0, 0, 1}, {0, 1, 1}, {1, 1, 0}}}, {0, 0, 0}), 31)});
        plant.renderPass = QUADRON::TRANSPARENT_2D;
        plant.cullIfAdjacentOpaque = false;
        const float h = 0.5f;
        // The last triple names the cell side a quad lies on. It is zero for the top at half
        // height, which touches no side of the cell, as it is for the plant's diagonals.
        BlockConfigClient& slab = defineQuads(
            SceneSlab, {layered(quadOf({{{1, 0, 1}, {1, 0, 0}, {1, h, 0}, {1, h, 1}}}, {1, 0, 0}), 40),
                        layered(quadOf({{{0, h, 1}, {0, h, 0}, {0, 0, 0}, {0, 0, 1}}}, {-1, 0, 0}), 41),
                        layered(quadOf({{{0, h, 1}, {0, 0, 1}, {1, 0, 1}, {1, h, 1}}}, {0, 0, 1}), 42),
                        layered(quadOf({{{0, h, 0}, {1, h, 0}, {1, 0, 0}, {0, 0, 0}}}, {0, 0, -1}), 43),
                        layered(quadOf({{{1, h, 1}, {1, h, 0}, {0, h, 0}, {0, h, 1}}}, {0, 0, 0}), 44),
                        layered(quadOf({{{0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {1, 0, 1}}}, {0, -1, 0}), 45)});
        slab.isCalculateAdjacentQuadCull = true;
        BlockConfigClient& lamp = define(SceneLight);
        lamp.isOpaqueFullCube = false;
        lamp.color = {1.0f, 0.8f, 0.6f, 1.0f};
        lamp.reflectSkyBox = true;
        lamp.colorScale = 0.7f;
        lamp.emissionScale = 1.5f;
        lamp.faceTextureLayers.fill(7);
    }

    // Ids then sky, R, G, B light of the cells around section (0, 4, 0), one byte each.
    std::vector<std::uint8_t> fillScene(std::uint32_t seed)
    {
        std::mt19937 random(seed);
        // The weights add up to 100, so they read as percentages: 40 air, 20 stone, down to 6 for
        // the light source.
        std::discrete_distribution<int> kinds({40, 20, 8, 10, 8, 8, 6});
        std::uniform_int_distribution<int> level(0, 15);
        std::vector<std::uint8_t> grid(std::size_t(kCells) * 5);
        for (int y = 0; y < kSide; ++y)
            for (int z = 0; z < kSide; ++z)
                for (int x = 0; x < kSide; ++x)
                {
                    const std::size_t cell = std::size_t((y * kSide + z) * kSide + x);
                    // Cell 0 is (-1, 63, -1) and the last one (16, 80, 16), so the grid reaches
                    // one cell past the section in every direction.
                    const BlockPos pos{x - 1, 64 + y - 1, z - 1};
                    grid[cell] = std::uint8_t(kinds(random));
                    set(pos, sceneId(grid[cell]));
                    for (int type = 0; type < 4; ++type)
                    {
                        // A plane is 18 * 18 * 18 = 5832 bytes and plane 0 holds the kinds, so
                        // light type 2 of cell 10 is at 3 * 5832 + 10 = 17506.
                        grid[std::size_t(kCells) * std::size_t(type + 1) + cell] = std::uint8_t(level(random));
                        light(type, pos, grid[std::size_t(kCells) * std::size_t(type + 1) + cell]);
                    }
                }
        return grid;
    }

    // The case's layout and light mode, the sky scale and the block definitions.
    void setUpCase()
    {
        const auto [layout, mode] = GetParam();
        ZEPH::BlockVertexLayoutChoice::fix(layout == Layout::Atlas ? 2 : 3);
        switches().pbrMode = mode;
        map.skyLightScale = 0.75f;
        defineScene();
    }

    // Block by block through the map, or as a section build does, through one read of the
    // section and its border.
    std::vector<std::uint8_t> meshSection(bool asSectionBuild = false)
    {
        // Room for six quads in each cell; the 24576 in total still fit the buffer's 16-bit
        // capacity.
        std::vector<BlockQuad> quads(16 * 16 * 16 * 6);
        QUADRON::BlockQuadBuffer buffer{quads.data(), std::uint16_t(quads.size())};
        RenderBlock block(define(SceneStone));
        // Declared after the block it is given, so it is destroyed before that block; left empty,
        // the reads go through the map.
        std::optional<RenderBlock::SectionScope> section;
        if (asSectionBuild)
            section.emplace(block, map, *configs.manager, 0, 4, 0);
        for (int y = 0; y < 16; ++y)
            for (int z = 0; z < 16; ++z)
                for (int x = 0; x < 16; ++x)
                {
                    const BlockPos pos{x, 64 + y, z};
                    const std::uint32_t id = map.chunk(0, 0).getBlockId(QUADRON::packBlockPos(pos));
                    const BlockConfigClient& config = define(std::int32_t(id));
                    // One RenderBlock serves all 4096 cells, so it has to be prepared for this
                    // position before its quads are written.
                    RenderBlock::prepareSectionBlock(block, pos, map, *configs.manager, false);
                    RenderBlock::renderBlock(buffer, config, block);
                }
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(quads.data());
        // Only the quads counted are returned, so the unused tail of the vector takes no part in a
        // comparison.
        return {bytes, bytes + std::size_t(buffer.count) * sizeof(BlockQuad)};
    }
};

// The cases run in processes of their own at the same time, so each needs a folder of its own.
std::filesystem::path scratchFolder()
{
    return TestSupport::makeTempFolder("section-model-");
}

TEST_P(SectionModelTest, SectionMatchesTheModelByteForByte)
{
    setUpCase();
    const auto [layout, mode] = GetParam();
    const std::vector<std::uint8_t> grid = fillScene(77);
    const std::vector<std::uint8_t> ours = meshSection();
    // Without a minimum, two empty results would count as a match.
    ASSERT_GT(ours.size(), sizeof(BlockQuad) * 100);

    const std::filesystem::path folder = scratchFolder();
    const std::filesystem::path input = folder / "grid.bin";
    const std::filesystem::path output = folder / "model.bin";
    // The temporary stream is closed at the end of this statement, so the whole grid is on disk
    // before the model starts.
    std::ofstream(input, std::ios::binary).write(reinterpret_cast<const char*>(grid.data()), std::streamsize(grid.size()));
    const std::string command = std::string("python3 ") + PELORIN_BLOCK_MESHER_MODEL + " " + input.string() + " " +
                                output.string() + (layout == Layout::Atlas ? " atlas " : " array ") +
                                std::to_string(mode);
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream modelFile(output, std::ios::binary);
    const std::vector<std::uint8_t> model{std::istreambuf_iterator<char>(modelFile), {}};
    std::filesystem::remove_all(folder);

    // Equal sizes are required first, so the loop can index both vectors by the same position.
    ASSERT_EQ(ours.size(), model.size());
    for (std::size_t at = 0; at < ours.size(); ++at)
        if (ours[at] != model[at])
        {
            // Stops at the first difference; byte 100 is reported as vertex 3 byte 4.
            FAIL() << "vertex " << at / 32 << " byte " << at % 32 << ": ours " << int(ours[at]) << ", model "
                   << int(model[at]);
        }
}

TEST_P(SectionModelTest, ASectionBuildWritesTheBytesOfTheBlockByBlockReads)
{
    setUpCase();
    // The grid itself is not needed here, only the blocks and light it leaves in the map.
    fillScene(5);
    // Edits kept as overlays, then committed records; then masks on the section's border and
    // inside it, across chunk borders.
    EXPECT_EQ(meshSection(true), meshSection());
    // The scene spans x and z from -1 to 16, which touches all nine chunks from -1 to 1.
    for (int x = -1; x <= 1; ++x)
        for (int z = -1; z <= 1; ++z)
            map.chunk(x, z).applySections();
    EXPECT_EQ(meshSection(true), meshSection());
    // The first three lie on the border at +x, -x and below, the last inside. The shift rounds
    // down, so x = -1 falls in chunk -1, where a division by 16 would give 0.
    for (const BlockPos& pos : {BlockPos{16, 70, 3}, BlockPos{-1, 64, 15}, BlockPos{5, 63, 5}, BlockPos{7, 72, 8}})
        map.chunk(pos.x >> 4, pos.z >> 4).setBlockMask(QUADRON::packBlockPos(pos), SceneGlass);
    EXPECT_EQ(meshSection(true), meshSection());
}

// Two layouts by two light modes make four cases; the order has to match the tuple of layout and
// mode that the tests unpack.
INSTANTIATE_TEST_SUITE_P(LayoutsAndLightModes, SectionModelTest,
                         ::testing::Combine(::testing::Values(Layout::Atlas, Layout::TextureArray),
                                            ::testing::Values(0, 2)));
}
}
