#include "tests/engine/actor/ActorBodyPartTestSupport.h"
#include "tests/engine/actor/ActorUpdateTestSupport.h"

#include "engine/debug/WorkQuotaTable.h"
#include "engine/math/Box.h"
#include "engine/math/Ray.h"
#include "engine/root/Root.h"
#include "engine/scene/SceneNode.h"
#include "engine/scenerender/SceneManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace ZEPH
{
namespace
{
// Hand-made actors in the manager's sets; their shells report through the update callback and the
// forced material refresh, and a dressed one is picked by its static mesh's box.
class ActorFrame : public ::testing::Test
{
protected:
    ActorFrame() { WorkQuotaTable::clear(); }
    ~ActorFrame() override { WorkQuotaTable::clear(); }

    static ActorManager& manager() { return *ActorManager::Instance(); }
    static ActorObject* add(bool uiActor)
    {
        auto* actor = new ActorObject(uiActor, false, 0, false, false);
        manager().insertLiveActor(actor);
        return actor;
    }
    // A scene actor wearing one static mesh, prepared at once.
    ActorObject* addDressed()
    {
        if (!dressWritten)
        {
            world.writeStaticMesh("box.mesh");
            world.write("boxed.actor", R"(<Actor name="boxed" Skeleton="figure.skel"><BodyParts>
  <BodyPart MasterName="body" SlaveName="box" DefaultUse="true"><StaticMesh><FileName value="box.mesh"/></StaticMesh>
  </BodyPart></BodyParts></Actor>)");
            dressWritten = true;
        }
        auto* actor = new ActorObject(false, true, 0, false, false);
        manager().insertLiveActor(actor);
        actor->prepare(world.templateOf("boxed.actor"), false, false, false, false, true);
        return actor;
    }
    // A prepared scene actor at the origin, where the camera sees it, so that its updates run to
    // their end.
    ActorObject* addUpdating()
    {
        auto* actor = new ActorObject(false, true, 0, false, false);
        manager().insertLiveActor(actor);
        actor->prepare(world.templateOf("figure.actor"), false, false, false, false, true);
        actor->SetPosition(Vector3(0.0f, 0.0f, 0.0f));
        return actor;
    }
    // Every full update is recorded; an actor in `drawn` adds 400,000 triangles to the quota.
    void record(ActorObject* actor)
    {
        actor->m_updateCallback = [this, actor](std::uint32_t) {
            updates.push_back(actor);
            if (drawn.count(actor) != 0)
                WorkQuotaTable::add(ActorManager::kQuotaName, 400000);
        };
    }
    // Without a main camera the last distance stands: the tests set it.
    static void inViewAt(ActorObject* actor, float distance)
    {
        actor->m_bInView = true;
        actor->m_fCameraDistance = distance;
    }
    static void placeAt(ActorObject* actor, const Vector3& position)
    {
        actor->GetSceneNode()->setLocalPosition(position);
    }

    BodyPartWorld world;
    LookingCamera camera;
    bool dressWritten = false;
    std::vector<ActorObject*> updates;
    std::set<ActorObject*> drawn;
};

// In set order, by address: the fourth is met once 1,200,000 passed the limit.
TEST_F(ActorFrame, TheActorQuotaStopsSceneUpdatesForTheFrameButNeverUIActors)
{
    std::vector<ActorObject*> scene;
    for (int i = 0; i < 5; ++i)
        scene.push_back(addUpdating());
    std::sort(scene.begin(), scene.end());
    ActorObject* stateHidden = addUpdating();
    stateHidden->m_nHideState = 2;
    ActorObject* ui = add(true);
    for (ActorObject* actor : manager().getSceneActors())
    {
        record(actor);
        drawn.insert(actor);
    }

    manager().UpdateActors(16);
    EXPECT_EQ(updates, std::vector<ActorObject*>(scene.begin(), scene.begin() + 3));
    EXPECT_TRUE(ui->m_bUpdatedThisFrame) << "the quota holds no UI actor back";
    EXPECT_EQ(WorkQuotaTable::getLimit(ActorManager::kQuotaName), 1000000);
    EXPECT_EQ(WorkQuotaTable::getUsed(ActorManager::kQuotaName), 1200000);
    EXPECT_TRUE(manager().m_bDeferUnload);

    // The three drawn last frame are out of view now and add nothing: the rest have their turn.
    for (int i = 0; i < 3; ++i)
        drawn.erase(scene[i]);
    updates.clear();
    manager().preUpdateActors();
    manager().UpdateActors(16);
    EXPECT_EQ(updates, (std::vector<ActorObject*>{scene[0], scene[1], scene[2], scene[3], scene[4]}));
    EXPECT_EQ(WorkQuotaTable::getUsed(ActorManager::kQuotaName), 800000) << "reset at each pass";
    for (ActorObject* actor : scene)
        ActorWorld::destroyActor(actor, true);
    ActorWorld::destroyActor(stateHidden, true);
}

TEST_F(ActorFrame, AnActorIsUpdatedOnceAFrameUntilItsFrameBegins)
{
    ActorObject* actor = addUpdating();
    record(actor);
    actor->m_bShadowInView = true;
    manager().UpdateActors(16);
    manager().UpdateActors(16);
    EXPECT_EQ(updates.size(), 1u);
    manager().preUpdateActors();
    EXPECT_FALSE(actor->m_bUpdatedThisFrame);
    EXPECT_FALSE(actor->m_bShadowInView);
    manager().UpdateActors(16);
    EXPECT_EQ(updates.size(), 2u);
}

// The time scale that camera animations set per point: the manager is the one they reach.
TEST_F(ActorFrame, TheTimeScaleSlowsSceneActorsButNeverUIActorsAndRefusesNonsense)
{
    ASSERT_EQ(ActorTimeScale::instance(), &manager());
    ActorObject* actor = addUpdating();
    std::vector<std::uint32_t> given;
    actor->m_updateCallback = [&given](std::uint32_t ms) { given.push_back(ms); };
    ActorObject* ui = add(true);
    struct Case
    {
        float scale;
        std::vector<std::uint32_t> expected;
    } cases[] = {
        {0.5f, {8, 8}},
        {0.25f, {4, 4}},
        // What a frame leaves of a millisecond carries to the next.
        {0.1f, {1, 2}},
        {0.0f, {0, 0}},
        {1.0f, {16, 16}},
        {ActorManager::MaxTimeScale, {16000, 16000}},
        {1.0f, {16, 16}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scale);
        manager().setTimeScale(c.scale);
        given.clear();
        for (std::size_t i = 0; i < c.expected.size(); ++i)
        {
            manager().preUpdateActors();
            manager().UpdateActors(16);
        }
        EXPECT_EQ(given, c.expected);
        EXPECT_TRUE(ui->m_bUpdatedThisFrame);
    }
    // A point of a camera animation file can give any finite scale.
    const float past = std::nextafter(ActorManager::MaxTimeScale, 2e3f);
    for (const float nonsense : {-1.0f, std::nanf(""), HUGE_VALF, 1e30f, past})
    {
        manager().setTimeScale(nonsense);
        EXPECT_EQ(manager().getTimeScale(), 1.0f) << nonsense;
    }
    ActorWorld::destroyActor(actor, true);
}

// The nearest actor that needs it rebuilds, one a frame; out of view or fully hidden scene actors
// are not asked, a UI actor is whatever its hide state. At quality level 1 every actor's first
// check finds its kind changed from the low one it starts with.
TEST_F(ActorFrame, AtMostOneActorRefreshesItsMaterialsAFrameNearestFirst)
{
    RenderSettings& settings = Root::Instance()->getRenderSettings();
    settings.setCurQualityLevel(1);
    ActorObject* far = add(false);
    ActorObject* near = add(false);
    ActorObject* middle = add(false);
    ActorObject* unseen = add(false);
    ActorObject* stateHidden = add(false);
    ActorObject* ui = add(true);
    ui->m_nHideState = 2;
    for (ActorObject* actor : {far, near, middle, unseen, stateHidden, ui})
        actor->m_bForceMaterialRefresh = true;
    stateHidden->m_nHideState = 2;
    const auto frame = [&] {
        inViewAt(far, 9.0f);
        inViewAt(near, 1.0f);
        inViewAt(middle, 4.0f);
        inViewAt(stateHidden, 0.5f);
        inViewAt(ui, 6.0f);
        manager().preUpdateActors();
    };
    const auto pending = [&] {
        std::vector<bool> flags;
        for (ActorObject* actor : {far, near, middle, unseen, stateHidden, ui})
            flags.push_back(actor->m_bForceMaterialRefresh);
        return flags;
    };
    frame();
    EXPECT_EQ(pending(), (std::vector<bool>{true, false, true, true, true, true}));
    EXPECT_FALSE(near->m_bInView) << "the frame began";
    frame();
    EXPECT_EQ(pending(), (std::vector<bool>{true, false, false, true, true, true}));
    frame();
    EXPECT_EQ(pending(), (std::vector<bool>{true, false, false, true, true, false}));
    frame();
    frame();
    EXPECT_EQ(pending(), (std::vector<bool>{false, false, false, true, true, false}));
    settings.setCurQualityLevel(0);
}

TEST_F(ActorFrame, RayPickingTakesTheNearestHitNeverAHiddenOrAUIActor)
{
    ActorObject* far = addDressed();
    ActorObject* near = addDressed();
    ActorObject* hidden = addDressed();
    ActorObject* stateHidden = addDressed();
    ActorObject* bare = add(false);
    placeAt(far, Vector3(0.0f, 0.0f, 10.0f));
    placeAt(near, Vector3(0.0f, 0.0f, 5.0f));
    placeAt(hidden, Vector3(0.0f, 0.0f, 2.0f));
    placeAt(stateHidden, Vector3(0.0f, 0.0f, 3.0f));
    placeAt(bare, Vector3(0.0f, 0.0f, 4.0f));
    hidden->m_bHidden3 = true;
    stateHidden->m_nHideState = 1;
    ActorObject* ui = new ActorObject(true, true, 0, false, false);
    manager().insertLiveActor(ui);
    ui->prepare(world.templateOf("boxed.actor"), false, false, false, false, true);
    placeAt(ui, Vector3(0.0f, 0.0f, 1.0f));
    const Box nearBox = near->GetBoundingBox(true, true, true);
    ASSERT_LT(nearBox.vMin.y, 0.5f);
    ASSERT_GT(nearBox.vMax.y, 0.5f);

    const Ray ray(Vector3(0.0f, 0.5f, 0.0f), Vector3(0.0f, 0.0f, 1.0f));
    RayHit hit;
    EXPECT_EQ(manager().RayPickActorUnits(ray, hit), near);
    EXPECT_TRUE(hit.hit);
    EXPECT_NEAR(hit.point.z, nearBox.vMin.z, 1e-5f);

    RayHit missed;
    EXPECT_EQ(manager().RayPickActorUnits(Ray(Vector3(0.0f, 5.0f, 0.0f), Vector3(0.0f, 0.0f, 1.0f)), missed),
              nullptr);
    EXPECT_FALSE(missed.hit);
    EXPECT_EQ(manager().RayPickActorUints(0.0f, 0.0f, missed), nullptr) << "no camera to pick through";
    // Their entities go before the mesh manager does.
    for (ActorObject* actor : {far, near, hidden, stateHidden, bare, ui})
        ActorWorld::destroyActor(actor, true);
}

// A destroyed actor leaves its set at the next frame and is never asked or updated again.
TEST_F(ActorFrame, DestroyedActorsLeaveTheFrameAtItsStart)
{
    ActorObject* scene = add(false);
    ActorObject* ui = add(true);
    record(scene);
    record(ui);
    scene->m_bForceMaterialRefresh = true;
    inViewAt(scene, 1.0f);
    manager().DestroyActor(scene);
    manager().DestroyActor(ui);
    manager().preUpdateActors();
    manager().UpdateActors(16);
    EXPECT_TRUE(updates.empty());
    EXPECT_TRUE(scene->m_bForceMaterialRefresh);
    EXPECT_EQ(manager().getDelayDestroyCount(), 2u);
    manager().DestroyDelayActors(true);
}
}

// Parts freed between the update and the end of the scene's drawing are held; the scene's last
// pass lets them go.
TEST_F(ActorFrame, TheSceneEndsTheDeferredUnloadOnceItHasDrawn)
{
    SceneManager& scene = *Singleton<SceneManager>::create();
    manager().UpdateActors(16);
    EXPECT_TRUE(manager().m_bDeferUnload);
    ASSERT_TRUE(scene.renderHooks().clearActorRenderingFlag);
    scene.renderHooks().clearActorRenderingFlag();
    EXPECT_FALSE(manager().m_bDeferUnload);
    Singleton<SceneManager>::destroy();
}
}
