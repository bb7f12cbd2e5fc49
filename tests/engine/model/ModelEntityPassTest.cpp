/*
 * Checks which renderables an entity hands to the scene's queues for outlines, ghosts, bloom,
 * x-ray and real shadows, and when the copies behind those passes are built, kept or dropped. A
 * test builds an entity, switches a pass on through a setter, runs updateFrame or one of the
 * queueing calls, and reads the queue back. Queue entries outlast the call that made them, so a
 * count taken after several queueings depends on clearRenderables in between. Two tests use the
 * base fixture because they need a queue to be absent at first. The last test draws and reads
 * pixels instead.
 */
#include "tests/engine/model/ModelEntityTestSupport.h"

#include "engine/model/DecalRenderable.h"
#include "engine/render/GPUBuffer.h"
#include "engine/render/RenderInput.h"
#include "engine/scene/CameraMain.h"
#include "engine/stream/Buffer.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

#include <cstring>
#include <functional>
#include <limits>

namespace ZEPH
{
class ModelEntityPassTest : public ModelEntityTest
{
protected:
    void SetUp() override
    {
        ModelEntityTest::SetUp();
        // Returning here does not by itself stop the test body, so each test checks the renderer
        // again before it touches the scene.
        if (m_pRenderer == nullptr)
            return;
        useQueues({"Scene", "Edge", "EdgeWithDepth", "Bloom", "RealShadow", "ActorTransparentNearestSlice"});
    }

    // The lookup is dereferenced unchecked: the name has to be one the scene already defines, here
    // through useQueues.
    RenderQueue& queue(const char* name) { return *m_pScene->getRenderQueue(name); }
    std::size_t queued(const char* name) { return queue(name).getRenderables().size(); }
};

TEST_F(ModelEntityPassTest, TheOutlineIsBuiltOnceForOneColourAndNotQueuedBesideTheDepthAwareOne)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    TestModelEntity& e = built(mesh(2, {clipQuad(), clipQuad()}));
    const Vector4 red(1.0f, 0.0f, 0.0f, 1.0f);
    e.setEdge(true, red);
    ASSERT_EQ(e.getEdgeRenderables().size(), 2u);
    Renderable* first = e.getEdgeRenderables()[0];
    // The renderable's own address serves as a mark. A rebuilt renderable would not carry it, even
    // if it were allocated at the same address, so the mark tells keeping from rebuilding where
    // comparing pointers could not.
    first->user[0] = first;
    e.setEdge(true, red);
    EXPECT_EQ(e.getEdgeRenderables()[0]->user[0], first) << "the same colour builds nothing";
    EXPECT_EQ(e.getEdgeRenderables()[0]->getMaterial()->getName(), "MaterialModelEdge-quad.mesh");

    // One call fills two queues: the main renderables go to the queue passed in, the outlines to
    // the scene's "Edge" queue.
    e.addToRenderQueue(&queue("Scene"), 0, false, false);
    EXPECT_EQ(queued("Scene"), 2u);
    EXPECT_EQ(queued("Edge"), 2u);
    queue("Scene").clearRenderables();
    queue("Edge").clearRenderables();

    // The depth-aware outline keeps two lists, colour and depth, each with one renderable per
    // sub-mesh. The plain outline is still switched on here, which is what makes the empty "Edge"
    // queue below meaningful.
    e.setEdgeWithDepth(true, red, 0.05f);
    ASSERT_EQ(e.getEdgeDepthColorRenderables().size(), 2u);
    ASSERT_EQ(e.getEdgeDepthRenderables().size(), 2u);
    e.addToRenderQueue(&queue("Scene"), 0, false, false);
    EXPECT_EQ(queued("Edge"), 0u) << "the depth-aware outline replaces the plain one";
    // The argument picks the list: 0 queues the colour renderables, 2 further down queues the
    // depth ones.
    e.addEdgeDepthToQueue(0);
    EXPECT_EQ(queue("EdgeWithDepth").getRenderables(), std::vector<Renderable*>(e.getEdgeDepthColorRenderables().begin(),
                                                                                e.getEdgeDepthColorRenderables().end()));
    queue("EdgeWithDepth").clearRenderables();
    e.addEdgeDepthToQueue(2);
    EXPECT_EQ(queue("EdgeWithDepth").getRenderables()[0], e.getEdgeDepthRenderables()[0]);
}

