/*
 * Fills a WaterRenderable between beginPolygon and endPolygon and checks what reaches its vertex
 * buffers. The records are written into a zeroed CPU array, count says how many of them to upload,
 * and endPolygon frees the array whether or not it accepts the count. Both tests skip without a
 * renderer.
 */
#include "tests/engine/scenerender/ScenePassTestSupport.h"

#include "engine/model/WaterRenderable.h"

namespace ZEPH
{
namespace
{
class WaterRenderableTest : public ScenePassTest
{
protected:
    void TearDown() override
    {
        // The culling switch sits on the root, outside the renderable, so it is turned off while
        // the root still exists, before the base fixture tears down.
        if (m_pRoot != nullptr)
            m_pRoot->setEnableUseBlockLodCull(false);
        ScenePassTest::TearDown();
    }
};
}

TEST_F(WaterRenderableTest, AnUploadCopiesTheWrittenRecordsAndFreesTheCpuArray)
{
    if (m_pRenderer == nullptr)
        GTEST_SKIP();
    WaterRenderable water(1);
    water.setKey(7);
    EXPECT_EQ(water.getKey(), 7);
    EXPECT_EQ(water.getFlag(), 1);
    water.capacity = 2048;
    water.beginPolygon();
    ASSERT_NE(water.getVertices(), nullptr);
    // The last byte of 2048 records of 24 bytes, index 49151.
    EXPECT_EQ(water.getVertices()[2048 * 24 - 1], 0) << "zero-filled";
    water.getVertices()[0] = 0xAB;
    water.count = 3;
    EXPECT_TRUE(water.endPolygon());
    EXPECT_EQ(water.getVertices(), nullptr);
    ASSERT_NE(water.getVertexBuffer(), nullptr);
    EXPECT_EQ(water.getVertexBuffer()->getSize(), 3u * 24u);
    EXPECT_EQ(water.getVertexCount(), 3u);
    EXPECT_EQ(water.getLodVertexBuffer(), nullptr) << "no LOD buffer without block-LOD culling";

    // A second fill drops the first upload's buffers; an empty one makes a 0-byte buffer and,
    // with block-LOD culling, an empty LOD buffer.
    m_pRoot->setEnableUseBlockLodCull(true);
    water.beginPolygon();
    EXPECT_EQ(water.getVertexBuffer(), nullptr);
    EXPECT_EQ(water.getVertexCount(), 0u);
    EXPECT_TRUE(water.endPolygon());
    ASSERT_NE(water.getVertexBuffer(), nullptr);
    EXPECT_EQ(water.getVertexBuffer()->getSize(), 0u);
    ASSERT_NE(water.getLodVertexBuffer(), nullptr);
    EXPECT_EQ(water.getLodVertexBuffer()->getSize(), 0u);
    EXPECT_EQ(water.getLodVertexCount(), 0u);
}

TEST_F(WaterRenderableTest, AnUploadBeyondTheStagingArrayIsRefused)
{
    if (m_pRenderer == nullptr)
        GTEST_SKIP();
    WaterRenderable water(0);
    water.capacity = 4096;
    water.beginPolygon();
    // One record too many for the staging array, although capacity says 4096: raising capacity
    // does not raise the limit of 2048. The refused fill leaves the object usable for the next
    // one.
    water.count = 2049;
    EXPECT_FALSE(water.endPolygon());
    EXPECT_EQ(water.getVertexBuffer(), nullptr);
    EXPECT_EQ(water.getVertices(), nullptr);
    water.beginPolygon();
    water.count = 2048;
    EXPECT_TRUE(water.endPolygon());
    EXPECT_EQ(water.getVertexBuffer()->getSize(), 2048u * 24u);
}
}
