// Drawing of the terrain: distance classes, texture loads a pass, merging and its limits, the
// renderables' life and their materials, on Mesa.
#include "tests/engine/tesspass/TessPassTestSupport.h"

#include "tests/engine/terrain/TerrainLodFixture.h"

#include "engine/gles2/GLES2GPUBuffer.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/scene/Camera.h"
#include "engine/scene/CameraFrustum.h"
#include "engine/scene/SceneState.h"
#include "engine/terrainrender/TerrainRenderSet.h"
#include "engine/terrainrender/TerrainRenderable.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace ZEPH
{
namespace
{
std::vector<std::uint16_t> indexBytes(GPUBuffer* buffer)
{
    auto* gl = static_cast<GLES2GPUBuffer*>(buffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl->getGLHandle());
    const auto* mapped = static_cast<const std::uint16_t*>(
        glMapBufferRange(GL_ELEMENT_ARRAY_BUFFER, 0, buffer->getSize(), GL_MAP_READ_BIT));
    std::vector<std::uint16_t> indices(mapped, mapped + buffer->getSize() / 2);
    glUnmapBuffer(GL_ELEMENT_ARRAY_BUFFER);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    return indices;
}

class TerrainRenderSetTest : public TessPassTest
{
protected:
    // A terrain of columns x rows batches at full detail, every batch's geometry taken, and the
    // camera high above its middle looking down.
    void makeTerrain(std::int32_t columns, std::int32_t rows, std::int32_t batchSize)
    {
        m_pFixture = std::make_unique<TerrainLodFixture>(columns, rows, batchSize);
        Terrain& terrain = m_pFixture->terrain;
        terrain.setEditingMode(true);
        terrain.runFirstPass();
        terrain.checkView(Vector3(0.0f, 0.0f, 0.0f));
        for (TerrainBatch* batch : terrain.getBatches())
            batch->takeGeometry();
        lookDownAt(float(columns * batchSize) / 2.0f, float(rows * batchSize) / 2.0f);
        m_pSet = std::make_unique<TerrainRenderSet>();
    }
    void lookDownAt(float x, float z)
    {
        Camera& camera = *Camera::getActiveCamera();
        camera.setPosition(Vector3(x, 400.0f, z));
        camera.setDirection(Vector3(0.0f, -1.0f, 0.0f));
        camera.setUp(Vector3(0.0f, 0.0f, -1.0f));
        camera.setFarClip(1000.0f);
        camera.update();
    }
    void pass() { m_pSet->queueForRender(m_pFixture->terrain, *Camera::getActiveCamera()); }
    TerrainBatch* batch(std::size_t index) const { return m_pFixture->terrain.getBatches()[index]; }
    TerrainRenderable* holder(const TerrainBatch* b) const
    {
        for (TerrainRenderable* renderable : m_pSet->getRenderables())
            if (renderable->holds(b))
                return renderable;
        return nullptr;
    }
    void TearDown() override
    {
        m_pSet.reset();
        m_pFixture.reset();
        TessPassTest::TearDown();
    }

    std::unique_ptr<TerrainLodFixture> m_pFixture;
    std::unique_ptr<TerrainRenderSet> m_pSet;
};
}

TEST(TerrainRenderClasses, DistanceClassesAroundTheCameraBatch)
{
    struct Case
    {
        std::int32_t dr, dc, batchSize;
        float fogEnd;
        std::int32_t expected;
    };
    const Case cases[] = {
        {0, 0, 32, 96.0f, 0},  {1, 1, 32, 96.0f, 0},  {-1, 1, 32, 96.0f, 0}, {1, -1, 32, 96.0f, 0},
        {4, 0, 32, 1.0f, 1},   {4, 0, 32, 96.0f, 1},  {-4, 0, 32, 1000.0f, 1},  {3, 3, 32, 96.0f, 2},
        {-3, 3, 32, 96.0f, 2}, {3, 3, 32, 97.0f, 1},  {2, 5, 32, 64.0f, 2},  {2, 5, 32, 65.0f, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TerrainRenderSet::distanceClass(c.dr, c.dc, c.batchSize, c.fogEnd), c.expected)
            << c.dr << ", " << c.dc << " fog end " << c.fogEnd;
    // Camera in (row 2, column 5) of 32-cell batches of grid 1; lowered to the last, never raised.
    EXPECT_EQ(TerrainRenderSet::cameraCell(5.5f * 32.0f, 32.0f, 8), 5);
    EXPECT_EQ(TerrainRenderSet::cameraCell(2.1f * 32.0f, 32.0f, 8), 2);
    EXPECT_EQ(TerrainRenderSet::cameraCell(20.0f * 32.0f, 32.0f, 8), 7);
    EXPECT_EQ(TerrainRenderSet::cameraCell(-40.0f, 32.0f, 8), -1);
    EXPECT_EQ(TerrainRenderSet::cameraCell(-70.0f, 32.0f, 8), -2);
}

// A script may place the camera anywhere finite, and a scene file may give a grid as fine as a
// float holds: the quotient then leaves the integers. The cell stays beyond any far distance
// (fog ends at 2^31 at most, batches have 16 cells at least), so the classes do not change.
TEST(TerrainRenderClasses, ACameraFarOutOrOnATinyGridStandsBeyondEveryFarDistance)
{
    const std::int32_t farthest = std::int32_t(1) << 28;
    const struct
    {
        const char* name;
        float coordinate;
        float batchWidth;
        std::int32_t expected;
    } cases[] = {
        {"far out", 1e30f, 32.0f, 7},
        {"far out behind", -1e30f, 32.0f, -farthest},
        {"on a tiny grid", 1.0f, 32e-30f, 7},
        {"behind on a tiny grid", -1.0f, 32e-30f, -farthest},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TerrainRenderSet::cameraCell(c.coordinate, c.batchWidth, 8), c.expected);
    }
    // From the farthest cell the last batch is far at the farthest fog end.
    EXPECT_EQ(TerrainRenderSet::distanceClass(-farthest - 7, -farthest - 7, 16, 2147483648.0f), 2);
}

// Within the integers the cell is the float quotient truncated, as it always was: a camera an
// ulp short of a column's edge, whose quotient rounds up to the edge, stands in the next column.
TEST(TerrainRenderClasses, ACameraWithinTheIntegersStandsInTheCellOfItsFloatQuotient)
{
    const float batchWidth = 11.2f;
    const float nearEdge = std::nextafter(19.0f * batchWidth, 0.0f);
    ASSERT_EQ(nearEdge / batchWidth, 19.0f) << "the float quotient rounds up to the edge";
    EXPECT_EQ(TerrainRenderSet::cameraCell(nearEdge, batchWidth, 32), 19);
    EXPECT_EQ(TerrainRenderSet::cameraCell(-nearEdge, batchWidth, 32), -19);
}

TEST(TerrainRenderClasses, FarDistanceIsTheLeastDistanceWhoseProductReachesTheFogEnd)
{
    // Far is where the 32-bit product, as a float, reaches the fog end; checked around the answer
    // and near zero, with products as large as 32 bits hold and floats that round them up.
    const auto reaches = [](std::int32_t batchSize, std::int64_t distance, float fogEnd) {
        return float(std::int32_t(batchSize * distance)) >= fogEnd;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    struct Case
    {
        std::int32_t batchSize;
        float fogEnd;
        std::int32_t expected;
    };
    const Case cases[] = {
        {32, 96.0f, 3},
        {32, 97.0f, 4},
        {32, std::nextafter(96.0f, 0.0f), 3},
        {16, 0.5f, 1},
        {16, 0.0f, 0},
        {16, -5.0f, 0},
        {16, -infinity, 0},
        {16, 128.0f, 8},
        {128, 1.0e9f, 7812500},
        {16, 2147483520.0f, 134217717},
        {16, 2147483648.0f, 134217724},
        {16, 2147483904.0f, TerrainRenderSet::NoFarDistance},
        {16, infinity, TerrainRenderSet::NoFarDistance},
        {16, nan, TerrainRenderSet::NoFarDistance},
    };
    for (const Case& c : cases)
    {
        const std::int32_t far = TerrainRenderSet::farDistance(c.batchSize, c.fogEnd);
        EXPECT_EQ(far, c.expected) << c.batchSize << " fog end " << c.fogEnd;
        const std::int64_t last = std::numeric_limits<std::int32_t>::max() / c.batchSize;
        const std::int64_t around = far == TerrainRenderSet::NoFarDistance ? last : far;
        for (std::int64_t m : {std::int64_t(0), std::int64_t(1), around - 2, around - 1, around, around + 1, last})
        {
            if (m >= 0 && m <= last)
            {
                EXPECT_EQ(reaches(c.batchSize, m, c.fogEnd), m >= far)
                    << c.batchSize << " fog end " << c.fogEnd << " distance " << m;
            }
        }
    }
}

TEST_F(TerrainRenderSetTest, APassQueuesTheVisibleBatchesInOrderByClass)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // 10 x 10 batches with the camera low over the first: near, middle, far and culled batches.
    makeTerrain(10, 10, 16);
    Camera& camera = *Camera::getActiveCamera();
    camera.setPosition(Vector3(8.0f, 60.0f, 8.0f));
    camera.setDirection(Vector3(0.3f, -0.5f, 0.8f).normalisedCopy());
    camera.update();
    const std::vector<TerrainBatch*>& batches = m_pFixture->terrain.getBatches();
    for (int i = 0; i < 10; ++i)
        pass();
    // A fresh set over batches whose textures are loaded: its renderables follow the batches.
    m_pSet = std::make_unique<TerrainRenderSet>();
    pass();

    // Each drawn batch joins the first renderable of its class, the renderables made in the
    // order of the batches that open them.
    const Frustum frustum = frustumOf(camera);
    const float fogEnd = SceneState::FogBlock().param[1];
    std::vector<std::pair<std::int32_t, std::vector<const TerrainBatch*>>> expected;
    std::int32_t counts[4] = {};
    for (std::size_t i = 0; i < batches.size(); ++i)
    {
        const std::int32_t dr = std::abs(0 - std::int32_t(i / 10));
        const std::int32_t dc = std::abs(0 - std::int32_t(i % 10));
        const std::int32_t distance =
            dr <= 1 && dc <= 1 ? 0 : (float(16 * std::min(dr, dc)) >= fogEnd ? 2 : 1);
        const bool visible = batches[i]->getBoundingBox().isVisible(frustum);
        ++counts[visible ? distance : 3];
        if (!visible || distance == 2)
            continue;
        auto open = std::find_if(expected.begin(), expected.end(), [&](const auto& e) { return e.first == distance; });
        if (open == expected.end())
            open = expected.insert(expected.end(), {distance, {}});
        open->second.push_back(batches[i]);
    }
    for (std::int32_t count : counts)
        ASSERT_GT(count, 0) << "near, middle, far and culled batches: " << counts[0] << ", " << counts[1] << ", "
                            << counts[2] << ", " << counts[3];
    const auto queued = [&] {
        std::vector<std::pair<std::int32_t, std::vector<const TerrainBatch*>>> held;
        for (const TerrainRenderable* renderable : m_pSet->getRenderables())
            held.push_back({renderable->getDistanceClass(), {renderable->getBatches().begin(), renderable->getBatches().end()}});
        return held;
    };
    EXPECT_EQ(queued(), expected);
    for (const TerrainRenderable* renderable : m_pSet->getRenderables())
        EXPECT_TRUE(renderable->isBuilt());

    // An unchanged view keeps every renderable, in its order.
    const std::vector<TerrainRenderable*> before = m_pSet->getRenderables();
    pass();
    EXPECT_EQ(m_pSet->getRenderables(), before);
    EXPECT_EQ(queued(), expected);

    // A drawn batch's new geometry is taken by the next pass.
    TerrainBatch* rebuilt = const_cast<TerrainBatch*>(expected.front().second.front());
    rebuilt->rebuildGeometry();
    ASSERT_TRUE(rebuilt->hasNewData());
    pass();
    EXPECT_FALSE(rebuilt->hasNewData());
    ASSERT_NE(holder(rebuilt), nullptr);
    EXPECT_TRUE(holder(rebuilt)->isBuilt());

    // Looking away, no renderable holds a batch out of view.
    camera.setDirection(Vector3(-0.8f, -0.5f, -0.3f).normalisedCopy());
    camera.update();
    pass();
    const Frustum away = frustumOf(camera);
    for (const TerrainBatch* b : batches)
    {
        if (!b->getBoundingBox().isVisible(away))
        {
            EXPECT_EQ(holder(b), nullptr);
        }
    }
}

TEST_F(TerrainRenderSetTest, TenBatchesLoadTheirTexturesAPass)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    makeTerrain(11, 1, 16);
    pass();
    std::int32_t loaded = 0;
    for (TerrainBatch* b : m_pFixture->terrain.getBatches())
        loaded += b->areTexturesLoaded() ? 1 : 0;
    EXPECT_EQ(loaded, 10);
    EXPECT_FALSE(batch(10)->areTexturesLoaded());
    EXPECT_EQ(holder(batch(10)), nullptr);
    pass();
    EXPECT_TRUE(batch(10)->areTexturesLoaded());
    EXPECT_NE(holder(batch(10)), nullptr);
}

