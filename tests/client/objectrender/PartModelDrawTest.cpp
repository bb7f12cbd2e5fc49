// Part models on headless Mesa with the media's programs and the actor manager's part
// materials and queues: the depth writes of their materials, which exist only with a renderer,
// and the project's panel mesh drawn opaque, alpha-tested and translucent over a known background
// through the scene's passes, against golden pictures compared by ImageMagick.
//
// To regenerate a golden <name> after a deliberate change of the picture: run the test, look at
// build/tests/client/objectrender/<name>.ppm, and if it is right
//     convert build/tests/client/objectrender/<name>.ppm tests/client/objectrender/golden/<name>.png
#include "tests/client/objectrender/PartModelSceneTest.h"
#include "tests/client/objectrender/PartModelTestSupport.h"

#include "engine/render/GPUBuffer.h"
#include "engine/render/RenderInput.h"
#include "engine/render/Renderer.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/scene/Camera.h"
#include "tests/engine/model/MeshStreamFixture.h"

#include <fstream>
#include <functional>
#include <memory>
#include <utility>
#include <string>
#include <vector>

namespace QUADRON
{
namespace
{
using namespace ZEPH;

// Orange and green, both opaque; then with the green transparent.
constexpr std::uint8_t OrangeGreen[8] = {0, 140, 255, 255, 60, 190, 40, 255};
constexpr std::uint8_t OrangeClearGreen[8] = {0, 140, 255, 255, 60, 190, 40, 0};

// What one frame left in the opaque part queue: each entry with the values its queueing wrote.
struct QueuedEntry
{
    const Renderable* renderable;
    std::uint8_t flag;
    float depth;
    std::int32_t key;
    bool operator==(const QueuedEntry&) const = default;
};

std::vector<QueuedEntry> takeQueued(RenderQueue& queue)
{
    std::vector<QueuedEntry> entries;
    for (const Renderable* renderable : queue.getRenderables())
        entries.push_back({renderable, renderable->flag, renderable->depth, renderable->key});
    queue.clearRenderables();
    return entries;
}

// What one frame left in every queue, the part queues and the scene's (edge, bloom), by queue.
struct QueuedFrame
{
    std::vector<std::pair<const RenderQueue*, std::vector<QueuedEntry>>> queues;
    Matrix4 worldViewProjection;
    bool operator==(const QueuedFrame&) const = default;
};

QueuedFrame takeFrame(const ModelEntity& entity)
{
    const auto& sceneQueues = ZEPH::SceneManager::Instance()->getRenderQueues();
    std::vector<RenderQueue*> all(sceneQueues.begin(), sceneQueues.end());
    for (const ActorRenderQueue part :
         {ActorRenderQueue::PartModel, ActorRenderQueue::PartModel_AlphaTest, ActorRenderQueue::PartModel_Transparent})
        all.push_back(ActorManager::Instance()->getRenderQueue(part));
    QueuedFrame frame;
    for (RenderQueue* queue : all)
        if (queue != nullptr && !queue->getRenderables().empty())
            frame.queues.emplace_back(queue, takeQueued(*queue));
    frame.worldViewProjection = entity.drawValues().worldViewProjection;
    return frame;
}

// The project's panel mesh as "a/b.mesh" in the game folder.
class PartModelDraw : public PartModelSceneTest
{
protected:
    void SetUp() override
    {
        PartModelSceneTest::SetUp();
        if (m_pScene != nullptr)
            copyToGame(PELORIN_PART_MESH, "a/b.mesh");
    }

    // A camera in front of the panel: the engine's front faces wind clockwise as seen, so the
    // panel, counter-clockwise from +z, is seen from -z, its first texture coordinate growing to
    // the left.
    void aimAtPanel() { aimAt(Vector3(0.0f, 0.0f, -3.0f), Vector3(0.0f, 0.0f, 0.0f)); }

