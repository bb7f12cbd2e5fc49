#pragma once

#include "client/block/BlockConfigManagerClient.h"
#include "client/render/block/RenderBlock.h"
#include "client/render/block/SectionSurvey.h"
#include "client/render/block/SpriteUvRect.h"
#include "client/textureatlas/TextureAtlas.h"
#include "engine/texture/Texture.h"
#include "engine/tesspass/BlockVertexLayout.h"
#include "logic/world/World.h"
#include "tests/client/chunk/ChunkTestMap.h"
#include "tests/client/chunk/LightTestTerrain.h"

#include <lua.hpp>

#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

// The sections that the block meshing benchmarks measure, and the reference mesher they are
// measured against: it copies the padded 18 x 18 x 18 ids and light out of the same chunks into
// flat arrays, culls faces against the six neighbours, averages four samples per corner and
// channel and writes the same 32-byte vertices. Sections: a surface of grass over dirt and stone
// with caves, plants and torches; a checkerboard of stone and air (every face drawn); air;
// buried stone. A scene may give its blocks sprites of a block atlas, as a game on the atlas
// layout has them: the reference reads their rectangles from a table by id and face.
namespace BlockTessBench
{
using ChunkClientTest::ChunkTestMap;
using QUADRON::BlockConfigClient;
using QUADRON::BlockQuad;
using QUADRON::BlockVertex;
using QUADRON::ChunkClient;
using QUADRON::RenderBlock;
using Layout = ZEPH::BlockVertexLayout;

enum Id : std::uint32_t
{
    Air,
    Stone,
    Dirt,
    Grass,
    Plant,
    Torch,
};

constexpr int kSectionY = 4;

inline int surface(int x, int z) { return 70 + ((x + 64) * 5 + (z + 64) * 3) % 6; }
inline bool inCave(int x, int y, int z) { return y < 68 && ((x + 64) * 7 + y * 3 + (z + 64) * 5) % 13 < 4; }

inline std::uint32_t terrain(int x, int y, int z)
{
    const int top = surface(x, z);
    if (y == top + 1)
    {
        if ((x * 7 + z * 3) % 11 == 0)
            return Plant;
        if ((x * 5 + z * 13) % 37 == 0)
            return Torch;
    }
    if (y > top)
        return Air;
    if (inCave(x, y, z))
        return Air;
    return y == top ? Grass : y > top - 3 ? Dirt : Stone;
}
inline std::uint32_t checkerboard(int x, int y, int z)
{
    if (y < 64)
        return Stone;
    return y < 80 && (x + y + z) % 2 == 0 ? Stone : Air;
}
inline std::uint32_t air(int, int y, int) { return y < 64 ? Stone : Air; }
inline std::uint32_t buried(int, int, int) { return Stone; }

// The block atlas as a memory atlas leaves it: each image a 16-pixel sprite of a 512 x 512
// texture, in order on its grid, found by the image's file name.
class BlockSprites : public QUADRON::TextureAtlas
{
public:
    BlockSprites()
        : TextureAtlas("DefaultBlocks")
    {
    }

    void add(const char* name)
    {
        if (getSpriteIndex(name) >= 0)
            return;
        const auto cell = std::int32_t(m_sprites.size());
        QUADRON::AtlasSprite& sprite = m_sprites.emplace_back();
        sprite.name = name;
        sprite.x = cell % 32 * 16;
        sprite.y = cell / 32 * 16;
        sprite.width = sprite.height = 16;
        sprite.texture = &m_sheet;
        sprite.caculate();
        m_spriteIndex[name] = cell;
    }

private:
    class Sheet : public ZEPH::Texture
    {
    public:
        Sheet()
            : Texture("blocks.png", LT_MANUAL)
        {
            setSize(512, 512, 1);
        }
    };
    Sheet m_sheet;
};

// A world with the block table, and a lit map of 3 x 3 chunks around chunk (0, 0).
struct Scene
{
    enum Textures
    {
        NoSprites,
        Sprites,
    };

