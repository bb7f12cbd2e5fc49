// The model manager: indices, the maps that share models by block, picture and mesh name, part
// models cloned per owner, hand transforms and swing, and block models rebuilt once their
// textures arrive.
#include "tests/client/block/BlockConfigTestSupport.h"
#include "tests/client/objectrender/RecordingModel.h"

#include "client/objectrender/ModelManager.h"
#include "engine/texture/Texture.h"

#include <gtest/gtest.h>

namespace
{
using QUADRON::ModelManager;

// This block has its texture from the start; the other one has none until a test sets it, which is
// how a running download is imitated.
constexpr std::int32_t Stone = 1;
constexpr std::int32_t Downloading = 2;

class ModelManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(blocks.load(Stone, "{}"));
        ASSERT_TRUE(blocks.load(Downloading, "{}"));
        blocks.config(Stone).blockTexture = &texture;
        // The source is static, so one setting serves every manager, and the lambda holds this
        // fixture. TearDown has to clear it, or later callers would reach a destroyed object.
        ModelManager::setBlockConfigSource([this] { return blocks.manager; });
    }
    void TearDown() override { ModelManager::setBlockConfigSource(nullptr); }

    // The index must be valid, as a null model would be dereferenced. The cast relies on the
    // makers producing RecordingModels, and the reference stays good only while something besides
    // the temporary pointer holds the model.
    const RecordingModel& at(std::int32_t index)
    {
        return static_cast<const RecordingModel&>(*models.getModelAt(index, 0));
    }

    BlockConfigWorld blocks;
    ZEPH::Texture texture{"blocks.png", ZEPH::Texture::LT_MANUAL};
    // Declared before the manager, so the makers are in place when it is built and outlast it on
    // destruction.
    RecordingMakers makers;
    ModelManager models;
};

TEST_F(ModelManagerTest, ModelsAreHandedOutFromIndexOneAndSharedByTheirKey)
{
    // 0 is kept free to mean "no model", so the first index is 1. Asking again for the same block
    // returns that index and makes nothing new.
    EXPECT_EQ(models.createModelFromBlock(Stone), 1);
    EXPECT_EQ(models.createModelFromBlock(Stone), 1);
    EXPECT_EQ(makers.models.size(), 1u);
    EXPECT_EQ(models.getModelAt(0, 0), nullptr);
    EXPECT_EQ(models.getModelAt(2, 0), nullptr);
    EXPECT_EQ(models.getModelAt(-1, 0), nullptr);
    // Block and picture models are the same object for every holder.
    EXPECT_EQ(models.getModelAt(1, 5), models.getModelAt(1, 6));

    // A picture is keyed by its name alone.
    EXPECT_EQ(models.createModelFromPicture("apple.png", {0.5f, 0.25f, 1.0f, 1.0f}), 2);
    // The second colour is ignored: the model found under the name keeps the colour it was first
    // made with.
    EXPECT_EQ(models.createModelFromPicture("apple.png", {1.0f, 0.0f, 0.0f, 1.0f}), 2);
    EXPECT_EQ(at(2).colour, ZEPH::Color(0.5f, 0.25f, 1.0f, 1.0f));
    EXPECT_EQ(models.createModelFromMesh("tree.mesh"), 3);
    EXPECT_EQ(models.createModelFromMesh("tree.mesh"), 3);
    // An unsuccessful request returns 0 and takes up no index, so the count stays at three.
    EXPECT_EQ(models.createModelFromSpecialName("hand"), 0);
    EXPECT_EQ(models.getModelCount(), 3u);

    // Out of range does nothing; in range reaches the model.
    models.setBrightnessScale(4, 2.0f);
    models.setBrightnessScale(3, 2.0f);
    EXPECT_EQ(at(3).getBrightnessScale(), 2.0f);
}