    // A mesh of one sub-mesh as "kept.mesh": the entity has one renderable, which a lazy frame
    // keeps.
    void writeKeptMesh()
    {
        MeshRecord record;
        record.vertexCount = 24;
        std::ofstream(std::filesystem::path(gameFolder()) / "kept.mesh", std::ios::binary) << meshStream(2, {record});
    }

    // The model rendered with the colour argb and drawn, against the golden <name>.png.
    ::testing::AssertionResult drawnAsGolden(PartModel& model, std::uint32_t argb, const std::string& name)
    {
        if (!model.render(argb, Matrix4::IDENTITY, nullptr, false, false, false))
            return ::testing::AssertionFailure() << "not rendered";
        if (!frameMatches(std::string(PELORIN_PART_MODEL_GOLDENS) + "/" + name + ".png",
                          std::string(PELORIN_PART_MODEL_DRAWN) + "/" + name + ".ppm"))
            return ::testing::AssertionFailure() << "differs from " << name;
        return ::testing::AssertionSuccess();
    }
};
}

TEST_F(PartModelDraw, AMaterialWritesDepthFromAlphaNineTenthsOn)
{
    if (m_pScene == nullptr)
        GTEST_FAIL();
    struct Case
    {
        float alpha;
        bool writesDepth;
    };
    for (const Case c : {Case{1.0f, true}, Case{0.95f, true}, Case{0.9f, true}, Case{0.85f, false}})
    {
        SCOPED_TRACE(c.alpha);
        PartModel model("a/b.mesh", PartModel::MeshPartShape, 1, c.alpha, 0.0f);
        ASSERT_TRUE(model.isEntityBuilt());
        const Ref<Material>& material = model.getPartMaterial();
        ASSERT_TRUE(material);
        ASSERT_NE(material->getDepthState(), nullptr);
        EXPECT_EQ(material->getDepthState()->getDesc().writeDepth, c.writesDepth);
        // What the entity draws with carries the same state.
        ASSERT_FALSE(model.getEntity()->getRenderables().empty());
        const Material* drawn = model.getEntity()->getRenderables().front()->getMaterial();
        ASSERT_NE(drawn, nullptr);
        ASSERT_NE(drawn->getDepthState(), nullptr);
        EXPECT_EQ(drawn->getDepthState()->getDesc().writeDepth, c.writesDepth);
    }
}

// A lazy frame of an unchanged model queues its kept entry again: the same entries as a full
// frame, and, once the entity has built its renderables anew (as a mesh's reload does, leaving
// the model clean), the new renderable rather than the deleted one.
TEST_F(PartModelDraw, ALazyFrameQueuesWhatAFullFrameQueues)
{
    if (m_pScene == nullptr)
        GTEST_FAIL();
    RenderQueue* queue = ActorManager::Instance()->getRenderQueue(ActorRenderQueue::PartModel);
    ASSERT_NE(queue, nullptr);
    writeKeptMesh();
    PartModel model("kept.mesh", 1, 1, 1.0f, 0.0f);
    ASSERT_TRUE(model.isEntityBuilt());
    Matrix4 place;
    place.setTranslation(Vector3(2.0f, 0.0f, 0.0f));
    WorldRenderSettings& world = Root::Instance()->getRenderSettings().world();

    world.enableLazyUpdate = false;
    ASSERT_TRUE(model.render(OpaqueWhite, place, nullptr, false, false, true));
    const std::vector<QueuedEntry> full = takeQueued(*queue);
    ASSERT_EQ(full.size(), 1u);
    world.enableLazyUpdate = true;
    for (int frame = 0; frame < 2; ++frame)
    {
        SCOPED_TRACE(frame);
        ASSERT_TRUE(model.render(OpaqueWhite, place, nullptr, false, false, true));
        EXPECT_EQ(takeQueued(*queue), full);
    }
    // Another flag reaches the kept entry's renderable too.
    ASSERT_TRUE(model.render(OpaqueWhite, place, nullptr, false, false, false));
    const std::vector<QueuedEntry> unflagged = takeQueued(*queue);
    ASSERT_EQ(unflagged.size(), 1u);
    EXPECT_EQ(unflagged[0].flag, 0u);
    // A moved camera: the lazy frame's matrices and sorting depth are the full frame's.
    aimAtPanel();
    ASSERT_TRUE(model.render(OpaqueWhite, place, nullptr, false, false, true));
    const std::vector<QueuedEntry> lazyAfterMove = takeQueued(*queue);
    const Matrix4 lazyProduct = model.getEntity()->drawValues().worldViewProjection;
    world.enableLazyUpdate = false;
    ASSERT_TRUE(model.render(OpaqueWhite, place, nullptr, false, false, true));
    EXPECT_EQ(lazyAfterMove, takeQueued(*queue));
    EXPECT_EQ(lazyProduct, model.getEntity()->drawValues().worldViewProjection);
    world.enableLazyUpdate = true;
    // Beyond the viewport LOD's far depth with the switch on: the lazy frame's key is the full
    // frame's, 1.
    aimAt(Vector3(2.0f, 0.0f, -80.0f), Vector3(2.0f, 0.0f, 0.0f));
    m_pRoot->setViewportLod(true);
    ASSERT_TRUE(model.render(OpaqueWhite, place, nullptr, false, false, true));
    ASSERT_TRUE(model.render(OpaqueWhite, place, nullptr, false, false, true));
    const std::vector<QueuedEntry> lazyFar = takeQueued(*queue);
    world.enableLazyUpdate = false;
    ASSERT_TRUE(model.render(OpaqueWhite, place, nullptr, false, false, true));
    const std::vector<QueuedEntry> fullFar = takeQueued(*queue);
    m_pRoot->setViewportLod(false);
    world.enableLazyUpdate = true;
    ASSERT_EQ(fullFar.size(), 1u);
    EXPECT_EQ(fullFar[0].key, 1);
    EXPECT_EQ(lazyFar, std::vector<QueuedEntry>(2, fullFar[0]));

    model.getEntity()->createRenderable(false, true, 0, -1);
    ASSERT_EQ(model.getEntity()->getRenderables().size(), 1u);
    EXPECT_FALSE(model.isDirty());
    ASSERT_TRUE(model.render(OpaqueWhite, place, nullptr, false, false, true));
    const std::vector<QueuedEntry> rebuilt = takeQueued(*queue);
    ASSERT_EQ(rebuilt.size(), 1u);
    EXPECT_EQ(rebuilt[0].renderable, model.getEntity()->getRenderables().front());
}

// The kept queueing's queue follows the model's alpha: after the alpha went below one, the
// default render (which compares nothing) queues the part transparent, as a model without a kept
// queueing does, and back at one opaque again; its flag is the transparent queue's, 1.
TEST_F(PartModelDraw, TheKeptQueueingGoesToTheQueueOfTheModelsAlpha)
{
    if (m_pScene == nullptr)
        GTEST_FAIL();
    RenderQueue* opaque = ActorManager::Instance()->getRenderQueue(ActorRenderQueue::PartModel);
    RenderQueue* transparent = ActorManager::Instance()->getRenderQueue(ActorRenderQueue::PartModel_Transparent);
    ASSERT_NE(opaque, nullptr);
    ASSERT_NE(transparent, nullptr);
    writeKeptMesh();
    PartModel model("kept.mesh", 1, 1, 1.0f, 0.0f);
    ASSERT_TRUE(model.isEntityBuilt());
    const Renderable* renderable = model.getEntity()->getRenderables().front();
    struct Step
    {
        float alpha;
        RenderQueue* queue;
        std::uint8_t flag;
    };
    for (const Step step : {Step{1.0f, opaque, 0}, Step{1.0f, opaque, 0}, Step{0.5f, transparent, 1},
                            Step{0.5f, transparent, 1}, Step{1.0f, opaque, 0}})
    {
        SCOPED_TRACE(step.alpha);
        model.setAlpha(step.alpha);
        ASSERT_TRUE(model.renderDefault(Matrix4::IDENTITY));
        RenderQueue* other = step.queue == opaque ? transparent : opaque;
        EXPECT_TRUE(other->getRenderables().empty());
        other->clearRenderables();
        const std::vector<QueuedEntry> queued = takeQueued(*step.queue);
        ASSERT_EQ(queued.size(), 1u);
        EXPECT_EQ(queued[0].renderable, renderable);
        EXPECT_EQ(queued[0].flag, step.flag);
    }
}

// Every change of what a queueing reads, made behind the model's back (the model stays clean, so
// its frames stay lazy), reaches the next lazy frame: it queues what a full frame queues. Where
// the change shows in the full frame's queues, the kept queueing from before would have queued
// the old entries; the others would have queued the old matrices or a deleted node's place (the
// sanitizer build), or are switches whose pass this mesh does not build.
TEST_F(PartModelDraw, ALazyFrameAfterAChangeOfWhatTheEntityDrawsWithQueuesWhatAFullFrameQueues)
{
    if (m_pScene == nullptr)
        GTEST_FAIL();
    writeKeptMesh();
    struct Case
    {
        const char* name;
        std::function<void(PartModel&)> change;
        bool queuedDifferently;
    };
    const Vector4 red(1.0f, 0.0f, 0.0f, 1.0f);
    Matrix4 place;
    place.setTranslation(Vector3(2.0f, 0.0f, 0.0f));
    const Vector4 clear(1.0f, 1.0f, 1.0f, 0.0f);
    // Made active by its row only; each row begins with the main camera active.
    Camera other(Camera::Perspective, false);
    other.update();
    const Case cases[] = {
        {"level of detail", [](PartModel& m) { m.getEntity()->setLodLevel(1); }, false},
        {"static batch", [](PartModel& m) { m.getEntity()->setBatchKey(0, "batch.png"); }, false},
        {"bloom", [](PartModel& m) { m.getEntity()->setUseBloom(true); }, true},
        {"edge", [&](PartModel& m) { m.getEntity()->setEdge(true, red); }, false},
        {"ghost", [&](PartModel& m) { m.getEntity()->setGhost(true, red, 1, 2); }, false},
        {"render type 0 and a clear alpha colour",
         [&](PartModel& m) {
             m.getEntity()->setAlphaColor(clear);
             m.getEntity()->setRenderType(0);
         },
         false},
        {"clear alpha colour", [&](PartModel& m) { m.getEntity()->setAlphaColor(clear); }, true},
        {"clear alpha colour through the draw values",
         [](PartModel& m) { m.getEntity()->changeDrawValues().alphaColor.w = 0.0f; }, true},
        {"clear alpha colour through a material's bound parameter",
         [&](PartModel& m) {
             m.getEntity()->getRenderables().front()->getMaterial()->setShaderParamVector4("alphaColor", clear);
         },
         true},
        {"discard alpha", [](PartModel& m) { m.getEntity()->setDiscardAlpha(0.5f); }, true},
        {"CSG shape", [](PartModel& m) { m.getEntity()->getSceneNode()->setIsCSGShape(true); }, true},
        {"another node, the old one deleted",
         [&](PartModel& m) {
             SceneNode* node = m.getEntity()->getSceneNode();
             SceneNode* other = node->getParent()->createChild();
             other->setWorldMatrix(place);
             m.getEntity()->setSceneNode(other);
             node->getParent()->destroyChild(node);
         },
         false},
        {"matrices made for another camera",
         [](PartModel& m) { m.getEntity()->updateFrame(&Matrix4::IDENTITY, false, true); }, false},
        {"camera", [&](PartModel&) { aimAtPanel(); }, true},
        {"another camera active", [&](PartModel&) { other.setActive(); }, true},
        {"renderables built again", [](PartModel& m) { m.getEntity()->createRenderable(false, true, 0, -1); }, true},
    };
    WorldRenderSettings& world = Root::Instance()->getRenderSettings().world();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        aimAt(Vector3(0.0f, 1.0f, 5.0f), Vector3(0.0f, 0.0f, 0.0f));
        PartModel model("kept.mesh", 1, 1, 1.0f, 0.0f);
        ASSERT_TRUE(model.isEntityBuilt());
        const auto frame = [&](bool lazy) {
            world.enableLazyUpdate = lazy;
            EXPECT_TRUE(model.render(OpaqueWhite, place, nullptr, false, false, true));
            return takeFrame(*model.getEntity());
        };
        const QueuedFrame before = frame(false);
        // The first lazy frame keeps its queueing, the second queues it again.
        ASSERT_EQ(frame(true), before);
        ASSERT_EQ(frame(true), before);
        c.change(model);
        ASSERT_FALSE(model.isDirty());
        const QueuedFrame lazy = frame(true);
        const QueuedFrame lazyAgain = frame(true);
        const QueuedFrame full = frame(false);
        EXPECT_EQ(full != before, c.queuedDifferently);
        EXPECT_EQ(lazy, full);
        EXPECT_EQ(lazyAgain, full);
    }
    world.enableLazyUpdate = false;
}