    explicit Scene(std::uint32_t (*block)(int, int, int), Textures textures = NoSprites)
        : world(std::make_unique<QUADRON::World>("g1"))
    {
        world->setBlockConfigManager(std::make_unique<QUADRON::BlockConfigManagerClient>(world.get()));
        manager = static_cast<QUADRON::BlockConfigManagerClient*>(world->getBlockConfigManager());
        lua_State* L = world->getLuaState();
        // A game's scripts define the event the world raises as it goes; this bare state has none.
        luaL_dostring(L, "function release_game() end");
        for (std::int32_t id = Air; id <= std::int32_t(Torch); ++id)
        {
            lua_newtable(L);
            manager->loadBlockConfig(L, id, -1, false);
            lua_settop(L, 0);
        }
        config(Air).renderable = false;
        config(Air).isOpaqueFullCube = false;
        config(Grass).color = {0.6f, 0.9f, 0.4f, 1.0f};
        BlockConfigClient& plant = config(Plant);
        plant.usesFaceTextures = false;
        plant.isOpaqueFullCube = false;
        plant.cullIfAdjacentOpaque = false;
        plant.quads.resize(2);
        const ZEPH::Vector3 cross[2][4] = {{{0, 0, 0}, {1, 0, 1}, {1, 1, 1}, {0, 1, 0}},
                                           {{1, 0, 0}, {0, 0, 1}, {0, 1, 1}, {1, 1, 0}}};
        for (int q = 0; q < 2; ++q)
            for (int c = 0; c < 4; ++c)
                plant.quads[std::size_t(q)].vertices[std::size_t(c)].position = cross[q][c];
        config(Torch).isOpaqueFullCube = false;

        QUADRON::BlockLightProperties opaque;
        for (auto& o : opaque.opacity)
            o = 15;
        opaque.opaqueFullCube = true;
        for (const Id id : {Stone, Dirt, Grass})
            map.blocks.set(id, opaque);
        map.blocks.set(Plant, QUADRON::BlockLightProperties());
        QUADRON::BlockLightProperties torch;
        torch.emitted[ChunkClient::LightR] = 14;
        torch.emitted[ChunkClient::LightG] = 12;
        torch.emitted[ChunkClient::LightB] = 8;
        map.blocks.set(Torch, torch);
        ChunkClientTest::storeTerrain(map, -1, -1, 3, block);
        ChunkClientTest::relightChunks(map, -1, -1, 3);
        if (textures == Sprites)
            giveSprites();
        for (std::uint32_t id = Air; id <= Torch; ++id)
            properties[id] = {config(std::int32_t(id)).renderable, config(std::int32_t(id)).isOpaqueFullCube,
                              config(std::int32_t(id)).usesFaceTextures};
    }

    BlockConfigClient& config(std::int32_t id) { return manager->getClientConfig(id, false); }

    // Grass has a top, sides and dirt below; the plant's two quads share its image.
    void giveSprites()
    {
        const char* faces[Torch + 1][6] = {
            {},
            {"stone.png", "stone.png", "stone.png", "stone.png", "stone.png", "stone.png"},
            {"dirt.png", "dirt.png", "dirt.png", "dirt.png", "dirt.png", "dirt.png"},
            {"dirt.png", "grass_top.png", "grass_side.png", "grass_side.png", "grass_side.png", "grass_side.png"},
            {},
            {"torch.png", "torch.png", "torch.png", "torch.png", "torch.png", "torch.png"},
        };
        for (std::int32_t id = Stone; id <= std::int32_t(Torch); ++id)
        {
            BlockConfigClient& block = config(id);
            block.textureAtlas = &sprites;
            for (std::size_t face = 0; face < 6 && id != Plant; ++face)
            {
                sprites.add(faces[id][face]);
                block.faceTextures[face] = faces[id][face];
                faceRects[std::size_t(id)][face] = QUADRON::rectOf(sprites.getSprite(faces[id][face]));
            }
        }
        sprites.add("plant.png");
        for (auto& quad : config(Plant).quads)
            quad.texture = "plant.png";
        faceRects[Plant].fill(QUADRON::rectOf(sprites.getSprite("plant.png")));
    }

    struct Properties
    {
        bool renderable;
        bool opaque;
        bool cube;
    };

