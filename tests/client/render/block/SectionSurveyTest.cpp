/*
 * Checks the verdict of SectionSurvey::survey on small scenes against the quads that a plain
 * per-block walk really writes. Each case stores terrain around chunk (0, 0), lays edits and then
 * masks over it, asks the survey about one section, and meshes that same section with walkQuads.
 * The verdict has to equal the one in the table and also agree with the walk, so a wrong
 * expectation in the table fails as well.
 */
#include "client/render/block/SectionSurvey.h"
#include "tests/client/chunk/LightTestTerrain.h"
#include "tests/client/render/block/BlockTessFixture.h"

#include <ostream>
#include <string>
#include <vector>

namespace BlockTessTest
{
namespace
{
using QUADRON::SectionSurvey;

std::uint32_t allStone(int, int, int) { return Stone; }
// The highest stone is at y = 63, right under section 4, which covers 64 to 79 and so holds only
// air.
std::uint32_t stoneBelowAir(int, int y, int) { return y < 64 ? Stone : Air; }

struct Edit
{
    BlockPos pos;
    std::int32_t id;
};
// A scene of committed records, a few edits on top (kept as overlays) and masks, and what the
// survey must say of section (0, sectionY, 0).
struct Case
{
    // Also becomes the test's name, so it has to be unique and made of letters and digits.
    std::string name;
    std::uint32_t (*fill)(int, int, int);
    int sectionY;
    std::vector<Edit> edits;
    std::vector<Edit> masks;
    SectionSurvey::Kind expected;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case;
// failures then show the name.
void PrintTo(const Case& test, std::ostream* out) { *out << test.name; }
// For section 4 the border cells are at -1 and 16 in x and z, and at 63 and 80 in y. Air there
// uncovers a face and gives Mixed, while x = 18 or y = 62 lies beyond the border and leaves the
// section Buried. Sections 0 and 15 are Mixed even in solid stone, as their outer faces have no
// block beyond them.
const Case kCases[] = {
    {"AirOverStone", stoneBelowAir, 4, {}, {}, SectionSurvey::Empty},
    {"StoneEverywhere", allStone, 4, {}, {}, SectionSurvey::Buried},
    {"AirTwoCellsOut", allStone, 4, {{{18, 70, 3}, Air}, {{3, 62, 3}, Air}}, {}, SectionSurvey::Buried},
    {"HidingBlockOnASide", allStone, 4, {{{3, 80, 3}, Hidden}}, {}, SectionSurvey::Buried},
    {"AirAbove", allStone, 4, {{{5, 80, 5}, Air}}, {}, SectionSurvey::Mixed},
    {"AirBelow", allStone, 4, {{{5, 63, 5}, Air}}, {}, SectionSurvey::Mixed},
    {"AirAtPlusX", allStone, 4, {{{16, 70, 3}, Air}}, {}, SectionSurvey::Mixed},
    {"AirAtMinusX", allStone, 4, {{{-1, 70, 3}, Air}}, {}, SectionSurvey::Mixed},
    {"AirAtPlusZ", allStone, 4, {{{3, 70, 16}, Air}}, {}, SectionSurvey::Mixed},
    {"AirAtMinusZ", allStone, 4, {{{3, 70, -1}, Air}}, {}, SectionSurvey::Mixed},
    {"GlassInside", allStone, 4, {{{7, 71, 7}, Glass}}, {}, SectionSurvey::Mixed},
    {"QuadBlockInside", allStone, 4, {{{7, 71, 7}, Slab}}, {}, SectionSurvey::Mixed},
    {"GlassMaskInside", allStone, 4, {}, {{{7, 71, 7}, Glass}}, SectionSurvey::Mixed},
    {"GlassMaskOnASide", allStone, 4, {}, {{{16, 71, 7}, Glass}}, SectionSurvey::Mixed},
    {"StoneEditedIntoAir", stoneBelowAir, 4, {{{4, 66, 4}, Stone}}, {}, SectionSurvey::Mixed},
    {"AirEditedIntoStone", allStone, 4, {{{4, 66, 4}, Air}}, {}, SectionSurvey::Mixed},
    {"StoneOnTheWorldFloor", allStone, 0, {}, {}, SectionSurvey::Mixed},
    {"StoneUnderTheWorldCeiling", allStone, 15, {}, {}, SectionSurvey::Mixed},
};

class SectionSurveyTest : public BlockTessFixture, public ::testing::WithParamInterface<Case>
{
public:
    const BlockConfigClient& configAt(const BlockPos& pos)
    {
        QUADRON::ChunkClient& chunk = map.chunk(pos.x >> 4, pos.z >> 4);
        const QUADRON::PackedBlockPos packed = QUADRON::packBlockPos(pos);
        // A mask of 0 means there is none; any other value replaces the stored block, so glass
        // masked over stone is walked as glass.
        const std::int32_t mask = chunk.getBlockMask(packed);
        return configs.manager->getClientConfig(mask != 0 ? mask : std::int32_t(chunk.getBlockId(packed)), false);
    }

    // The quads the per-block walk writes for the section of chunk (0, 0).
    std::size_t walkQuads(int sectionY)
    {
        std::vector<BlockQuad> quads(16 * 16 * 16 * 6);
        QUADRON::BlockQuadBuffer buffer{quads.data(), std::uint16_t(quads.size())};
        RenderBlock walker(configs.config(Stone));
        // Section 4 runs from y = 64 to 79, and section 15 from 240 to 255.
        for (int y = sectionY * 16; y < sectionY * 16 + 16; ++y)
            for (int z = 0; z < 16; ++z)
                for (int x = 0; x < 16; ++x)
                {
                    const BlockConfigClient& block = configAt({x, y, z});
                    if (!block.renderable)
                        continue;
                    // The walker is reused from cell to cell, so its position and surroundings
                    // have to be set before each render.
                    RenderBlock::prepareSectionBlock(walker, {x, y, z}, map, *configs.manager, false);
                    RenderBlock::renderBlock(buffer, block, walker);
                }
        return buffer.count;
    }
};

// Whatever the survey says other than Mixed, the walk writes nothing; each Mixed case draws.
TEST_P(SectionSurveyTest, AnswersOnlyWhatThePerBlockWalkConfirms)
{
    const Case& test = GetParam();
    // Slab needs its quad before the walk, or the QuadBlockInside case would have nothing of its
    // own to draw.
    defineQuads(Slab, {RenderBlock::QuadConfig()});
    // The chunks around (0, 0) are filled too, because the section's sides are judged by cells at
    // -1 and 16.
    ChunkClientTest::storeTerrain(map, -1, -1, 3, test.fill);
    for (const Edit& edit : test.edits)
        set(edit.pos, edit.id);
    for (const Edit& mask : test.masks)
        map.chunk(mask.pos.x >> 4, mask.pos.z >> 4).setBlockMask(QUADRON::packBlockPos(mask.pos), mask.id);
    EXPECT_EQ(SectionSurvey::survey(map, *configs.manager, 0, test.sectionY, 0), test.expected);
    const std::size_t quads = walkQuads(test.sectionY);
    // Checking the count both ways catches a survey that would drop visible faces and a Mixed case
    // that in truth draws nothing.
    if (test.expected == SectionSurvey::Mixed)
        EXPECT_GT(quads, 0u);
    else
        EXPECT_EQ(quads, 0u);
}

INSTANTIATE_TEST_SUITE_P(Scenes, SectionSurveyTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });
}
}
