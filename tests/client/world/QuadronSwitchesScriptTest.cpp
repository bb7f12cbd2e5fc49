/*
 * Calls the quadron's script switches and checks the state behind each: view ranges and quality
 * items in the settings, the recorder's count of section refreshes, debug switches, collider
 * flags, render boxes, effects and guide lines. The fixture shows map 1 and creates the singletons
 * these calls reach, then destroys them after the base fixture has gone down. Several tests repeat
 * a call with the same value, because a switch must act on a change and not on every call.
 */
#include "client/debug/DebugDraw.h"
#include "client/world/GuideLineTable.h"
#include "client/world/MapInstanceClient.h"
#include "client/worldeffect/WorldEffectManager.h"
#include "engine/root/Root.h"
#include "engine/scene/CameraMain.h"
#include "engine/scene/CameraManager.h"
#include "logic/world/GameSettings.h"
#include "tests/client/world/QuadronTestSupport.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include <cmath>

namespace QuadronTest
{
namespace
{
using QUADRON::DebugDraw;
using QUADRON::WorldEffectManager;
using ZEPH::Vector3;

// A world with map 1 shown, the application's effect manager and guide lines, and a main
// camera at the origin.
class QuadronSwitchesScript : public QuadronFixture
{
protected:
    void SetUp() override
    {
        QuadronFixture::SetUp();
        buildWorld();
        // The world owns the map; the test keeps a plain pointer that is good only while the map
        // stays in the world. The cast yields null for a map of another class, which the next line
        // catches.
        map = dynamic_cast<QUADRON::MapInstanceClient*>(quadron->world->createMap(1, "switch#MEMORY#", false));
        ASSERT_NE(map, nullptr);
        quadron->setCurMap(1, Vector3(0.0f, 64.0f, 0.0f));
        ZEPH::Singleton<WorldEffectManager>::create();
        ZEPH::Singleton<QUADRON::GuideLineTable>::create();
        ZEPH::Singleton<ZEPH::CameraManager>::create();
        ZEPH::CameraMain* camera =
            ZEPH::CameraManager::Instance()->createCameraMain("mainCamera", ZEPH::Camera::Perspective, false);
        // The effect test's distances are lengths from the origin, where this camera stands.
        camera->setPosition(Vector3(0.0f, 0.0f, 0.0f));
        camera->update();
    }
    void TearDown() override
    {
        // The base goes first, so that the world and its map are taken down while the managers
        // still exist. DebugDraw is destroyed here although one test alone creates it.
        QuadronFixture::TearDown();
        ZEPH::Singleton<ZEPH::CameraManager>::destroy();
        ZEPH::Singleton<QUADRON::GuideLineTable>::destroy();
        ZEPH::Singleton<WorldEffectManager>::destroy();
        ZEPH::Singleton<DebugDraw>::destroy();
    }

    // A running total over the test, so the expected numbers below add up from call to call.
    std::int32_t refreshes() const { return recorder().sectionRefreshes; }
    WorldEffectManager& effects() { return *WorldEffectManager::Instance(); }