// A node moved or marked behind the model's back (the model stays clean, so its frames stay lazy)
// reaches the next lazy frame: it queues what the entity's own queueing makes of the node as it
// stands, not the kept queueing's old sorting place and matrices. (A full frame would write the
// model's matrix back into the node.)
TEST_F(PartModelDraw, ALazyFrameAfterItsNodeMovedQueuesTheNodeAsItStands)
{
    if (m_pScene == nullptr)
        GTEST_FAIL();
    writeKeptMesh();
    struct Case
    {
        const char* name;
        std::function<void(SceneNode& node, SceneNode& elsewhere)> change;
        bool queuedDifferently;
    };
    Matrix4 place;
    place.setTranslation(Vector3(2.0f, 0.0f, 0.0f));
    Matrix4 nearer;
    nearer.setTranslation(Vector3(2.0f, 0.0f, 3.0f));
    const Case cases[] = {
        {"its world matrix written", [&](SceneNode& n, SceneNode&) { n.setWorldMatrix(nearer); }, true},
        {"moved", [](SceneNode& n, SceneNode&) { n.setLocalPosition(Vector3(0.0f, 0.0f, 2.0f)); }, true},
        {"turned",
         [](SceneNode& n, SceneNode&) {
             n.setLocalOrientation(Quaternion::fromAxisAngle(Vector3(0.0f, 1.0f, 0.0f), 1.0f));
         },
         true},
        {"scaled", [](SceneNode& n, SceneNode&) { n.setLocalScaling(Vector3(2.0f, 2.0f, 2.0f)); }, true},
        {"its parent moved",
         [](SceneNode& n, SceneNode&) { n.getParent()->setLocalPosition(Vector3(0.0f, 0.0f, 1.0f)); }, true},
        {"moved under another parent", [](SceneNode& n, SceneNode& elsewhere) { n.setParent(&elsewhere); }, true},
        {"hidden", [](SceneNode& n, SceneNode&) { n.setVisible(false); }, false},
    };
    RenderQueue* queue = ActorManager::Instance()->getRenderQueue(ActorRenderQueue::PartModel);
    ASSERT_NE(queue, nullptr);
    WorldRenderSettings& world = Root::Instance()->getRenderSettings().world();
    SceneNode* root = m_pScene->getRootSceneNode();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        aimAt(Vector3(0.0f, 1.0f, 5.0f), Vector3(0.0f, 0.0f, 0.0f));
        SceneNode elsewhere;
        elsewhere.setLocalPosition(Vector3(-1.0f, 0.0f, 2.0f));
        PartModel model("kept.mesh", 1, 1, 1.0f, 0.0f);
        ASSERT_TRUE(model.isEntityBuilt());
        ModelEntity& entity = *model.getEntity();
        const auto frame = [&](bool lazy) {
            world.enableLazyUpdate = lazy;
            EXPECT_TRUE(model.render(OpaqueWhite, place, nullptr, false, false, true));
            return takeFrame(entity);
        };
        const QueuedFrame before = frame(false);
        ASSERT_EQ(frame(true), before);
        ASSERT_EQ(frame(true), before);
        c.change(*entity.getSceneNode(), elsewhere);
        ASSERT_FALSE(model.isDirty());
        const QueuedFrame lazy = frame(true);
        const QueuedFrame lazyAgain = frame(true);
        // What the model's queueing makes without a kept one: the entity framed and queued as
        // its node stands, flagged as an opaque part with the last flag on.
        entity.updateFrame(nullptr, false, true);
        entity.addToRenderQueue(queue, 1, true, true);
        const QueuedFrame asItStands = takeFrame(entity);
        EXPECT_EQ(asItStands != before, c.queuedDifferently);
        EXPECT_EQ(lazy, asItStands);
        EXPECT_EQ(lazyAgain, asItStands);
        // The scene's root back where it was for the next row.
        root->setLocalPosition(Vector3(0.0f, 0.0f, 0.0f));
    }
    world.enableLazyUpdate = false;
}