TEST_F(TerrainRenderSetTest, MergedBatchesShareOneDrawWithOffsetIndices)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // Three columns with the camera over the first: columns 0 and 1 near, 2 middle.
    makeTerrain(3, 1, 16);
    lookDownAt(8.0f, 8.0f);
    pass();
    ASSERT_EQ(m_pSet->getRenderables().size(), 2u);
    TerrainRenderable* near = holder(batch(0));
    ASSERT_NE(near, nullptr);
    EXPECT_EQ(holder(batch(1)), near);
    EXPECT_NE(holder(batch(2)), near) << "same layers and scales, another class";
    EXPECT_EQ(holder(batch(2))->getDistanceClass(), 1);
    ASSERT_TRUE(near->isBuilt());
    EXPECT_EQ(near->getTotalVertexCount(), 2u * 289u);
    const std::vector<std::uint16_t> merged = indexBytes(near->getIndexBuffer());
    const std::uint32_t firstCount = batch(0)->getIndexCount();
    ASSERT_EQ(merged.size(), std::size_t(firstCount + batch(1)->getIndexCount()));
    for (std::uint32_t i = 0; i < firstCount; ++i)
        ASSERT_EQ(merged[i], batch(0)->getIndices()[i]);
    for (std::uint32_t i = 0; i < batch(1)->getIndexCount(); ++i)
        ASSERT_EQ(merged[firstCount + i], batch(1)->getIndices()[i] + 289u) << i;
    EXPECT_EQ(near->getVertexBuffer()->getSize(), 2u * 289u * TerrainBatch::VertexStride);
    EXPECT_EQ(near->getVertexBuffer()->getUsage(), 4u);

    // The clone's samplers and light-map values.
    Material* clone = near->getMaterial();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->getName(), "TerrainHigh");
    EXPECT_EQ(clone->getTexture(4), nullptr);
    const auto* lm = static_cast<const float*>(clone->findShaderParamValue("LMParam"));
    ASSERT_NE(lm, nullptr);
    EXPECT_EQ(lm, near->getLightMapParams());
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(lm[i], 0.0f);
    EXPECT_EQ(clone->findShaderParamValue("UVScale"), near->getUVScales());

    // Merged renderables go at the start of a render; single ones keep their buffers.
    m_pSet->releaseMergedRenderables();
    ASSERT_EQ(m_pSet->getRenderables().size(), 1u);
    EXPECT_EQ(holder(batch(2))->getBatches().size(), 1u);
    EXPECT_TRUE(holder(batch(2))->isBuilt());
}