    // Before the world, whose configurations point at it.
    BlockSprites sprites;
    std::unique_ptr<QUADRON::World> world;
    QUADRON::BlockConfigManagerClient* manager = nullptr;
    ChunkTestMap map;
    std::array<Properties, Torch + 1> properties{};
    // By id and cube face index (0 -Y, 1 +Y, 2 -Z, 3 +Z, 4 -X, 5 +X).
    std::array<std::array<QUADRON::UvRect, 6>, Torch + 1> faceRects{};
};

inline std::size_t meshOurs(Scene& scene, std::vector<BlockQuad>& quads, RenderBlock& context)
{
    QUADRON::BlockQuadBuffer buffer{quads.data(), std::uint16_t(quads.size())};
    // As a section build does: a section known to draw nothing is not walked.
    if (QUADRON::SectionSurvey::survey(scene.map, *scene.manager, 0, kSectionY, 0) != QUADRON::SectionSurvey::Mixed)
        return 0;
    const RenderBlock::SectionScope section(context, scene.map, *scene.manager, 0, kSectionY, 0);
    for (int y = 0; y < 16; ++y)
        for (int z = 0; z < 16; ++z)
            // As the section build asks: the cells that may draw, from the scope's copy of the
            // cells and its memo.
            for (std::uint32_t row = section.drawableRow(y, z); row != 0; row &= row - 1)
                RenderBlock::renderBlock(buffer, section.prepareCell(std::countr_zero(row), y, z), context);
    return buffer.count;
}

// The reference: flat padded arrays, four-sample corner averages.
struct FlatSection
{
    static constexpr int kSide = 18;
    static int index(int x, int y, int z) { return ((y + 1) * kSide + (z + 1)) * kSide + (x + 1); }
    std::array<std::uint8_t, kSide * kSide * kSide> ids{};
    std::array<std::array<std::uint8_t, kSide * kSide * kSide>, 4> light{};
};

inline void copyOut(Scene& scene, FlatSection& flat)
{
    ChunkClient* chunks[3][3];
    for (int dx = 0; dx < 3; ++dx)
        for (int dz = 0; dz < 3; ++dz)
            chunks[dx][dz] = &scene.map.chunk(dx - 1, dz - 1);
    for (int y = -1; y <= 16; ++y)
        for (int z = -1; z <= 16; ++z)
            for (int x = -1; x <= 16; ++x)
            {
                const ChunkClient& chunk = *chunks[(x + 16) / 16][(z + 16) / 16];
                const QUADRON::PackedBlockPos pos = QUADRON::packBlockPos(x & 15, kSectionY * 16 + y, z & 15);
                const int i = FlatSection::index(x, y, z);
                flat.ids[std::size_t(i)] = std::uint8_t(chunk.getBlockId(pos));
                flat.light[0][std::size_t(i)] = std::uint8_t(chunk.getSkyLight(pos));
                flat.light[1][std::size_t(i)] = std::uint8_t(chunk.getLightR(pos));
                flat.light[2][std::size_t(i)] = std::uint8_t(chunk.getLightG(pos));
                flat.light[3][std::size_t(i)] = std::uint8_t(chunk.getLightB(pos));
            }
}

struct RefFace
{
    int step[3];
    int faceIndex;
    // Corners as unit offsets, and the two tangent axes with the corner's signs.
    int corner[4][3];
    float shade;
    std::uint8_t normal[3];
};
constexpr RefFace kRefFaces[6] = {
    {{1, 0, 0}, 5, {{1, 0, 1}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}}, 0.8f, {254, 127, 127}},
    {{-1, 0, 0}, 4, {{0, 1, 1}, {0, 1, 0}, {0, 0, 0}, {0, 0, 1}}, 0.8f, {0, 127, 127}},
    {{0, 1, 0}, 1, {{1, 1, 1}, {1, 1, 0}, {0, 1, 0}, {0, 1, 1}}, 1.0f, {127, 254, 127}},
    {{0, -1, 0}, 0, {{0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {1, 0, 1}}, 0.7f, {127, 0, 127}},
    {{0, 0, 1}, 3, {{0, 1, 1}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}}, 0.9f, {127, 127, 254}},
    {{0, 0, -1}, 2, {{0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}}, 0.9f, {127, 127, 0}},
};

inline std::uint16_t refWord(float v) { return std::uint16_t(v * 255.0f + 0.5f); }

inline std::uint16_t refCoord(float t) { return std::uint16_t(t * 2048.0f + 0.5f); }