// The input's buffers replaced or freed behind the model's back (the model stays clean, so its
// frames stay lazy): the next lazy frame queues the renderable holding the buffers the input draws
// from as it stands, as a full frame does, never those the kept queueing copied (a freed one is
// reached only without the release, which the sanitizer build shows).
TEST_F(PartModelDraw, ALazyFrameAfterItsInputsBuffersChangedHoldsWhatTheInputDrawsFrom)
{
    if (m_pScene == nullptr)
        GTEST_FAIL();
    writeKeptMesh();
    struct Holds
    {
        std::uint32_t firstVertices, firstIndices, secondVertices, secondIndices;
        bool operator==(const Holds&) const = default;
    };
    // The input drew from the first buffers when the queueing was kept; the change gives it the
    // second ones, or frees the first.
    struct Case
    {
        const char* name;
        std::function<void(RenderInput&, std::unique_ptr<GPUBuffer> (&first)[2], GPUBuffer* const (&second)[2])>
            change;
        Holds held;
    };
    const Case cases[] = {
        {"both replaced",
         [](RenderInput& input, auto&, auto& second) {
             input.setBuffers(second[0], input.vertexStride, second[1], input.indexStride);
         },
         {0, 0, 1, 1}},
        {"the vertices replaced alone",
         [](RenderInput& input, auto&, auto& second) { input.setVertexBufferPointer(second[0]); }, {0, 1, 1, 0}},
        {"the indices replaced alone",
         [](RenderInput& input, auto&, auto& second) { input.setIndexBufferPointer(second[1]); }, {1, 0, 0, 1}},
        {"both released and freed",
         [](RenderInput& input, auto& first, auto&) {
             input.clearBuffers();
             first[0].reset();
             first[1].reset();
         },
         {0, 0, 0, 0}},
    };
    RenderQueue* queue = ActorManager::Instance()->getRenderQueue(ActorRenderQueue::PartModel);
    ASSERT_NE(queue, nullptr);
    WorldRenderSettings& world = Root::Instance()->getRenderSettings().world();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PartModel model("kept.mesh", 1, 1, 1.0f, 0.0f);
        ASSERT_TRUE(model.isEntityBuilt());
        ASSERT_EQ(model.getEntity()->getRenderables().size(), 1u);
        Renderable* renderable = model.getEntity()->getRenderables().front();
        RenderInput& input = *renderable->renderInput;
        ASSERT_NE(input.vertexBuffer, nullptr);
        ASSERT_NE(input.indexBuffer, nullptr);
        const auto made = [&](std::uint32_t type, const GPUBuffer& like) {
            return std::unique_ptr<GPUBuffer>(m_pRenderer->createBuffer(type, like.getUsage(), Buffer(like.getSize())));
        };
        std::unique_ptr<GPUBuffer> first[2] = {made(GPUBuffer::Vertex, *input.vertexBuffer),
                                               made(GPUBuffer::Index, *input.indexBuffer)};
        const std::unique_ptr<GPUBuffer> secondOwned[2] = {made(GPUBuffer::Vertex, *input.vertexBuffer),
                                                           made(GPUBuffer::Index, *input.indexBuffer)};
        GPUBuffer* const second[2] = {secondOwned[0].get(), secondOwned[1].get()};
        input.setBuffers(first[0].get(), input.vertexStride, first[1].get(), input.indexStride);
        // Read while queued; the frame's entries taken then.
        const auto frame = [&](bool lazy) {
            world.enableLazyUpdate = lazy;
            EXPECT_TRUE(model.render(OpaqueWhite, Matrix4::IDENTITY, nullptr, false, false, true));
            EXPECT_EQ(queue->getRenderables(), std::vector<Renderable*>{renderable});
            const Holds holds{first[0] != nullptr ? first[0]->getQueueHolds() : 0u,
                              first[1] != nullptr ? first[1]->getQueueHolds() : 0u, second[0]->getQueueHolds(),
                              second[1]->getQueueHolds()};
            takeQueued(*queue);
            return holds;
        };
        ASSERT_EQ(frame(false), (Holds{1, 1, 0, 0}));
        // The first lazy frame keeps its queueing, the second queues it again.
        ASSERT_EQ(frame(true), (Holds{1, 1, 0, 0}));
        ASSERT_EQ(frame(true), (Holds{1, 1, 0, 0}));
        c.change(input, first, second);
        ASSERT_FALSE(model.isDirty());
        EXPECT_EQ(frame(true), c.held);
        EXPECT_EQ(frame(true), c.held);
        EXPECT_EQ(frame(false), c.held);
        // The buffers go before the model: it draws from none of them.
        input.clearBuffers();
    }
    world.enableLazyUpdate = false;
}

