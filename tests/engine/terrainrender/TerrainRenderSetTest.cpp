// Drawing of the terrain: distance classes, texture loads a pass, merging and its limits, the
// renderables' life and their materials, on Mesa.
#include "tests/engine/tesspass/TessPassTestSupport.h"

#include "tests/engine/terrain/TerrainLodFixture.h"

#include "engine/gles2/GLES2GPUBuffer.h"
#include "engine/rendercore/Material.h"
#include "engine/scene/Camera.h"
#include "engine/terrainrender/TerrainRenderSet.h"
#include "engine/terrainrender/TerrainRenderable.h"

#include <cstring>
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
