/*
 * Checks what the block mesher decides and the exact vertex values it writes. Most tests put
 * blocks into the fixture's map, prepare a context that holds the visible faces, kept quads and
 * lights, and then write quads from it. Several narrow the face flags between these two steps,
 * which bounds the number of quads written into small storage. Expected values are worked out in
 * stored units: 2048 for one block or one whole texture, 255 for full light. The vertex layout is
 * a global choice that the fixture's set-up fixes again for each test, while the world
 * configuration must be put back by the test that loads it.
 */
#include "tests/client/render/block/BlockTessFixture.h"

#include "client/textureatlas/TextureAtlas.h"
#include "engine/config/WorldConfig.h"

#include <algorithm>
#include <limits>

namespace BlockTessTest
{
namespace
{
using QUADRON::ChunkClient;

// Height 64 is the bottom of a section (4 * 16), so a unit block here has stored heights of just 0
// and 2048.
const BlockPos kOrigin{0, 64, 0};

// Runs each byte test once per vertex layout. The fixture's set-up has already fixed layout 3, so
// every test body must fix the layout of its parameter before it prepares a block.
class BlockVertexBytes : public BlockTessFixture, public ::testing::WithParamInterface<Layout>
{
};

// The +X face of a cube at (0, 64, 0) in full daylight, corner by corner from the face table.
std::array<VertexBytes, 4> expectedPlusXFace(Layout layout, bool reflect, std::uint8_t emission)
{
    struct Corner
    {
        std::uint16_t x, y, z, u, v;
    };
    // Positions and texture coordinates are in 1/2048 steps. Texture v runs against height: the
    // two bottom corners have v 2048 and the top ones 0, while u grows from 0 at z 2048 to 2048 at
    // z 0.
    const Corner corners[4] = {
        {2048, 0, 2048, 0, 2048}, {2048, 0, 0, 2048, 2048}, {2048, 2048, 0, 2048, 0}, {2048, 2048, 2048, 0, 0}};
    // Zeroed at the start, so bytes not set below, such as the block light and the padding, are
    // expected to be 0 and are compared too.
    std::array<VertexBytes, 4> quad{};
    for (std::size_t c = 0; c < 4; ++c)
    {
        VertexBytes& bytes = quad[c];
        put16(bytes, 0, corners[c].x);
        put16(bytes, 2, corners[c].y);
        put16(bytes, 4, corners[c].z);
        bytes[6] = reflect ? 21 : 20;
        bytes[7] = emission;
        put16(bytes, 8, corners[c].u);
        put16(bytes, 10, corners[c].v);
        // Sky 15 on every sample, side face shading 0.8.
        for (const std::size_t at : {12u, 14u, 16u})
            put16(bytes, at, 204);
        // Alpha stays at full 255; the face shading that gives 0.8 * 255 = 204 touches the three
        // colour words alone.
        put16(bytes, 18, 255);
        // The texture array layout keeps its layer at byte 24, which moves the normal on to byte
        // 28; the atlas layout has the normal at 24 and nothing after it.
        const std::size_t normal = layout == Layout::Atlas ? 24 : 28;
        if (layout == Layout::TextureArray)
            put16(bytes, 24, 0x0102);
        // Normal components map -1, 0 and 1 to 0, 127 and 254, so these three bytes are the
        // direction (1, 0, 0).
        bytes[normal] = 254;
        bytes[normal + 1] = 127;
        bytes[normal + 2] = 127;
        bytes[normal + 3] = 0; // opaque cubes are never LOD-culled
    }
    return quad;
}

TEST_P(BlockVertexBytes, PlusXFaceOfACubeMatchesTheFaceTable)
{
    ZEPH::BlockVertexLayoutChoice::fix(GetParam() == Layout::Atlas ? 2 : 3);
    map.maxLightMode = true;
    // Entry 5 is the layer of the +X face. Its two bytes differ, so a swapped byte order would
    // fail the comparison.
    define(Stone).faceTextureLayers[5] = 0x0102;
    set(kOrigin, Stone);
    for (const bool reflect : {false, true})
    {
        SCOPED_TRACE(reflect);
        define(Stone).reflectSkyBox = reflect;
        RenderBlock& block = prepare(kOrigin);
        // The block stands in air and would write six quads. Keeping one flag makes the single
        // quad below large enough.
        block.faceFlags = RenderBlock::PosX;
        BlockQuad quad{};
        ASSERT_EQ(RenderBlock::renderBlockTo(&quad, define(Stone), block), 1u);
        const auto expected = expectedPlusXFace(GetParam(), reflect, 20);
        for (std::size_t c = 0; c < 4; ++c)
            EXPECT_EQ(bytesOf(quad.vertices[c]), expected[c]) << "corner " << c;
    }
}

TEST_P(BlockVertexBytes, LightingPassRaisesEmissionOnMapsWithLightData)
{
    ZEPH::BlockVertexLayoutChoice::fix(GetParam() == Layout::Atlas ? 2 : 3);
    define(Stone).faceTextureLayers[5] = 0x0102;
    // With the block's own emission scaled to zero, the 5 expected below comes from the lighting
    // pass alone. The test leaves maxLightMode off, unlike its neighbours, because the raise needs
    // a map with light data.
    define(Stone).emissionScale = 0.0f;
    set(kOrigin, Stone);
    RenderBlock& block = prepare(kOrigin);
    block.faceFlags = RenderBlock::PosX;
    BlockQuad quad{};
    RenderBlock::renderBlockTo(&quad, define(Stone), block);
    const auto expected = expectedPlusXFace(GetParam(), false, 5);
    for (std::size_t c = 0; c < 4; ++c)
        EXPECT_EQ(bytesOf(quad.vertices[c]), expected[c]) << "corner " << c;
}

TEST_P(BlockVertexBytes, AnOverlayLayerReplacesTheBlocksOwnInTheTextureArrayLayout)
{
    // The crack overlay over a block: its own layer would show under the cracks.
    ZEPH::BlockVertexLayoutChoice::fix(GetParam() == Layout::Atlas ? 2 : 3);
    map.maxLightMode = true;
    define(Stone).faceTextureLayers[5] = 0x0102;
    set(kOrigin, Stone);
    RenderBlock& block = prepare(kOrigin);
    block.faceFlags = RenderBlock::PosX;
    // Set after the preparation, since the override lives in the context and is read when the quad
    // is written.
    block.layerOverride = 0x0203;
    BlockQuad quad{};
    ASSERT_EQ(RenderBlock::renderBlockTo(&quad, define(Stone), block), 1u);
    block.layerOverride = -1;
    auto expected = expectedPlusXFace(GetParam(), false, 20);
    for (std::size_t c = 0; c < 4; ++c)
    {
        // The atlas layout has no layer field, so there the override must leave all 32 bytes as
        // they were.
        if (GetParam() == Layout::TextureArray)
            put16(expected[c], 24, 0x0203);
        EXPECT_EQ(bytesOf(quad.vertices[c]), expected[c]) << "corner " << c;
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, BlockVertexBytes, ::testing::Values(Layout::Atlas, Layout::TextureArray));

using RenderBlockTest = BlockTessFixture;

TEST_F(RenderBlockTest, PositionsAreRelativeToTheSectionAndClamped)
{
    struct Case
    {
        BlockPos block;
        std::uint32_t face;
        int corner;
        std::uint16_t x, y, z;
    };
    // Coordinates count from the block's section. The block at 15 ends at 16 * 2048 = 32768, which
    // needs the full unsigned 16 bits. The block at x -1 lies in the section starting at -16, so
    // it is cell 15 there and its +X side is also stored as 32768, not as 0.
    const Case cases[] = {
        {{15, 15, 15}, RenderBlock::PosX, 0, 32768, 30720, 32768},
        {{15, 15, 15}, RenderBlock::NegX, 0, 30720, 32768, 32768},
        // Widened below the section origin: stored as 0.
        {{0, 0, 0}, RenderBlock::PosX, 1, 2048, 0, 0},
        {{-1, 0, -1}, RenderBlock::PosX, 0, 32768, 0, 32768},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.block.x << "," << c.block.y << "," << c.block.z << " face " << c.face);
        set(c.block, Stone);
        RenderBlock& block = prepare(c.block);
        block.faceFlags = c.face;
        BlockQuad quad{};
        RenderBlock::renderBlockTo(&quad, define(Stone), block);
        const QUADRON::BlockVertex& v = quad.vertices[c.corner];
        EXPECT_EQ(v.x, c.x);
        EXPECT_EQ(v.y, c.y);
        EXPECT_EQ(v.z, c.z);
    }
}

TEST_F(RenderBlockTest, CubeFacesFollowTheNeighbourRule)
{
    struct Case
    {
        const char* name;
        Block block;
        Block neighbour;
        bool drawn;
    };
    // A face is hidden by an opaque cube, by a block that hides its surroundings, by the same
    // block, or by a block of the same positive group. Glass and water are both see-through but
    // share neither id nor group, so both sides of their border are drawn.
    const Case cases[] = {
        {"stone by stone", Stone, Stone, false},
        {"stone by air", Stone, Air, true},
        {"stone by a hiding block", Stone, Hidden, false},
        {"glass by water", Glass, Water, true},
        {"water by glass", Water, Glass, true},
        {"glass by glass", Glass, Glass, false},
        {"glass by stone", Glass, Stone, false},
        {"same positive group", Grouped, Grouped2, false},
    };
    const BlockPos at{5, 64, 5};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        set(at, c.block);
        set({6, 64, 5}, c.neighbour);
        // The other five neighbours are air, so the test looks at the +X flag alone.
        EXPECT_EQ((prepare(at).faceFlags & RenderBlock::PosX) != 0, c.drawn);
    }
    // Group 0 never groups: two see-through cubes of different passes show their faces.
    define(Grouped).blockGroup = 0;
    // Both blocks need the change, or the pair would still differ by group number rather than
    // share group 0.
    define(Grouped2).blockGroup = 0;
    set(at, Grouped);
    set({6, 64, 5}, Grouped2);
    EXPECT_NE(prepare(at).faceFlags & RenderBlock::PosX, 0u);
}

// Quads on the +X and -X sides and one on top that no neighbour culls.
std::vector<RenderBlock::QuadConfig> sideAndTopQuads()
{
    // The order matters to the culling test, which expects the +X quad at index 0 and the top quad
    // at index 2. A cull direction of (0, 0, 0) ties a quad to no neighbour.
    return {quadOf({{{1, 0, 1}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}}}, {1, 0, 0}),
            quadOf({{{0, 1, 1}, {0, 1, 0}, {0, 0, 0}, {0, 0, 1}}}, {-1, 0, 0}),
            quadOf({{{1, 1, 1}, {1, 1, 0}, {0, 1, 0}, {0, 1, 1}}}, {0, 0, 0})};
}

