// The whole thread-side build of a section of mixed blocks (cubes, tinted and see-through
// cubes, quad models with adjacent culling, a sky-reflecting light, studs, an ocean mask)
// pinned byte for byte: the quads of every renderable, the occluder and pure-colour meshes and
// the studs, hashed, in both vertex layouts and every scene-light mode.
#include "tests/client/render/section/SectionRendererFixture.h"

#include "engine/tesspass/PureColorBlockRenderable.h"
#include "engine/tesspass/TessRenderable.h"
#include "engine/tesspass/WaterRenderable.h"
#include "engine/tessrasterize/TessRasterize.h"

#include <gtest/gtest.h>

#include <random>

using QUADRON::SectionRenderer;
using namespace SectionRendererTest;
using namespace BlockTessTest;

namespace
{
// The ids run from 11 to 18. They only name records: fillScene picks blocks by their position in
// its own list.
enum HashBlock : std::int32_t
{
    HashStone = 11,
    HashGlass,
    HashGrass,
    HashPlant,
    HashSlab,
    HashLamp,
    HashStud,
    HashOcean,
};

// FNV-1a, 64 bits.
class Fnv
{
public:
    void add(const void* data, std::size_t size)
    {
        // Each byte is mixed into the running value, so order counts, and splitting data over
        // several calls gives the same result as one call. A size of zero reads nothing.
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        for (std::size_t i = 0; i < size; ++i)
            m_value = (m_value ^ bytes[i]) * 0x100000001b3ull;
    }
    template <typename T>
    void addValue(const T& value)
    {
        // Hashes the bytes as they lie in memory, so T must be plain data without padding, whose
        // contents would be undefined.
        add(&value, sizeof value);
    }
    std::uint64_t value() const { return m_value; }

private:
    std::uint64_t m_value = 0xcbf29ce484222325ull;
};

// defineScene and fillScene run once; buildAndHash can then be repeated on the same blocks,
// because it first returns the renderer to its released state.
class SectionBuildHash : public SectionRendererFixture
{
public:
    void defineScene()
    {
        // Six different layers make a swapped face change the hash.
        define(HashStone).faceTextureLayers = {1, 2, 3, 4, 5, 6};
        BlockConfigClient& glass = define(HashGlass);
        glass.isOpaqueFullCube = false;
        glass.renderPass = QUADRON::TRANSPARENT_3D;
        glass.faceTextureLayers.fill(20);
        BlockConfigClient& grass = define(HashGrass);
        // Unequal channels do the same for a swapped colour component.
        grass.color = {0.6f, 0.9f, 0.4f, 1.0f};
        grass.faceTextureLayers = {10, 11, 12, 13, 14, 15};
        BlockConfigClient& plant =
            defineQuads(HashPlant, {quadOf({{{0, 0, 0}, {1, 0, 1}, {1, 1, 1}, {0, 1, 0}}}, {0, 0, 0}),
                                    quadOf({{{1, 0, 0}, {0, 0, 1}, {0, 1, 1}, {1, 1, 0}}}, {0, 0, 0})});
        plant.renderPass = QUADRON::TRANSPARENT_2D;
        plant.cullIfAdjacentOpaque = false;
        // The top at half height touches no neighbour, so its quad carries the direction {0, 0,
        // 0}. The other five lie on the cell's sides and carry the direction of that side.
        const float h = 0.5f;
        BlockConfigClient& slab =
            defineQuads(HashSlab, {quadOf({{{1, 0, 1}, {1, 0, 0}, {1, h, 0}, {1, h, 1}}}, {1, 0, 0}),
                                   quadOf({{{0, h, 1}, {0, h, 0}, {0, 0, 0}, {0, 0, 1}}}, {-1, 0, 0}),
                                   quadOf({{{0, h, 1}, {0, 0, 1}, {1, 0, 1}, {1, h, 1}}}, {0, 0, 1}),
                                   quadOf({{{0, h, 0}, {1, h, 0}, {1, 0, 0}, {0, 0, 0}}}, {0, 0, -1}),
                                   quadOf({{{1, h, 1}, {1, h, 0}, {0, h, 0}, {0, h, 1}}}, {0, 0, 0}),
                                   quadOf({{{0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {1, 0, 1}}}, {0, -1, 0})});
        slab.isCalculateAdjacentQuadCull = true;
        BlockConfigClient& lamp = define(HashLamp);
        lamp.isOpaqueFullCube = false;
        lamp.color = {1.0f, 0.8f, 0.6f, 1.0f};
        lamp.reflectSkyBox = true;
        lamp.colorScale = 0.7f;
        lamp.emissionScale = 1.5f;
        lamp.faceTextureLayers.fill(7);
        BlockConfigClient& stud = define(HashStud);
        stud.hasStud = true;
        stud.studDensity = 1.0f;
        stud.studYOffset = 1.0f;
        BlockConfigClient& ocean = define(HashOcean);
        ocean.renderPass = 1000;
        ocean.isOpaqueFullCube = false;
    }

    // Section (0, 4, 0), its neighbours' cells that the occluder scan reads, random blocks and
    // light.
    void fillScene(std::uint32_t seed)
    {
        // Paired by position with the weights below, which add up to 100: 40 percent air, 20
        // percent stone, 4 percent ocean. A new kind needs an entry in both lists.
        const std::int32_t kinds[] = {Air,      HashStone, HashGlass, HashGrass, HashPlant,
                                      HashSlab, HashLamp,  HashStud,  HashOcean};
        // The standard fixes the numbers of mt19937 but not how the distributions use them, so
        // another standard library can produce another scene and other hashes.
        std::mt19937 random(seed);
        std::discrete_distribution<int> kind({40, 20, 6, 10, 6, 6, 4, 4, 4});
        std::uniform_int_distribution<int> level(0, 15);
        // The section itself spans y 64 to 79 and x and z 0 to 15; the loops add two cells on each
        // side. Each cell draws its kind and then four light levels, so changing the loops or the
        // draws changes the whole scene.
        for (int y = 62; y < 82; ++y)
            for (int z = -2; z < 18; ++z)
                for (int x = -2; x < 18; ++x)
                {
                    set({x, y, z}, kinds[kind(random)]);
                    for (int type = 0; type < 4; ++type)
                        light(type, {x, y, z}, level(random));
                }
        // The margin reaches into all eight chunks around the centre, and the call follows the
        // last write to each of them.
        for (int x = -1; x <= 1; ++x)
            for (int z = -1; z <= 1; ++z)
                map.chunk(x, z).applySections();
    }

    std::uint64_t buildAndHash()
    {
        SectionRenderer& r = renderer(0, 4, 0);
        // Lets the one renderer start over for every case. The steps below must keep this order,
        // as each continues from the state the previous one left.
        r.setBuildState(SectionRenderer::StateReleased);
        EXPECT_TRUE(r.toReleaseGpuBuf());
        EXPECT_TRUE(r.toPrepareSection());
        EXPECT_TRUE(r.toCollectBlockConfigs());
        // One call may not finish the textures, so it repeats until the state moves on.
        while (r.getBuildState() == SectionRenderer::StateConfigsCollected)
            r.toLoadBlockConfigTexture();
        EXPECT_TRUE(r.toUpdateBlockFaceAndLight());
        EXPECT_TRUE(r.toBuildRasterize(&sections->grid));
        // Every kind of output has something in it.
        EXPECT_GE(r.getBuildingSolids().size(), 4u);
        // Without these checks a hash could pin an output that is empty and so tests nothing.
        EXPECT_FALSE(r.getBuildingMasks().empty());
        EXPECT_FALSE(r.getBuildingPureColors().empty());
        EXPECT_FALSE(r.getStuds().getCircleVertices().empty());
        Fnv hash;
        for (const auto& entry : r.getBuildingSolids())
        {
            // The kind goes in before the quads, so the same quads under another kind give another
            // hash.
            hash.addValue(entry.renderable->getKind());
            hash.add(entry.renderable->getQuads(),
                     std::size_t(entry.renderable->getCount()) * sizeof(QUADRON::BlockQuad));
        }
        for (const auto& entry : r.getBuildingMasks())
        {
            hash.addValue(entry.renderable->getKind());
            hash.add(entry.renderable->getQuads(),
                     std::size_t(entry.renderable->getCount()) * sizeof(QUADRON::MaskQuad));
        }
        const ZEPH::TessRasterize& occluder = *r.getOccluderMesh();
        // The vector sizes count elements; the factor turns them into bytes.
        hash.add(occluder.getVertices().data(), occluder.getVertices().size() * sizeof(occluder.getVertices()[0]));
        hash.add(occluder.getQuads().data(), occluder.getQuads().size() * sizeof(occluder.getQuads()[0]));
        for (const auto* pure : r.getBuildingPureColors())
            hash.add(pure->getBlocks(), std::size_t(pure->getCount()) * ZEPH::PureColorBlockRenderable::BlockBytes);
        for (const auto& vertex : r.getStuds().getCircleVertices())
            hash.addValue(vertex);
        for (const auto& vertex : r.getStuds().getRectangleVertices())
            hash.addValue(vertex);
        // The count enters last. As the value depends on order, moving any of these blocks changes
        // every pinned number.
        hash.addValue(r.getOpaqueCubeCount());
        return hash.value();
    }
};

TEST_F(SectionBuildHash, TheBuildWritesThePinnedBytes)
{
    struct Case
    {
        int glesVersion;
        std::int32_t pbrMode;
        std::uint64_t expected;
    };
    // Two layouts times five light modes. A deliberate change to the written bytes needs new
    // numbers in every row it reaches.
    const Case cases[] = {
        {2, 0, 4509437842248343804ull},
        {2, 1, 2859943723113587614ull},
        {2, 2, 8179860160299439051ull},
        {2, 3, 159665697028777045ull},
        {2, 4, 854841565592759989ull},
        {3, 0, 7251795952900690872ull},
        {3, 1, 1582021693295097926ull},
        {3, 2, 5447015217499673911ull},
        {3, 3, 7496765913341200373ull},
        {3, 4, 2972966950077964029ull},
    };
    map.skyLightScale = 0.75f;
    switches().enableOceanBlock = true;
    defineScene();
    // The scene is filled once with a fixed seed, so the rows differ only in layout and light
    // mode.
    fillScene(129);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "GL ES " << c.glesVersion << ", light mode " << c.pbrMode);
        // The layout and the mode must be set before the build that uses them.
        ZEPH::BlockVertexLayoutChoice::fix(c.glesVersion);
        switches().pbrMode = c.pbrMode;
        // A mismatch does not end the loop, so one run reports all differing rows.
        EXPECT_EQ(buildAndHash(), c.expected);
    }
}
}