TEST_F(TerrainRenderSetTest, NewGeometryMovesABatchToANewRenderable)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    makeTerrain(2, 1, 16);
    pass();
    ASSERT_EQ(m_pSet->getRenderables().size(), 1u);
    TerrainRenderable* before = holder(batch(0));
    ASSERT_EQ(before->getBatches().size(), 2u);
    batch(0)->rebuildGeometry();
    m_pSet->addBatch(batch(0));
    ASSERT_EQ(m_pSet->getRenderables().size(), 1u);
    EXPECT_EQ(holder(batch(0))->getBatches().size(), 1u) << "its old renderable is gone";
    EXPECT_EQ(holder(batch(1)), nullptr);
    pass();
    EXPECT_EQ(holder(batch(1)), holder(batch(0))) << "the other batch joins again when next drawn";
}

// A built renderable that takes a batch drops its buffers: the queue that holds it would draw from
// them and unmark them when cleared, so it leaves first; the sanitizer build judges the clear.
TEST_F(TerrainRenderSetTest, ABuiltRenderableThatTakesABatchLeavesItsQueueBeforeItsBuffersGo)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    makeTerrain(2, 1, 16);
    pass();
    TerrainRenderable* merged = holder(batch(0));
    ASSERT_NE(merged, nullptr);
    ASSERT_TRUE(merged->isBuilt());
    RenderQueue queue("TerrainGrid_High");
    merged->setQueue(&queue);
    merged->addToRenderQueue();

    ASSERT_TRUE(merged->tryAddBatch(batch(0)));
    EXPECT_FALSE(merged->isBuilt());
    EXPECT_TRUE(queue.getRenderables().empty());
    EXPECT_EQ(merged->renderInput->vertexBuffer, nullptr);
    EXPECT_EQ(merged->renderInput->indexBuffer, nullptr);
    queue.clearRenderables();

    pass();
    ASSERT_TRUE(merged->isBuilt());
    EXPECT_EQ(queue.getRenderables(), std::vector<Renderable*>{merged});
    EXPECT_EQ(merged->renderInput->vertexBuffer, merged->getVertexBuffer());
    EXPECT_TRUE(merged->getVertexBuffer()->isInRenderQueue());
    queue.clearRenderables();
}