// Puts the same block on all six sides of a position, leaving the position itself as it is. The
// setter is a member pointer, so it is called on the fixture passed in.
void surround(BlockTessFixture& test, void (BlockTessFixture::*setter)(const BlockPos&, std::int32_t),
              const BlockPos& at, std::int32_t id)
{
    const BlockPos steps[] = {{0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}};
    for (const BlockPos& s : steps)
        (test.*setter)({at.x + s.x, at.y + s.y, at.z + s.z}, id);
}

using QuadCullTest = BlockTessFixture;

// Turns the vector into an array, which gtest compares element by element and prints on failure.
std::array<float, 4> valuesOf(const ZEPH::Vector4& v) { return {v.x, v.y, v.z, v.w}; }

// Six opaque neighbours bury the block as a whole, so even the top quad without a cull direction
// goes. With one side open the block is no longer buried and each quad is judged by the neighbour
// it faces.
TEST_F(QuadCullTest, BuriedQuadBlockKeepsNothingAndAnOpenSideKeepsItsQuads)
{
    const BlockConfigClient& slab = defineQuads(Slab, sideAndTopQuads());
    const BlockPos at{5, 64, 5};
    set(at, Slab);
    surround(*this, &BlockTessFixture::set, at, Stone);
    EXPECT_TRUE(prepare(at).keptQuads.empty());

    set({6, 64, 5}, Air);
    // The list is copied, but its entries point into the configuration's own quads. The quads of a
    // configuration must therefore not be replaced while a prepared context still uses them.
    const std::vector<const RenderBlock::QuadConfig*> kept = prepare(at).keptQuads;
    // The +X quad now faces air and the top quad faces nobody; the -X quad still faces stone and
    // is dropped.
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0], &slab.quads[0]);
    EXPECT_EQ(kept[1], &slab.quads[2]);
}

