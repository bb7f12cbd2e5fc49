/*
 * Checks how a mesh model turns a file name into two entities, one for the world and one for the
 * hand, and what a draw leaves in them. The fixture starts no stream thread by itself, so in the
 * first tests the constructor or a draw loads the mesh on the spot. Tests that call startStream
 * get a queued request instead, and the entities appear once the test thread answers its events. A
 * mesh file has to be in the game folder before the load that is meant to find it.
 */
#include "client/objectrender/model/MeshModel.h"
#include "tests/client/objectrender/model/ModelTestSupport.h"

#include "engine/model/Mesh.h"
#include "engine/model/ModelEntity.h"

namespace
{
using QUADRON::MeshModel;

using MeshModelTest = ModelScene;

ZEPH::Matrix4 translation(float x, float y, float z)
{
    ZEPH::Matrix4 matrix = ZEPH::Matrix4::IDENTITY;
    matrix.setTranslation(ZEPH::Vector3(x, y, z));
    return matrix;
}

TEST_F(MeshModelTest, TheTransparentMarkGivesRenderType3InBothViews)
{
    struct Case
    {
        const char* mesh;
        std::int32_t renderType;
    };
    for (const Case& c : {Case{"sword.mesh", 0}, Case{"glass_byMatTrans.mesh", 3}, Case{"glass_byMatTrans.mesh", 3}})
    {
        SCOPED_TRACE(c.mesh);
        writeMesh(c.mesh);
        MeshModel model(c.mesh);
        ASSERT_NE(model.getWorldEntity(), nullptr);
        ASSERT_NE(model.getHandEntity(), nullptr);
        EXPECT_NE(model.getWorldEntity(), model.getHandEntity());
        // Two entities, yet one scene node: a model adds a single child to the root, which the
        // count in the clone test relies on.
        EXPECT_EQ(model.getWorldEntity()->getSceneNode(), model.getHandEntity()->getSceneNode());
        EXPECT_EQ(model.getWorldEntity()->getRenderType(), c.renderType);
        EXPECT_EQ(model.getHandEntity()->getRenderType(), c.renderType);
        // The model reports a number of its own, 2 for a plain and a transparent mesh alike; the 0
        // or 3 is on the entities.
        EXPECT_EQ(model.getRenderType(), 2);
        EXPECT_EQ(model.getModelName(), c.mesh);
    }
}

TEST_F(MeshModelTest, TheWorldAndTheHandDrawnInOneFrameKeepTheirOwnMatricesAndColours)
{
    writeMesh("sword.mesh");
    MeshModel model("sword.mesh");
    model.setBrightnessScale(1.5f);
    // The result is false although the entities take the matrix and the colour, so it can't be
    // read as a failed draw. 0x80FF0000 is alpha 128 and red 255, which gives the brightness (1,
    // 0, 0, 128/255).
    EXPECT_FALSE(model.render(0x80FF0000u, translation(1.0f, 2.0f, 3.0f), camera.get(), false, false, false));
    EXPECT_FALSE(model.render(0xFF00FF00u, translation(0.2f, -0.3f, -1.0f), camera.get(), true, false, true));
    const ZEPH::ModelEntity& world = *model.getWorldEntity();
    const ZEPH::ModelEntity& hand = *model.getHandEntity();
    EXPECT_EQ(world.getWorldMatrix(), translation(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(hand.getWorldMatrix(), translation(0.2f, -0.3f, -1.0f));
    EXPECT_EQ(world.getBrightness(), ZEPH::Vector4(1.0f, 0.0f, 0.0f, 128.0f / 255.0f));
    EXPECT_EQ(world.getAlphaColor(), ZEPH::Vector4(0.0f, 0.0f, 0.0f, 128.0f / 255.0f));
    EXPECT_EQ(hand.getBrightness(), ZEPH::Vector4(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(world.getLocalBrightnessScale(), 1.5f);
    EXPECT_FLOAT_EQ(hand.getLocalBrightnessScale(), 1.5f);
    // The world view's projection, the hand's own.
    EXPECT_EQ(world.getViewProjMatrix(), camera->getViewProjectionMatrix());
    // The view matrix has no part here: the hand's matrix is already relative to the eye.
    EXPECT_EQ(hand.getViewProjMatrix(), camera->getProjectionMatrix());
}

TEST_F(MeshModelTest, AnEmptyNameNeverDrawsAndAnUnreadableMeshKeepsTrying)
{
    MeshModel empty("");
    EXPECT_FALSE(empty.render(0xFFFFFFFFu, ZEPH::Matrix4::IDENTITY, camera.get(), false, false, false));
    EXPECT_EQ(empty.getWorldEntity(), nullptr);
    EXPECT_FALSE(empty.addToRenderQueue(0xFFFFFFFFu, false, false, false));

    MeshModel later("later.mesh");
    EXPECT_EQ(later.getWorldEntity(), nullptr);
    EXPECT_FALSE(later.isWaiting()) << "no stream thread: nothing is queued";
    writeMesh("later.mesh");
    // The draw tries the load again, so a file that arrives late is picked up without a new model.
    later.render(0xFFFFFFFFu, ZEPH::Matrix4::IDENTITY, camera.get(), false, false, false);
    EXPECT_NE(later.getWorldEntity(), nullptr);
}

TEST_F(MeshModelTest, EachHolderGetsItsOwnEntitiesAndTheMeshGoesWithTheLastModel)
{
    writeMesh("sword.mesh");
    auto model = std::make_shared<MeshModel>("sword.mesh");
    model->setBrightnessScale(0.75f);
    const std::shared_ptr<QUADRON::ObjectModel> copy = model->clone(42);
    ASSERT_NE(copy, nullptr);
    auto& clone = static_cast<MeshModel&>(*copy);
    EXPECT_FLOAT_EQ(clone.getBrightnessScale(), 0.75f);
    EXPECT_EQ(clone.getModelName(), "sword.mesh");
    EXPECT_NE(clone.getWorldEntity(), model->getWorldEntity());
    EXPECT_NE(clone.getWorldEntity()->getSceneNode(), model->getWorldEntity()->getSceneNode());

    ZEPH::SceneNode* root = ZEPH::SceneManager::Instance()->getRootSceneNode();
    const std::size_t children = root->getChildren().size();
    // Takes a reference of the test's own, given back at the end, so the mesh can still be asked
    // for its count after the model is gone.
    ZEPH::Mesh* mesh = ZEPH::MeshManager::Instance()->createMesh("sword.mesh", false, false, false);
    const std::int32_t references = mesh->getRefCount();
    model.reset();
    EXPECT_EQ(root->getChildren().size(), children - 1);
    EXPECT_EQ(mesh->getRefCount(), references - 1);
    ZEPH::MeshManager::Instance()->releaseResource(mesh, false);
}

TEST_F(MeshModelTest, AMeshLoadedOnTheStreamThreadAbortsTheRequestBeforeIt)
{
    startStream();
    MeshModel model("late.mesh");
    EXPECT_TRUE(model.isWaiting());
    // The next draw asks again: the first request is dropped. Then the file arrives, and the
    // second request loads it.
    model.createEntities();
    EXPECT_TRUE(model.isWaiting());
    writeMesh("late.mesh");
    EXPECT_EQ(model.getWorldEntity(), nullptr);
    ASSERT_TRUE(answerUntil([&] { return model.getWorldEntity() != nullptr; }));
    EXPECT_FALSE(model.isWaiting());
    EXPECT_NE(model.getHandEntity(), nullptr);
    // Both counts must reach zero before the test ends, so that the dropped request is finished
    // too while the model still exists.
    ASSERT_TRUE(answerUntil([&] { return stream->GetRequestCount() == 0 && stream->GetRespondCount() == 0; }));
}

TEST_F(MeshModelTest, AModelGoneBeforeItsRequestLeavesTheEventNothingToBuildInto)
{
    startStream();
    // The pause grows from 0 to 950 microseconds, so that the model goes at different stages of
    // its request.
    for (int round = 0; round < 20; ++round)
    {
        SCOPED_TRACE(round);
        auto model = std::make_unique<MeshModel>("nowhere.mesh");
        EXPECT_TRUE(model->isWaiting());
        // Some requests are being prepared on the stream thread as the model goes.
        std::this_thread::sleep_for(std::chrono::microseconds(50 * round));
        model.reset();
        // Answered only after the reset: an answer that is back by now finds its model gone.
        stream->RespondEvents();
    }
    ASSERT_TRUE(answerUntil([&] { return stream->GetRequestCount() == 0 && stream->GetRespondCount() == 0; }));
}
}