// A renderable destroyed in its queue leaves no pointer behind there, built (its buffers leave
// the queue before they go) or not (nothing to unmark: the base forgets it).
TEST_F(TerrainRenderSetTest, ARenderableDestroyedInItsQueueLeavesItBuiltOrNot)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    for (const bool built : {true, false})
    {
        SCOPED_TRACE(built ? "built" : "unbuilt");
        makeTerrain(2, 1, 16);
        pass();
        TerrainRenderable* merged = holder(batch(0));
        ASSERT_NE(merged, nullptr);
        if (!built)
        {
            ASSERT_TRUE(merged->tryAddBatch(batch(0)));
        }
        ASSERT_EQ(merged->isBuilt(), built);
        RenderQueue queue("TerrainGrid_High");
        merged->setQueue(&queue);
        merged->addToRenderQueue();
        ASSERT_EQ(queue.getRenderables(), std::vector<Renderable*>{merged});

        m_pSet.reset();
        EXPECT_TRUE(queue.getRenderables().empty());
        m_pFixture.reset();
    }
}

// A batch drawn alone keeps its renderable from frame to frame, but not past a change of its
// class: as the camera comes over it, it moves to the near class's queue and material.
TEST_F(TerrainRenderSetTest, AHeldBatchWhoseClassChangesMovesToARenderableOfItsNewClass)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // Batches of 32 exceed the merge limit: each is drawn alone.
    makeTerrain(4, 1, 32);
    lookDownAt(80.0f, 16.0f);
    pass();
    ASSERT_NE(holder(batch(0)), nullptr);
    EXPECT_EQ(holder(batch(0))->getDistanceClass(), 1);
    TerrainRenderable* kept = holder(batch(3));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->getDistanceClass(), 0);
    pass();
    EXPECT_EQ(holder(batch(3)), kept) << "an unchanged batch keeps its renderable";

    lookDownAt(16.0f, 16.0f);
    pass();
    for (std::size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        const TerrainRenderable* now = holder(batch(i));
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(now->getDistanceClass(), batch(i)->getDistanceClass());
        EXPECT_EQ(now->getBatches().size(), 1u);
    }
    EXPECT_EQ(holder(batch(0))->getDistanceClass(), 0);
    EXPECT_EQ(holder(batch(3))->getDistanceClass(), 1);
    EXPECT_EQ(m_pSet->getRenderables().size(), 4u);
}

