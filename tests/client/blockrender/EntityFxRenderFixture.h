/*
 * Gives particle tests a complete small world to draw from: a headless renderer, two atlases with
 * painted sprites, blocks that find their textures in different ways, and an effect manager
 * working on them. SetUp builds these in order of dependence and TearDown takes them apart in
 * reverse. A test spawns effects through the manager, calls frame to turn them into quads, and
 * then counts those quads or reads their vertices.
 */
#pragma once

#include "client/block/BlockConfigClient.h"
#include "client/blockrender/EntityFxManager.h"
#include "client/textureatlas/AtlasSprite.h"
#include "client/textureatlas/MemTextureAtlas.h"
#include "client/textureatlas/TextureAtlasRegister.h"
#include "engine/image/Image.h"
#include "engine/tesspass/BlockVertexLayout.h"
#include "engine/tesspass/TessRenderables.h"
#include "tests/client/block/BlockConfigTestSupport.h"
#include "tests/engine/tess/TessPassesFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

// A tess manager with its passes on the headless renderer, two block atlases in the global
// register and a world of four blocks: stone (a plain cube whose own atlas holds its face),
// dirt (a plain cube whose face only the register holds), lost (a plain cube whose face nobody
// holds) and a plant drawn from its quads. Tests skip nothing: without the renderer they fail.
class EntityFxRenderTest : public ZEPH::TessPassesTest
{
protected:
    static constexpr std::int32_t Stone = 1;
    static constexpr std::int32_t Dirt = 2;
    static constexpr std::int32_t Lost = 3;
    static constexpr std::int32_t Plant = 4;

    void SetUp() override
    {
        TessPassesTest::SetUp();
        // A fatal failure here keeps gtest from running the test body, but TearDown still runs,
        // with the atlases and the manager null.
        if (m_pRenderer == nullptr)
            GTEST_FAIL() << "no headless renderer";
        m_pTess->initRenderQueues();
        // The new register has to be in place before the atlases are fetched from it and before
        // the manager is built.
        atlases = ZEPH::Singleton<QUADRON::TextureAtlasRegister>::replace();
        blockAtlas = atlases->getTextureAtlas<QUADRON::MemTextureAtlas>("Blocks", true);
        itemAtlas = atlases->getTextureAtlas<QUADRON::MemTextureAtlas>("Items", true);
        ASSERT_NE(blockAtlas, nullptr);
        ASSERT_NE(itemAtlas, nullptr);
        // Checks of 4 x 4 pixels: pixel (4,0) gives 1 + 0, which is odd and dark grey, and (4,4)
        // gives 2, which is light grey.
        addSprite(*blockAtlas, "stone.png", [](int x, int y) { return (x / 4 + y / 4) % 2 != 0 ? 0xFF707070u : 0xFFB0B0B0u; });
        addSprite(*itemAtlas, "dirt.png", [](int, int) { return 0xFF3060A0u; });
        addSprite(*itemAtlas, "debug.png", [](int, int) { return 0xFFFF00FFu; });
        addSprite(*itemAtlas, "leaf.png", [](int x, int) { return x < 8 ? 0xFF20C040u : 0xFF108020u; });
        for (const std::int32_t id : {0, Stone, Dirt, Lost, Plant})
            ASSERT_TRUE(blocks.load(id, "{}"));
        // Stone alone is given an atlas directly. The sprite for dirt lies in the item atlas and
        // must be found through the register, and no sprite is called missing.png.
        face(Stone, "stone.png").textureAtlas = blockAtlas;
        face(Dirt, "dirt.png");
        face(Lost, "missing.png");
        QUADRON::BlockConfigClient& plant = blocks.config(Plant);
        QUADRON::BlockConfigClient::QuadConfig quad;
        quad.texture = "leaf.png";
        // The plant's model is written straight into its config, so the flag below must be cleared
        // by hand to have the quad used and not the faces.
        plant.quads = {quad};
        plant.usesFaceTextures = false;
        manager = std::make_unique<QUADRON::EntityFxManager>(blocks.world.get());
    }
    void TearDown() override
    {
        // The manager was built on the world and works with the atlases, so it goes before either
        // of them.
        manager.reset();
        if (atlases != nullptr)
            ZEPH::Singleton<QUADRON::TextureAtlasRegister>::destroy();
        // The layout choice outlives a test, and one that fixed it to 2 would otherwise pass it on
        // to the next.
        ZEPH::BlockVertexLayoutChoice::fix(3);
        TessPassesTest::TearDown();
    }

    // A 16 x 16 sprite of the pixels given as ARGB, mipmapped as the effect sampler expects.
    static void addSprite(QUADRON::MemTextureAtlas& atlas, const char* name, const std::function<std::uint32_t(int, int)>& argb)
    {
        // ASSERT macros return from this helper alone, so a failure below marks the test as failed
        // without stopping SetUp.
        std::vector<std::uint8_t> pixels;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
            {
                const std::uint32_t c = argb(x, y);
                // Reorders ARGB into the bytes R, G, B, A: 0xFF3060A0 becomes 30, 60, A0, FF in
                // hexadecimal.
                pixels.insert(pixels.end(), {std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c), std::uint8_t(c >> 24)});
            }
        const ZEPH::Image image(pixels.data(), 16, 16, 1, ZEPH::PF_RGBA8_UNORM);
        ASSERT_TRUE(atlas.addImage(name, image, false));
        const QUADRON::AtlasSprite* sprite = atlas.getSprite(name);
        ASSERT_NE(sprite, nullptr);
        // The smaller levels are computed from the pixels present now, so this must follow
        // addImage and be repeated for each sprite.
        glBindTexture(GL_TEXTURE_2D, sprite->texture->getDeviceName());
        glGenerateMipmap(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    QUADRON::BlockConfigClient& face(std::int32_t id, const char* name)
    {
        QUADRON::BlockConfigClient& config = blocks.config(id);
        config.faceTextures.fill(name);
        return config;
    }

    // The quads of the frame's renderables, active and full.
    std::uint32_t drawnQuads() const
    {
        std::uint32_t quads = 0;
        // A renderable that has filled up is in the second list, so counting the active ones alone
        // would miss its quads.
        for (const auto* list : {&manager->getActiveRenderables(), &manager->getFullRenderables()})
            for (const ZEPH::FxRenderable* renderable : *list)
                quads += renderable->quadCount;
        return quads;
    }
    void frame(float partialTick = 0.0f)
    {
        // Rendering particles belongs between begin and end. The default of 0 draws them at the
        // tick itself, and 0.5 halfway to the next.
        manager->beginRender();
        manager->renderParticles(nullptr, partialTick, camera);
        manager->endRender();
    }
    static const QUADRON::FxQuadVertex* quadAt(const ZEPH::FxRenderable& renderable, std::size_t index)
    {
        // Steps by whole quads in bytes and returns the first vertex of the one asked for. The
        // index is not checked, so it must stay below quadCount.
        return reinterpret_cast<const QUADRON::FxQuadVertex*>(renderable.quads + index * ZEPH::FxRenderable::QuadBytes);
    }

    // Declared before the manager, so the world is also destroyed after it.
    BlockConfigWorld blocks;
    QUADRON::TextureAtlasRegister* atlases = nullptr;
    QUADRON::MemTextureAtlas* blockAtlas = nullptr;
    QUADRON::MemTextureAtlas* itemAtlas = nullptr;
    std::unique_ptr<QUADRON::EntityFxManager> manager;
    QUADRON::FxCamera camera;
};