// The two quads lie in the same plane, x 6 in the world, and cover each other exactly. Each block
// is prepared on its own and drops its quad, so nothing is drawn between them.
TEST_F(QuadCullTest, IdenticalFacingQuadsAreBothDropped)
{
    defineQuads(Slab, {quadOf({{{1, 0, 1}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}}}, {1, 0, 0})}).isCalculateAdjacentQuadCull =
        true;
    defineQuads(Slab2, {quadOf({{{0, 0, 1}, {0, 0, 0}, {0, 1, 0}, {0, 1, 1}}}, {-1, 0, 0})})
        .isCalculateAdjacentQuadCull = true;
    set({5, 64, 5}, Slab);
    set({6, 64, 5}, Slab2);
    EXPECT_TRUE(prepare({5, 64, 5}).keptQuads.empty());
    EXPECT_TRUE(prepare({6, 64, 5}).keptQuads.empty());
}

TEST_F(QuadCullTest, PartialCoverMovesTheCoveredCornersOnlyWhenTheEdgesLineUp)
{
    const auto q = quadOf({{{1, 0, 1}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}}}, {1, 0, 0});
    struct Case
    {
        const char* name;
        std::array<ZEPH::Vector3, 4> neighbour;
        bool moved;
    };
    // Both neighbours cover the same lower half, y 0 to 0.5, and differ just in where their corner
    // list starts. In the first the upper edge comes first and lines up with the quad's corners 0
    // and 1; in the second it comes last, so nothing is moved.
    const Case cases[] = {
        {"lower half below", {{{0, 0.5f, 1}, {0, 0.5f, 0}, {0, 0, 0}, {0, 0, 1}}}, true},
        {"listed the other way", {{{0, 0, 1}, {0, 0, 0}, {0, 0.5f, 0}, {0, 0.5f, 1}}}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BlockConfigClient& block = defineQuads(Slab, {q});
        block.isCalculateAdjacentQuadCull = true;
        BlockConfigClient& other = defineQuads(Slab2, {quadOf(c.neighbour, {-1, 0, 0})});
        other.isCalculateAdjacentQuadCull = true;
        // The context is built straight from the configuration, without a map, as the neighbour is
        // handed to the cull call directly.
        RenderBlock context(block);
        // True means that the quad is still drawn. A partial cover gives true whether or not
        // corners are moved; the difference shows in the overrides alone.
        EXPECT_TRUE(RenderBlock::cullAdjacentQuad(context, block.quads[0], 0, other));
        const ZEPH::Vector4 none;
        // A moved corner keeps its x and z and rises from y 0 to the cover's edge at 0.5, with w
        // 1. A default vector stands for a corner without an override.
        const ZEPH::Vector4 expected[4] = {c.moved ? ZEPH::Vector4(1, 0.5f, 1, 1) : none,
                                           c.moved ? ZEPH::Vector4(1, 0.5f, 0, 1) : none, none, none};
        for (std::size_t k = 0; k < 4; ++k)
        {
            EXPECT_EQ(valuesOf(context.cornerOverrides[k]), valuesOf(expected[k])) << "corner " << k;
        }
    }
}

