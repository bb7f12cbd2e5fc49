/*
 * Checks what the render global builds, shows and releases when it has no client world object.
 * Construction is read back through the tess manager's background and overlay lists and through
 * the link from each object to its node. The sky tests set a mode on the scene manager and then
 * call updateSkyVisibility, which carries it over to the nodes. The last test follows a block's
 * damage record and its pending break effect, which share an id but are removed separately.
 */
#include "client/render/global/RenderGlobal.h"

#include "engine/scene/SceneNode.h"
#include "engine/tess/TessObjectCloud.h"
#include "engine/tess/TessObjectPoisonCircle.h"
#include "engine/tess/TessObjectSky.h"
#include "engine/tess/TessObjectSun.h"
#include "engine/tess/TessObjectVolumetricCloud.h"
#include "tests/client/render/global/RenderGlobalSceneFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using QUADRON::RenderGlobal;
using ZEPH::SceneNode;
using ZEPH::TessObject;
using ZEPH::Vector3;

// A render global over a real tess manager and an engine scene manager without a scene root, on
// the headless renderer.
class RenderGlobalTest : public WorldlessRenderGlobalTest
{
protected:
    std::vector<TessObject*> background() const
    {
        // Copied in list order, so that comparing with an expected vector checks the sequence as
        // well as the contents.
        return {m_pTess->getBackgroundObjects().begin(), m_pTess->getBackgroundObjects().end()};
    }
    std::vector<TessObject*> overlay() const
    {
        return {m_pTess->getOverlayObjects().begin(), m_pTess->getOverlayObjects().end()};
    }
    std::vector<SceneNode*> blockSkyNodes() const
    {
        // These four nodes switch together with the sky mode. The skybox node goes the opposite
        // way and is checked by itself.
        return {global->getUpperSkyNode(), global->getLowerSkyNode(), global->getSunNode(), global->getMoonNode()};
    }
};

TEST_F(RenderGlobalTest, ConstructionMakesTheSkyObjectsInOrderOnTheirOwnNodes)
{
    EXPECT_EQ(background(), (std::vector<TessObject*>{global->getUpperSkyPlane(), global->getGlow(), global->getSun(),
                                                      global->getMoon(), global->getLowerSkyPlane(),
                                                      global->getClouds(), global->getSkybox()}));
    const std::vector<TessObject*> overlays = overlay();
    // Fatal on a wrong count, because the entries are indexed below.
    ASSERT_EQ(overlays.size(), 3u);
    EXPECT_EQ(overlays[0], global->getPoisonCircle());
    ASSERT_EQ(global->getVolumetricClouds().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        ZEPH::TessObject_VolumetricCloud* cloud = global->getVolumetricClouds()[i];
        // The poison circle takes entry 0, so cloud 0 is at entry 1 and cloud 1 at entry 2.
        EXPECT_EQ(overlays[i + 1], cloud);
        EXPECT_EQ(cloud->getLastBoxHeight(), 50.0f);
        ASSERT_NE(global->getVolumetricCloudNodes()[i], nullptr);
        EXPECT_EQ(cloud->getSceneNode(), global->getVolumetricCloudNodes()[i]);
        EXPECT_FALSE(global->getVolumetricCloudNodes()[i]->isVisible());
    }

    for (ZEPH::TessObject_Sky* plane : {global->getUpperSkyPlane(), global->getLowerSkyPlane()})
    {
        const float height = plane == global->getUpperSkyPlane() ? 16.0f : -16.0f;
        SCOPED_TRACE(height);
        // 169 quads are a grid of 13 by 13. The box runs from -384 to 448, which is 832 = 13 * 64,
        // so each quad is 64 units wide.
        EXPECT_EQ(plane->getQuadCount(), 169u);
        EXPECT_EQ(plane->getBoundingBox().vMin, Vector3(-384, height, -384));
        EXPECT_EQ(plane->getBoundingBox().vMax, Vector3(448, height, 448));
        EXPECT_NE(plane->getVertexBuffer(), nullptr);
    }
    // One quad for each face of a cube from -1 to 1.
    EXPECT_EQ(global->getSkybox()->getQuadCount(), 6u);
    EXPECT_EQ(global->getSkybox()->getBoundingBox().vMin, Vector3(-1, -1, -1));
    EXPECT_EQ(global->getSkybox()->getBoundingBox().vMax, Vector3(1, 1, 1));
    EXPECT_EQ(global->getSun()->getQuadCount(), 1u);
    EXPECT_EQ(global->getMoon()->getQuadCount(), 1u);

    // The two lists are paired by index, so an object added to one needs its node at the same
    // place in the other.
    const std::vector<TessObject*> carried = {global->getUpperSkyPlane(), global->getLowerSkyPlane(),
                                              global->getSkybox(), global->getSun(), global->getMoon(),
                                              global->getGlow(), global->getClouds()};
    const std::vector<SceneNode*> nodes = {global->getUpperSkyNode(), global->getLowerSkyNode(),
                                           global->getSkyboxNode(), global->getSunNode(), global->getMoonNode(),
                                           global->getGlowNode(), global->getCloudNode()};
    for (std::size_t i = 0; i < carried.size(); ++i)
    {
        SCOPED_TRACE(i);
        ASSERT_NE(nodes[i], nullptr);
        EXPECT_EQ(carried[i]->getSceneNode(), nodes[i]);
    }
    EXPECT_EQ(global->getCloudNode()->getLocalScaling(), Vector3(12, 1, 12));
}

