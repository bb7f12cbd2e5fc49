#include "tests/client/scene/SceneClientTestSupport.h"

#include "client/scene/StaticBatchRenderSet.h"
#include "logic/world/StaticBatchManager.h"

namespace SceneClientTest
{
namespace
{
class AutoBatchRenderTest : public SceneClientFixture
{
protected:
    void TearDown() override
    {
        world->setEditor(false);
        SceneClientFixture::TearDown();
    }

    QUADRON::AutoStaticBatch& batcher() { return world->getStaticBatchManager().getEditorAutoStaticBatch(); }
};

TEST_F(AutoBatchRenderTest, DirtyEditorBatchesGetNewRendersWhereTheirTransformPutsThem)
{
    world->setEditor(true);
    QUADRON::StaticBatchData& batch = batcher().getBatches()[3];
    batch.bounds = ZEPH::Box(ZEPH::Vector3(0, 0, -12), ZEPH::Vector3(2, 2, -10));
    batch.dirty = true;
    client->render(&camera, 0.0f);
    ASSERT_EQ(client->getAutoBatchRenders().count(3), 1u);
    EXPECT_EQ(client->getAutoBatchRenders().at(3)->getWorldBox(), batch.bounds);
    EXPECT_FALSE(batch.dirty);
    EXPECT_EQ(client->getPartBatchSet()->getRenderCount(), 1u);

    // A group move: the batch keeps its geometry and draws 5 units up.
    batch.transform[10] = 5.0f;
    batch.dirty = true;
    client->render(&camera, 0.0f);
    EXPECT_EQ(client->getPartBatchSet()->getRenderCount(), 1u);
    EXPECT_EQ(client->getAutoBatchRenders().at(3)->getWorldBox(),
              ZEPH::Box(ZEPH::Vector3(0, 5, -12), ZEPH::Vector3(2, 7, -10)));

    // A rebuild replaces every render made from the earlier batches.
    batcher().getBatches().clear();
    batcher().rebuild();
    client->render(&camera, 0.0f);
    EXPECT_EQ(client->getPartBatchSet()->getRenderCount(), 0u);
    EXPECT_TRUE(client->getAutoBatchRenders().empty());
    EXPECT_FALSE(batcher().getBatchesChanged());
}

TEST_F(AutoBatchRenderTest, OutsideTheEditorTheAutomaticBatchesAreNotDrawn)
{
    QUADRON::StaticBatchData& batch = batcher().getBatches()[0];
    batch.bounds = ZEPH::Box(ZEPH::Vector3(0, 0, -12), ZEPH::Vector3(2, 2, -10));
    batch.dirty = true;
    client->render(&camera, 0.0f);
    EXPECT_TRUE(client->getAutoBatchRenders().empty());
    EXPECT_TRUE(batch.dirty);
}
}
}