TEST_F(QuadCullTest, QuadsPastTheHundredthTakeTheirPartialCover)
{
    // A 120-quad block whose every quad lies on the +X side over a half-high cover.
    std::vector<RenderBlock::QuadConfig> quads(120, quadOf({{{1, 0, 1}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}}}, {1, 0, 0}));
    defineQuads(Slab, quads).isCalculateAdjacentQuadCull = true;
    defineQuads(Slab2, {quadOf({{{0, 0.5f, 1}, {0, 0.5f, 0}, {0, 0, 0}, {0, 0, 1}}}, {-1, 0, 0})})
        .isCalculateAdjacentQuadCull = true;
    set({5, 64, 5}, Slab);
    set({6, 64, 5}, Slab2);
    const std::vector<BlockQuad> written = mesh({5, 64, 5});
    ASSERT_EQ(written.size(), 120u);
    // Takes the first quad, the one at index 100 and the last, so the overrides are checked on
    // both sides of the hundred mark.
    for (const std::size_t i : {0u, 100u, 119u})
    {
        SCOPED_TRACE(i);
        // The two lower corners rise to the cover's edge, 0.5 * 2048 = 1024, while corner 2 keeps
        // the full height of 2048.
        EXPECT_EQ(written[i].vertices[0].y, 1024);
        EXPECT_EQ(written[i].vertices[1].y, 1024);
        EXPECT_EQ(written[i].vertices[2].y, 2048);
    }
}