TEST_F(RenderGlobalTest, DestructionReleasesEveryObject)
{
    // The tess manager outlives the render global here, so its lists show whether the objects were
    // taken out. The reset in the tear-down then finds an empty pointer and does nothing.
    global.reset();
    EXPECT_TRUE(background().empty());
    EXPECT_TRUE(overlay().empty());
}

TEST_F(RenderGlobalTest, SkyModeOneShowsTheBlockSkyAndTwoTheSkybox)
{
    scene->addSky({"sky.png"}, 0.0f, 24.0f, 0.0f);
    // Asserted because a refused mode would leave the checks below testing the wrong state.
    ASSERT_TRUE(scene->setSkyMode(2));
    global->updateSkyVisibility();
    for (SceneNode* node : blockSkyNodes())
        EXPECT_FALSE(node->isVisible());
    EXPECT_TRUE(global->getSkyboxNode()->isVisible());

    // Coming from mode 2, both sides have to flip: the block sky from hidden to shown, the skybox
    // from shown to hidden.
    ASSERT_TRUE(scene->setSkyMode(1));
    global->updateSkyVisibility();
    for (SceneNode* node : blockSkyNodes())
        EXPECT_TRUE(node->isVisible());
    EXPECT_FALSE(global->getSkyboxNode()->isVisible());

    // Other modes leave what they find.
    ASSERT_TRUE(scene->setSkyMode(0));
    // Hiding one node by hand gives a mix that neither mode 1 nor mode 2 would produce. If mode 0
    // changed anything, the sun would reappear or the moon would vanish.
    global->getSunNode()->setVisible(false);
    global->updateSkyVisibility();
    EXPECT_FALSE(global->getSunNode()->isVisible());
    EXPECT_TRUE(global->getMoonNode()->isVisible());
    EXPECT_FALSE(global->getSkyboxNode()->isVisible());
}

TEST_F(RenderGlobalTest, BreakRecordsPlayTheirEffectOnce)
{
    // Playing an id that has no record must not create one.
    global->playBlockBreakEffect(4);
    EXPECT_TRUE(global->getPendingBreakEffects().empty());

    // The negative y checks that the sign survives being stored.
    global->destroyBlockPartially(4, QUADRON::BlockPos{1, -3, 3}, 20);
    // Checked first because at throws when the id is missing.
    ASSERT_EQ(global->getDamagedBlocks().count(4), 1u);
    const QUADRON::DestroyBlockInfo& info = global->getDamagedBlocks().at(4);
    EXPECT_EQ(info.entityId, 4);
    EXPECT_EQ(info.x, 1);
    EXPECT_EQ(info.y, -3);
    EXPECT_EQ(info.z, 3);
    EXPECT_EQ(info.duration, 20);

    global->removeDestroyBlockInfo(4);
    EXPECT_TRUE(global->getDamagedBlocks().empty());
    // The break effect still plays after the damage is gone, then only once.
    EXPECT_EQ(global->getPendingBreakEffects().count(4), 1u);
    // Playing takes the id out of the pending set, so a second call would find nothing to play.
    global->playBlockBreakEffect(4);
    EXPECT_TRUE(global->getPendingBreakEffects().empty());
}
}