TEST_F(ModelManagerTest, PartModelsShareAMeshNameAndAreClonedForEachOwner)
{
    // The two calls differ in every argument but the name and still get one index, and so does
    // createModelFromMesh. Only a single model is made for all three.
    const std::int32_t index = models.getOrCreate("crate.mesh", 7, 11, 1.0f, 0.0f);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(models.getOrCreate("crate.mesh", 3, 12, 0.5f, 0.5f), index);
    EXPECT_EQ(models.createModelFromMesh("crate.mesh"), index);
    EXPECT_EQ(makers.models.size(), 1u);

    // The part client's round: release what it held, then take its own model.
    std::shared_ptr<QUADRON::ObjectModel> first = models.getModelAt(index, 21);
    // A different owner id gives a different object under the same index, so one owner's changes
    // do not touch the other's model.
    std::shared_ptr<QUADRON::ObjectModel> second = models.getModelAt(index, 22);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(static_cast<RecordingModel&>(*first).ownerId, 21u);
    EXPECT_EQ(static_cast<RecordingModel&>(*second).ownerId, 22u);

    // release sets the caller's pointer to null, so the address is noted beforehand. It is used
    // only for comparison.
    const QUADRON::ObjectModel* held = first.get();
    models.release(first);
    EXPECT_EQ(first, nullptr);
    ASSERT_EQ(makers.released.size(), 1u);
    EXPECT_EQ(makers.released[0].get(), held);
    // A block model is shared and not cloned. Releasing it just empties the caller's pointer, and
    // the count of released models stays at one.
    std::shared_ptr<QUADRON::ObjectModel> block = models.getModelAt(models.createModelFromBlock(Stone), 0);
    models.release(block);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(makers.released.size(), 1u);
}