TEST_F(ModelEntityPassTest, ZeroAlphaOnAPartTypeQueuesOnlyItsDecals)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    m_meshes.push_back(std::make_unique<Mesh>("faces.csg"));
    Mesh* faces = m_meshes.back().get();
    Mesh::CSGSideInfo side;
    side.side = 2;
    ASSERT_NE(faces->createCSGSubMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {}, {}, "", {}), nullptr);
    // The mesh now has two sub-meshes, and the one added for a side becomes the DecalRenderable
    // that the loop looks for.
    ASSERT_EQ(faces->addCSGSubMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {}, {}, "", side, {}), 0);
    // Type 8 drops its ordinary renderable at zero alpha and keeps the decal, so 1 of 2 is queued;
    // type 0 queues both with the same alpha.
    for (std::int32_t type : {8, 0})
    {
        SCOPED_TRACE(type);
        TestModelEntity& e = built(faces, type);
        ASSERT_EQ(e.getRenderables().size(), 2u);
        e.setAlphaColor({1.0f, 1.0f, 1.0f, 0.0f});
        e.addToRenderQueue(&queue("Scene"), 0, false, false);
        const std::vector<Renderable*>& got = queue("Scene").getRenderables();
        if (type == 8)
        {
            ASSERT_EQ(got.size(), 1u);
            EXPECT_NE(dynamic_cast<DecalRenderable*>(got[0]), nullptr);
        }
        else
            EXPECT_EQ(got.size(), 2u);
        queue("Scene").clearRenderables();
    }
}

TEST_F(ModelEntityPassTest, TheXrayPassNeedsTheScenesSwitch)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    TestModelEntity& e = built(mesh());
    const Vector4 green(0.0f, 1.0f, 0.0f, 1.0f);
    // With the scene's switch off the setter still stores the state and colour, but builds no
    // renderables.
    e.setXray(true, green);
    EXPECT_TRUE(e.isXrayOn());
    EXPECT_EQ(e.getXrayColor(), green);
    EXPECT_TRUE(e.getXrayRenderables().empty());
    m_pScene->setSwitch(SceneManager::SwitchUseXRay, true);
    // The same arguments are given again on purpose: the stored state must not count as
    // "unchanged" while the list is still empty.
    e.setXray(true, green);
    ASSERT_EQ(e.getXrayRenderables().size(), 1u);
    const Material& xray = *e.getXrayRenderables()[0]->getMaterial();
    EXPECT_EQ(xray.getName(), "MaterialModelXray-quad.mesh");
    EXPECT_EQ(paramNames(xray).back(), "xrayColor");
    e.addXrayToQueue(&queue("Scene"));
    EXPECT_EQ(queued("Scene"), 1u);
}

TEST_F(ModelEntityPassTest, RealShadowsStartAtAlpha08)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    TestModelEntity& e = built(mesh());
    m_pRoot->getRenderSettings().shadow().setEnableRealtimeShadow(1.0f);
    // 0.79 and 0.8 stand either side of the limit, which is inclusive: 0.8 itself casts. The queue
    // needs no clearing between the calls because the first one adds nothing.
    e.setAlpha(0.79f);
    e.addToRealShadowQueue();
    EXPECT_EQ(queued("RealShadow"), 0u);
    e.setAlpha(0.8f);
    e.addToRealShadowQueue();
    EXPECT_EQ(queued("RealShadow"), 1u);
}

TEST_F(ModelEntityTest, WithoutABloomQueueTheCopiesHaveNowhereToGo)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    TestModelEntity& e = built(mesh());
    e.setUseBloom(true);
    e.addToBloomQueue();
    // The copy is built even though no queue takes it; only the queueing is skipped, and the null
    // lookup must not be dereferenced.
    EXPECT_EQ(e.getBloomRenderables().size(), 1u);
    EXPECT_EQ(e.getRenderQueueCached("Bloom"), nullptr);
}

