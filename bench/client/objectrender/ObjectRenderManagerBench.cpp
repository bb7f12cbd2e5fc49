// A frame of the object pass's small geometry through the object render manager: 5,000 glyph
// quads of head texts, 300 item quads in pack-mass batches and 200 blocks carried by standing
// entities, against writing the same quads into renderables allocated once here. Target: at
// most 1.3 times the reference, and no renderable made after the first frame (the counters
// "made" of the manager and "live" of the tess manager stay flat).
#include "bench/support/GameMedia.h"
#include "bench/support/RatioReporter.h"
#include "client/block/BlockConfigManagerClient.h"
#include "client/objectrender/ObjectRenderManager.h"
#include "client/objectrender/PackMassRenderable.h"
#include "engine/root/Root.h"
#include "engine/tess/TessManager.h"
#include "engine/tesspass/TessRenderable.h"
#include "engine/tesspass/TessRenderables.h"
#include "engine/texture/Texture.h"
#include "logic/world/MapInstance.h"
#include "logic/world/World.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr std::uint32_t Glyphs = 5000;
constexpr std::uint32_t GlyphsPerText = 20;
constexpr std::uint32_t ItemQuads = 6;
constexpr std::uint32_t Items = 50;
constexpr std::int32_t CarriedBlocks = 200;
constexpr std::int32_t Block = 1;
constexpr std::uint32_t BlockQuadBytes = 128;

// A world with one textured block, a map of it, and 200 entities in a row of 16-block cells,
// each carrying that block above its head.
struct Scene
{
    Scene()
    {
        // The block's first minimap colour read from the game's media, before the root, which
        // has none.
        QUADRON::BlockConfigManagerClient::placeholderMinimapColor();
        root = ZEPH::Root::create();
        ZEPH::Singleton<ZEPH::TessManager>::create();
        world = std::make_unique<QUADRON::World>("bench");
        world->setBlockConfigManager(std::make_unique<QUADRON::BlockConfigManagerClient>(world.get()));
        lua_State* L = world->getLuaState();
        luaL_dostring(L, "function release_game() end");
        luaL_dostring(L, "return {}");
        world->getBlockConfigManager()->loadBlockConfig(L, Block, -1, false);
        lua_settop(L, 0);
        QUADRON::BlockConfigClient::fromConfig(*world->getBlockConfigManager()->getConfig(Block, false)).blockTexture =
            &atlas;
        map = std::make_unique<QUADRON::MapInstance>(1, world.get());
        // Any writer will do: the meshes are written once.
        QUADRON::ObjectRenderManager::blockTessellator() = [](const QUADRON::BlockConfigClient&,
                                                              QUADRON::MapInstance&, const ZEPH::Vector3&,
                                                              std::uint8_t* vertices, std::int32_t quads) {
            for (std::int32_t vertex = 0; vertex < quads * 4; ++vertex)
                vertices[vertex * 32] = std::uint8_t(vertex);
        };
        manager = ZEPH::Singleton<QUADRON::ObjectRenderManager>::replace();
        glyphs.assign(std::size_t(GlyphsPerText) * ZEPH::FontRenderable::QuadBytes, 0x11);
        item.assign(std::size_t(ItemQuads) * QUADRON::PackMassRenderable::QuadBytes, 0x22);
        for (std::int32_t entity = 0; entity < CarriedBlocks; ++entity)
            entities.push_back(ZEPH::Vector3(float(entity % 20) * 3.0f + 0.5f, 70.0f, float(entity / 20) * 3.0f + 0.5f));
        makeReference();
    }

    void frameOurs()
    {
        manager->beginRender();
        for (std::uint32_t written = 0; written < Glyphs; written += GlyphsPerText)
            writeText(manager->getFontRenderable(&font, 0), GlyphsPerText);
        for (std::uint32_t n = 0; n < Items; ++n)
        {
            QUADRON::PackMassRenderable* batch = manager->getPackMassRenderable(&items, 0, ItemQuads, 0);
            batch->addItem(item.data(), ItemQuads, 0xFF804020u, itemMatrix(n));
        }
        for (std::int32_t entity = 0; entity < CarriedBlocks; ++entity)
            manager->addEntityBlock(map.get(), entity, {0.0f, 2.0f, 0.0f}, Block, entities[std::size_t(entity)]);
        manager->renderBlockMeshes();
        manager->endRender();
        root->frameMove(16);
    }

