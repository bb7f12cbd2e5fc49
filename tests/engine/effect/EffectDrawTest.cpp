// The manager's effect draw on headless Mesa with the engine's effect programs: pooled lists,
// sharing, merged runs of single quads, the distortion and UI paths, the render resources.
#include "tests/engine/effect/EffectManagerTest.h"

#include "engine/effect/EffectMaterial.h"
#include "engine/effect/EffectRenderResources.h"
#include "engine/effect/EffectRenderable.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/image/PixelFormat.h"
#include "engine/render/RenderStatistics.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/stream/Buffer.h"
#include "engine/math/Matrix4.h"
#include "engine/texture/Texture.h"
#include "tests/support/TempFolderRegistry.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ZEPH
{
namespace
{
// Fixture for draws through the effect manager. A test fills pooled renderables with layer(), runs
// one of the manager's passes, and then checks the draw calls counted by drawsOf(), the sizes of
// the free lists and maps, or pixels read back from the target. Textures and materials live in the
// fixture's vectors and are handed out as raw pointers, which stay valid until releaseDrawn().
// Without a renderer SetUp leaves m_red and m_green null, so each test starts with
// FAIL_WITHOUT_DISPLAY before it touches them.
class EffectDrawTest : public EffectManagerTest
{
protected:
    void SetUp() override
    {
        EffectManagerTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        m_red = texture(255, 0, 0, 255);
        m_green = texture(0, 255, 0, 255);
    }
    void releaseDrawn() override
    {
        // After this m_red, m_green and every pointer returned by texture() or material() dangle,
        // because the vectors are the owners.
        m_materials.clear();
        m_textures.clear();
    }

    // Makes a texture of one pixel, so any texture coordinate samples the same colour. The pointer
    // survives later calls: a growing vector moves the unique_ptrs, not the textures they hold.
    Texture* texture(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
    {
        Buffer data(4);
        // The device takes RGBA8 bytes blue first.
        const std::uint8_t bytes[4] = {b, g, r, a};
        std::memcpy(data.getData(), bytes, 4);
        m_textures.emplace_back(m_pRenderer->createTexture2D(PF_RGBA8_UNORM, 6, 1, 1, 1, data));
        // The fixture owns it; the references of materials never free it.
        m_textures.back()->addRef();
        return m_textures.back().get();
    }

    // Each call makes a new material, even for the same flags. Tests about sharing or merging
    // therefore call it once and pass the same pointer to every layer.
    EffectMaterial* material(std::initializer_list<const char*> flags)
    {
        m_materials.push_back(std::make_unique<EffectMaterial>());
        for (const char* flag : flags)
            m_materials.back()->setPropertyValue(flag, "true");
        return m_materials.back().get();
    }

    // The layer protocol: one renderable, then quads covering the viewport (clip space, z 0,
    // white, alpha 1) written through one lock.
    EffectRenderable* layer(Texture* texture, EffectMaterial* effectMaterial, std::uint32_t quads, bool small,
                            float distance = 1000.0f, std::int32_t blend = 0)
    {
        // Four vertices and six indices a quad. The manager may hand back a renderable that
        // already holds another layer's quads, or null when its free list is empty.
        EffectRenderable* renderable =
            m_pManager->getRenderable(texture, 0, blend, effectMaterial, quads * 4, quads * 6, small);
        if (renderable == nullptr)
            return nullptr;
        renderable->setSortDistance(distance);
        // Receives the index of the lock's first vertex within the pool. It is not 0 when the
        // renderable is shared: a second layer of 200 quads starts at vertex 800.
        std::uint16_t first = 0;
        EffectVertexFmt* vertices = nullptr;
        std::uint16_t* indices = nullptr;
        // A failed lock still returns the renderable, with nothing written by this call, so a
        // non-null result alone does not prove that quads were added.
        if (!renderable->getLockPtr(quads * 4, quads * 6, first, vertices, indices))
            return renderable;
        // Bottom left, bottom right, top left, top right; writeQuadIndices relies on this order of
        // the four corners.
        const float corners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
        for (std::uint32_t q = 0; q < quads; ++q)
        {
            for (int c = 0; c < 4; ++c)
                vertices[q * 4 + c] = {corners[c][0], corners[c][1], 0.0f, 0xFFFFFFFFu, 0.5f, 0.5f};
            // The indices count from the start of the pool, hence the added first. Without it a
            // second layer in a shared renderable would draw the first layer's quads again. The
            // largest pool used here has 2048 vertices, so the sum fits 16 bits.
            writeQuadIndices(indices + q * 6, static_cast<std::uint16_t>(first + q * 4));
        }
        return renderable;
    }

    // The counter is global and keeps running, so the difference isolates the draws made inside
    // the callback from those of set-up and earlier cases.
    std::uint32_t drawsOf(const std::function<void()>& draw)
    {
        const std::uint32_t before = RenderStatistics::get().drawCalls;
        draw();
        return RenderStatistics::get().drawCalls - before;
    }

    void clearTarget()
    {
        // The viewport is set to the whole target first, since an earlier pass may have left
        // another one.
        m_pRenderer->setViewport(0, 0, Width, Height);
        m_pRenderer->clear(Renderer::ClearColor{Color(0.0f, 0.0f, 0.0f, 0.0f)}, true, true, false);
    }

    Texture* m_red = nullptr;
    Texture* m_green = nullptr;
    std::vector<std::unique_ptr<Texture>> m_textures;
    std::vector<std::unique_ptr<EffectMaterial>> m_materials;
};

}

TEST_F(EffectDrawTest, InitRendererTwiceKeepsOneSetAndUnInitEmptiesTheLists)
{
    FAIL_WITHOUT_DISPLAY();
    const EffectRenderResources* resources = m_pManager->getRenderResources();
    // Remembered to show that a second initRenderer leaves the existing states in place instead of
    // making new ones.
    BlendState* alpha = resources->alphaBlend.get();
    m_pManager->initRenderer();
    EXPECT_EQ(resources->alphaBlend.get(), alpha);
    // 96 normal, 1024 small and 24 local-scale renderables make 1144. A second set-up that filled
    // the lists again would double the sum.
    EXPECT_EQ(m_pManager->getNormalFreeList().size() + m_pManager->getSmallFreeList().size() +
                  m_pManager->getLocalScaleFreeList().size(),
              1144u);
    // The pool sizes that the sharing and merging tests count on: 2048 vertices are 512 quads in a
    // normal renderable, and 288 indices are 48 quads in a small one.
    EXPECT_EQ(m_pManager->getNormalFreeList().front()->m_VertexPoolSize, 2048u);
    EXPECT_EQ(m_pManager->getSmallFreeList().front()->m_IndexPoolSize, 288u);
    EXPECT_TRUE(m_pManager->getLocalScaleFreeList().front()->isLocalScale());
    EXPECT_TRUE(resources->uiAlphaBlend->getDesc().independBlendEnable);
    EXPECT_EQ(resources->uiAdditiveBlend->getDesc().srcAlphaBlend, BlendState::BF_INV_DST_ALPHA);
    EXPECT_EQ(resources->skySampler->getDesc().addrUMode, SamplerState::AM_MIRROR);
    EXPECT_FALSE(resources->firstDepth->getDesc().writeDepth);
    ASSERT_TRUE(resources->distortionMaterial);
    // Kept as a raw pointer so that it can be compared after the manager has been shut down and
    // set up again.
    Material* distortion = resources->distortionMaterial.get();

    m_pManager->unInitRenderer();
    // With the lists emptied, both a normal and a small request get null, which layer() passes on
    // before it tries to lock.
    EXPECT_EQ(layer(m_red, material({}), 1, false), nullptr);
    EXPECT_EQ(layer(m_red, material({}), 1, true), nullptr);
    m_pManager->initRenderer();
    EXPECT_NE(layer(m_red, material({}), 1, false), nullptr);
    EXPECT_EQ(resources->distortionMaterial.get(), distortion) << "kept for the next set-up";
}

// Two equal layers are requested with one key. At 300 quads each needs 1200 vertices, and 2400
// exceed the pool of 2048, so a second renderable is taken and two draws follow. At 200 quads the
// two need 1600 vertices, fit together and go out in one draw.
TEST_F(EffectDrawTest, LayersShareARenderableOnlyWhileItsPoolHoldsThemBoth)
{
    FAIL_WITHOUT_DISPLAY();
    EffectMaterial* plain = material({});
    struct Case
    {
        std::uint32_t quads;
        bool shared;
        std::uint32_t draws;
    };
    for (const Case& c : {Case{300, false, 2}, Case{200, true, 1}})
    {
        SCOPED_TRACE(c.quads);
        EffectRenderable* first = layer(m_red, plain, c.quads, false);
        EffectRenderable* second = layer(m_red, plain, c.quads, false);
        EXPECT_EQ(first == second, c.shared);
        // The vertex count shows where the second lock went: 1600 when it was appended behind the
        // first layer, 1200 when it opened a renderable of its own.
        EXPECT_EQ(second->m_VertexNum, c.shared ? 2 * c.quads * 4 : c.quads * 4) << "the second lock follows";
        EXPECT_EQ(drawsOf([&] { m_pManager->renderEffects(false, nullptr, false); }), c.draws);
        // The draw also ends the life of the renderables: they leave the frame map and return to
        // the free list, so the next case starts with all 96.
        EXPECT_TRUE(m_pManager->getFrameMap().empty());
        EXPECT_EQ(m_pManager->getNormalFreeList().size(), 96u);
    }
}

// The search for room resumes where it last found some; a renderable before that point that
// gives room back is still found first.
TEST_F(EffectDrawTest, ARenderableThatGivesRoomBackIsFoundBeforeTheLaterOnes)
{
    FAIL_WITHOUT_DISPLAY();
    EffectMaterial* plain = material({});
    // 1200 vertices each, too many for one pool of 2048, so the two calls yield two renderables
    // and the place where room was last found moves to the second.
    EffectRenderable* first = layer(m_red, plain, 300, false);
    EffectRenderable* second = layer(m_red, plain, 300, false);
    ASSERT_NE(first, second);
    // Gives back exactly what the layer locked, which leaves the first renderable empty but still
    // registered under its key.
    first->releaseLockPtr(300 * 4, 300 * 6);
    EXPECT_EQ(layer(m_red, plain, 300, false), first);
    EXPECT_NE(layer(m_green, plain, 300, false), first) << "another key has renderables of its own";
    // 100 quads need 400 vertices. Both red renderables hold 1200 and could take them, so getting
    // the first one shows that the search did not resume at the second.
    EXPECT_EQ(layer(m_red, plain, 100, false), first) << "a request of another size searches from the start";
    // One draw for each of the two red renderables and one for the green, although five layers
    // were written.
    EXPECT_EQ(drawsOf([&] { m_pManager->renderEffects(false, nullptr, false); }), 3u);
    EXPECT_EQ(m_pManager->getNormalFreeList().size(), 96u);
}

TEST_F(EffectDrawTest, AnEmptyFreeListGivesNullAndIsLoggedOnceInAnyList)
{
    FAIL_WITHOUT_DISPLAY();
    // The error is logged once a process, and an earlier case may have logged it: the child
    // runs the test again from the start in a fresh process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In the child, 96 requests with different second arguments share nothing and drain the normal
    // list, so the next gets null. The small loop asks 1025 times for one key, one more than its
    // list holds, which shows that small renderables are not shared on request. Several requests
    // fail across both lists, yet the message may appear once. prepareRenderLists must then bring
    // everything back without a draw. Failed expectations in a child do not reach the parent, so
    // HasFailure becomes the exit code that the parent compares with 0.
    EXPECT_EXIT(
        {
            const char* message = "Effect renderable exhausted. Later same error will be omitted";
            EffectMaterial* plain = material({});
            for (int i = 0; i < 96; ++i)
                EXPECT_NE(m_pManager->getRenderable(m_textures[i % 2].get(), i, 0, plain, 4, 6, false), nullptr);
            EXPECT_EQ(m_pManager->getRenderable(m_red, 200, 0, plain, 4, 6, false), nullptr);
            for (int i = 0; i < 1025; ++i)
                m_pManager->getRenderable(m_red, 0, 0, plain, 4, 6, true);
            EXPECT_EQ(m_pManager->getRenderable(m_red, 0, 0, plain, 4, 6, true), nullptr);
            const std::vector<std::string> texts = loggedTexts();
            EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                                    [&](const std::string& text) { return text.find(message) != std::string::npos; }),
                      1);
            m_pManager->prepareRenderLists();
            EXPECT_EQ(m_pManager->getNormalFreeList().size(), 96u);
            EXPECT_EQ(m_pManager->getSmallFreeList().size(), 1024u);
            std::fflush(stdout);
            // Ends the child at once: the fixture's renderer would otherwise meet the leak check.
            ::TestSupport::exitChild(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

// Small renderables hold one quad each when requested; the draw sorts them by distance and joins
// neighbours of equal key into one draw call. Only neighbours may join, because joining across
// another key would change the blending order.
TEST_F(EffectDrawTest, SmallRenderablesAreDrawnInMergedRunsOfOneKey)
{
    FAIL_WITHOUT_DISPLAY();
    EffectMaterial* plain = material({});
    struct Case
    {
        const char* name;
        std::vector<Texture*> keysFarToNear;
        std::uint32_t draws;
    };
    // Forty quads need 240 indices and fit one small pool of 288. Sixty need 360 and do not, so
    // that case covers a run larger than a small pool, still expected as a single draw.
    const std::vector<Texture*> forty(40, m_red);
    const std::vector<Texture*> sixty(60, m_red);
    std::vector<Texture*> alternating;
    // No two neighbours have the same key, so nothing merges and 600 quads make 600 runs, more
    // than the 511 that one pass draws.
    for (int i = 0; i < 600; ++i)
        alternating.push_back(i % 2 == 0 ? m_red : m_green);
    const Case cases[] = {
        {"forty of one key", forty, 1},
        {"sixty, through a new renderable", sixty, 1},
        {"A, B, A", {m_red, m_green, m_red}, 3},
        {"600 runs, the 511 nearest", alternating, 511},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Distances count down from the number of keys to 1, so the vector's order is the order
        // from far to near. For red, green, red they are 3, 2 and 1, and the green between them
        // keeps the reds apart.
        float distance = static_cast<float>(c.keysFarToNear.size());
        for (Texture* key : c.keysFarToNear)
            ASSERT_NE(layer(key, plain, 1, true, distance--), nullptr);
        EXPECT_EQ(drawsOf([&] { m_pManager->renderEffects(false, nullptr, false); }), c.draws);
        // Also holds for the case over the limit: the 89 quads that were not drawn must be
        // returned as well.
        EXPECT_EQ(m_pManager->getSmallFreeList().size(), 1024u);
    }
}

// Every quad is opaque and covers the whole viewport, so the centre pixel shows whichever run was
// drawn last. The two farther quads share a key and merge; the nearest has the other key and forms
// its own run.
TEST_F(EffectDrawTest, RunsAreDrawnFarToNearSoTheNearestKeyEndsOnTop)
{
    FAIL_WITHOUT_DISPLAY();
    EffectMaterial* plain = material({});
    struct Case
    {
        Texture* far;
        Texture* middle;
        Texture* near;
        std::uint8_t red;
    };
    // The colours swap between the cases, so a fixed order of textures could not satisfy both. The
    // field red is the expected red channel, and green is its complement, 255 or 0.
    for (const Case& c : {Case{m_green, m_green, m_red, 255}, Case{m_red, m_red, m_green, 0}})
    {
        clearTarget();
        layer(c.far, plain, 1, true, 30.0f);
        layer(c.middle, plain, 1, true, 20.0f);
        layer(c.near, plain, 1, true, 10.0f);
        m_pManager->renderEffects(false, nullptr, false);
        const std::vector<std::uint8_t> pixel = pixelAt(Width / 2, Height / 2);
        EXPECT_NEAR(pixel[0], c.red, 2);
        EXPECT_NEAR(pixel[1], 255 - c.red, 2);
    }
}

// Runs the same two layers with distortion off and on. Off, renderEffects draws neither and
// recycles both at once. On, they stay in the frame map so that the two later passes can still
// draw them, and prepareRenderLists ends the frame.
TEST_F(EffectDrawTest, DistortionRenderablesAreUploadedButLeftToTheDistortionPasses)
{
    FAIL_WITHOUT_DISPLAY();
    EffectMaterial* distorting = material({"distortion_enable"});
    // Carries both flags, so it takes part in the distortion pass but is left out of the pass
    // after it.
    EffectMaterial* onlyDistorting = material({"distortion_enable", "distortion_only"});
    for (bool distortion : {false, true})
    {
        SCOPED_TRACE(distortion);
        m_pManager->setEnableDistortion(distortion);
        layer(m_red, distorting, 1, false);
        layer(m_green, onlyDistorting, 1, false);
        EXPECT_TRUE(m_pManager->hasDistortionEffects());
        EXPECT_EQ(drawsOf([&] { m_pManager->renderEffects(false, nullptr, false); }), 0u);
        EXPECT_EQ(m_pManager->getFrameMap().empty(), !distortion) << "kept for the stage only with distortion on";
        // With distortion off the frame map is already empty, so there is nothing for the later
        // passes to draw.
        if (!distortion)
            continue;
        // The order matters: both passes read the renderables kept by renderEffects, and they must
        // run before prepareRenderLists takes them back.
        EXPECT_EQ(drawsOf([&] { m_pManager->renderDistortionEffects(); }), 2u);
        EXPECT_EQ(drawsOf([&] { m_pManager->renderAfterDistortion(); }), 1u) << "not the distortion-only one";
        m_pManager->prepareRenderLists();
        EXPECT_FALSE(m_pManager->hasDistortionEffects());
    }
}

TEST_F(EffectDrawTest, TheUIFlagBlendsForWindowsAndAlwaysRecycles)
{
    FAIL_WITHOUT_DISPLAY();
    // Distortion is switched on because only then does a scene draw keep its renderables, which
    // makes the difference from a window draw visible in the frame map.
    m_pManager->setEnableDistortion(true);
    EffectMaterial* bloom = material({"e_material_use_bloom"});
    for (bool ui : {true, false})
    {
        SCOPED_TRACE(ui);
        layer(m_red, bloom, 1, false);
        m_pManager->renderEffects(ui, nullptr, false);
        ASSERT_NE(m_pRenderer->getLastBlendDesc(), nullptr);
        // The blend state used last tells the paths apart: a window draw uses independent
        // blending, a scene draw does not.
        EXPECT_EQ(m_pRenderer->getLastBlendDesc()->independBlendEnable, ui);
        EXPECT_EQ(m_pManager->getFrameMap().empty(), ui);
        // The scene case leaves its renderable in the frame map, so the lists are reset by hand
        // here.
        m_pManager->prepareRenderLists();
    }
}

// Three renderables are requested: a normal and a small one flagged special, and a normal one that
// is not. The special pass takes its two out of the main and small maps, so the effect pass finds
// just the third.
TEST_F(EffectDrawTest, TheSpecialPassDrawsAndRecyclesOnlySpecialRenderables)
{
    FAIL_WITHOUT_DISPLAY();
    EffectMaterial* plain = material({});
    layer(m_red, plain, 2, false)->setSpecial(true);
    layer(m_green, plain, 2, false);
    layer(m_green, plain, 1, true)->setSpecial(true);
    EXPECT_EQ(drawsOf([&] { m_pManager->renderSpecialEffects(false); }), 2u);
    EXPECT_EQ(m_pManager->getMainMap().size(), 1u);
    EXPECT_TRUE(m_pManager->getSmallMap().empty());
    EXPECT_EQ(m_pManager->getFrameMap().size(), 3u) << "the frame map stays until the frame ends";
    EXPECT_EQ(drawsOf([&] { m_pManager->renderEffects(false, nullptr, false); }), 1u);
    // Exact sizes matter here: a special renderable recycled by both passes would push a list
    // above its full count, and a forgotten one would leave it short.
    EXPECT_EQ(m_pManager->getNormalFreeList().size(), 96u);
    EXPECT_EQ(m_pManager->getSmallFreeList().size(), 1024u);
}

TEST_F(EffectDrawTest, SkyAndLocalScaleRenderablesDrawWithTheirPrograms)
{
    FAIL_WITHOUT_DISPLAY();
    EffectMaterial* sky = material({"e_material_is_sky"});
    layer(m_red, sky, 1, false);
    // Comes from its own free list of 24 and takes a vertex format that adds a scale pair, so it
    // needs getLockPtrLocalScale in place of getLockPtr.
    EffectRenderable* column = m_pManager->getRenderableLocalScale(m_green, 0, 1, material({}), 4, 6, false);
    ASSERT_NE(column, nullptr);
    std::uint16_t first = 0;
    EffectVertexFmtLocalScale* vertices = nullptr;
    std::uint16_t* indices = nullptr;
    ASSERT_TRUE(column->getLockPtrLocalScale(4, 6, first, vertices, indices));
    // c % 2 and c / 2 give the corners (0,0), (1,0), (0,1), (1,1), the same order as in layer().
    // The last two values are the scale pair.
    for (int c = 0; c < 4; ++c)
        vertices[c] = {{static_cast<float>(c % 2), static_cast<float>(c / 2), 0.0f, 0xFFFFFFFFu, 0.0f, 0.0f}, 0.1f, 0.1f};
    writeQuadIndices(indices, first);
    EXPECT_EQ(drawsOf([&] { m_pManager->renderEffects(false, nullptr, false); }), 2u);
    EXPECT_EQ(m_pManager->getLocalScaleFreeList().size(), 24u);
}

// A sky column's vertices stay where they are: its scale pair must not move them.
TEST_F(EffectDrawTest, ASkyLocalScaleQuadIsDrawnWhereItsVerticesAre)
{
    FAIL_WITHOUT_DISPLAY();
    clearTarget();
    EffectRenderable* column = m_pManager->getRenderableLocalScale(m_green, 0, 0, material({"e_material_is_sky"}), 4, 6,
                                                                   false);
    ASSERT_NE(column, nullptr);
    std::uint16_t first = 0;
    EffectVertexFmtLocalScale* vertices = nullptr;
    std::uint16_t* indices = nullptr;
    ASSERT_TRUE(column->getLockPtrLocalScale(4, 6, first, vertices, indices));
    // The left half of clip space, with a pair that would carry it a clip unit right.
    const float corners[4][2] = {{-1, -1}, {0, -1}, {-1, 1}, {0, 1}};
    for (int c = 0; c < 4; ++c)
        vertices[c] = {{corners[c][0], corners[c][1], 0.0f, 0xFFFFFFFFu, 0.0f, 0.0f}, 1.0f, 0.5f};
    writeQuadIndices(indices, first);
    // With the identity matrix the vertices are clip coordinates already, so the pixels below can
    // be worked out by hand.
    m_pManager->renderEffects(false, &Matrix4::IDENTITY, false);
    // Width / 4 lies at clip x -0.5, inside the quad's -1 to 0, and 3 * Width / 4 at 0.5, outside
    // it. Had the pair moved the quad by one unit, both results would be reversed.
    EXPECT_EQ(pixelAt(Width / 4, Height / 2)[1], 255) << "inside the quad";
    EXPECT_EQ(pixelAt(3 * Width / 4, Height / 2)[1], 0) << "outside it";
}

// Mixes shared normal layers, small quads and renderables with their own vertex info under
// changing counts, so that a renderable lost on any of these paths shows up as a shrinking free
// list.
TEST_F(EffectDrawTest, AThousandFramesOfChangingLayersReturnEveryRenderable)
{
    FAIL_WITHOUT_DISPLAY();
    EffectMaterial* plain = material({});
    EffectMaterial* bloom = material({"e_material_use_bloom"});
    for (int frame = 0; frame < 1000; ++frame)
    {
        // Cycles through 1 to 7 layers.
        const std::uint32_t layers = 1 + frame % 7;
        for (std::uint32_t i = 0; i < layers; ++i)
        {
            // The size varies from 1 to 300 quads: frame 10 with i 0 gives 1 + 370 % 300 = 71.
            // Layers of one key therefore sometimes share a pool and sometimes overflow it.
            layer(m_textures[i % 2].get(), i % 3 == 0 ? bloom : plain, 1 + (frame * 37 + i) % 300, false);
            layer(m_red, plain, 1, true, static_cast<float>(i));
            if (EffectRenderable* sorted = m_pManager->getRenderable(m_green, 1, 1, plain, 4, 6, false))
                sorted->setVertexInfo(static_cast<float>(i), std::vector<EffectVertexFmt, SA<EffectVertexFmt>>(4));
        }
        m_pManager->renderEffects(false, nullptr, frame % 2 == 0);
        // Asserted rather than expected, so the test stops at the first frame that loses a
        // renderable instead of failing again in each one after it.
        ASSERT_EQ(m_pManager->getNormalFreeList().size(), 96u);
        ASSERT_EQ(m_pManager->getSmallFreeList().size(), 1024u);
    }
}
}

namespace ZEPH
{
// Texture red times white vertices with the renderable's alpha 0.5 over a blue target: the
// blend formulas of the two modes, and the depth test against the depth already there.
TEST_F(EffectDrawTest, EffectQuadsBlendByTheirModeAndTestTheDepthAlreadyDrawn)
{
    FAIL_WITHOUT_DISPLAY();
    EffectMaterial* plain = material({});
    struct Case
    {
        const char* name;
        std::int32_t blend;
        float clearDepth;
        std::uint8_t rgb[3];
    };
    // Half of 255 is 127.5, so alpha blending gives about 128 red and 128 blue. Additive blending
    // adds the same red and keeps blue at 255. In the last case the quad's clip z of 0 becomes
    // depth 0.5, which is behind the stored 0.25, so the blue target stays untouched.
    const Case cases[] = {
        {"alpha blended", 0, 1.0f, {128, 0, 128}},
        {"additive", 1, 1.0f, {128, 0, 255}},
        {"behind the depth drawn", 0, 0.25f, {0, 0, 255}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_pRenderer->setViewport(0, 0, Width, Height);
        // Clears colour only; the depth differs by case and is written directly through GL below.
        m_pRenderer->clear(Renderer::ClearColor{Color(0.0f, 0.0f, 1.0f, 1.0f)}, true, false, false);
        // glClear leaves the depth buffer alone while the depth mask is off, and an earlier draw
        // may have turned it off.
        glDepthMask(GL_TRUE);
        glClearDepthf(c.clearDepth);
        glClear(GL_DEPTH_BUFFER_BIT);
        // The clear depth is GL state that persists, so it goes back to the default of 1 for later
        // clears.
        glClearDepthf(1.0f);
        layer(m_red, plain, 1, false, 1000.0f, c.blend)->setAlpha(-0.5f);
        m_pManager->renderEffects(false, &Matrix4::IDENTITY, false);
        const std::vector<std::uint8_t> pixel = pixelAt(Width / 2, Height / 2);
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(pixel[static_cast<std::size_t>(channel)], c.rgb[channel], 2) << "channel " << channel;
    }
}
}

namespace ZEPH
{
namespace
{
// The scene's "EffectSpecial", "Effect" and "Bloom" queues, which the render set-up finds.
class EffectQueueTest : public EffectDrawTest
{
protected:
    // The base set-up has initialised the manager before these queues exist. It is shut down and
    // initialised again after they are registered, so that it can find them by name and attach its
    // listeners.
    void SetUp() override
    {
        EffectDrawTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        SceneManager* scene = Singleton<SceneManager>::create();
        for (const char* name : {"EffectSpecial", "Effect", "Bloom"})
        {
            m_queues.push_back(std::make_unique<RenderQueue>(name));
            // The scene gets raw pointers; m_queues keeps the ownership.
            scene->getRenderQueues().push_back(m_queues.back().get());
        }
        m_pManager->unInitRenderer();
        m_pManager->initRenderer();
    }
    void TearDown() override
    {
        // Instance() is null when SetUp stopped early for want of a renderer.
        if (SceneManager* scene = SceneManager::Instance())
        {
            // The manager goes first, while the queues that carry its listeners still exist. The
            // scene's list is emptied before the scene is destroyed, and only then are the queues
            // freed.
            Singleton<EffectSystemManager>::destroy();
            scene->getRenderQueues().clear();
            Singleton<SceneManager>::destroy();
        }
        m_queues.clear();
        EffectDrawTest::TearDown();
    }
    // Index 0 is the special queue, 1 the effect queue and 2 the bloom queue, in the order SetUp
    // made them.
    RenderQueue& queue(std::size_t index) { return *m_queues[index]; }

    std::vector<std::unique_ptr<RenderQueue>> m_queues;
};
}

TEST_F(EffectQueueTest, TheSpecialQueueDrawsBeforeTheEffectQueueAndEachRecyclesItsOwn)
{
    FAIL_WITHOUT_DISPLAY();
    EXPECT_NE(queue(0).beginListener, nullptr);
    EXPECT_NE(queue(1).beginListener, nullptr);
    EffectMaterial* plain = material({});
    layer(m_red, plain, 1, false)->setSpecial(true);
    layer(m_green, plain, 1, false);
    // Nothing calls the manager directly here: running the queue fires its begin listener, which
    // draws the special renderable and leaves the other in the main map.
    EXPECT_EQ(drawsOf([&] { queue(0).renderQueue(false); }), 1u);
    EXPECT_EQ(m_pManager->getMainMap().size(), 1u);
    EXPECT_EQ(drawsOf([&] { queue(1).renderQueue(false); }), 1u);
    EXPECT_TRUE(m_pManager->getFrameMap().empty());
    m_pManager->unInitRenderer();
    // Shutting the manager down must detach its listeners, or a queue that outlives it would call
    // into a dead manager.
    EXPECT_EQ(queue(1).beginListener, nullptr);
}

TEST_F(EffectQueueTest, BloomCopiesDrawInTheBloomQueueForOneFrameAndNeverForWindows)
{
    FAIL_WITHOUT_DISPLAY();
    EffectMaterial* bloom = material({"e_material_use_bloom"});
    layer(m_red, bloom, 1, false);
    m_pManager->renderEffects(false, nullptr, false);
    // Drawing a bloom layer for the scene also leaves one copy in the bloom queue, to be drawn
    // later by that queue.
    ASSERT_EQ(queue(2).getRenderables().size(), 1u);
    Renderable* copy = queue(2).getRenderables().front();
    ASSERT_NE(copy->getMaterial(), nullptr);
    EXPECT_EQ(copy->getMaterial()->getName(), "MaterialEffectBloom");
    EXPECT_EQ(copy->getMaterial()->getDepthState()->getDesc().depthFunc, RenderState::CF_LESS_EQUAL);
    EXPECT_EQ(drawsOf([&] { copy->render(*m_pRenderer); }), 1u);

    layer(m_red, bloom, 1, false);
    // The next draw first removes the copies of the previous one, so the pointer copy must not be
    // used after this call. As a window draw it adds none of its own.
    m_pManager->renderEffects(true, nullptr, false);
    EXPECT_TRUE(queue(2).getRenderables().empty()) << "last frame's copy deleted, none for a window";
    EXPECT_EQ(m_pManager->getBloomCopyCount(), 0u);
}
}