// A frame whose camera and node stand still still makes the steps of the passes that are on.
TEST_F(ModelEntityPassTest, ThePassesStepsAreMadeInFramesWhereNothingMoves)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // One row per pass: how to switch it on, and a number read from the entity that shows whether
    // the pass did its work in a frame.
    struct Case
    {
        const char* pass;
        std::function<void(TestModelEntity&)> turnOn;
        // Changes with every step the pass makes.
        std::function<float(TestModelEntity&)> stepsMade;
    };
    // If the ghost list stayed empty the reader would return 0 both times, so the comparison below
    // fails instead of indexing an empty list.
    const Case cases[] = {
        {"ghosts", [](TestModelEntity& e) { e.setGhost(true, {1.0f, 1.0f, 1.0f, 0.6f}, 2, 3); },
         [](TestModelEntity& e) { return e.getGhosts().empty() ? 0.0f : e.getGhosts()[0].color.w; }},
        {"real shadows", [](TestModelEntity& e) { e.changeDrawValues().shadow = 1.0f; },
         [](TestModelEntity& e) { return float(e.shadowBindings); }},
    };
    // The same matrix object with the same contents goes into all three frames and the node is
    // left alone, so neither gives the entity a reason to multiply again.
    const Matrix4 vp = Matrix4::IDENTITY;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pass);
        TestModelEntity& e = built(mesh());
        c.turnOn(e);
        e.updateFrame(&vp, false, false);
        const float first = c.stepsMade(e);
        e.updateFrame(&vp, false, false);
        e.updateFrame(&vp, false, false);
        const float third = c.stepsMade(e);
        EXPECT_NE(first, third);
    }
}

TEST_F(ModelEntityPassTest, GhostsRefreshInTurnOncePerCycle)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    TestModelEntity& e = built(mesh());
    // Interval 2 and count 3 make a cycle of 2 x 3 = 6 frames, in which one ghost is refreshed
    // every second frame.
    e.setGhost(true, {1.0f, 1.0f, 1.0f, 0.6f}, 2, 3);
    ASSERT_EQ(e.getGhosts().size(), 3u);
    ASSERT_EQ(e.getGhosts()[0].renderables.size(), 1u);
    const Matrix4 vp = Matrix4::IDENTITY;
    std::vector<std::pair<std::uint32_t, std::size_t>> refreshes;
    for (std::uint32_t frame = 1; frame <= 6; ++frame)
    {
        // The node's x is the frame number, so a ghost whose world x (m[12]) equals the current
        // frame was refreshed in this very frame; older ghosts still hold earlier numbers.
        m_pNode->setLocalPosition({float(frame), 0.0f, 0.0f});
        e.updateFrame(&vp, false, false);
        for (std::size_t i = 0; i < e.getGhosts().size(); ++i)
            if (e.getGhosts()[i].world.m[12] == float(frame))
                refreshes.emplace_back(frame % 6, i);
    }
    // The ghost is frame / 2 modulo 3: frame 2 gives 1, frame 4 gives 2, and frame 6 gives 0,
    // recorded as 6 % 6 = 0. Odd frames refresh none.
    EXPECT_EQ(refreshes, (std::vector<std::pair<std::uint32_t, std::size_t>>{{2, 1}, {4, 2}, {0, 0}}));
    e.addToRenderQueue(&queue("Scene"), 0, false, false);
    EXPECT_EQ(queued("Scene"), 4u) << "the main renderable and one a ghost";

    e.setGhost(true, {1.0f, 1.0f, 1.0f, 0.6f}, 0, 3);
    EXPECT_TRUE(e.getGhosts().empty()) << "an interval of 0 turns the pass off";
    // No expectation follows: the frame only has to run through with an interval of 0 and no
    // ghosts.
    e.updateFrame(&vp, false, false);
}

