/*
 * Checks when a client scene takes over the stored static batches of its terrain's map: with the
 * matching configuration switch on and the editor off. The batches are stored in the world under
 * "hills", the name the terrain is made with, before a scene is built, because the constructor
 * reads them. Each test builds three scenes in turn, for the default setting, the switch on and
 * the editor. The render count shows the batches taken, and the queue after a render shows those
 * in view.
 */
#include "tests/client/scene/SceneClientTestSupport.h"

#include "client/scene/StaticBatchRenderer.h"
#include "client/scene/StaticMeshBatchRenderer.h"
#include "engine/config/WorldConfig.h"
#include "logic/voxel/terrain/VoxelTerrain.h"
#include "logic/world/StaticBatchManager.h"

namespace SceneClientTest
{
namespace
{
// Outside the editor, with the game's batching on, a client scene over a terrain draws the
// stored part batches of the terrain's map, each in the octree under its own box.
class GameBatchTest : public CSGShapeTest::ShapeFixture
{
protected:
    // The scene goes first, as it was built on the map, world and terrain that the base fixture
    // takes down. The configuration is shared by the tests, which expect the switches off at their
    // start, so it is reloaded between them.
    void TearDown() override
    {
        client.reset();
        ZEPH::WorldConfig::ReLoad();
        sceneManager.processRemoveList();
        ShapeFixture::TearDown();
    }

    // Indexing by name makes the batch on first use. Without vertices it still has a box, so it
    // can be listed and culled although it has nothing to draw.
    void storeBatch(const char* name, const ZEPH::Box& box, bool withVertices)
    {
        QUADRON::StaticBatchData& batch = world->getStaticBatchManager().getStaticBatchData("hills")[name];
        if (withVertices)
            batch.vertices.resize(3);
        batch.bounds = box;
    }

    // At the origin, looking down -z as far as 100.
    const ZEPH::Camera& lookingDownMinusZ()
    {
        // The clip planes and pose take effect through update(), so it comes last.
        camera.setPosition(ZEPH::Vector3(0.0f, 0.0f, 0.0f));
        camera.setDirection(ZEPH::Vector3(0.0f, 0.0f, -1.0f));
        camera.setNearClip(0.1f);
        camera.setFarClip(100.0f);
        camera.update();
        return camera;
    }

    std::unique_ptr<QUADRON::SceneClient> client;
    ZEPH::Camera camera{ZEPH::Camera::Perspective, false};
};

TEST_F(GameBatchTest, TheMapsStoredBatchesAreDrawnOnceAtConstructionOnlyWhenSwitchedOn)
{
    // One batch ahead of the camera, one behind it and an empty one ahead. That makes three
    // renders in all but only two in the queue.
    storeBatch("auto_batch_0", boxAround(ZEPH::Vector3(0, 0, -5)), true);
    storeBatch("auto_batch_1", boxAround(ZEPH::Vector3(0, 0, 5)), true);
    storeBatch("auto_batch_2", boxAround(ZEPH::Vector3(0, 0, -6)), false);
    // The name is the link: the scene looks up the stored batches by the terrain's map name.
    auto* terrain = make<QUADRON::VoxelTerrain>("hills");

    client = std::make_unique<QUADRON::SceneClient>(901, map.get(), world.get(), terrain);
    EXPECT_EQ(client->getPartBatchSet()->getRenderCount(), 0u) << "the game's batching is off by default";

    // A new scene is needed after the switch changes, since the batches are taken during
    // construction.
    client.reset();
    ASSERT_TRUE(ZEPH::WorldConfig::Load(R"({"partGameStaticBatch": true})"));
    client = std::make_unique<QUADRON::SceneClient>(902, map.get(), world.get(), terrain);
    EXPECT_EQ(client->getPartBatchSet()->getRenderCount(), 3u) << "an empty batch stays listed";
    client->getPartBatchSet()->render(lookingDownMinusZ());
    EXPECT_EQ(client->getPartBatchSet()->getQueued().size(), 2u) << "the two in front of the camera, the empty one under its own box";

    client.reset();
    // The switch loaded above is still on, so the count of 0 below comes from the editor flag
    // alone.
    world->setEditor(true);
    client = std::make_unique<QUADRON::SceneClient>(903, map.get(), world.get(), terrain);
    EXPECT_EQ(client->getPartBatchSet()->getRenderCount(), 0u) << "the editor draws its own batches";
    world->setEditor(false);
}

// The stored mesh batches likewise, with "meshPartStaticMergeRender" on and outside the editor.
TEST_F(GameBatchTest, TheMapsStoredMeshBatchesAreDrawnOnlyWithMergeRenderOn)
{
    QUADRON::StaticMeshBatchList& stored = world->getStaticBatchManager().getStaticMeshBatchData("hills");
    for (const ZEPH::Vector3& at : {ZEPH::Vector3(0, 0, -5), ZEPH::Vector3(0, 0, 5)})
    {
        // The list owns its batches through unique pointers; back() is the one just added.
        stored.push_back(std::make_unique<QUADRON::StaticMeshBatchData>());
        stored.back()->vertices.resize(3);
        stored.back()->bounds = boxAround(at);
    }
    auto* terrain = make<QUADRON::VoxelTerrain>("hills");

    client = std::make_unique<QUADRON::SceneClient>(901, map.get(), world.get(), terrain);
    EXPECT_EQ(client->getMeshBatchSet()->getRenderCount(), 0u) << "off by default";

    client.reset();
    // Mesh batches have a switch of their own, separate from the "partGameStaticBatch" one used
    // for part batches.
    ASSERT_TRUE(ZEPH::WorldConfig::Load(R"({"meshPartStaticMergeRender": true})"));
    client = std::make_unique<QUADRON::SceneClient>(902, map.get(), world.get(), terrain);
    EXPECT_EQ(client->getMeshBatchSet()->getRenderCount(), 2u);
    client->getMeshBatchSet()->render(lookingDownMinusZ());
    EXPECT_EQ(client->getMeshBatchSet()->getQueued().size(), 1u) << "the one in front of the camera";

    client.reset();
    // As with the part batches, the switch stays on and only the editor flag changes.
    world->setEditor(true);
    client = std::make_unique<QUADRON::SceneClient>(903, map.get(), world.get(), terrain);
    EXPECT_EQ(client->getMeshBatchSet()->getRenderCount(), 0u) << "no mesh batch in the editor";
    world->setEditor(false);
}
}
}
