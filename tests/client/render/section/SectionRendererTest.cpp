/*
 * Takes section renderers through their build states, from released (-1) to drawable, and checks
 * what the steps leave behind. buildUpTo4 goes as far as tessellated (4); then toBuildRasterize
 * yields the occluder mesh, and toCreateGpuBuf swaps the building lists into the live lists that
 * addToRenderQueue draws. markDirty sends a drawable section back, by way of one more drawn state
 * if a frustum flag is set. Order matters, because a step called outside its state returns false
 * and leaves the state alone. The texture hooks, quad counter, LOD factor and timer are global, so
 * the fixtures and tests have to reset them.
 */
#include "tests/client/render/section/SectionRendererFixture.h"

#include "client/blockrender/SectionDrawCounters.h"
#include "client/render/section/Rasterizer.h"
#include "engine/debug/CPUTimer.h"
#include "engine/debug/TimeStamp.h"
#include "engine/math/Frustum.h"
#include "engine/tesspass/PureColorBlockRenderable.h"
#include "engine/tesspass/TessRenderable.h"
#include "engine/tesspass/TessRootSwitches.h"
#include "engine/tesspass/WaterRenderable.h"
#include "engine/tessrasterize/TessRasterize.h"
#include "tests/engine/debug/DebugTestUtil.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>

using QUADRON::SectionRenderer;
using namespace SectionRendererTest;
using namespace BlockTessTest;

namespace
{
using S = SectionRenderer;
// Block id of the stud block that SetUp defines. Single tests define ids 21, 30 and 77 on top of
// it, so a new block needs an id that is still free.
constexpr int kStud = 20;

// Adds a stud block to the base fixture, and a helper that records the state after each build step
// so that a test can compare the whole path at once.
class SectionRendererStates : public SectionRendererFixture
{
public:
    void SetUp() override
    {
        // The base SetUp has to come first: it provides the block configs that define adds to.
        SectionRendererFixture::SetUp();
        QUADRON::BlockConfigClient& stud = define(kStud);
        stud.hasStud = true;
        stud.studDensity = 1.0f;
        stud.studYOffset = 1.0f;
    }

    // Runs a section from -1 to the tessellated state; the state after each step.
    std::vector<int> buildUpTo4(SectionRenderer& r)
    {
        std::vector<int> states;
        r.toReleaseGpuBuf();
        states.push_back(r.getBuildState());
        onTessThread([&] { return r.toPrepareSection(); });
        states.push_back(r.getBuildState());
        // True means that the section holds no blocks and has jumped from state 1 to 4, which
        // makes the recorded path 0, 1, 4 instead of 0, 1, 2, 3, 4.
        if (!onTessThread([&] { return r.skipToOccluderStep(); }))
        {
            onTessThread([&] { return r.toCollectBlockConfigs(); });
            states.push_back(r.getBuildState());
            // The condition itself does the loading, one texture a turn, until the state moves on.
            // A load hook that answers 0 keeps its id pending and the state unchanged, so this
            // helper needs a hook that succeeds for every pending id.
            while (r.toLoadBlockConfigTexture() || r.getBuildState() == S::StateConfigsCollected)
                if (r.getBuildState() != S::StateConfigsCollected)
                    break;
            states.push_back(r.getBuildState());
            onTessThread([&] { return r.toUpdateBlockFaceAndLight(); });
        }
        states.push_back(r.getBuildState());
        return states;
    }
};
}

TEST_F(SectionRendererStates, SectionWithoutBlocksGoesStraightToDrawableWithoutRenderables)
{
    SectionRenderer& r = renderer(0, 3, 0);
    EXPECT_EQ(r.getBuildState(), S::StateReleased);
    EXPECT_EQ(buildUpTo4(r), (std::vector<int>{0, 1, 4}));
    EXPECT_FALSE(r.hasBlocks());
    // A section without blocks still passes through the occluder step; it then takes toSkipGpuBuf
    // in place of toCreateGpuBuf, since it has nothing to upload.
    EXPECT_TRUE(onTessThread([&] { return r.toBuildRasterize(&sections->grid); }));
    EXPECT_EQ(r.getBuildState(), S::StateBuilt);
    EXPECT_TRUE(onTessThread([&] { return r.toSkipGpuBuf(); }));
    EXPECT_EQ(r.getBuildState(), S::StateDrawable);
    EXPECT_EQ(tess->getTessRenderableCount(), 0u);
    EXPECT_TRUE(r.getBuildingSolids().empty());
    EXPECT_TRUE(r.getBuildingPureColors().empty());
    // A section with blocks holds 27 neighbours after toPrepareSection; an empty one is expected
    // to hold none.
    EXPECT_TRUE(r.getNeighbours().empty());
}

