/*
 * Drives part models through their life: choosing a queue, skipping updates, loading on the stream
 * thread, joining a batch, rebuilding at another quality and being released by the model manager.
 * The fixture cases put a mesh in the shared game folder before they construct a model, because
 * the constructor is what starts the load. Where loading goes through the stream thread, its
 * result reaches the model when the test thread calls RespondEvents, so such a test first waits
 * for the count of answers and then answers them. Settings are likewise made before the
 * constructor that reads them.
 */
#include "tests/client/objectrender/PartModelTestSupport.h"

#include "client/objectrender/ModelManager.h"
#include "engine/texture/Texture.h"

#include <chrono>
#include <future>
#include <thread>

namespace QUADRON
{
namespace
{
using ZEPH::Matrix4;
using ZEPH::Vector4;

// Writes x into element 3 and leaves the rest as the default constructor set it, so two results
// differ in that one element and equal arguments give equal matrices.
Matrix4 translation(float x)
{
    Matrix4 matrix;
    matrix[3] = x;
    return matrix;
}

// Holds the stream thread's worker until opened, so that what is queued behind it waits.
class GateEvent : public ZEPH::ThreadEvent
{
public:
    explicit GateEvent(std::shared_future<void> open) : m_open(std::move(open)) {}
    // The gate is allocated with new and handed to the stream, and the test does not delete it.
    bool IsAutoDestroy() override { return true; }
    bool ProcessEvent() override
    {
        // Signalled before the wait, so the test learns that the worker is held here and not still
        // on its way to the request. A promise takes one value, so a gate serves a single run.
        entered.set_value();
        m_open.wait();
        return true;
    }
    bool RespondEvent() override { return true; }

