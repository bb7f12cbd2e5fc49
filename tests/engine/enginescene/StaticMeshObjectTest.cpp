/*
 * Checks static mesh objects from the derived file names up to their place in the scene's zones.
 * The plain TEST cases work on objects that are never prepared, while the StaticMeshScene cases
 * prepare them against the mesh files the fixture writes. That fixture starts no stream thread, so
 * prepare() has succeeded or failed by the time it returns and the checks can follow at once.
 * Later behaviour is driven by hand, through update(), render(), setPosition() and the scene's
 * updateRenderQueue().
 */
#include "tests/engine/enginescene/StaticMeshSceneFixture.h"

#include "engine/model/ModelEntity.h"

#include <gtest/gtest.h>

namespace ZEPH
{
TEST(StaticMeshObject, TheLowDetailAndImposterNamesFollowTheResource)
{
    // The suffix goes in before the last dot, so "a.b.mesh" splits into "a.b" and "mesh". A name
    // without a dot has an empty extension but still gains the dot, hence "rock_low.". The
    // imposter name drops the extension and ends in "_low_img.png" for each input.
    struct Case
    {
        const char* resource;
        const char* low;
        const char* imposter;
    } cases[] = {
        {"rock.mesh", "rock_low.mesh", "rock_low_img.png"},
        {"rock", "rock_low.", "rock_low_img.png"},
        {"a.b.mesh", "a.b_low.mesh", "a.b_low_img.png"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.resource);
        EXPECT_EQ(StaticMeshObject_Normal::lowMeshName(c.resource), c.low);
        EXPECT_EQ(StaticMeshObject_Normal::imposterName(c.resource), c.imposter);
    }
    Scene scene("maps/one/", "one", 0.0f);
    StaticMeshObject_Normal object(&scene);
    object.setResource("rock.mesh");
    EXPECT_EQ(object.getMeshPath(), "maps/one/mesh/rock.mesh");
    EXPECT_EQ(object.getKind(), GameObject::KindStaticMesh);
}

TEST(StaticMeshObject, BlendAlphasFromFiveToNinetyFivePercentDrawTransparent)
{
    // Both ends of the range are included: 0.05 and 0.95 take the special queue, while 0.049 and
    // 0.951, just 0.001 outside, stay in the static one. Alpha 0 stays there as well.
    struct Case
    {
        const char* alpha;
        const char* queue;
    } cases[] = {{"0.05", "SkinnedMeshSpecial"}, {"0.95", "SkinnedMeshSpecial"}, {"0.5", "SkinnedMeshSpecial"},
                 {"0.951", "Scene_Static"},      {"0.049", "Scene_Static"},      {"0", "Scene_Static"}};
    for (const Case& c : cases)
    {
        // A null scene is enough, as the object is never prepared here: the queue follows from the
        // property alone.
        ExposedStaticMesh object(nullptr);
        ASSERT_TRUE(object.setProperty("obj_blendalpha", c.alpha));
        EXPECT_STREQ(object.chooseRenderQueue(), c.queue) << c.alpha;
    }
    ExposedStaticMesh object(nullptr);
    // The return value tells whether the object took the property: sm_visible is accepted and
    // applied, sm_castshadow is refused with false.
    EXPECT_TRUE(object.setProperty("sm_visible", "false"));
    EXPECT_FALSE(object.isVisible());
    EXPECT_FALSE(object.setProperty("sm_castshadow", "1"));
}

TEST_F(StaticMeshScene, PreparingBuildsTheEntitiesAndTheLowDetailTwin)
{
    ExposedStaticMesh* rock = make("rock", "rock.mesh");
    rock->setPosition(Vector3(10.0f, 0.0f, 20.0f));
    rock->prepare();
    ASSERT_TRUE(rock->isPrepared());
    ASSERT_NE(rock->getMainEntity(), nullptr);
    EXPECT_NE(rock->getSecondEntity(), nullptr);
    ASSERT_NE(rock->getLowEntity(), nullptr);
    EXPECT_EQ(rock->getCurrentEntity(), rock->getMainEntity());
    EXPECT_EQ(rock->getLowMesh()->getName(), "mesh/rock_low.mesh");
    EXPECT_EQ(rock->getTriangleCount(), 1);
    // The mesh box (0, 0, -2) to (2, 2.5, 0), moved to the position.
    EXPECT_FLOAT_EQ(rock->getWorldBox().vMin.x, 10.0f);
    EXPECT_FLOAT_EQ(rock->getWorldBox().vMax.z, 20.0f);
    EXPECT_EQ(rock->getSubMeshBoxes().size(), 1u);
    // The radius is half the diagonal of the box: sides 2, 2.5 and 2 give 0.5 * sqrt(14.25), about
    // 1.887. The position plays no part in it.
    EXPECT_NEAR(rock->getBoundingRadius(), 0.5f * std::sqrt(4.0f + 6.25f + 4.0f), 1e-5f);
    rock->useLowLOD(true);
    EXPECT_TRUE(rock->isLowLOD());
    rock->useLowLOD(false);
    EXPECT_FALSE(rock->isLowLOD());

    // No lone_low.mesh exists beside lone.mesh. That is not an error: the object still prepares,
    // only without a low-detail mesh, and asking for low detail then leaves the main entity
    // current.
    ExposedStaticMesh* lone = make("lone", "lone.mesh");
    lone->prepare();
    ASSERT_TRUE(lone->isPrepared());
    EXPECT_FALSE(lone->hasLowLOD());
    EXPECT_EQ(lone->getLowMesh(), nullptr);
    lone->useLowLOD(true);
    EXPECT_EQ(lone->getCurrentEntity(), lone->getMainEntity());

    ExposedStaticMesh* missing = make("missing", "none.mesh");
    missing->prepare();
    // Loading failed: the object waits in state 1 and is never drawn.
    EXPECT_EQ(missing->getPrepareState(), GameObject::LoadRequested);
    EXPECT_FALSE(missing->render());
    // The failure is logged once, with the path below the game folder and not the bare resource
    // name.
    EXPECT_EQ(countMessages(recorder, "[StaticMeshObject_Normal] load mesh name mesh/none.mesh error!"), 1);
}

TEST_F(StaticMeshScene, TextureScrollingMovesTheCurrentEntityAndAZeroSpeedResetsIt)
{
    ExposedStaticMesh* rock = make("rock", "rock.mesh");
    rock->prepare();
    ASSERT_TRUE(rock->isPrepared());
    rock->setUVAnimation(1.0f, -1.0f);
    EXPECT_TRUE(rock->hasUVAnimation());
    rock->getMainEntity()->setTextureOffset(Vector2(0.8f, -0.8f));
    // The argument is in milliseconds: 1500 at speed 1 adds 1.5 to the 0.8 set above, which gives
    // 2.3. The y axis mirrors this with speed -1, from -0.8 to -2.3, and comes back by adding 1.
    rock->update(1500);
    // One subtraction only: 2.3 - 1.
    EXPECT_FLOAT_EQ(rock->getMainEntity()->getTextureOffset().x, 1.3f);
    EXPECT_FLOAT_EQ(rock->getMainEntity()->getTextureOffset().y, -1.3f);

    for (ModelEntity* entity : {rock->getMainEntity(), rock->getSecondEntity(), rock->getLowEntity()})
        entity->setTextureOffset(Vector2(0.25f, 0.5f));
    // One zero component is not a reset: "0.5, 0" leaves the low-detail entity at 0.25. With both
    // at zero, as further down, the offsets of all three entities return to 0, not just that of
    // the current one.
    EXPECT_TRUE(rock->setProperty("sm_uvscale", "0.5, 0"));
    EXPECT_FLOAT_EQ(rock->getScrollSpeed().x, 0.5f);
    EXPECT_FLOAT_EQ(rock->getLowEntity()->getTextureOffset().x, 0.25f);
    EXPECT_TRUE(rock->setProperty("sm_uvscale", "0, 0"));
    for (ModelEntity* entity : {rock->getMainEntity(), rock->getSecondEntity(), rock->getLowEntity()})
    {
        EXPECT_FLOAT_EQ(entity->getTextureOffset().x, 0.0f);
        EXPECT_FLOAT_EQ(entity->getTextureOffset().y, 0.0f);
    }
}

TEST_F(StaticMeshScene, AQualityChangeRebuildsTheEntitiesOnce)
{
    auto camera = cameraAt(Vector3(11, 1, 30));
    ExposedStaticMesh* rock = make("rock", "rock.mesh");
    rock->setPosition(Vector3(10.0f, 0.0f, 20.0f));
    rock->prepare();
    ASSERT_TRUE(rock->isPrepared());
    // A mark on the built entities: entities built anew start without it.
    const auto mark = [&] {
        for (ModelEntity* entity : {rock->getMainEntity(), rock->getSecondEntity(), rock->getLowEntity()})
            entity->setTextureOffset(Vector2(0.5f, 0.0f));
    };
    const auto marked = [&] { return rock->getMainEntity()->getTextureOffset().x == 0.5f; };
    mark();
    // Quality 0 asks for low-quality shaders, as the first build did: nothing to rebuild.
    EXPECT_TRUE(rock->render());
    EXPECT_TRUE(marked());

    // The new level is stored first and announced after that, and the test looks for the new
    // entities once the next render() has run. Entity pointers fetched before that call may no
    // longer belong to the object, which is why each check goes through the getters again.
    RenderSettings& settings = Root::Instance()->getRenderSettings();
    settings.setCurQualityLevel(1);
    settings.onQualityChanged();
    EXPECT_TRUE(rock->render());
    EXPECT_FALSE(marked()) << "rebuilt";
    ASSERT_NE(rock->getLowEntity(), nullptr);
    EXPECT_EQ(rock->getLowEntity()->getTextureOffset().x, 0.0f);
    // A rebuild ends like the first build, with the main entity as the current one.
    EXPECT_EQ(rock->getCurrentEntity(), rock->getMainEntity());
    mark();
    EXPECT_TRUE(rock->render());
    EXPECT_TRUE(marked()) << "the next frame builds nothing";
}

TEST_F(StaticMeshScene, AMovedStaticMeshGoesBackIntoTheZones)
{
    ExposedStaticMesh* rock = make("rock", "rock.mesh");
    rock->prepare();
    ASSERT_TRUE(rock->isPrepared());
    rock->updateZoom(true);
    EXPECT_TRUE(scene->getUnzonedGameObjects().empty());
    EXPECT_EQ(scene->getZonesByObjectName().count("rock"), 1u);
    // Blocks are 128 wide, so x = 300 falls into zone 2 (256 to 384) and z = 10 into zone 0.
    // setPosition() has to do the move between zones by itself, as updateZoom() is not called
    // again.
    rock->setPosition(Vector3(300.0f, 0.0f, 10.0f));
    const auto found = scene->getZonesByObjectName().find("rock");
    ASSERT_NE(found, scene->getZonesByObjectName().end());
    EXPECT_EQ(found->second->getX(), 2);
    EXPECT_EQ(found->second->getZ(), 0);
}

TEST_F(StaticMeshScene, AZoneThatPreparesAStaticMeshLetsItMoveBetweenZones)
{
    // Zone (0, 0) lists both objects, though "far" stands at x = 200, inside zone 1 (128 to 256).
    // Preparing it from the listing zone therefore changes that zone's own object set, while
    // "near" has to be prepared from the same set.
    files.write("z.scene", "<BlockSize>128, 0</BlockSize><BlockCount>4, 0</BlockCount><GameObjectRoot>"
                           "<O t=\"1\" n=\"far\"><Property k=\"obj_resource\" v=\"rock.mesh\"/>"
                           "<Property k=\"obj_position\" v=\"200, 0, -20\"/></O>"
                           "<O t=\"1\" n=\"near\"><Property k=\"obj_resource\" v=\"lone.mesh\"/>"
                           "<Property k=\"obj_position\" v=\"2, 0, -20\"/></O></GameObjectRoot>"
                           "<ZoomRoot v=\"2\"><L n=\"1\"><Z c=\"2\" at=\"0, 0\"><o n=\"far\"/><o n=\"near\"/></Z>"
                           "</L></ZoomRoot>");
    TestScene zoned("", "z", 0.0f);
    // Set before loadSceneFromXml(), because the entries with t="1" in the file are created
    // through it.
    zoned.factory = [](Scene* owner, std::uint32_t type) -> GameObject* {
        return type == 1 ? new ExposedStaticMesh(owner) : nullptr;
    };
    zoned.loadSceneFromXml();
    auto camera = cameraAt(Vector3(0, 1, 0));
    zoned.updateRenderQueue(true, 0);
    GameObject* far = zoned.getGameObject("far");
    ASSERT_NE(far, nullptr);
    EXPECT_TRUE(far->isPrepared());
    EXPECT_TRUE(zoned.getGameObject("near")->isPrepared());
    // Its box put it into zone (1, 0) and out of the one that listed it.
    const auto found = zoned.getZonesByObjectName().find("far");
    ASSERT_NE(found, zoned.getZonesByObjectName().end());
    EXPECT_EQ(found->second->getX(), 1);
    EXPECT_EQ(zoned.getZones()[std::size_t(zoned.zoneIndex(0, 0))]->getObjects().count(far), 0u);
    // Runs over the zones once more after "far" has changed places. No value is compared; the pass
    // only has to complete.
    zoned.updateRenderQueue(true, 0);
}
}
