// Block particles written into effect renderables on the headless renderer: which sprite each
// kind shows, its piece of the sprite, and the renderables' pool from frame to frame.
#include "tests/client/blockrender/EntityFxRenderFixture.h"

#include "engine/tess/TessManager.h"
#include "engine/tesspass/FxRenderQueue.h"

#include <algorithm>
#include <set>

namespace
{
using QUADRON::AtlasSprite;
using QUADRON::EntityFx;
using ZEPH::Vector3;

TEST_F(EntityFxRenderTest, EachKindOfBlockShowsItsSpriteInTheLayoutsThatDrawIt)
{
    struct Case
    {
        const char* name;
        std::int32_t glesVersion;
        std::int32_t block;
        const char* sprite;
    };
    // A null sprite stands for a piece that has none and so draws nothing. Stone and Dirt have a
    // sprite under 2 but not under 3, while Plant keeps leaf.png under both, and Lost falls back
    // to debug.png.
    const Case cases[] = {
        {"own atlas", 2, Stone, "stone.png"},     {"register", 2, Dirt, "dirt.png"},
        {"nobody's face", 2, Lost, "debug.png"},  {"quads in the atlas layout", 2, Plant, "leaf.png"},
        {"plain cube in arrays", 3, Stone, nullptr}, {"face only in the register, arrays", 3, Dirt, nullptr},
        {"quads in arrays", 3, Plant, "leaf.png"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The layout is fixed before the pieces are made and drawn, so both steps of a case work
        // under the same one.
        ZEPH::BlockVertexLayoutChoice::fix(c.glesVersion);
        // Without this the last case's pieces would stay in layer 1: the quads would add up and
        // front() would return an older block's piece.
        manager->clear();
        manager->addBlockDestroyEffects(Vector3(0.0f, 64.0f, 0.0f), c.block, 0);
        frame();
        const AtlasSprite* expected = c.sprite != nullptr ? atlases->findSprite(c.sprite) : nullptr;
        // One block makes 64 pieces of one quad each. Pieces without a sprite still sit in layer
        // 1, where the next check reads one, but add no quads.
        EXPECT_EQ(drawnQuads(), expected != nullptr ? 64u : 0u);
        EXPECT_EQ(manager->getLayer(1).front()->getSprite(), expected);
        if (expected != nullptr)
        {
            ASSERT_EQ(manager->getActiveRenderables().size(), 1u);
            EXPECT_EQ(manager->getActiveRenderables().front()->texture, expected->texture);
        }
    }
}

TEST_F(EntityFxRenderTest, BreakingPiecesWithoutASpriteAreTickedButNeverDrawn)
{
    // An empty name and a name no atlas holds end the same way, as a piece with a null sprite.
    manager->addBreakingEffect(Vector3(0.0f, 64.0f, 0.0f), Vector3(0.0f, 0.1f, 0.0f), "");
    manager->addBreakingEffect(Vector3(0.0f, 64.0f, 0.0f), Vector3(0.0f, 0.1f, 0.0f), "nowhere.png");
    for (int tick = 1; tick <= 3; ++tick)
    {
        manager->updateEffects();
        frame();
        EXPECT_EQ(drawnQuads(), 0u);
    }
    for (const auto& piece : manager->getLayer(2))
    {
        EXPECT_EQ(piece->getAge(), 3);
        EXPECT_EQ(piece->getSprite(), nullptr);
    }
    // The control: with two spriteless pieces still in the layer, one real leaf gives exactly one
    // quad, so the zeros above come from the missing sprites and not from a frame that draws
    // nothing at all.
    manager->addBreakingEffect(Vector3(0.0f, 64.0f, 0.0f), Vector3(0.0f, 0.1f, 0.0f), "leaf.png");
    frame();
    EXPECT_EQ(drawnQuads(), 1u);
}

TEST_F(EntityFxRenderTest, PiecesShowTheQuarterTheirJitterPicksAndBreakingOnesMirrorIt)
{
    manager->addBlockDestroyEffects(Vector3(0.0f, 64.0f, 0.0f), Plant, 0);
    manager->addBreakingEffect(Vector3(0.0f, 64.0f, 0.0f), Vector3(0.0f, 0.0f, 0.0f), "leaf.png");
    frame();
    ASSERT_EQ(manager->getActiveRenderables().size(), 1u) << "both show the leaf";
    const ZEPH::FxRenderable& renderable = *manager->getActiveRenderables().front();
    // Quads follow the layers: the 64 digging pieces of layer 1 take quads 0 to 63 and the
    // breaking piece of layer 2 takes quad 64, which is where the cases below look.
    ASSERT_EQ(renderable.quadCount, 65u);
    const AtlasSprite& leaf = *atlases->findSprite("leaf.png");
    const struct
    {
        const char* name;
        const EntityFx* particle;
        std::size_t quad;
        bool mirrored;
    } cases[] = {{"digging", manager->getLayer(1).front().get(), 0, false},
                 {"breaking", manager->getLayer(2).front().get(), 64, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The jitter is the window's start in quarters of the sprite: a jitter of 1.2 shows the
        // part from 0.3 to 0.55 of its width, which lerpU turns into atlas coordinates.
        const float uMin = leaf.lerpU(c.particle->getJitterX() / 4.0f);
        const float uMax = leaf.lerpU((c.particle->getJitterX() + 1.0f) / 4.0f);
        const float vMin = leaf.lerpV(c.particle->getJitterY() / 4.0f);
        const float vMax = leaf.lerpV((c.particle->getJitterY() + 1.0f) / 4.0f);
        // Were the window empty, the mirrored and the plain order would expect the same numbers
        // and the corner checks could not tell them apart.
        EXPECT_GT(uMax, uMin);
        const QUADRON::FxQuadVertex* quad = quadAt(renderable, c.quad);
        // Only U is swapped for the breaking piece; V runs the same way for both kinds.
        const float nearU = c.mirrored ? uMin : uMax;
        const float farU = c.mirrored ? uMax : uMin;
        const float expected[4][2] = {{nearU, vMax}, {nearU, vMin}, {farU, vMin}, {farU, vMax}};
        for (int corner = 0; corner < 4; ++corner)
        {
            EXPECT_FLOAT_EQ(quad[corner].u, expected[corner][0]) << "corner " << corner;
            EXPECT_FLOAT_EQ(quad[corner].v, expected[corner][1]) << "corner " << corner;
            EXPECT_EQ(quad[corner].secondColour, 0xFFFFFFFFu);
        }
    }
}

TEST_F(EntityFxRenderTest, RenderablesFillOnePerTextureGoFullAndComeBackFromThePool)
{
    // Stone has a sprite in this layout only; under 3 its pieces would add no quads and no
    // renderable would fill.
    ZEPH::BlockVertexLayoutChoice::fix(2);
    // 4000 stone pieces (the layer's cap) overflow one renderable of 2048 quads; the breaking
    // leaves go into a second texture's.
    for (int block = 0; block < 63; ++block)
        manager->addBlockDestroyEffects(Vector3(float(block), 64.0f, 0.0f), Stone, 0);
    for (int leaf = 0; leaf < 10; ++leaf)
        manager->addBreakingEffect(Vector3(0.0f, 64.0f, 0.0f), Vector3(0.0f, 0.0f, 0.0f), "leaf.png");
    // 63 blocks make 4032 pieces, so the cap has already pushed out the oldest 32.
    ASSERT_EQ(manager->getLayer(1).size(), 4000u);
    frame();
    // The 4000 stone quads split into 2048 in the full renderable and 1952 in an active one; the
    // ten leaves have the other active one.
    ASSERT_EQ(manager->getFullRenderables().size(), 1u);
    ASSERT_EQ(manager->getActiveRenderables().size(), 2u);
    const ZEPH::FxRenderable& full = *manager->getFullRenderables().front();
    EXPECT_EQ(full.quadCount, full.quadCapacity);
    EXPECT_EQ(full.texture, atlases->findSprite("stone.png")->texture);
    EXPECT_EQ(drawnQuads(), 4010u);
    std::set<const ZEPH::Texture*> textures;
    for (const ZEPH::FxRenderable* renderable : manager->getActiveRenderables())
        textures.insert(renderable->texture);
    EXPECT_EQ(textures, (std::set<const ZEPH::Texture*>{atlases->findSprite("stone.png")->texture,
                                                         atlases->findSprite("leaf.png")->texture}));
    // All three went to the opaque effect pass.
    const auto& submitted = m_pTess->getRenderQueues().fx[0]->getRenderables();
    EXPECT_EQ(submitted.size(), 3u);

    // The renderables are remembered by address before beginRender moves them, so the later checks
    // compare the objects themselves and not just their number.
    std::set<ZEPH::FxRenderable*> made(manager->getActiveRenderables().begin(), manager->getActiveRenderables().end());
    made.insert(manager->getFullRenderables().begin(), manager->getFullRenderables().end());
    manager->beginRender();
    EXPECT_TRUE(manager->getActiveRenderables().empty());
    EXPECT_TRUE(manager->getFullRenderables().empty());
    EXPECT_EQ(std::set<ZEPH::FxRenderable*>(manager->getPooledRenderables().begin(), manager->getPooledRenderables().end()),
              made);
    // The steady state makes none: the next frames reuse the same three.
    for (int again = 0; again < 3; ++again)
    {
        // A further 64 pieces a round cannot lift stone above the cap, so it needs at most two
        // renderables and the leaves one.
        manager->updateEffects();
        manager->addBlockDestroyEffects(Vector3(0.0f, 64.0f, 0.0f), Stone, 0);
        frame();
        std::set<ZEPH::FxRenderable*> used(manager->getActiveRenderables().begin(),
                                           manager->getActiveRenderables().end());
        used.insert(manager->getFullRenderables().begin(), manager->getFullRenderables().end());
        // Pooled ones count too: a renderable that a frame has no use for must still be one of the
        // three.
        used.insert(manager->getPooledRenderables().begin(), manager->getPooledRenderables().end());
        EXPECT_EQ(used, made);
    }
}
}