// An opaque colour draws the panel over the background; a colour of alpha 128 draws the whole
// panel half over it.
TEST_F(PartModelDraw, APanelDrawnAtItsColourAlpha)
{
    if (m_pScene == nullptr)
        GTEST_FAIL();
    aimAtPanel();
    struct Case
    {
        std::uint32_t argb;
        const char* golden;
    };
    for (const Case c : {Case{0xFFFFFFFFu, "part-model-opaque"}, Case{0x80FFFFFFu, "part-model-transparent"}})
    {
        SCOPED_TRACE(c.golden);
        PartModel model("a/b.mesh", PartModel::MeshPartShape, 1, 1.0f, 0.0f);
        ASSERT_TRUE(model.isEntityBuilt());
        paint(model, OrangeGreen);
        EXPECT_TRUE(drawnAsGolden(model, c.argb, c.golden));
    }
}

// A discard alpha of one half cuts the panel where its texture's alpha falls below it: the green
// half, transparent, leaves the background, with a hard edge where the filtered alpha crosses 0.5.
TEST_F(PartModelDraw, APanelDrawnAlphaTested)
{
    if (m_pScene == nullptr)
        GTEST_FAIL();
    aimAtPanel();
    // The discard alpha reaches the entity through the batching set-up, which runs only with
    // the batching switch on.
    m_pRoot->getRenderSettings().world().meshPartBatch = true;
    PartModel alphaTested("a/b.mesh", PartModel::MeshPartShape, 1, 1.0f, 0.5f);
    ASSERT_TRUE(alphaTested.isEntityBuilt());
    paint(alphaTested, OrangeClearGreen);
    ASSERT_EQ(alphaTested.getEntity()->getDiscardAlpha(), 0.5f);
    EXPECT_TRUE(drawnAsGolden(alphaTested, 0xFFFFFFFFu, "part-model-alpha-tested"));
}
}