TEST_F(RenderBlockTest, ASectionScopeAnswersConfigurationsInsideAndOutsideItsSection)
{
    set({3, 70, 4}, Stone);
    set({-1, 70, 4}, Glass);
    set({40, 70, 4}, Water);
    RenderBlock block(define(Stone));
    // The scope copies the cells of section (0, 4, 0), which starts at height 64, with a border
    // around it. The blocks are therefore set before it is made.
    const RenderBlock::SectionScope section(block, map, *configs.manager, 0, 4, 0);
    // Addresses are compared, so the scope must hand out the table's own configuration objects and
    // not copies.
    EXPECT_EQ(&section.configAt({3, 70, 4}), &define(Stone));
    EXPECT_EQ(&section.configAt({4, 70, 4}), &define(Air));
    // The border the copy holds, and a block far outside it.
    EXPECT_EQ(&section.configAt({-1, 70, 4}), &define(Glass));
    // This block is two chunks away from the section, so the answer cannot come from the copied
    // cells.
    EXPECT_EQ(&section.configAt({40, 70, 4}), &define(Water));
}

TEST(BlockVertexCodes, SectionOriginIsTheFlooredCoordinateRoundedDownToSixteen)
{
    // Fractions below zero, the edges of the int range, beyond it and NaN.
    const float cases[] = {0.0f,   15.5f,         16.0f,          -0.5f,          -16.0f,        -16.5f,
                           -1e-7f, 2147483520.0f, -2147483520.0f, -2147483648.0f, 2147483648.0f, 3e9f,
                           -3e9f,  std::numeric_limits<float>::quiet_NaN()};
    // Going down matters below zero: -0.5 floors to -1, shifts to -1 and gives -16, where cutting
    // off the fraction would give 0. For values that no int can hold, the test asks for the same
    // result as the expression written out here.
    for (const float x : cases)
        EXPECT_EQ(QUADRON::BlockVertexCodes::sectionOrigin(x),
                  static_cast<float>((ZEPH::Math::FloorToInt(x) >> 4) * 16))
            << x;
}