// A script's entity:setGhost takes any interval and count: a round of the ghosts longer than the
// frame counter's range keeps its turns, and the count is held at the most ghosts an entity makes.
TEST_F(ModelEntityPassTest, AnyGhostIntervalAndCountAScriptGivesKeepsTheScheduleAndItsBound)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    TestModelEntity& e = built(mesh());
    const Matrix4 vp = Matrix4::IDENTITY;
    // Four rounds of 2^30 frames are 2^32: as 32-bit frames that round is 0.
    e.setGhost(true, {1.0f, 1.0f, 1.0f, 0.6f}, 1 << 30, 4);
    ASSERT_EQ(e.getGhosts().size(), 4u);
    // A ghost refreshed from here on would have 5 as its world x, which is how both halves of the
    // test recognise a turn.
    m_pNode->setLocalPosition({5.0f, 0.0f, 0.0f});
    e.updateFrame(&vp, false, false);
    for (const auto& ghost : e.getGhosts())
        EXPECT_NE(ghost.world.m[12], 5.0f) << "frame 1 is no ghost's turn";

    e.setGhost(true, {1.0f, 1.0f, 1.0f, 0.6f}, 1, std::numeric_limits<std::int32_t>::max());
    // The largest 32-bit count is cut to MaxGhosts before the list is made.
    EXPECT_EQ(e.getGhosts().size(), std::size_t(ModelEntity::MaxGhosts));
    e.updateFrame(&vp, false, false);
    // With interval 1 the turn is 1 / 1 = 1. This also needs the frame count to start over when
    // the schedule changes, since a frame has already run under the old one.
    EXPECT_EQ(e.getGhosts()[1].world.m[12], 5.0f) << "frame 1 is the second ghost's turn";
}

// What the queueing reads of the passes and the level of detail is read afresh every frame: a
// switch between two frames changes the next queueing, with the camera standing and the node
// unmoved.
TEST_F(ModelEntityPassTest, APassOrLevelSwitchedBetweenFramesChangesTheNextQueueing)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    TestModelEntity& e = built(mesh());
    // Level 1 gets a renderable of its own, so its pointer can be told from the main list's.
    e.fillCounting(e.lodList(1), 1);
    const Matrix4 vp = Matrix4::IDENTITY;
    const Vector4 white(1.0f, 1.0f, 1.0f, 0.6f);
    // Clearing comes first, so each count below belongs to a single frame.
    const auto frame = [&] {
        queue("Scene").clearRenderables();
        queue("Edge").clearRenderables();
        e.updateFrame(&vp, false, false);
        e.addToRenderQueue(&queue("Scene"), 0, false, false);
    };
    // A copy of the pointers, taken before any switch: later comparisons then check the same
    // renderables in the same order, not just their number.
    const std::vector<Renderable*> main(e.getRenderables().begin(), e.getRenderables().end());

    e.setGhost(true, white, 1, 2);
    frame();
    EXPECT_EQ(queued("Scene"), 3u) << "the main renderable and both ghosts";
    e.setGhost(false, white, 1, 2);
    EXPECT_TRUE(e.getGhosts().empty());
    frame();
    EXPECT_EQ(queue("Scene").getRenderables(), main) << "ghosts off";

    e.setEdge(true, white);
    frame();
    EXPECT_EQ(queued("Edge"), 1u);
    e.setEdge(false, white);
    frame();
    EXPECT_EQ(queued("Edge"), 0u);

    e.setLodLevel(1);
    frame();
    // The level's list replaces the main one rather than joining it, so the count stays 1.
    ASSERT_EQ(queued("Scene"), 1u);
    EXPECT_EQ(queue("Scene").getRenderables()[0], e.getLodRenderables(1)[0]);
    e.setLodLevel(0);
    frame();
    EXPECT_EQ(queue("Scene").getRenderables(), main);
}