TEST_F(SectionRendererStates, StepsOutsideTheirStateDoNothing)
{
    SectionRenderer& r = renderer(0, 0, 0);
    struct Case
    {
        const char* step;
        // A plain function pointer takes only lambdas without captures, so the renderer and the
        // grid are passed in as arguments.
        bool (*run)(SectionRenderer&, RendererGrid&);
    };
    // toReleaseGpuBuf is absent because it is the step that does leave StateReleased, as the start
    // of buildUpTo4 shows.
    const Case cases[] = {
        {"prepare", [](SectionRenderer& s, RendererGrid&) { return s.toPrepareSection(); }},
        {"collect", [](SectionRenderer& s, RendererGrid&) { return s.toCollectBlockConfigs(); }},
        {"load", [](SectionRenderer& s, RendererGrid&) { return s.toLoadBlockConfigTexture(); }},
        {"tessellate", [](SectionRenderer& s, RendererGrid&) { return s.toUpdateBlockFaceAndLight(); }},
        {"occluders", [](SectionRenderer& s, RendererGrid& g) { return s.toBuildRasterize(&g); }},
        {"upload", [](SectionRenderer& s, RendererGrid&) { return s.toCreateGpuBuf(); }},
        {"skip upload", [](SectionRenderer& s, RendererGrid&) { return s.toSkipGpuBuf(); }},
        {"dirty drawn", [](SectionRenderer& s, RendererGrid&) { return s.leaveDirtyVisible(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.step);
        EXPECT_FALSE(c.run(r, sections->grid));
        EXPECT_EQ(r.getBuildState(), S::StateReleased);
    }
}

TEST_F(SectionRendererStates, UnregisteredBlockHoldsThePreparedState)
{
    set({3, 5, 3}, Stone);
    set({4, 5, 3}, 77);
    SectionRenderer& r = renderer(0, 0, 0);
    r.toReleaseGpuBuf();
    onTessThread([&] { return r.toPrepareSection(); });
    EXPECT_TRUE(r.hasBlocks());
    // The 3 x 3 x 3 block of sections, with the section itself among them.
    EXPECT_EQ(r.getNeighbours().size(), 27u);
    // Collection is tried again while a config is missing, so a failed try must change nothing,
    // however often it is repeated.
    for (int pass = 0; pass < 3; ++pass)
    {
        EXPECT_FALSE(onTessThread([&] { return r.toCollectBlockConfigs(); }));
        EXPECT_EQ(r.getBuildState(), S::StatePrepared);
    }
    // Once the config exists the same call succeeds, with no new toPrepareSection in between.
    define(77);
    EXPECT_TRUE(onTessThread([&] { return r.toCollectBlockConfigs(); }));
    EXPECT_EQ(r.getBuildState(), S::StateConfigsCollected);
}

TEST_F(SectionRendererStates, OneTextureLoadPerCall)
{
    set({3, 5, 3}, Stone);
    set({4, 5, 3}, Glass);
    SectionRenderer& r = renderer(0, 0, 0);
    r.toReleaseGpuBuf();
    onTessThread([&] { return r.toPrepareSection(); });
    onTessThread([&] { return r.toCollectBlockConfigs(); });
    // The stud and water blocks were never placed; air is never drawn and needs no texture.
    EXPECT_EQ(r.getPendingConfigIds(), (std::set<std::uint32_t>{Stone, Glass}));
    int calls = 0;
    // Two ids are pending, so two calls are needed, and the state moves on with the second one. A
    // call that loaded both textures at once would fail the count inside the loop.
    while (r.getBuildState() == S::StateConfigsCollected)
    {
        const int before = loads;
        r.toLoadBlockConfigTexture();
        EXPECT_EQ(loads, before + 1);
        ++calls;
    }
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(r.getBuildState(), S::StateTexturesReady);
}

// Texture loading has nothing to do for a block that is not drawn (air above all) and answers 0,
// which keeps an id pending: such blocks must not wait for a texture, or every section that holds
// one stays unbuilt.
TEST_F(SectionRendererStates, BlocksThatAreNeverDrawnWaitForNoTexture)
{
    set({3, 5, 3}, Stone);
    QUADRON::BlockConfigClient& barrier = define(21);
    barrier.renderable = false;
    set({4, 5, 3}, 21);
    // The fixture's hook answers 1 for any block and would hide an id that is wrongly pending.
    // This one answers 0 for undrawn blocks, so a pending barrier or air would keep the state from
    // advancing.
    QUADRON::SectionTextureAccess::load = [](QUADRON::BlockConfigClient& config) {
        ++loads;
        return config.renderable ? 1 : 0;
    };
    SectionRenderer& r = renderer(0, 0, 0);
    r.toReleaseGpuBuf();
    onTessThread([&] { return r.toPrepareSection(); });
    EXPECT_TRUE(onTessThread([&] { return r.toCollectBlockConfigs(); }));
    EXPECT_EQ(r.getPendingConfigIds(), (std::set<std::uint32_t>{Stone}));
    EXPECT_TRUE(r.toLoadBlockConfigTexture());
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(r.getBuildState(), S::StateTexturesReady);
}

TEST_F(SectionRendererStates, FailedLoadKeepsTheIdPending)
{
    set({3, 5, 3}, Stone);
    SectionRenderer& r = renderer(0, 0, 0);
    r.toReleaseGpuBuf();
    onTessThread([&] { return r.toPrepareSection(); });
    onTessThread([&] { return r.toCollectBlockConfigs(); });
    // Swapped in after the ids are collected, so that the load is what fails.
    QUADRON::SectionTextureAccess::load = [](QUADRON::BlockConfigClient&) { return 0; };
    // A copy of the set, so the check below compares with the ids as they were before the call.
    const auto pending = r.getPendingConfigIds();
    EXPECT_FALSE(r.toLoadBlockConfigTexture());
    EXPECT_EQ(r.getPendingConfigIds(), pending);
    EXPECT_EQ(r.getBuildState(), S::StateConfigsCollected);
}

TEST_F(SectionRendererStates, MarkDirtyInsideAFrustumDrawsOnceMoreBeforeRelease)
{
    struct Case
    {
        std::uint8_t flags;
        int state;
    };
    // Either frustum flag alone is enough for the extra drawn state; without a flag the section is
    // released at once.
    for (const Case c : {Case{0, S::StateReleased}, Case{S::InCameraFrustum, S::StateDirtyVisible},
                         Case{S::InShadowFrustum, S::StateDirtyVisible}})
    {
        SCOPED_TRACE(int(c.flags));
        SectionRenderer& r = renderer(0, 3, 0);
        // The state is set directly, which saves a full build. The same renderer serves all three
        // cases because each pass ends in StateReleased.
        r.setBuildState(S::StateDrawable);
        r.setFrustumFlags(c.flags);
        r.markDirty();
        EXPECT_EQ(r.getBuildState(), c.state);
        EXPECT_TRUE(r.getPendingConfigIds().empty());
        // Returns true only when there was a dirty visible state to leave; in the case without
        // flags the section is already released.
        EXPECT_EQ(r.leaveDirtyVisible(), c.state == S::StateDirtyVisible);
        EXPECT_EQ(r.getBuildState(), S::StateReleased);
    }
}

TEST_F(SectionRendererStates, TessellationGroupsQuadsAndAddsStudsOnVisibleTops)
{
    // Installed before the build, because the message about the missing atlas is logged while the
    // section is tessellated.
    LogCapture::install();
    set({3, 5, 3}, Stone);
    set({5, 5, 5}, kStud);
    set({7, 5, 7}, kStud);
    set({7, 6, 7}, Stone);
    set({9, 5, 9}, Water);
    SectionRenderer& r = renderer(0, 0, 0);
    EXPECT_EQ(buildUpTo4(r), (std::vector<int>{0, 1, 2, 3, 4}));
    // Stone and studs share pass 0 and the missing texture; water has its own pass.
    ASSERT_EQ(r.getBuildingSolids().size(), 2u);
    const ZEPH::TessRenderable* solid = r.getBuildingSolids()[0].renderable;
    EXPECT_EQ(solid->getKind(), QUADRON::SOLID);
    // Stone: 6 faces; the open stud block: 6; the covered one and the stone above it: 5 each.
    EXPECT_EQ(solid->getCount(), 22);
    EXPECT_EQ(solid->getCapacity(), SectionRenderer::RenderableQuads);
    EXPECT_EQ(solid->getOrigin(), (ZEPH::Vector3{0, 0, 0}));
    EXPECT_EQ(r.getBuildingSolids()[1].renderable->getKind(), QUADRON::TRANSPARENT_UV);
    // Only the stud block with a visible top has studs: two squares and four rectangles.
    EXPECT_EQ(r.getStuds().getCircleVertices().size(), 8u);
    // Four vertices a shape: two squares give the 8 circle vertices, four rectangles the 16 here.
    EXPECT_EQ(r.getStuds().getRectangleVertices().size(), 16u);
    // The open stud block is at y 5 and its studYOffset is 1, which gives 6; the first circle
    // vertex lies 0.1 above that.
    EXPECT_FLOAT_EQ(r.getStuds().getCircleVertices()[0].y, 6.1f);
    EXPECT_GE(LogCapture::countContaining("atlas is null at blockPos:3 5 3 isMask:0"), 1u);

    EXPECT_TRUE(onTessThread([&] { return r.toBuildRasterize(&sections->grid); }));
    EXPECT_EQ(r.getBuildState(), S::StateBuilt);
    EXPECT_TRUE(r.isMixed()); // the water block
    EXPECT_FALSE(r.getOccluderMesh()->getQuads().empty());
    // The pure-colour quads may be spread over several renderables, so their counts are summed
    // before being compared with the occluder mesh, to which they correspond one to one.
    std::size_t pureQuads = 0;
    for (const auto* pure : r.getBuildingPureColors())
        pureQuads += pure->getCount();
    EXPECT_EQ(pureQuads, r.getOccluderMesh()->getQuads().size());
}

TEST_F(SectionRendererStates, DirtyMarkDuringABuildRestartsItAndDropsHalfBuiltLists)
{
    set({3, 5, 3}, Stone);
    SectionRenderer& r = renderer(0, 0, 0);
    buildUpTo4(r);
    ASSERT_EQ(r.getBuildingSolids().size(), 1u);
    r.markDirty();
    // The mark came after tessellation, so the next step must refuse to carry the outdated lists
    // forward.
    EXPECT_FALSE(onTessThread([&] { return r.toBuildRasterize(&sections->grid); }));
    EXPECT_TRUE(r.toReleaseGpuBuf());
    EXPECT_TRUE(r.getBuildingSolids().empty());
    // The manager's count shows that the dropped renderables were really given back, not just
    // removed from the section's list.
    EXPECT_EQ(tess->getTessRenderableCount(), 0u);
    // The rebuild starts again and does not double the studs or quads.
    EXPECT_EQ(buildUpTo4(r).back(), S::StateTessellated);
    EXPECT_EQ(r.getBuildingSolids().size(), 1u);
    // Six faces for the one cube; 12 would mean that quads of the abandoned build were kept.
    EXPECT_EQ(r.getBuildingSolids()[0].renderable->getCount(), 6);
}

TEST_F(SectionRendererStates, MaskBlocksWithTheOceanSwitchOffAreSolidsOfPassSix)
{
    QUADRON::BlockConfigClient& ocean = define(30);
    // A block of this pass follows the ocean switch: off, it becomes a solid of kind 6; on, it
    // goes to the mask list with kind 0.
    ocean.renderPass = 1000;
    ocean.isOpaqueFullCube = false;
    set({2, 2, 2}, 30);
    switches().enableOceanBlock = false;
    SectionRenderer& r = renderer(0, 0, 0);
    buildUpTo4(r);
    ASSERT_EQ(r.getBuildingSolids().size(), 1u);
    EXPECT_EQ(r.getBuildingSolids()[0].renderable->getKind(), 6);
    EXPECT_TRUE(r.getBuildingMasks().empty());

    switches().enableOceanBlock = true;
    // The switch takes effect when the section is tessellated, so the section has to be marked,
    // released and built again before the block changes lists.
    r.markDirty();
    r.toReleaseGpuBuf();
    buildUpTo4(r);
    EXPECT_TRUE(r.getBuildingSolids().empty());
    ASSERT_EQ(r.getBuildingMasks().size(), 1u);
    EXPECT_EQ(r.getBuildingMasks()[0].renderable->getKind(), 0);
    EXPECT_GT(r.getBuildingMasks()[0].renderable->getCount(), 0);
}

TEST_F(SectionRendererStates, RenderablesAreSharedOnlyByTextureKindRoomAndFrameColours)
{
    SectionRenderer& r = renderer(0, 0, 0);
    const std::vector<ZEPH::Color> none;
    const std::vector<ZEPH::Color> red{{1, 0, 0, 1}};
    ZEPH::TessRenderable* first = r.getTessRenderable(nullptr, 0, 6, none);
    // Asking for room does not reserve it: the first renderable still has count 0, so a request
    // for all 2048 quads fits.
    EXPECT_EQ(r.getTessRenderable(nullptr, 0, 2048, none), first);
    EXPECT_NE(r.getTessRenderable(nullptr, 2, 6, none), first);
    EXPECT_NE(r.getTessRenderable(nullptr, 0, 6, red), first);
    // 2043 + 6 = 2049, one quad more than the 2048 that fit above, so the next request must open a
    // new renderable.
    first->setCount(2043);
    ZEPH::TessRenderable* full = r.getTessRenderable(nullptr, 0, 6, none);
    EXPECT_NE(full, first);
    // The first one, the one of kind 2, the one with red frame colours and the one opened when the
    // first was full.
    EXPECT_EQ(r.getBuildingSolids().size(), 4u);
    r.releaseBuildLists();
    EXPECT_EQ(tess->getTessRenderableCount(), 0u);
}

TEST_F(SectionRendererStates, OccluderScanReadsOnlyNeighboursInTheGrid)
{
    set({3, 5, 3}, Stone);
    set({-1, 5, 3}, Stone); // the -x neighbour's cube against the section's face
    SectionRenderer& r = renderer(0, 0, 0);
    buildUpTo4(r);
    // Without a grid there are no neighbours to look up, and the scan reports failure.
    EXPECT_FALSE(r.collectOpaqueCubes(nullptr));
    ASSERT_TRUE(r.collectOpaqueCubes(&sections->grid));
    // The section's own cube and the neighbour's cube on its border both count as cells, while the
    // cube count below takes in the section's own alone. The neighbour was never built, only
    // placed in the grid.
    EXPECT_EQ(r.getOpaqueCells().size(), 2u);
    EXPECT_EQ(r.getOpaqueCubeCount(), 1u);
    // Only the grid slot goes; the renderer object stays alive in the set. The lookup now gives
    // null, and the scan leaves that neighbour out instead of failing.
    sections->grid.slots.erase({-1, 0, 0});
    ASSERT_TRUE(r.collectOpaqueCubes(&sections->grid));
    EXPECT_EQ(r.getOpaqueCells().size(), 1u);
}

TEST_F(SectionRendererStates, RasterizerUsesOnlyDrawableSectionsWithTheirOwnMesh)
{
    set({3, 5, 3}, Stone);
    SectionRenderer& r = renderer(0, 0, 0);
    buildUpTo4(r);
    onTessThread([&] { return r.toBuildRasterize(&sections->grid); });
    QUADRON::Rasterizer rasterizer(128, 96);
    ZEPH::Matrix4 view;
    // The eye looks straight down -z at the cube's centre, so whatever lies close behind the cube
    // falls inside its outline.
    view.makeLookAt({3.5f, 5.5f, 20.0f}, {3.5f, 5.5f, 0.0f}, {0, 1, 0});
    ZEPH::Matrix4 projection;
    projection.makePerspectiveFov(1.0f, 128.0f / 96.0f, 0.1f, 500.0f);
    rasterizer.resetFrame(view * projection, 500.0f, 0.1f);
    ZEPH::Frustum frustum;
    frustum.setFromViewProjection(view * projection);

    auto result = rasterizer.rasterizeSection(r, frustum);
    EXPECT_TRUE(result.needBoxTest); // state 5: not rasterized
    EXPECT_TRUE(result.allHidden);
    // Set by hand, because the rasterizer needs the state and the occluder mesh but no uploaded
    // buffers.
    r.setBuildState(S::StateDrawable);
    result = rasterizer.rasterizeSection(r, frustum);
    EXPECT_FALSE(result.allHidden);
    EXPECT_FALSE(result.needBoxTest);
    // The cube now hides the section right behind it, not one beside it.
    EXPECT_FALSE(rasterizer.testBox(ZEPH::Box({3.4f, 5.4f, 1.0f}, {3.6f, 5.6f, 2.0f})));
    // The same depth and height as the hidden box, moved to x 8, clear of the cube's outline;
    // together the two boxes show that hiding depends on the position on screen.
    EXPECT_TRUE(rasterizer.testBox(ZEPH::Box({8.0f, 5.4f, 1.0f}, {8.2f, 5.6f, 2.0f})));
}

namespace
{
// Quads reported by draws since SetUp or since a test last set it to zero. It adds up over several
// draws, so a test must reset it or expect the sum.
std::int64_t g_quads = 0;

// Adds a count of drawn quads and a section that is ready to draw to the state tests' fixture.
class SectionRendererDrawing : public SectionRendererStates
{
public:
    void SetUp() override
    {
        SectionRendererStates::SetUp();
        g_quads = 0;
        QUADRON::SectionDrawCounters::addBlockQuads = [](std::int32_t n) { g_quads += n; };
    }
    void TearDown() override
    {
        // The hook is global and would go on adding to g_quads in tests that do not use this
        // fixture.
        QUADRON::SectionDrawCounters::addBlockQuads = nullptr;
        SectionRendererStates::TearDown();
    }

    // One stone cube at (3, 5, 3), built, uploaded and swapped live.
    SectionRenderer& drawableStone()
    {
        set({3, 5, 3}, Stone);
        SectionRenderer& r = renderer(0, 0, 0);
        buildUpTo4(r);
        onTessThread([&] { return r.toBuildRasterize(&sections->grid); });
        EXPECT_TRUE(r.toCreateGpuBuf());
        EXPECT_EQ(r.getBuildState(), S::StateDrawable);
        return r;
    }
};
}

TEST_F(SectionRendererDrawing, UploadSwapsListsAndDrawingCountsTrianglesAndQuads)
{
    SectionRenderer& r = drawableStone();
    // Upload moves the building lists to the live side, which is why the building list is expected
    // to be empty right after.
    ASSERT_EQ(r.getLiveSolids().size(), 1u);
    EXPECT_TRUE(r.getBuildingSolids().empty());
    EXPECT_EQ(r.getLivePureColors().size(), 1u);
    EXPECT_EQ(r.getVertexCount(), 4u * r.getLiveSolids()[0].renderable->getBufferQuads(1));

    r.addToRenderQueue({8, 8, 8}, 64.0f);
    EXPECT_EQ(g_quads, 0); // outside every frustum
    r.setFrustumFlags(S::InCameraFrustum);
    r.addToRenderQueue({8, 8, 8}, 64.0f);
    EXPECT_EQ(g_quads, 6);

    // Far away and with the switch on, the pure-colour form is drawn instead: one quad per
    // occluder quad.
    switches().enablePureColorBlock = true;
    // Starts the count afresh, so that it holds the far draw alone and not the six quads of the
    // near one.
    g_quads = 0;
    r.addToRenderQueue({500, 8, 8}, 64.0f);
    EXPECT_EQ(g_quads, std::int64_t(r.getOccluderMesh()->getQuads().size()));
}

TEST_F(SectionRendererDrawing, DirtyVisibleSectionKeepsDrawingItsLiveListsWhileItRebuilds)
{
    SectionRenderer& r = drawableStone();
    r.setFrustumFlags(S::InCameraFrustum);
    r.markDirty();
    r.addToRenderQueue({8, 8, 8}, 64.0f);
    EXPECT_EQ(g_quads, 6);
    EXPECT_TRUE(r.leaveDirtyVisible());
    // Releasing for a rebuild drops the building lists but must leave the live ones, or the
    // section would vanish until its next upload.
    EXPECT_TRUE(r.toReleaseGpuBuf());
    r.addToRenderQueue({8, 8, 8}, 64.0f);
    // Six quads from each of the two draws, as the counter is not reset between them.
    EXPECT_EQ(g_quads, 12);
}

TEST_F(SectionRendererDrawing, LodLevelsByDistanceAndTheSharedShadowFactor)
{
    SectionRenderer& r = drawableStone();
    r.setFrustumFlags(S::InCameraFrustum);
    // Borrowed from the live list; it stays usable here because the section is not rebuilt during
    // the test.
    ZEPH::TessRenderable* solid = r.getLiveSolids()[0].renderable;
    root->getRenderSettings().setCurQualityLevel(2);
    struct Case
    {
        float distance;
        int level;
        // With block-LOD culling on, beyond the range (level -1) only the reduced buffer 0.
        int drawBuffer;
    };
    ZEPH::TessRootSwitches::enableUseBlockLodCull = true;
    // Range max(64, 120) x 0.4 = 48; the first step at sqrt(0.35) x 48 = 28.4 blocks.
    for (const Case c : {Case{10.0f, 2, 1}, Case{35.0f, 1, 1}, Case{60.0f, 0, 0}})
    {
        SCOPED_TRACE(c.distance);
        r.addToRenderQueue({7.0f + c.distance, 7.0f, 7.0f}, 64.0f);
        EXPECT_EQ(solid->getLevel(), c.level);
        EXPECT_EQ(solid->getDrawBuffer(), c.drawBuffer);
    }
    // A static switch shared by all renderables, so it is turned off again before the quality 0
    // part and any later test.
    ZEPH::TessRootSwitches::enableUseBlockLodCull = false;
    EXPECT_FLOAT_EQ(SectionRenderer::getSharedLodFactor(), 0.35f);
    EXPECT_FLOAT_EQ(switches().block3FaceRenderRangeMulti, 0.01f);

    // Quality 0 with real-time shadows: level 1, and the factor drops to 0.15 for good.
    root->getRenderSettings().setCurQualityLevel(0);
    root->getRenderSettings().shadow().setEnableRealtimeShadow(1.0f);
    r.addToRenderQueue({7.0f + 10.0f, 7.0f, 7.0f}, 64.0f);
    EXPECT_EQ(solid->getLevel(), 1);
    // Taken with the range of 48 above, a factor of 0.15 puts the first step at sqrt(0.15) x 48 =
    // 18.6 blocks, so 25 lies past it although it is inside the old 28.4.
    r.addToRenderQueue({7.0f + 25.0f, 7.0f, 7.0f}, 64.0f);
    EXPECT_EQ(solid->getLevel(), 0);
    root->getRenderSettings().shadow().setEnableRealtimeShadow(0.0f);
    // The factor is shared by all section renderers and outlives this one; the fixture's SetUp
    // calls resetSharedLodFactor so that the next test does not start from 0.15.
    EXPECT_FLOAT_EQ(SectionRenderer::getSharedLodFactor(), 0.15f);
}

TEST_F(SectionRendererDrawing, TheMainThreadStepsAreTimedUnderTheirLabels)
{
    using ZEPH::CPUTimer;
    const auto endFrame = [] { CPUTimer::StartNewFrame(ZEPH::TimeStamp::now()); };
    CPUTimer::SetEnabled(true);
    // Starts a fresh frame, so that the counts read below come from drawableStone alone; the
    // second endFrame closes that frame before the tree is read.
    endFrame();
    drawableStone();
    endFrame();
    // This local and the one named loads hide the fixture's members of the same names for the rest
    // of the test.
    const ZEPH::TimerNode& root = CPUTimer::getTree().getRoot();
    const ZEPH::TimerNode* loads = DebugTest::child(root, "(RT)toLoadBlockConfigTexture");
    const ZEPH::TimerNode* upload = DebugTest::child(root, "SectionRenderer::toCreateGpuBuf");
    // Both nodes are dereferenced below, so a missing label has to end the test here.
    ASSERT_NE(loads, nullptr);
    ASSERT_NE(upload, nullptr);
    // Stone alone (air needs no texture), one load a call.
    EXPECT_EQ(loads->current().count, 1);
    EXPECT_EQ(upload->current().count, 1);
    // The timer is static, so it is switched off again for the tests that follow.
    CPUTimer::SetEnabled(false);
    endFrame();
    endFrame();
}