TEST(SmoothCorner, ClampsNeighboursAgainstTheFrontCell)
{
    struct Case
    {
        int a, b, c, d;
        float expected;
    };
    // A zero in the second place counts as 1 beside a front cell of 15: (15 + 1 + 15 + 15) / 4 =
    // 11.5, where the plain average is 11.25. The same zero in the first place gives 9.33, so the
    // arguments cannot be swapped freely.
    const Case cases[] = {
        {15, 0, 15, 15, 11.5f},
        {15, 15, 15, 15, 15.0f},
        {0, 15, 15, 15, 9.333334f},
        {0, 0, 0, 15, 0.25f * 14.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(RenderBlock::smoothCorner(c.a, c.b, c.c, c.d), c.expected)
            << c.a << " " << c.b << " " << c.c << " " << c.d;
}

TEST_F(RenderBlockTest, DaylightShadesTopAndBottomFaces)
{
    set(kOrigin, Stone);
    const RenderBlock& block = prepare(kOrigin);
    ASSERT_TRUE(block.cornerLights);
    for (int corner = 0; corner < 4; ++corner)
    {
        // Corner lights are stored four to a face and found by the slot number, which is not the
        // face's bit flag. The top keeps full light and the bottom gets 0.7 of it.
        EXPECT_FLOAT_EQ((*block.cornerLights)[std::size_t(RenderBlock::SlotPosY * 4 + corner)].s, 1.0f);
        EXPECT_FLOAT_EQ((*block.cornerLights)[std::size_t(RenderBlock::SlotNegY * 4 + corner)].s, 0.7f);
    }
    // The light of the cell itself has no face shading.
    EXPECT_FLOAT_EQ(block.cellLight.s, 1.0f);
}

TEST_F(RenderBlockTest, MaxSkyLightSwitchMakesEverySkySampleFull)
{
    // A dark pocket with dim sky light around the block and a halved sky scale.
    map.skyLightScale = 0.5f;
    // All 27 cells around the block get the same value, so smoothing a corner gives back the
    // single sample and the expected numbers stay simple.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dz = -1; dz <= 1; ++dz)
                light(ChunkClient::SkyLight, {5 + dx, 64 + dy, 5 + dz}, 3);
    set({5, 64, 5}, Stone);
    for (const bool on : {false, true})
    {
        SCOPED_TRACE(on);
        switches().enableBlockMaxSkyLight = on;
        const RenderBlock& block = prepare({5, 64, 5});
        // trunc(3 * 0.5) = 1 per sample when off.
        const float sample = on ? 7.0f : 1.0f;
        EXPECT_FLOAT_EQ((*block.cornerLights)[0].s, sample * 1.0f / 15.0f);
        EXPECT_FLOAT_EQ((*block.cornerLights)[4 * RenderBlock::SlotPosX].s, sample * 0.8f / 15.0f);
        // The cell light is scaled as a fraction and never cut to a whole level: with the switch
        // off it is 3 / 15 * 0.5 = 0.1, not the 1 / 15 of a corner sample.
        EXPECT_FLOAT_EQ(block.cellLight.s, (on ? 1.0f : 3.0f / 15.0f) * 0.5f);
    }
}

TEST_F(RenderBlockTest, BufferTakesWholeBlocksOnly)
{
    defineQuads(Slab, std::vector<RenderBlock::QuadConfig>(
                          2, quadOf({{{1, 1, 1}, {1, 1, 0}, {0, 1, 0}, {0, 1, 1}}}, {0, 0, 0})));
    defineQuads(Slab2, std::vector<RenderBlock::QuadConfig>(
                           3, quadOf({{{1, 1, 1}, {1, 1, 0}, {0, 1, 0}, {0, 1, 1}}}, {0, 0, 0})));
    std::vector<BlockQuad> storage(10);
    // A fill pattern makes any write into the storage visible, also one that leaves the count
    // alone.
    std::memset(storage.data(), 0xAB, storage.size() * sizeof(BlockQuad));
    const std::vector<BlockQuad> untouched = storage;
    // Compares the storage from the given quad to its end with the filled copy.
    const auto sameBytes = [&](std::size_t from) {
        return std::memcmp(storage.data() + from, untouched.data() + from, (storage.size() - from) * sizeof(BlockQuad)) ==
               0;
    };

    // Room for ten quads with eight taken, so two are free; both companion counts start level with
    // the main count.
    QUADRON::BlockQuadBuffer buffer{storage.data(), 10, 8, {8, 8}};
    set(kOrigin, Stone);
    surround(*this, &BlockTessFixture::set, kOrigin, Stone);
    RenderBlock::renderBlock(buffer, define(Stone), prepare(kOrigin));
    // Stone on all sides leaves no face, so the call has nothing to write and the count stays at
    // 8.
    EXPECT_EQ(context->faceFlags, 0u);
    EXPECT_EQ(buffer.count, 8);
    EXPECT_TRUE(sameBytes(0));

    const BlockPos open{5, 64, 5};
    set(open, Slab2);
    // Three quads would make 11 and do not fit. The block is left out whole, rather than having
    // its first two quads written.
    RenderBlock::renderBlock(buffer, define(Slab2), prepare(open));
    EXPECT_EQ(buffer.count, 8);
    EXPECT_TRUE(sameBytes(0));

    set(open, Slab);
    // Two quads fill the buffer exactly to its limit, which is still allowed, and the companion
    // counts move along with the main one.
    RenderBlock::renderBlock(buffer, define(Slab), prepare(open));
    EXPECT_EQ(buffer.count, 10);
    EXPECT_EQ(buffer.companionCounts[0], 10);
    EXPECT_EQ(buffer.companionCounts[1], 10);
    EXPECT_TRUE(sameBytes(10));
    EXPECT_FALSE(sameBytes(8));
}

TEST_F(RenderBlockTest, AllSixFacesAreWrittenInFlagOrder)
{
    set(kOrigin, Stone);
    const std::vector<BlockQuad> quads = mesh(kOrigin);
    ASSERT_EQ(quads.size(), 6u);
    // The order is +X, -X, +Y, -Y, +Z, -Z. Callers that pick a face by index, as with the top at 2
    // below, depend on it.
    const std::array<std::uint8_t, 3> normals[6] = {{254, 127, 127}, {0, 127, 127}, {127, 254, 127},
                                                    {127, 0, 127},   {127, 127, 254}, {127, 127, 0}};
    for (std::size_t f = 0; f < 6; ++f)
    {
        const std::uint8_t* n = quads[f].vertices[0].normal(Layout::TextureArray);
        EXPECT_EQ((std::array<std::uint8_t, 3>{n[0], n[1], n[2]}), normals[f]) << "face " << f;
    }
    const QUADRON::BlockVertex& top = quads[2].vertices[0];
    EXPECT_EQ((std::array<int, 5>{top.x, top.y, top.z, top.u, top.v}), (std::array<int, 5>{2048, 2048, 2048, 2048, 2048}));
}

TEST_F(RenderBlockTest, NewQuadConfigCornerTakesTheCellLightTimesItsFactor)
{
    ASSERT_TRUE(ZEPH::WorldConfig::Load(R"({"useNewQuadConfig": true})"));
    auto quad = quadOf({{{1, 1, 1}, {1, 1, 0}, {0, 1, 0}, {0, 1, 1}}}, {0, 0, 0});
    for (auto& corner : quad.vertices)
    {
        // An index of -1 takes the light of the block's own cell in place of a corner's light.
        corner.lightSourceIndex = -1;
        corner.diffuseFactor = 0.5f;
        corner.textureCoord = {0.25f, 0.75f};
    }
    defineQuads(Slab, {quad});
    set(kOrigin, Slab);
    const std::vector<BlockQuad> quads = mesh(kOrigin);
    // Put back before the assertions, because a failing ASSERT leaves the test at once and the
    // global setting would stay on for later tests.
    ASSERT_TRUE(ZEPH::WorldConfig::Load(R"({"useNewQuadConfig": false})"));
    ASSERT_EQ(quads.size(), 1u);
    for (const QUADRON::BlockVertex& v : quads[0].vertices)
    {
        // Full cell light times 0.5 is 127.5, stored rounded as 128. The factor does not touch
        // alpha.
        EXPECT_EQ((std::array<int, 4>{v.red, v.green, v.blue, v.alpha}), (std::array<int, 4>{128, 128, 128, 255}));
        EXPECT_EQ((std::array<int, 3>{v.blockLightR, v.blockLightG, v.blockLightB}), (std::array<int, 3>{0, 0, 0}));
        // Texture coordinates are scaled by 2048: 0.25 becomes 512 and 0.75 becomes 1536.
        EXPECT_EQ((std::array<int, 2>{v.u, v.v}), (std::array<int, 2>{512, 1536}));
    }
}

// An atlas holding the sprites the test names.
class NamedSpriteAtlas : public QUADRON::TextureAtlas
{
public:
    explicit NamedSpriteAtlas(std::initializer_list<const char*> names)
        : TextureAtlas("blocks")
    {
        for (const char* name : names)
        {
            // The index is taken before the sprite is added, while the size still equals the
            // position the new sprite will get.
            m_spriteIndex[name] = std::int32_t(m_sprites.size());
            m_sprites.emplace_back().name = name;
        }
    }
};

TEST_F(RenderBlockTest, MissingSpriteStopsTheBlockAndCountsOnlyWrittenQuads)
{
    ZEPH::BlockVertexLayoutChoice::fix(2);
    NamedSpriteAtlas atlas({"a.png"});
    auto quad = quadOf({{{1, 1, 1}, {1, 1, 0}, {0, 1, 0}, {0, 1, 1}}}, {0, 0, 0});
    std::vector<RenderBlock::QuadConfig> quads(3, quad);
    quads[0].texture = "a.png";
    quads[1].texture = "missing.png";
    quads[2].texture = "a.png";
    defineQuads(Slab, quads).textureAtlas = &atlas;
    set(kOrigin, Slab);
    std::vector<BlockQuad> storage(4);
    QUADRON::BlockQuadBuffer buffer{storage.data(), 4, 1, {1, 1}};
    RenderBlock::renderBlock(buffer, define(Slab), prepare(kOrigin));
    // One quad was there before and one is added. The missing sprite of the second quad ends the
    // block, so the third is not written although its sprite exists.
    EXPECT_EQ(buffer.count, 2);
    EXPECT_EQ(buffer.companionCounts[0], 2);
    EXPECT_EQ(buffer.companionCounts[1], 2);
}

TEST_F(RenderBlockTest, MaskCornersCarryPositionsOnly)
{
    define(Stone).faceTextureLayers.fill(9);
    set(kOrigin, Stone);
    RenderBlock& block = prepare(kOrigin);
    // Two flags give two quads, which is also all that the array for the full vertices can hold.
    block.faceFlags = RenderBlock::PosX | RenderBlock::NegX;
    std::vector<QUADRON::MaskQuad> storage(4);
    QUADRON::MaskQuadBuffer buffer{storage.data(), 4};
    RenderBlock::renderMaskBlock(&buffer, define(Stone), block, 0);
    ASSERT_EQ(buffer.count, 2);
    BlockQuad full[2]{};
    RenderBlock::renderBlockTo(full, define(Stone), block);
    for (std::size_t q = 0; q < 2; ++q)
        for (std::size_t c = 0; c < 4; ++c)
        {
            const QUADRON::MaskVertex& m = storage[q].vertices[c];
            const QUADRON::BlockVertex& v = full[q].vertices[c];
            // The mask positions must match those of the full vertices, corner by corner, in the
            // same units and order.
            EXPECT_EQ((std::array<int, 3>{m.x, m.y, m.z}), (std::array<int, 3>{v.x, v.y, v.z})) << q << " " << c;
        }
}

TEST_F(RenderBlockTest, SceneLightModes)
{
    struct Case
    {
        std::int32_t mode;
        std::uint16_t word;
        std::uint8_t blockLight;
    };
    // Sky colour 1, block light 0.2 (51), straight-up normal, the scene's default lights
    // (0.6 each, main light 0.80845207 up, no second light direction).
    const Case cases[] = {
        {0, 551, 0},  // 1.8 * (1 + 0.2)
        {1, 332, 0},  // (0.485071 + 0.6) * 1.2
        {2, 459, 51}, // 1.8 * 1
        {3, 277, 51}, // 1.085071 * 1
        {7, 255, 51}, // unchanged
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        switches().pbrMode = c.mode;
        BlockQuad quad{};
        for (QUADRON::BlockVertex& v : quad.vertices)
        {
            v.red = v.green = v.blue = v.alpha = 255;
            v.blockLightR = v.blockLightG = v.blockLightB = 51;
            v.emission = 254;
            std::uint8_t* n = v.normal(Layout::TextureArray);
            n[0] = 127;
            n[1] = 254;
            n[2] = 127;
        }
        RenderBlock context(define(Stone));
        // The context is built without a preparation, so the flag is set by hand to stand for a
        // map with light data.
        context.noLightData = false;
        RenderBlock::applySceneLight(quad, context, Layout::TextureArray);
        for (const QUADRON::BlockVertex& v : quad.vertices)
        {
            // Alpha stays at 255 in every mode, even where the colour grows past it.
            EXPECT_EQ((std::array<int, 4>{v.red, v.green, v.blue, v.alpha}),
                      (std::array<int, 4>{c.word, c.word, c.word, 255}));
            EXPECT_EQ((std::array<int, 3>{v.blockLightR, v.blockLightG, v.blockLightB}),
                      (std::array<int, 3>{c.blockLight, c.blockLight, c.blockLight}));
            // The raise saturates instead of wrapping.
            EXPECT_EQ(v.emission, 255);
        }
    }
}
}
}