    std::promise<void> entered;

private:
    std::shared_future<void> m_open;
};

// Looks once a millisecond and gives up after ten seconds, so a stuck worker fails the test
// instead of hanging it. More answers than asked for also pass. The answers stay in the queue: the
// caller still has to run RespondEvents.
bool waitForAnswers(ZEPH::StreamThread& stream, std::int32_t count)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (stream.GetRespondCount() < count)
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
}

TEST(PartModelQueue, TheDrawnAlphaAndTheDiscardAlphaChooseTheQueue)
{
    struct Case
    {
        const char* label;
        std::uint32_t argb;
        float modelAlpha;
        float discardAlpha;
        PartModel::Queue queue;
    };
    const Case cases[] = {
        {"white at alpha 128", 0x80FFFFFFu, 1.0f, 0.0f, PartModel::Queue::Transparent},
        {"opaque colour, model alpha 0.5", OpaqueWhite, 0.5f, 0.5f, PartModel::Queue::Transparent},
        {"opaque white, discard 0.5", OpaqueWhite, 1.0f, 0.5f, PartModel::Queue::AlphaTest},
        {"discard 0", OpaqueWhite, 1.0f, 0.0f, PartModel::Queue::Opaque},
        {"discard 1", OpaqueWhite, 1.0f, 1.0f, PartModel::Queue::Opaque},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // The top byte of the colour is its alpha: 0x80 is 128, and 128 / 255 is about 0.502, so
        // the first case blends although the model's own alpha is 1.
        const float drawAlpha = float(c.argb >> 24) / 255.0f * c.modelAlpha;
        EXPECT_EQ(PartModel::queueFor(drawAlpha, c.discardAlpha), c.queue);
    }
}

TEST(PartBatchSkipList, LinesAreWholeFragmentsWithoutCarriageReturnsCommentsOrBlanks)
{
    struct Case
    {
        const char* label;
        ZEPH::String text;
        std::vector<ZEPH::String> fragments;
    };
    // The third text is given with its length of 15 bytes, so the zero after "sand" and the "wood"
    // behind it are part of the input and it is parse that cuts there. In the second, "b c,d"
    // stays whole: neither a space nor a comma splits a line.
    const Case cases[] = {
        {"comment, empty line, carriage return", "# kept whole\n\ntree\r", {"tree"}},
        {"CRLF with blank lines", "a\r\n\r\n\r\nb c,d\r\n\r\n", {"a", "b c,d"}},
        {"cut at the first zero byte", ZEPH::String("rock\nsand\0wood\n", 15), {"rock", "sand"}},
        {"only a carriage return", "\r", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        const PartBatchSkipList::Fragments parsed = PartBatchSkipList::parse(c.text);
        // Comparing the sizes catches a fragment too many, such as a blank line kept as an empty
        // string; the loop below can find missing ones only.
        EXPECT_EQ(parsed.size(), c.fragments.size());
        for (const ZEPH::String& fragment : c.fragments)
            EXPECT_EQ(parsed.count(fragment), 1u) << fragment.c_str();
    }
}

TEST_F(PartModelTest, TheLazyPathSkipsTheUpdateOnlyWhileTheArgumentsHold)
{
    writeMesh("lazy.mesh");
    world().enableLazyUpdate = true;
    PartModel model("lazy.mesh", 1, 0, 1.0f, 0.0f);
    ASSERT_NE(model.getMesh(), nullptr);
    // This local hides the fixture's world() for the rest of the test, which is why the accessor
    // is reached through this-> near the end.
    const Matrix4 world = translation(2.0f);
    ASSERT_TRUE(model.render(OpaqueWhite, world, nullptr, false, false, false));
    EXPECT_FALSE(model.isDirty());
    // A full render writes the brightness from the colour again; the lazy one leaves it.
    const Vector4 marker(0.25f, 0.25f, 0.25f, 1.0f);
    model.getEntity()->setBrightness(marker);
    // Colour, matrix and flags are those of the render before, so the marker survives. The answer
    // is still true: a skipped update counts as a successful render.
    EXPECT_TRUE(model.render(OpaqueWhite, world, nullptr, false, false, false));
    EXPECT_EQ(model.getEntity()->getBrightness(), marker);
    // One changed flag is enough to leave the lazy path, and white then replaces the marker's 0.25
    // with 1 in the three colour channels.
    EXPECT_TRUE(model.render(OpaqueWhite, world, nullptr, false, true, false));
    EXPECT_EQ(model.getEntity()->getBrightness(), Vector4(1.0f, 1.0f, 1.0f, 1.0f));
    // A moved model takes the full path, its node at the new place.
    model.getEntity()->setBrightness(marker);
    // The next call keeps the flags of the last one, so the matrix is its one changed argument.
    const Matrix4 moved = translation(3.0f);
    EXPECT_TRUE(model.render(OpaqueWhite, moved, nullptr, false, true, false));
    EXPECT_EQ(model.getEntity()->getBrightness(), Vector4(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(model.getEntity()->getSceneNode()->getWorldMatrix(), moved);

    // Without the setting every render is a full one.
    this->world().enableLazyUpdate = false;
    model.getEntity()->setBrightness(marker);
    EXPECT_TRUE(model.render(OpaqueWhite, world, nullptr, false, true, false));
    EXPECT_EQ(model.getEntity()->getBrightness(), Vector4(1.0f, 1.0f, 1.0f, 1.0f));
}

TEST_F(PartModelTest, SettersMarkTheModelDirtyOnlyOnAChange)
{
    writeMesh("dirty.mesh");
    PartModel model("dirty.mesh", 1, 0, 0.5f, 0.0f);
    // Rendering first clears the dirty mark, so what isDirty reports afterwards comes from the
    // setters alone.
    ASSERT_TRUE(model.render(OpaqueWhite, Matrix4(), nullptr, false, false, false));
    // Neither this nor the colour below is a change: 0.5 came in through the constructor, and
    // white is what the model was just rendered with.
    model.setAlpha(0.5f);
    model.setColor(ZEPH::Color(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_FALSE(model.isDirty());
    model.setAlpha(0.4f);
    EXPECT_TRUE(model.isDirty());
}

TEST_F(PartModelTest, ACloneTakesTheBrightnessScaleIntoItsFirstFullRender)
{
    writeMesh("bright.mesh");
    PartModel model("bright.mesh", 1, 0, 1.0f, 0.0f);
    model.setBrightnessScale(1.5f);
    // clone answers with the base type; the static cast relies on a part model cloning into
    // another part model.
    const auto copy = std::static_pointer_cast<PartModel>(model.clone(9));
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->getEntity(), model.getEntity());
    // The copy holds the scale but its own entity still has 1.0; the full render is the step that
    // carries 1.5 across.
    EXPECT_EQ(copy->getEntity()->getBrightnessScale(), 1.0f);
    ASSERT_TRUE(copy->render(OpaqueWhite, Matrix4(), nullptr, false, false, false));
    EXPECT_EQ(copy->getEntity()->getBrightnessScale(), 1.5f);
}

TEST_F(PartModelTest, AMeshPartLoadsOnTheStreamThreadAndALowShapeAtOnce)
{
    copyBuiltMesh(PELORIN_PART_MESH, "a/b.mesh");
    world().meshPartAsyncLoad = true;
    startStreamThread();
    std::promise<void> open;
    auto* gate = new GateEvent(open.get_future().share());
    // The future is taken before the request is added, because from then on the gate is in the
    // stream's hands and the test does not touch it again.
    std::future<void> entered = gate->entered.get_future();
    stream->AddRequest(gate, false);
    // From here the worker sits inside the gate, so the one request counted below is the mesh
    // part's own, still waiting behind it.
    entered.wait();

    // With asynchronous loading on, shape 7 gets its entity and create event in the constructor,
    // and its mesh only once the event has been answered.
    PartModel meshPart("a/b.mesh", 7, 0, 1.0f, 0.0f);
    EXPECT_NE(meshPart.getEntity(), nullptr);
    EXPECT_NE(meshPart.getCreateEvent(), nullptr);
    EXPECT_EQ(stream->GetRequestCount(), 1);
    EXPECT_EQ(meshPart.getMesh(), nullptr);
    // Drawn meanwhile: nothing to queue, and no failure.
    EXPECT_FALSE(meshPart.addToRenderQueue(OpaqueWhite, false, false, false));

    // The same file under shape 1 has its mesh while the worker is still held, so it cannot have
    // come through the queue.
    PartModel block("a/b.mesh", 1, 0, 1.0f, 0.0f);
    EXPECT_EQ(block.getCreateEvent(), nullptr);
    ASSERT_NE(block.getMesh(), nullptr);
    EXPECT_TRUE(block.isEntityBuilt());

    open.set_value();
    // Two answers are due, the gate's and the mesh part's. Waiting for one could end with the
    // gate's alone, before the mesh is ready.
    ASSERT_TRUE(waitForAnswers(*stream, 2));
    stream->RespondEvents();
    EXPECT_EQ(meshPart.getCreateEvent(), nullptr);
    ASSERT_NE(meshPart.getMesh(), nullptr);
    EXPECT_EQ(meshPart.getMesh()->getSubMeshCount(), 1u);
    EXPECT_TRUE(meshPart.isEntityBuilt());
}

TEST_F(PartModelTest, TheEmptyMeshLoadsAtOnceAndNeverBatches)
{
    copyBuiltMesh(PELORIN_EMPTY_MESH, PartModel::EmptyMeshName);
    // These settings, shape 7 and a running stream thread send an ordinary mesh part to the
    // worker. Here the constructor returns with the mesh loaded and no event pending. Batching is
    // on and a target is installed, so the refusal at the end comes from the mesh itself.
    world().meshPartAsyncLoad = true;
    world().meshPartBatch = true;
    AcceptingBatchTarget target;
    startStreamThread();
    PartModel model(PartModel::EmptyMeshName, 7, 0, 1.0f, 0.0f);
    EXPECT_EQ(model.getCreateEvent(), nullptr);
    ASSERT_NE(model.getMesh(), nullptr);
    EXPECT_EQ(model.getMesh()->getState(), ZEPH::Resource::Loaded);
    EXPECT_FALSE(model.setupMeshBatch());
}

TEST_F(PartModelTest, AMeshThatFailsForGoodEndsItsEventWithoutMesh)
{
    world().meshPartAsyncLoad = true;
    startStreamThread();
    // No file of this name is written, so the load fails on the worker. The event is still
    // answered and let go, which keeps the model from waiting forever.
    PartModel model("missing/none.mesh", 7, 0, 1.0f, 0.0f);
    ASSERT_TRUE(waitForAnswers(*stream, 1));
    stream->RespondEvents();
    EXPECT_EQ(model.getCreateEvent(), nullptr);
    EXPECT_EQ(model.getMesh(), nullptr);
    // The failure has left no request waiting for another try.
    EXPECT_EQ(stream->GetRequestCount(), 0);
}

TEST_F(PartModelTest, TheBatchTestsRefuseByNameSizeAlphaAndOption)
{
    world().meshPartBatch = true;
    AcceptingBatchTarget target;
    struct Case
    {
        const char* mesh;
        std::uint32_t vertices;
        float alpha;
        float discardAlpha;
        bool excludeAlphaTested;
        bool batches;
    };
    // The skip fragment "tree" matches anywhere in the path, so "street" is refused too, and it is
    // case-sensitive, so "Tree" passes. At 48 bytes a vertex, 43688 vertices take 2,097,024 bytes
    // and are accepted, while one more makes 2,097,072 and is refused. An alpha of 0.95 is
    // refused; a discard of 0.5 is refused only when the target excludes alpha-tested parts.
    const Case cases[] = {
        {"forest/tree01.mesh", 3, 1.0f, 0.0f, false, false},
        {"street.mesh", 3, 1.0f, 0.0f, false, false},
        {"Tree.mesh", 3, 1.0f, 0.0f, false, true},
        {"big43688.mesh", 43688, 1.0f, 0.0f, false, true},
        {"big43689.mesh", 43689, 1.0f, 0.0f, false, false},
        {"glass.mesh", 3, 0.95f, 0.0f, false, false},
        {"leaves.mesh", 3, 1.0f, 0.5f, false, true},
        {"leaves2.mesh", 3, 1.0f, 0.5f, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mesh);
        writeMesh(c.mesh, c.vertices);
        target.excludeAlphaTested = c.excludeAlphaTested;
        // No stream thread is started in this test, so the mesh is there when the constructor
        // returns and the batch question can be put at once.
        PartModel model(c.mesh, PartModel::MeshPartShape, 0, c.alpha, c.discardAlpha);
        ASSERT_NE(model.getMesh(), nullptr);
        EXPECT_EQ(model.setupMeshBatch(), c.batches);
    }
    // Only mesh parts join.
    PartModel block("Tree.mesh", 1, 0, 1.0f, 0.0f);
    // The same file with the same alphas was accepted above under the mesh part shape.
    EXPECT_FALSE(block.setupMeshBatch());
}

TEST_F(PartModelTest, ARebuildAtAnotherQualityTakesThatQualitysSharedMaterial)
{
    writeMesh("quality.mesh");
    root->getRenderSettings().setCurQualityLevel(1);
    PartModel model("quality.mesh", 1, 0, 1.0f, 0.0f);
    // Both blend: a low-quality part is not drawn with an opaque material.
    const ZEPH::String high = "MaterialStatisTransparentForPartUV2";
    const ZEPH::String low = "MaterialStatisTransparentForPartLowUV2";
    ASSERT_TRUE(model.getPartMaterial());
    EXPECT_EQ(model.getPartMaterial()->getName(), high);
    EXPECT_EQ(model.getMaterialQualityTag(), PartModel::HighQualityTag);
    // The level has to be lowered before the rebuild, which reads it to choose the material; name,
    // tag and the entity's low-quality mark then change together.
    root->getRenderSettings().setCurQualityLevel(0);
    model.rebuildEntity(0);
    EXPECT_EQ(model.getPartMaterial()->getName(), low);
    EXPECT_EQ(model.getMaterialQualityTag(), PartModel::LowQualityTag);
    EXPECT_TRUE(model.getEntity()->isBatchLowQuality());
}

TEST_F(PartModelTest, TheTextureCountIsTheMaterialsHeldBeforeTheRebuild)
{
    writeMesh("count.mesh");
    ZEPH::Texture first("t0.png", ZEPH::Texture::LT_MANUAL);
    ZEPH::Texture second("t1.png", ZEPH::Texture::LT_MANUAL);
    const ZEPH::Ref<ZEPH::Material> shared = actors->GetStaticMaterial_Part(true, false);
    shared->setTexture(0, &first);
    shared->setTexture(3, &second);
    PartModel model("count.mesh", 1, 0, 1.0f, 0.0f);
    ASSERT_TRUE(model.isEntityBuilt());
    // The first build had no earlier material to count, so the size is 0 although the shared one
    // already carries two textures.
    EXPECT_EQ(model.getEntity()->drawValues().multiSamplerSize, 0);
    const ZEPH::Material* kept = model.getPartMaterial().get();
    model.rebuildEntity(0);
    EXPECT_EQ(model.getPartMaterial().get(), kept);
    // The rebuild counts the material held since the first build. Slots 0 and 3 are filled, which
    // gives 2 textures, not the 4 that the highest slot would suggest.
    EXPECT_EQ(model.getEntity()->drawValues().multiSamplerSize, 2);
    // The textures are locals of this test while the shared material lives on until the fixture is
    // torn down, so the slots are emptied before the textures go.
    shared->clearTexture(0);
    shared->clearTexture(3);
}

TEST_F(PartModelTest, ModelsWithoutEntityAnswerFalseAndStoreNothing)
{
    PartModel model("", 7, 0, 1.0f, 0.0f);
    EXPECT_EQ(model.getEntity(), nullptr);
    EXPECT_FALSE(model.render(OpaqueWhite, Matrix4(), nullptr, false, false, false));
    EXPECT_FALSE(model.renderDefault(Matrix4()));
    EXPECT_FALSE(model.addToRenderQueue(OpaqueWhite, false, false, false));
    // Without an entity the setter drops its value: red goes in and white is read back.
    model.setColor(ZEPH::Color(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(model.getColor(), ZEPH::Color(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(model.getMesh(), nullptr);
}

TEST_F(PartModelTest, TheModelManagerMakesPartModelsAndReleasesThemOnALaterAnswer)
{
    writeMesh("managed.mesh");
    PartModel::installModelMakers();
    startStreamThread();
    ModelManager models;
    const std::int32_t index = models.getOrCreate("managed.mesh", 1, 0, 1.0f, 0.0f);
    ASSERT_NE(index, 0);
    // Shape and alpha differ from the first request, yet the mesh name finds the same entry.
    EXPECT_EQ(models.getOrCreate("managed.mesh", 7, 0, 0.5f, 0.0f), index);
    ModelManager::ModelPtr clone = models.getModelAt(index, 4);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->getRenderType(), PartModel::RenderType);
    // A weak pointer watches the model without keeping it alive. release empties the caller's
    // pointer, but the model must outlast that call until the stream's answer lets it go.
    std::weak_ptr<ObjectModel> watch = clone;
    models.release(clone);
    EXPECT_EQ(clone, nullptr);
    EXPECT_FALSE(watch.expired());
    // Other answers (the model's texture loads) may come first: answer until the release's has.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!watch.expired() && std::chrono::steady_clock::now() < end)
    {
        stream->RespondEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(watch.expired());
    // The makers are shared by the whole process, so they are emptied to keep later tests from
    // building models through them.
    ModelManager::modelMakers() = {};
}
}