    // Outlives the map, which lets go of its collider when it goes.
    btBoxShape terrainShape{btVector3(1.0f, 1.0f, 1.0f)};
    QUADRON::MapInstanceClient* map = nullptr;
};

TEST_F(QuadronSwitchesScript, SetViewRangeTakesOnlyPositiveRangesAtTheThreeIndices)
{
    const std::int32_t before[3] = {quadron->gameSettings->renderRanges[0], quadron->gameSettings->renderRanges[1],
                                    quadron->gameSettings->renderRanges[2]};
    // The indices 3 and -1 lie just outside the valid 0 to 2, and the ranges after them are zero,
    // negative or too large. None may change a setting.
    quadron->setViewRange(300, 3);
    quadron->setViewRange(300, -1);
    quadron->setViewRange(0, 1);
    quadron->setViewRange(-5, 2);
    // Past the chunk window the largest range would size a section grid of gigabytes.
    quadron->setViewRange(QUADRON::GameSettings::MaxRenderRange + 1, 2);
    quadron->setViewRange(2147483647, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(quadron->gameSettings->renderRanges[i], before[i]);
    EXPECT_EQ(LogCapture::countContaining("setViewRange: refused the render range 2147483647"), 1u);
    quadron->setViewRange(300, 1);
    EXPECT_EQ(quadron->gameSettings->renderRanges[1], 300);
    // The limit itself is accepted; one more was refused above.
    quadron->setViewRange(QUADRON::GameSettings::MaxRenderRange, 2);
    EXPECT_EQ(quadron->gameSettings->renderRanges[2], QUADRON::GameSettings::MaxRenderRange);
}

TEST_F(QuadronSwitchesScript, OnlyAChangedBlockQualityItemRebuildsTheSections)
{
    // The present value plus 1 is a change whatever the default is. Sending the same value again
    // must leave the count at 1.
    const float shadowMask = quadron->gameSettings->qualityLevels[0].getField(6);
    quadron->setQualityLevelData(0, 6, shadowMask + 1.0f);
    EXPECT_EQ(refreshes(), 1);
    quadron->setQualityLevelData(0, 6, shadowMask + 1.0f);
    EXPECT_EQ(refreshes(), 1);
    // Item 7 changes too, but the sections do not depend on it, so the count stays at 1. Item 19
    // below counts as a block item like item 6.
    quadron->setQualityLevelData(0, 7, quadron->gameSettings->qualityLevels[0].getField(7) + 1.0f);
    EXPECT_EQ(refreshes(), 1);
    quadron->setQualityLevelData(0, 19, quadron->gameSettings->qualityLevels[0].getField(19) + 1.0f);
    EXPECT_EQ(refreshes(), 2);
    // An explicit refresh rebuilds with no change of any setting.
    quadron->refreshBlocks();
    EXPECT_EQ(refreshes(), 3);
}

TEST_F(QuadronSwitchesScript, TheBlockLodCullSwitchRebuildsTheSectionsOnlyWhenItChanges)
{
    quadron->setEnableUseBlockLodCull(true); // no engine root: nothing
    EXPECT_EQ(refreshes(), 0);
    ZEPH::Root* root = ZEPH::Singleton<ZEPH::Root>::create();
    // The root's own default is read first, so the test holds for either default.
    const bool before = root->isEnableUseBlockLodCull();
    quadron->setEnableUseBlockLodCull(before);
    EXPECT_EQ(refreshes(), 0);
    quadron->setEnableUseBlockLodCull(!before);
    EXPECT_EQ(root->isEnableUseBlockLodCull(), !before);
    EXPECT_EQ(refreshes(), 1);
    quadron->setEnableUseBlockLodCull(!before);
    EXPECT_EQ(refreshes(), 1);
    root->setEnableUseBlockLodCull(before);
    // The fixture does not destroy the root, so the test that created it must.
    ZEPH::Singleton<ZEPH::Root>::destroy();
}

TEST_F(QuadronSwitchesScript, SetRenderBoxEnableLeavesOnlyTheSelectedColliderBoxAmongTheFirstEight)
{
    DebugDraw* debug = ZEPH::Singleton<DebugDraw>::replace();
    // DrawPartAABB and DrawBlockRenderBox lie outside the group that the call resets and must stay
    // on, while the collider, text and region switches must go off.
    for (DebugDraw::Switch which : {DebugDraw::DrawCollider, DebugDraw::DrawText, DebugDraw::DrawRegion,
                                    DebugDraw::DrawPartAABB, DebugDraw::DrawBlockRenderBox})
        debug->setSwitch(which, true);
    QUADRON::Quadron::setRenderBoxEnable(false);
    // Goes through every switch, so that one changed by mistake is caught and named by the trace.
    for (int which = 0; which < DebugDraw::SwitchCount; ++which)
    {
        SCOPED_TRACE(which);
        const bool expected = which == DebugDraw::DrawSelectedColliderAABB || which == DebugDraw::DrawPartAABB ||
                              which == DebugDraw::DrawBlockRenderBox || which == DebugDraw::Enabled;
        EXPECT_EQ(debug->getSwitch(static_cast<DebugDraw::Switch>(which)), expected);
    }
}

TEST_F(QuadronSwitchesScript, TheTerrainColliderIsShownByTrueAndHiddenByFalseHoweverOftenRepeated)
{
    quadron->setRenderTerrainColliderEnable(false); // no collider: nothing
    auto terrain = std::make_shared<btCollisionObject>();
    terrain->setCollisionShape(&terrainShape);
    map->setMapCollider(terrain);
    btCollisionObject* collider = map->getMapCollider();
    // The flag has the opposite sense of the call: a set bit hides the collider, so shown means
    // the bit is clear.
    constexpr int hidden = btCollisionObject::CF_DISABLE_VISUALIZE_OBJECT;
    // The static bit is set along with it to show that the call changes its own bit and leaves the
    // others.
    collider->setCollisionFlags(collider->getCollisionFlags() | hidden | btCollisionObject::CF_STATIC_OBJECT);
    // The repeated values tell setting from toggling: starting hidden, a toggle would show the
    // collider at the first true and hide it again at the second.
    for (const auto& [enable, shown] : {std::pair{true, true}, std::pair{true, true}, std::pair{false, false},
                                        std::pair{false, false}, std::pair{true, true}})
    {
        quadron->setRenderTerrainColliderEnable(enable);
        EXPECT_EQ((collider->getCollisionFlags() & hidden) == 0, shown);
        EXPECT_NE(collider->getCollisionFlags() & btCollisionObject::CF_STATIC_OBJECT, 0);
    }
}

TEST_F(QuadronSwitchesScript, RenderBoxesGoToTheCurrentMap)
{
    quadron->setBlockRenderBox(Vector3(0, 0, 0), Vector3(1, 2, 3), ZEPH::Color(1, 0, 0, 1));
    quadron->setBlockRenderBox(Vector3(5, 5, 5), Vector3(6, 6, 6), ZEPH::Color(0, 1, 0, 1));
    // The box is found by both of its corners, so the other one remains.
    quadron->eraseBlockRenderBox(Vector3(0, 0, 0), Vector3(1, 2, 3));
    EXPECT_EQ(map->getBlockRenderBoxes().size(), 1u);
    QUADRON::Quadron::setBlockLodColor(Vector3(0.1f, 0.2f, 0.3f));
    ASSERT_NE(QUADRON::Quadron::getBlockLodColor(), nullptr);
    EXPECT_EQ(*QUADRON::Quadron::getBlockLodColor(), Vector3(0.1f, 0.2f, 0.3f));
}

TEST_F(QuadronSwitchesScript, EffectsBeyondTheMapsEffectDistanceAreNotStarted)
{
    // Without a distance in the map's settings every position is near enough.
    quadron->playPluginEffectByPos("far.effect", Vector3(500, 0, 0), 3.0f, 0.5f, 2, Vector3(1, 1, 1), "e1");
    EXPECT_EQ(effects().getSimpleEffects().size(), 1u);

    lua_State* L = quadron->world->getLuaState();
    // The settings table stays on top of the Lua stack, where index -1 finds it in the next call;
    // the stack is emptied afterwards.
    ASSERT_EQ(luaL_dostring(L, "return {enableMapVieDisCfg = true, mapViewDisCfg = {effect = 50}}"), LUA_OK);
    map->createGridTerraria(L, -1);
    lua_settop(L, 0);
    ASSERT_TRUE(map->isViewDistanceSet(QUADRON::MapInstance::EffectView));

    // 60 is beyond the effect distance of 50, so the count stays at 1.
    quadron->playPluginEffectByPos("far.effect", Vector3(60, 0, 0), 3.0f, 0.5f, 2, Vector3(1, 1, 1), "e2");
    EXPECT_EQ(effects().getSimpleEffects().size(), 1u);
    // The length of (30, 0, 40) is the root of 900 + 1600, exactly 50: an effect at the limit
    // itself is still started.
    quadron->playPluginEffectByPos("near.effect", Vector3(30, 0, 40), 3.0f, 0.5f, 2, Vector3(1, 1, 1), "e3");
    quadron->playEffectByPos("near.effect", Vector3(0, 0, 10), 0.5f, 2, Vector3(1, 1, 1), "e4");
    ASSERT_EQ(effects().getSimpleEffects().size(), 3u);
    const QUADRON::SimpleEffect* near = effects().getSimpleEffect("near.effect", Vector3(30, 0, 40), "e3");
    ASSERT_NE(near, nullptr);
    EXPECT_EQ(near->mValue, 3.0f);
    EXPECT_EQ(near->mDuration, 2);
    // playEffectByPos takes no value, and the effect gets 1.
    EXPECT_EQ(effects().getSimpleEffect("near.effect", Vector3(0, 0, 10), "e4")->mValue, 1.0f);
}

TEST_F(QuadronSwitchesScript, BetweenEffectsAreFoundAgainAndDeletedByName)
{
    QUADRON::Quadron::addBetweenEffect("beam", Vector3(1, 1, 1), Vector3(5, 5, 5), 20, "b1");
    // Name, start and id match the effect above, so that one is reused: its duration goes from 20
    // to 40 and no second effect appears, although the end point differs.
    QUADRON::Quadron::addBetweenEffect("beam", Vector3(1, 1, 1), Vector3(6, 6, 6), 40, "b1");
    ASSERT_EQ(effects().getSimpleEffects().size(), 1u);
    EXPECT_EQ(effects().getSimpleEffect("beam", Vector3(1, 1, 1), "b1")->mDuration, 40);

    QUADRON::Quadron::trajectoryEffect("arc", Vector3(2, 0, 0), 0.0f, 90.0f, 0.0f, 9, "t1");
    const QUADRON::SimpleEffect* arc = effects().getSimpleEffect("arc", Vector3(2, 0, 0), "t1");
    ASSERT_NE(arc, nullptr);
    EXPECT_EQ(arc->mDuration, 9);
    // A yaw of 90 degrees is a quaternion with y = sin(45 degrees), about 0.7071.
    EXPECT_NEAR(arc->mOrientation.y, std::sqrt(0.5f), 1e-6f);

    QUADRON::Quadron::delEffect("beam", Vector3(1, 1, 1), "other");
    EXPECT_EQ(effects().getSimpleEffect("beam", Vector3(1, 1, 1), "b1")->mDuration, 40);
    // Deletion only sets the duration to 0. The effect stays in the list until the next render
    // pass drops it, which leaves the arc alone.
    QUADRON::Quadron::delEffect("beam", Vector3(1, 1, 1), "b1");
    EXPECT_EQ(effects().getSimpleEffect("beam", Vector3(1, 1, 1), "b1")->mDuration, 0);
    effects().renderWorldEffects(1.0f, 16, Vector3(0, 0, 0));
    EXPECT_EQ(effects().getSimpleEffects().size(), 1u);
}

TEST_F(QuadronSwitchesScript, GuideLinesGetTheirOwnIds)
{
    const std::int32_t first = QUADRON::Quadron::addGuideLine(Vector3(0, 0, 0), Vector3(1, 0, 0));
    const std::int32_t second = QUADRON::Quadron::addGuideLine(Vector3(0, 0, 0), Vector3(0, 1, 0));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    quadron->delGuideLine(first);
    // The id 7 was never given out; deleting it must leave the second line in place.
    quadron->delGuideLine(7);
    EXPECT_EQ(QUADRON::GuideLineTable::Instance()->find(first), nullptr);
    ASSERT_NE(QUADRON::GuideLineTable::Instance()->find(second), nullptr);
    EXPECT_EQ(QUADRON::GuideLineTable::Instance()->find(second)->end, Vector3(0, 1, 0));
    quadron->destoryAllGuideLine();
    EXPECT_EQ(QUADRON::GuideLineTable::Instance()->size(), 0u);
    EXPECT_EQ(QUADRON::Quadron::addGuideLine(Vector3(0, 0, 0), Vector3(0, 0, 1)), 2) << "the count is never reset";
}
}
}
