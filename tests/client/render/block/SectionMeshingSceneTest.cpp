// The quads our mesher writes for the block meshing benchmark's sections, pinned byte for byte
// in both vertex layouts, so that a faster mesher is held to the same output on the very
// sections it is timed on. The sprite cases were looked at before pinning: each block's faces
// take their sprite's 16-pixel cell (stone, dirt, grass top, grass side, torch, plant in order).
#include "bench/client/render/block/SectionMeshingScene.h"

#include "engine/debug/Fnv1aHash.h"

#include <gtest/gtest.h>

namespace
{
namespace Bench = BlockTessBench;

std::uint64_t hashOf(const std::vector<Bench::BlockQuad>& quads, std::size_t count)
{
    return ZEPH::Fnv1aHash::hashBytes(reinterpret_cast<const unsigned char*>(quads.data()),
                                      count * sizeof(Bench::BlockQuad));
}

TEST(SectionMeshingScene, EachBenchmarkSectionIsMeshedToItsPinnedQuads)
{
    const struct Case
    {
        const char* name;
        std::uint32_t (*block)(int, int, int);
        std::int32_t glesMajor;
        Bench::Scene::Textures textures;
        std::size_t quads;
        std::uint64_t hash;
    } cases[] = {
        {"terrain, texture array", Bench::terrain, 3, Bench::Scene::NoSprites, 3295, 0x1c730f61ac345e3eull},
        {"terrain, atlas", Bench::terrain, 2, Bench::Scene::NoSprites, 3295, 0xae10a9461559987eull},
        {"checkerboard, texture array", Bench::checkerboard, 3, Bench::Scene::NoSprites, 12160, 0xad71db0e09c28a25ull},
        {"checkerboard, atlas", Bench::checkerboard, 2, Bench::Scene::NoSprites, 12160, 0xe03517f700e9f525ull},
        {"air", Bench::air, 3, Bench::Scene::NoSprites, 0, ZEPH::Fnv1aHash::OffsetBasis},
        {"buried", Bench::buried, 3, Bench::Scene::NoSprites, 0, ZEPH::Fnv1aHash::OffsetBasis},
        {"terrain, atlas with sprites", Bench::terrain, 2, Bench::Scene::Sprites, 3295, 0xfa58aa340973dcb6ull},
        {"checkerboard, atlas with sprites", Bench::checkerboard, 2, Bench::Scene::Sprites, 12160, 0x193faa8184e53d25ull},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ZEPH::BlockVertexLayoutChoice::fix(c.glesMajor);
        Bench::Scene scene(c.block, c.textures);
        std::vector<Bench::BlockQuad> quads(16 * 16 * 16 * 6);
        Bench::RenderBlock context(scene.config(Bench::Stone));
        const std::size_t count = Bench::meshOurs(scene, quads, context);
        EXPECT_EQ(count, c.quads);
        EXPECT_EQ(hashOf(quads, count), c.hash);
        // Meshed again with the same context: nothing of the first build is carried over.
        EXPECT_EQ(Bench::meshOurs(scene, quads, context), count);
        EXPECT_EQ(hashOf(quads, count), c.hash);
    }
    ZEPH::BlockVertexLayoutChoice::fix(3);
}
}
