/*
 * Follows the editor's automatic static batches from the world's batcher into the client scene's
 * renders. A test changes a batch, marks it dirty and calls client->render, which makes or
 * refreshes the render under the batch's key, files it in the part batch set and clears the flag.
 * Culling that set against the camera then shows where the render was filed. The batch-to-render
 * conversion is also checked alone, without a scene.
 */
#include "tests/client/scene/SceneClientTestSupport.h"

#include "client/scene/StaticBatchRenderer.h"
#include "engine/math/Frustum.h"
#include "engine/scene/Camera.h"
#include "tests/engine/system/LogCapture.h"
#include "logic/world/StaticBatchManager.h"

namespace SceneClientTest
{
namespace
{
// The camera is updated first, because its planes have to match its present position and direction
// before they are copied.
ZEPH::Frustum frustumOf(ZEPH::Camera& camera)
{
    camera.update();
    ZEPH::Frustum frustum;
    std::copy(camera.getFrustumPlanes().begin(), camera.getFrustumPlanes().end(), frustum.planes);
    return frustum;
}

class AutoBatchRenderTest : public SceneClientFixture
{
protected:
    // Runs after a failed ASSERT as well, so the editor flag is off again before the base fixture
    // takes the world down.
    void TearDown() override
    {
        world->setEditor(false);
        SceneClientFixture::TearDown();
    }

    // Returned by reference, so the tests edit the very batches that the client reads.
    QUADRON::AutoStaticBatch& batcher() { return world->getStaticBatchManager().getEditorAutoStaticBatch(); }
};

TEST_F(AutoBatchRenderTest, DirtyEditorBatchesGetNewRendersWhereTheirTransformPutsThem)
{
    world->setEditor(true);
    QUADRON::StaticBatchData& batch = batcher().getBatches()[3];
    // Three vertices are enough to count as geometry. Their values play no part, as the box is set
    // by hand.
    batch.vertices.resize(3);
    batch.bounds = ZEPH::Box(ZEPH::Vector3(0, 0, -12), ZEPH::Vector3(2, 2, -10));
    batch.dirty = true;
    client->render(&camera, 0.0f);
    ASSERT_EQ(client->getAutoBatchRenders().count(3), 1u);
    EXPECT_EQ(client->getAutoBatchRenders().at(3)->getWorldBox(), batch.bounds);
    EXPECT_FALSE(batch.dirty);
    EXPECT_EQ(client->getPartBatchSet()->getRenderCount(), 1u);
    client->getPartBatchSet()->cullAndQueue(frustumOf(camera));
    EXPECT_EQ(client->getPartBatchSet()->getQueued().size(), 1u);

    // A group move far aside: the batch keeps its geometry and its render is filed where it went.
    batch.transform[9] = 500.0f;
    // The first render cleared the flag, so the new transform is announced by setting it again.
    batch.dirty = true;
    client->render(&camera, 0.0f);
    EXPECT_EQ(client->getPartBatchSet()->getRenderCount(), 1u);
    const QUADRON::StaticBatchRender* moved = client->getAutoBatchRenders().at(3);
    // The render's box stays the batch's untransformed one. The move shows only in the matrix,
    // where transform[9] becomes element 12, the x translation.
    EXPECT_EQ(moved->getWorldBox(), batch.bounds);
    EXPECT_EQ(moved->getModelMatrix()[12], 500.0f);
    client->getPartBatchSet()->cullAndQueue(frustumOf(camera));
    EXPECT_TRUE(client->getPartBatchSet()->getQueued().empty());

    // A rebuild replaces every render made from the earlier batches.
    batcher().getBatches().clear();
    // Rebuilt with no batches left, so the next render call has to drop the render of batch 3 and
    // take back the changed flag.
    batcher().rebuild();
    client->render(&camera, 0.0f);
    EXPECT_EQ(client->getPartBatchSet()->getRenderCount(), 0u);
    EXPECT_TRUE(client->getAutoBatchRenders().empty());
    EXPECT_FALSE(batcher().getBatchesChanged());
}

TEST(StaticBatchRender, TakesTheBatchBoxAndTransformAsRows)
{
    QUADRON::StaticBatchData data;
    data.vertices.resize(3);
    data.bounds = ZEPH::Box(ZEPH::Vector3(0, 0, 0), ZEPH::Vector3(1, 1, 1));
    // Slot i holds i + 1, so each value in the matrix shows which slot it came from.
    for (int i = 0; i < 12; ++i)
        data.transform[i] = static_cast<float>(i + 1);
    const QUADRON::StaticBatchRender render(7, data);
    EXPECT_TRUE(render.hasGeometry());
    EXPECT_EQ(render.getWorldBox(), data.bounds);
    // The nine rotation and scale values are transposed: transform[1], which is 2, lands in
    // element 4. The last three, 10 to 12, keep their order as the translation in elements 12 to
    // 14.
    const float expected[16] = {1, 4, 7, 0, 2, 5, 8, 0, 3, 6, 9, 0, 10, 11, 12, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(render.getModelMatrix()[i], expected[i]) << i;

    // Installed before the empty render is built, since it is the constructor that logs the
    // message.
    LogCapture::install();
    const QUADRON::StaticBatchRender empty(8, QUADRON::StaticBatchData());
    EXPECT_FALSE(empty.hasGeometry());
    EXPECT_FALSE(empty.getWorldBox().isValid);
    EXPECT_EQ(LogCapture::countContaining("StaticBatchRender::StaticBatchRender mesh::_vertexs is empty"), 1u);
}

TEST_F(AutoBatchRenderTest, OutsideTheEditorTheAutomaticBatchesAreNotDrawn)
{
    // The same box as in the editor test, in view of the camera, so only the editor flag, left off
    // here, can keep it from being drawn.
    QUADRON::StaticBatchData& batch = batcher().getBatches()[0];
    batch.vertices.resize(3);
    batch.bounds = ZEPH::Box(ZEPH::Vector3(0, 0, -12), ZEPH::Vector3(2, 2, -10));
    batch.dirty = true;
    client->render(&camera, 0.0f);
    EXPECT_TRUE(client->getAutoBatchRenders().empty());
    // The flag is still set because no render was made from the batch.
    EXPECT_TRUE(batch.dirty);
}
}
}
