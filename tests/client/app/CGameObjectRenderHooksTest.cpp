// What the client start-up installs for the item models: a block item is tessellated whole by the
// block renderer and its studs reach the world's stud renderer; an item in the hand sways with
// the view the world frame stores in the tess manager.
#include "client/app/CGameObjectRenderHooks.h"
#include "tests/client/block/BlockConfigTestSupport.h"
#include "tests/client/objectrender/ObjectRenderTestSupport.h"

#include "client/blockrender/GlobalStudMeshRenderer.h"
#include "client/objectrender/ModelManager.h"
#include "client/objectrender/model/ItemBlockModel.h"
#include "engine/model/ModelEntity.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneNode.h"

#include <gtest/gtest.h>

namespace
{
constexpr std::int32_t Studded = 5;

class CGameObjectRenderHooks : public ObjectRenderTest
{
protected:
    void SetUp() override
    {
        ObjectRenderTest::SetUp();
        GameClient::installObjectRenderHooks();
        QUADRON::ModelManager::setBlockConfigSource([this] { return blocks.manager; });
        studs = ZEPH::Singleton<QUADRON::GlobalStudMeshRenderer>::replace("Tessellator", "FPV");
    }
    void TearDown() override
    {
        ZEPH::Singleton<QUADRON::GlobalStudMeshRenderer>::destroy();
        QUADRON::ItemBlockModel::blockHooks() = {};
        QUADRON::ObjectRenderManager::blockTessellator() = {};
        QUADRON::ModelManager::setBlockConfigSource(nullptr);
        QUADRON::ModelManager::modelMakers() = {};
        QUADRON::BlockConfigClient::setDownloadHooks(nullptr, nullptr);
        ZEPH::ModelEntity::setItemViewLookup(nullptr);
        ObjectRenderTest::TearDown();
    }

    BlockConfigWorld blocks;
    QUADRON::GlobalStudMeshRenderer* studs = nullptr;
};

TEST_F(CGameObjectRenderHooks, ABlockItemIsTessellatedWholeAndItsStudsGoToTheStudRenderer)
{
    ASSERT_TRUE(blocks.load(Studded, "{}"));
    QUADRON::BlockConfigClient& config = blocks.config(Studded);
    config.blockTexture = &atlas;
    config.hasStud = true;
    QUADRON::ItemBlockModel model(config);
    EXPECT_EQ(model.getQuadCount(), 6);

    ZEPH::Camera camera(0, false);
    camera.update();
    manager->beginRender();
    EXPECT_TRUE(model.render(0xFFFFFFFFu, ZEPH::Matrix4::IDENTITY, &camera, false, false, false));
    EXPECT_TRUE(model.render(0xFFFFFFFFu, ZEPH::Matrix4::IDENTITY, &camera, true, false, false));
    manager->endRender();
    // Four twelve-sided prisms a block, in each pass it was drawn in.
    EXPECT_EQ(studs->getPass(0).getVertices().size(), 272u);
    EXPECT_EQ(studs->getPass(1).getVertices().size(), 272u);
}

TEST_F(CGameObjectRenderHooks, AnItemInTheHandTakesTheTessManagersView)
{
    ZEPH::SceneNode node;
    node.setLocalPosition({1.0f, 2.0f, 3.0f});
    ZEPH::ModelEntity entity(&node);
    tess->storedMatrices[0].makeTranslation(ZEPH::Vector3(0.5f, -0.25f, 0.0f));
    entity.updateItemMatrices();
    EXPECT_EQ(entity.getWorldMatrix(), ZEPH::Matrix4::multiply(tess->storedMatrices[0], node.getWorldMatrix()));
}
}