inline void writeRefVertex(BlockVertex& v, Layout layout, int x, int y, int z, const float (&light)[4],
                    const std::uint8_t (&normal)[3], const QUADRON::UvRect& rect, int corner)
{
    std::memset(&v, 0, sizeof(v));
    v.x = std::uint16_t(x * 2048);
    v.y = std::uint16_t(y * 2048);
    v.z = std::uint16_t(z * 2048);
    v.colourScale = 20;
    v.emission = 25;
    v.u = refCoord((corner >> 1) != 0 ? rect.uMax : rect.uMin);
    v.v = refCoord((corner & 1) != 0 ? rect.vMax : rect.vMin);
    // The scene's light over the sky part, block light as it is.
    v.red = refWord(light[0] * 1.8f);
    v.green = refWord(light[0] * 1.8f);
    v.blue = refWord(light[0] * 1.8f);
    v.alpha = 255;
    v.blockLightR = std::uint8_t(light[1] * 255.0f + 0.5f);
    v.blockLightG = std::uint8_t(light[2] * 255.0f + 0.5f);
    v.blockLightB = std::uint8_t(light[3] * 255.0f + 0.5f);
    std::uint8_t* n = v.normal(layout);
    n[0] = normal[0];
    n[1] = normal[1];
    n[2] = normal[2];
}

inline std::size_t meshReference(Scene& scene, FlatSection& flat, std::vector<BlockQuad>& quads, Layout layout)
{
    copyOut(scene, flat);
    std::size_t count = 0;
    for (int y = 0; y < 16; ++y)
        for (int z = 0; z < 16; ++z)
            for (int x = 0; x < 16; ++x)
            {
                const int i = FlatSection::index(x, y, z);
                const Scene::Properties& block = scene.properties[flat.ids[std::size_t(i)]];
                if (!block.renderable)
                    continue;
                const auto& rects = scene.faceRects[flat.ids[std::size_t(i)]];
                if (!block.cube)
                {
                    const float cell[4] = {flat.light[0][std::size_t(i)] / 15.0f, flat.light[1][std::size_t(i)] / 15.0f,
                                           flat.light[2][std::size_t(i)] / 15.0f, flat.light[3][std::size_t(i)] / 15.0f};
                    for (const RefFace& face : {kRefFaces[0], kRefFaces[4]})
                    {
                        BlockQuad& quad = quads[count++];
                        for (int c = 0; c < 4; ++c)
                            writeRefVertex(quad.vertices[c], layout, x + face.corner[c][0], y + face.corner[c][1],
                                           z + face.corner[c][2], cell, face.normal, rects[0], c);
                    }
                    continue;
                }
                for (const RefFace& face : kRefFaces)
                {
                    const int n = FlatSection::index(x + face.step[0], y + face.step[1], z + face.step[2]);
                    if (scene.properties[flat.ids[std::size_t(n)]].opaque)
                        continue;
                    BlockQuad& quad = quads[count++];
                    for (int c = 0; c < 4; ++c)
                    {
                        // The four cells in front of the face that touch the corner.
                        int t[3] = {face.corner[c][0] * 2 - 1, face.corner[c][1] * 2 - 1, face.corner[c][2] * 2 - 1};
                        int cells[4];
                        int k = 0;
                        for (int a = 0; a < 2; ++a)
                            for (int b = 0; b < 2; ++b)
                            {
                                int o[3] = {face.step[0], face.step[1], face.step[2]};
                                int axis = 0;
                                for (int d = 0; d < 3; ++d)
                                    if (face.step[d] == 0)
                                        o[d] = (axis++ == 0 ? a : b) * t[d];
                                cells[k++] = FlatSection::index(x + o[0], y + o[1], z + o[2]);
                            }
                        float light[4];
                        for (int ch = 0; ch < 4; ++ch)
                        {
                            const auto& values = flat.light[std::size_t(ch)];
                            light[ch] = float(values[std::size_t(cells[0])] + values[std::size_t(cells[1])] +
                                              values[std::size_t(cells[2])] + values[std::size_t(cells[3])]) *
                                        (face.shade / 60.0f);
                        }
                        writeRefVertex(quad.vertices[c], layout, x + face.corner[c][0], y + face.corner[c][1],
                                       z + face.corner[c][2], light, face.normal, rects[std::size_t(face.faceIndex)], c);
                    }
                }
            }
    return count;
}

}