TEST_F(ModelEntityPassTest, BloomCopiesAreRebuiltAfterAMaterialChangeAndDrawAtLessOrEqualDepth)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    TestModelEntity& e = built(mesh());
    e.setUseBloom(true);
    e.addToBloomQueue();
    ASSERT_EQ(e.getBloomRenderables().size(), 1u);
    Renderable* copy = e.getBloomRenderables()[0];
    EXPECT_EQ(copy->renderInput, e.getRenderables()[0]->renderInput) << "the input is shared";
    // The copy has the same geometry as the main renderable. A strict less comparison would reject
    // it wherever the main one has already written equal depth.
    EXPECT_EQ(copy->getMaterial()->getDepthState()->getDesc().depthFunc, DepthStencilState::CF_LESS_EQUAL);
    EXPECT_EQ(copy->getMaterial()->getName(), "MaterialModelBloom-quad.mesh");
    EXPECT_EQ(queue("Bloom").getRenderables(), std::vector<Renderable*>{copy});
    copy->user[0] = copy;
    e.addToBloomQueue();
    EXPECT_EQ(e.getBloomRenderables()[0]->user[0], copy) << "no material change, no rebuild";
    // This only marks the materials as changed for bloom; the copy is replaced by the next
    // addToBloomQueue, and the new one has an empty user slot.
    e.refreshShaderProgram(true);
    e.addToBloomQueue();
    ASSERT_EQ(e.getBloomRenderables().size(), 1u);
    EXPECT_EQ(e.getBloomRenderables()[0]->user[0], nullptr);
}

// The copies share the entity's inputs and are replaced while the last frame's queue still holds
// them: the replaced copy's buffer holds go with it.
TEST_F(ModelEntityPassTest, AReplacedBloomCopyLetsGoOfTheBuffersItsEntryHeld)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    TestModelEntity& e = built(mesh());
    const GPUBuffer& vertices = *e.getInputs()[0]->vertexBuffer;
    const GPUBuffer& indices = *e.getInputs()[0]->indexBuffer;
    e.setUseBloom(true);
    e.addToBloomQueue();
    // The main renderable is not queued in this test, so the single hold comes from the bloom
    // entry alone.
    ASSERT_EQ(vertices.getQueueHolds(), 1u);
    e.refreshShaderProgram(true);
    // The queue has deliberately not been cleared: the old copy's entry must leave with the copy.
    // Otherwise the queue would keep a pointer to a deleted renderable and the buffers would count
    // 2 holds.
    e.addToBloomQueue();
    EXPECT_EQ(queued("Bloom"), 1u);
    EXPECT_EQ(vertices.getQueueHolds(), 1u) << "only the new copy's entry";
    EXPECT_EQ(indices.getQueueHolds(), 1u);
    queue("Bloom").clearRenderables();
    EXPECT_FALSE(vertices.isInRenderQueue());
    EXPECT_FALSE(indices.isInRenderQueue());
}

// A second build replaces the first, bloom copies of its inputs included: every sub-mesh is
// queued once.
TEST_F(ModelEntityPassTest, BuildingAgainReplacesTheRenderablesOfTheFirstBuild)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    TestModelEntity& e = built(mesh(2, {clipQuad(), clipQuad()}));
    e.setUseBloom(true);
    e.addToBloomQueue();
    ASSERT_EQ(queued("Bloom"), 2u);
    // The counts must stay at 2, not grow to 4. The bloom copies go as well because they share the
    // first build's inputs, and their queue entries go with them.
    e.createRenderable(false, true, 0, -1);
    EXPECT_EQ(e.getRenderables().size(), 2u);
    EXPECT_EQ(e.getInputs().size(), 2u);
    EXPECT_TRUE(e.getBloomRenderables().empty());
    EXPECT_EQ(queued("Bloom"), 0u);
    e.addToRenderQueue(&queue("Scene"), 0, false, false);
    EXPECT_EQ(queued("Scene"), 2u);
    queue("Scene").clearRenderables();
}