TEST_F(ModelManagerTest, HandTransformsAndSwingKeepTheirFirstOrLastValues)
{
    // The two views follow opposite rules: the third-person transform keeps the first values set
    // for an id, the first-person one takes the last. Hence scale 1 and 2 below, from the same
    // pair of calls.
    models.setModelMatItemThird(5, 1.0f, {1.0f, 2.0f, 3.0f}, 0.1f, 0.2f, 0.3f);
    models.setModelMatItemThird(5, 2.0f, {4.0f, 5.0f, 6.0f}, 0.4f, 0.5f, 0.6f);
    models.setModelMatItemFirst(5, 1.0f, {1.0f, 2.0f, 3.0f}, 0.1f, 0.2f, 0.3f);
    models.setModelMatItemFirst(5, 2.0f, {4.0f, 5.0f, 6.0f}, 0.4f, 0.5f, 0.6f);
    const QUADRON::MatItem* third = models.getMatItem(5, 3);
    const QUADRON::MatItem* first = models.getMatItem(5, ModelManager::FirstPersonView);
    ASSERT_NE(third, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(third->scale, 1.0f);
    EXPECT_EQ(third->offset, ZEPH::Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(third->rotationZ, 0.3f);
    EXPECT_EQ(first->scale, 2.0f);
    EXPECT_EQ(first->offset, ZEPH::Vector3(4.0f, 5.0f, 6.0f));
    EXPECT_EQ(first->rotationX, 0.4f);
    // An id without a transform gives null, so callers have to check the result.
    EXPECT_EQ(models.getMatItem(6, 1), nullptr);
    EXPECT_EQ(models.getMatItem(6, 3), nullptr);

    // Swing is on for an id that was never set. After that the first setting stays: the later true
    // does not undo the false.
    EXPECT_TRUE(models.getSwing(7));
    models.setSwing(7, false);
    models.setSwing(7, true);
    EXPECT_FALSE(models.getSwing(7));
}

TEST_F(ModelManagerTest, ABlockBuiltWhileItsTexturesDownloadIsRebuiltOnceTheyArrive)
{
    // The block has no texture yet when its model is made, so the model is put down as waiting.
    // Stone's model is complete at once and is not.
    const std::int32_t waiting = models.createModelFromBlock(Downloading);
    const std::int32_t ready = models.createModelFromBlock(Stone);
    blocks.config(Downloading).blockTexture = &texture;
    models.onBlockTextureReady(Downloading);
    // The first notice ends the wait, so repeating it must not rebuild again. Stone never waited,
    // and its notice does nothing.
    models.onBlockTextureReady(Downloading);
    models.onBlockTextureReady(Stone);
    EXPECT_EQ(at(waiting).rebuilds, 1);
    EXPECT_EQ(at(ready).rebuilds, 0);
}

// An id the world does not know is answered with its default configuration: the model waits
// under that configuration's id, where its textures' arrival is looked up.
TEST_F(ModelManagerTest, AnUnknownBlockWaitsUnderTheConfigurationItIsAnsweredWith)
{
    constexpr std::int32_t Unknown = -4;
    // A reference to the configuration itself and not a copy, so the texture set on it later is
    // what the manager sees.
    QUADRON::BlockConfigClient& fallback = QUADRON::BlockConfigClient::fromConfig(*blocks.manager->getConfig(Unknown, false));
    // The test means something only if the fallback has an id of its own and no texture yet.
    ASSERT_NE(fallback.id, Unknown);
    ASSERT_EQ(fallback.blockTexture, nullptr);
    const std::int32_t waiting = models.createModelFromBlock(Unknown);
    ASSERT_NE(waiting, 0);
    // -5 is unknown too and is answered with the same configuration, so it shares the model made
    // for -4.
    EXPECT_EQ(models.createModelFromBlock(Unknown - 1), waiting);

    fallback.blockTexture = &texture;
    models.onBlockTextureReady(Unknown);
    models.onBlockTextureReady(Unknown - 1);
    // Put back before the last check. The ASSERTs that could leave the test early all stand above
    // the line that sets it.
    fallback.blockTexture = nullptr; // shared by every world of the process
    EXPECT_EQ(at(waiting).rebuilds, 1);
}

TEST_F(ModelManagerTest, WithoutBlockConfigurationsABlockGetsNoModel)
{
    ModelManager::setBlockConfigSource(nullptr);
    EXPECT_EQ(models.createModelFromBlock(Stone), 0);
    EXPECT_EQ(models.getModelCount(), 0u);
    // Nothing to compare here: the notice just has to return when there is no source to ask.
    models.onBlockTextureReady(Stone);
}

TEST(ObjectModel, SettersMarkTheModelDirtyOnlyOnAChange)
{
    RecordingModel model(2, "m");
    // A new model starts dirty, so each round below has to clear the flag before it can watch for
    // a change.
    EXPECT_TRUE(model.isDirty());
    EXPECT_EQ(model.getScreenSpaceCullRatioSQ(), 300.0f);
    EXPECT_EQ(model.getScreenSpaceCullStartDis(), 30.0f);
    EXPECT_EQ(model.getViewDistance(), 512.0f);
    struct Case
    {
        const char* name;
        void (QUADRON::ObjectModel::*set)(float);
        float (QUADRON::ObjectModel::*get)() const;
        // The value the model already has. Setting it again must leave the flag alone, while one
        // more, such as 300 to 301, must raise it and be stored.
        float same;
    };
    for (const Case& c : {Case{"brightness", &QUADRON::ObjectModel::setBrightnessScale,
                                &QUADRON::ObjectModel::getBrightnessScale, 0.0f},
                           Case{"cull ratio", &QUADRON::ObjectModel::setScreenSpaceCullRatioSQ,
                                &QUADRON::ObjectModel::getScreenSpaceCullRatioSQ, 300.0f},
                           Case{"cull start", &QUADRON::ObjectModel::setScreenSpaceCullStartDis,
                                &QUADRON::ObjectModel::getScreenSpaceCullStartDis, 30.0f},
                           Case{"view distance", &QUADRON::ObjectModel::setViewDistance,
                                &QUADRON::ObjectModel::getViewDistance, 512.0f}})
    {
        SCOPED_TRACE(c.name);
        model.setDirty(false);
        (model.*c.set)(c.same);
        EXPECT_FALSE(model.isDirty());
        (model.*c.set)(c.same + 1.0f);
        EXPECT_TRUE(model.isDirty());
        EXPECT_EQ((model.*c.get)(), c.same + 1.0f);
    }
    // The flags only store.
    model.setDirty(false);
    // Unlike the four setters above, this one changes its value without marking the model dirty.
    model.setSkipUpdate(true);
    EXPECT_TRUE(model.isSkipUpdate());
    EXPECT_FALSE(model.isDirty());
}
}