TEST_F(TerrainRenderSetTest, BigBatchesAndFullIndexRangesStayAlone)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    makeTerrain(2, 1, 32);
    ASSERT_EQ(batch(0)->getVertexCount(), 4u * 289u);
    {
        TerrainRenderable first(nullptr);
        EXPECT_TRUE(first.tryAddBatch(batch(0))) << "an empty renderable takes any batch";
        EXPECT_FALSE(first.tryAddBatch(batch(1))) << "more than 800 vertices";
    }

    m_pFixture.reset();
    makeTerrain(1, 1, 16);
    TerrainRenderable many(nullptr);
    // 226 x 289 = 65314 vertices fit 16-bit indices, one more would reach 65603.
    for (int i = 0; i < 226; ++i)
        ASSERT_TRUE(many.tryAddBatch(batch(0))) << i;
    EXPECT_FALSE(many.tryAddBatch(batch(0)));
    EXPECT_EQ(many.getTotalVertexCount(), 226u * 289u);
}

TEST_F(TerrainRenderSetTest, DisabledTerrainCopiesTheMatrixAndQueuesNothing)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    makeTerrain(2, 1, 16);
    m_pFixture->terrain.setEnabled(false);
    pass();
    EXPECT_TRUE(m_pSet->getRenderables().empty());
    EXPECT_FALSE(batch(0)->areTexturesLoaded());
    EXPECT_EQ(std::memcmp(m_pSet->getViewProjection().m, Camera::getActiveCamera()->getViewProjectionMatrix().m,
                          sizeof(Matrix4::m)),
              0);
}
}