TEST_F(ModelEntityTest, QueueLookupsRememberMissesAndRenderablesTakeTheirSortDepth)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    TestModelEntity& e = built(mesh());
    EXPECT_EQ(e.getRenderQueueCached("Later"), nullptr);
    writeGameFile("RenderQueueDefine.json", renderQueueDefine({"Later"}));
    ASSERT_TRUE(m_pScene->initialize());
    EXPECT_EQ(e.getRenderQueueCached("Later"), nullptr) << "a miss is remembered";
    // The memory of a miss belongs to the entity: a new one finds the queue that the first still
    // reports as null.
    EXPECT_EQ(entity(mesh()).getRenderQueueCached("Later"), m_pScene->getRenderQueue("Later"));
    // Names asked in turn and again: each answered for itself, never with the answer before.
    TestModelEntity& turns = entity(mesh());
    for (const char* name : {"Later", "Later", "Missing", "Missing", "Later", "Missing"})
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(turns.getRenderQueueCached(name), m_pScene->getRenderQueue(name));
    }
    // Without these two checks the loop above could pass with null on both sides for every name.
    ASSERT_NE(m_pScene->getRenderQueue("Later"), nullptr);
    EXPECT_EQ(m_pScene->getRenderQueue("Missing"), nullptr);

    CameraMain* camera = m_pScene->getMainCamera();
    ASSERT_NE(camera, nullptr);
    // The camera sits at the origin looking down -z, so the node's z of -100 is also its depth in
    // view.
    camera->setPosition({0.0f, 0.0f, 0.0f});
    camera->setDirection({0.0f, 0.0f, -1.0f});
    camera->update();
    m_pNode->setLocalPosition({0.0f, 0.0f, -100.0f});
    m_pRoot->setViewportLod(true);
    RenderQueue& later = *m_pScene->getRenderQueue("Later");
    e.addToRenderQueue(&later, 3, false, false);
    ASSERT_EQ(later.getRenderables().size(), 1u);
    EXPECT_NEAR(later.getRenderables()[0]->depth, -100.0f, 1e-3f);
    // The distance of 100 lies past the boundary, giving key 1; a depth of -64 would still give 0.
    EXPECT_EQ(later.getRenderables()[0]->key, 1) << "beyond the viewport-LOD depth";
    EXPECT_EQ(later.getRenderables()[0]->flag, 3);
}

TEST_F(ModelEntityPassTest, ATexturedQuadDrawsItsFinalColour)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    Buffer pixel(4);
    // All four bytes at 255 make one opaque white texel, so the sampled texture leaves the
    // computed colour as it is.
    std::memset(pixel.getData(), 0xFF, 4);
    Texture* white =
        TextureManager::Instance()->createManual("ModelEntityWhite", Texture::TT_2D, PF_RGBA8_UNORM, 6, 1, 1, 1, 1, pixel, true);
    ASSERT_NE(white, nullptr);
    struct Golden
    {
        const char* what;
        std::int32_t quality;
        Vector4 natural;
        int grey;
    };
    // Expected greys: 0.5 x 255 = 127.5, stored as 128, and at quality 0 the natural colour
    // multiplies in as well, 0.5 x 0.5 x 255 = 63.75, stored as 64.
    for (const Golden& g : {Golden{"brightness 0.5", 1, {1.0f, 1.0f, 1.0f, 1.0f}, 128},
                            Golden{"quality 0 with natural colour 0.5", 0, {0.5f, 0.5f, 0.5f, 1.0f}, 64}})
    {
        SCOPED_TRACE(g.what);
        // The level has to be set before the colour setters, which compute the final colour with
        // the level current at that moment.
        m_pRoot->getRenderSettings().setCurQualityLevel(g.quality);
        TestModelEntity& e = entity(clipMesh());
        e.setBrightness({0.5f, 0.5f, 0.5f, 1.0f});
        e.setNaturalColor(g.natural);
        e.createRenderable(false, true, 0, -1);
        ASSERT_EQ(e.getRenderables().size(), 1u);
        e.getRenderables()[0]->getMaterial()->setTexture(0, white);
        const Matrix4 vp = Matrix4::IDENTITY;
        e.updateFrame(&vp, false, false);
        beginTarget();
        e.render();
        EXPECT_TRUE(pixelIs(Size / 2, Size / 2, {g.grey, g.grey, g.grey, 255}));
        EXPECT_TRUE(pixelIs(0, 0, {0, 0, 0, 0})) << "outside the quad";
        // The entity outlives this loop, so its material lets go of the texture before the texture
        // is released below.
        e.getRenderables()[0]->getMaterial()->setTexture(0, nullptr);
    }
    TextureManager::Instance()->releaseResource(white, false);
}
}