    // The same quads written straight into renderables made once: the glyphs into three font
    // renderables, the items with their colour, index and matrix into one skinned renderable,
    // each block's quads into the renderable of its cell; then the renderables finished.
    void frameReference()
    {
        std::size_t fontAt = 0;
        for (ZEPH::FontRenderable* renderable : referenceFonts)
            renderable->quadCount = 0;
        for (std::uint32_t written = 0; written < Glyphs; written += GlyphsPerText)
        {
            if (referenceFonts[fontAt]->quadCount == referenceFonts[fontAt]->quadCapacity)
                ++fontAt;
            writeText(referenceFonts[fontAt], GlyphsPerText);
        }
        referenceItems->quadCount = 0;
        for (std::uint32_t n = 0; n < Items; ++n)
        {
            std::memcpy(referenceItems->quads + std::size_t(referenceItems->quadCount) * 160, item.data(), item.size());
            referenceItems->quadCount = std::uint16_t(referenceItems->quadCount + ItemQuads);
            const ZEPH::Matrix4 matrix = itemMatrix(n);
            for (int column = 0; column < 3; ++column)
                referenceRows[n * 3 + column] =
                    ZEPH::Vector4(matrix.m[column], matrix.m[4 + column], matrix.m[8 + column], matrix.m[12 + column]);
        }
        for (ZEPH::TessRenderable* renderable : referenceCells)
            renderable->setCount(0);
        for (std::int32_t entity = 0; entity < CarriedBlocks; ++entity)
        {
            ZEPH::TessRenderable* cell = referenceCells[std::size_t(entity) * referenceCells.size() / CarriedBlocks];
            std::memcpy(cell->getQuads() + std::size_t(cell->getCount()) * BlockQuadBytes,
                        blockQuads.data() + std::size_t(entity) * 6 * BlockQuadBytes, 6 * BlockQuadBytes);
            cell->setCount(std::uint16_t(cell->getCount() + 6));
        }
        // Finished as any owner finishes them to have them drawn.
        for (ZEPH::FontRenderable* renderable : referenceFonts)
            renderable->endPolygon();
        for (ZEPH::TessRenderable* renderable : referenceCells)
            renderable->endPolygonKeepData();
        root->frameMove(16);
        benchmark::DoNotOptimize(referenceRows.data());
    }

    void writeText(ZEPH::FontRenderable* renderable, std::uint32_t quads)
    {
        const std::uint32_t room = std::min<std::uint32_t>(quads, renderable->quadCapacity - renderable->quadCount);
        std::memcpy(renderable->quads + std::size_t(renderable->quadCount) * ZEPH::FontRenderable::QuadBytes,
                    glyphs.data(), std::size_t(room) * ZEPH::FontRenderable::QuadBytes);
        renderable->quadCount = std::uint16_t(renderable->quadCount + room);
    }

    static ZEPH::Matrix4 itemMatrix(std::uint32_t n)
    {
        ZEPH::Matrix4 matrix;
        matrix.m[12] = float(n);
        return matrix;
    }

    void makeReference()
    {
        ZEPH::TessManager& tess = *ZEPH::TessManager::Instance();
        for (int i = 0; i < 3; ++i)
        {
            referenceFonts.push_back(tess.createFontRenderable());
            referenceFonts.back()->beginPolygon();
        }
        referenceItems = tess.createSkinedRenderable(&items, 0);
        referenceItems->beginPolygon();
        referenceRows.resize(std::size_t(Items) * 3);
        // One renderable a 16-block cell the entities stand in: four cells across, three deep.
        for (int i = 0; i < 12; ++i)
        {
            referenceCells.push_back(tess.createTessRenderable(&atlas, 6, 1));
            referenceCells.back()->beginPolygon();
        }
        // Each block its own mesh, as every carried block has.
        blockQuads.assign(std::size_t(CarriedBlocks) * 6 * BlockQuadBytes, 0x33);
    }

    Bench::GameMedia media{PELORIN_MEDIA_ROOT, "object-render"};
    ZEPH::Root* root = nullptr;
    ZEPH::Texture font{"font.png", ZEPH::Texture::LT_MANUAL};
    ZEPH::Texture items{"items.png", ZEPH::Texture::LT_MANUAL};
    ZEPH::Texture atlas{"blocks.png", ZEPH::Texture::LT_MANUAL};
    std::unique_ptr<QUADRON::World> world;
    std::unique_ptr<QUADRON::MapInstance> map;
    QUADRON::ObjectRenderManager* manager = nullptr;
    std::vector<std::uint8_t> glyphs;
    std::vector<std::uint8_t> item;
    std::vector<ZEPH::Vector3> entities;
    std::vector<ZEPH::FontRenderable*> referenceFonts;
    ZEPH::SkinedRenderable* referenceItems = nullptr;
    std::vector<ZEPH::Vector4> referenceRows;
    std::vector<ZEPH::TessRenderable*> referenceCells;
    std::vector<std::uint8_t> blockQuads;
};

Scene& scene()
{
    static Scene s_scene;
    return s_scene;
}

void frameOurs(benchmark::State& state)
{
    Scene& s = scene();
    s.frameOurs();
    const std::uint64_t made = s.manager->getRenderablesMade();
    const std::size_t live = ZEPH::TessManager::Instance()->getTessRenderableCount();
    for (auto _ : state)
        s.frameOurs();
    state.counters["made after the first frame"] = double(s.manager->getRenderablesMade() - made);
    state.counters["tess renderables live change"] =
        double(ZEPH::TessManager::Instance()->getTessRenderableCount()) - double(live);
}

void frameReference(benchmark::State& state)
{
    Scene& s = scene();
    for (auto _ : state)
        s.frameReference();
}
}

BENCHMARK(frameReference)->Name("ObjectRenderFrame/reference")->Unit(benchmark::kMicrosecond);
BENCHMARK(frameOurs)->Name("ObjectRenderFrame/ours")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("Time of a frame of glyphs, items and carried blocks through the object render "
                                  "manager / the same quads written into renderables made once (at most 1.3)",
                                  "ours", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}
