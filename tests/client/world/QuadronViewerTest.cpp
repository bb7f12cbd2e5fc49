/*
 * Drives the viewer and camera side of Quadron: position, yaw, pitch and distance transitions,
 * person views, slides, and the calls that reach the render world or the main camera. The tests
 * set a target, then compare the stored target (getViewerYaw and the like) with the value drawn at
 * a fraction of a tick (viewerRenderYaw and the like), moving time on with worldTick. Side effects
 * are read from the Lua list events, which the scripts of the fixture fill, and from the changes a
 * ViewPlayer keeps.
 */
#include "client/entity/EntityClient.h"
#include "engine/scene/CameraMain.h"
#include "engine/scene/CameraManager.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/scenerender/ShadowMap.h"
#include "logic/world/GameSettings.h"
#include "tests/client/world/QuadronTestSupport.h"

#include <cmath>
#include <tuple>
#include <utility>
#include <vector>

namespace QuadronTest
{
namespace
{
using QUADRON::Quadron;
using ZEPH::Vector3;

// A local player that keeps the view changes it is told of.
class ViewPlayer : public QUADRON::EntityClientMainPlayer
{
public:
    using EntityClientMainPlayer::EntityClientMainPlayer;
    // Records the call and does not pass it on to the base class. The pairs hold the mode before
    // and the mode asked for, so the second entry can name a view that was never entered, such as
    // {1, 7}.
    void viewChange(std::int32_t mode, std::int32_t toThirdPerson) override { changes.emplace_back(mode, toThirdPerson); }

    std::vector<std::pair<std::int32_t, std::int32_t>> changes;
};

// A world whose scripts record the client and player events as "name value" texts in events.
class QuadronViewer : public QuadronFixture
{
protected:
    void SetUp() override
    {
        QuadronFixture::SetUp();
        buildWorld();
        // The float of a client event is cut to four decimals so that it can be compared as text:
        // 11.111111 is kept as "11.1111". The value of a player event is written as it comes, and
        // its player is left out.
        run(R"(
            events = {}
            function client_event(name, value) events[#events + 1] = name .. ' ' .. string.format('%.4f', value) end
            function player_event(player, name, value) events[#events + 1] = name .. ' ' .. value end
        )");
    }

    QUADRON::GameSettings& settings() { return *quadron->gameSettings; }
    // With no event recorded the joined text is empty, which is how the tests state that nothing
    // was sent.
    std::string events() { return eval("table.concat(events, ', ')"); }
    void clearEvents() { run("events = {}"); }
    void worldTick() { quadron->world->tick(); }

    // The player becomes the main player at once, so view changes reach it from here on. A test
    // that adds one takes it off again with setMainPlayer(nullptr) before it ends.
    ViewPlayer* addPlayer()
    {
        auto* made = new ViewPlayer(nullptr, quadron->world, 50);
        quadron->setMainPlayer(made);
        return made;
    }
};

TEST_F(QuadronViewer, TheViewerTurnsTheShortWayAndInterpolatesOverTheDuration)
{
    quadron->setViewerYaw(10.0f);
    // From yaw 10 to 350 is 340 degrees one way and 20 the other, so the target is stored as 350 -
    // 360 = -10. Interpolating towards the raw 350 would swing the view almost once round.
    quadron->setViewerPos(Vector3(10.0f, 0.0f, 0.0f), 350.0f, 20.0f, 10.0f);
    EXPECT_FLOAT_EQ(quadron->getViewerYaw(), -10.0f);
    EXPECT_FLOAT_EQ(quadron->getViewerPitch(), 20.0f);
    EXPECT_EQ(quadron->getViewerPos(), Vector3(10.0f, 0.0f, 0.0f));
    // The argument counts ticks from the current one, and may pass 1: at 5 of 10 ticks the yaw is
    // 10 - 20 / 2 = 0, the pitch 20 / 2 = 10 and x 10 / 2 = 5.
    EXPECT_FLOAT_EQ(quadron->viewerRenderYaw(0.0f), 10.0f);
    EXPECT_FLOAT_EQ(quadron->viewerRenderYaw(5.0f), 0.0f) << "the mean halfway";
    EXPECT_FLOAT_EQ(quadron->viewerRenderPitch(5.0f), 10.0f);
    EXPECT_FLOAT_EQ(quadron->viewerRenderPos(5.0f).x, 5.0f);
    EXPECT_FLOAT_EQ(quadron->viewerRenderYaw(10.0f), -10.0f);
    // Eleven ticks go one past the duration of ten, so the share of the old view must stop at
    // nothing instead of turning negative and carrying the yaw beyond -10.
    for (int i = 0; i < 11; ++i)
        worldTick();
    EXPECT_FLOAT_EQ(quadron->viewerRenderYaw(0.0f), -10.0f) << "the target after the end";

    // The yaw stands at -10, so 170 is exactly 180 degrees away and both ways are equally long.
    // The tie is settled as -10 - 180 = -190.
    quadron->setViewerPos(Vector3(0.0f, 0.0f, 0.0f), 170.0f, 0.0f, 4.0f);
    EXPECT_FLOAT_EQ(quadron->getViewerYaw(), -190.0f) << "half a turn goes the negative way";
    // Ends the running transition, so that the next one starts from a settled view. The last lines
    // of this test show the effect: after the clear the drawn yaw is the target 150 at once,
    // though no tick has passed.
    quadron->clearViewerPos();
    quadron->setViewerYaw(0.0f);
    // A turn of 150 is under half a circle and keeps its sign, so halfway through four ticks the
    // yaw is 75.
    quadron->setViewerPos(Vector3(0.0f, 0.0f, 0.0f), 150.0f, 0.0f, 4.0f);
    EXPECT_FLOAT_EQ(quadron->getViewerYaw(), 150.0f);
    EXPECT_FLOAT_EQ(quadron->viewerRenderYaw(2.0f), 75.0f);
    quadron->clearViewerPos();
    EXPECT_FLOAT_EQ(quadron->viewerRenderYaw(0.0f), 150.0f);
}

TEST_F(QuadronViewer, ATransitionLateInALongSessionStillMovesWithinATick)
{
    // Four million ticks: 2.3 days at 20 a second.
    constexpr std::int32_t kTicks = 4000000;
    // A float near four million can only step by 0.25, so a tick count and a partial tick of 0.1
    // added up as floats would lose the partial. The end is therefore a double, and the tick and
    // its fraction are handed over apart.
    quadron->viewerTransitionEnd = kTicks + 10.0;
    quadron->viewerTransitionTicks = 10.0f;
    // The share is what is left of the transition over its length: (10 - 0.1) / 10 = 0.99 here,
    // and (10 - 9.9) / 10 = 0.01 in the last tick.
    EXPECT_FLOAT_EQ(quadron->viewerFromShareAt(kTicks, 0.1f), 0.99f);
    EXPECT_FLOAT_EQ(quadron->viewerFromShareAt(kTicks, 0.2f), 0.98f);
    EXPECT_FLOAT_EQ(quadron->viewerFromShareAt(kTicks + 9, 0.9f), 0.01f);
    EXPECT_EQ(quadron->viewerFromShareAt(kTicks + 10, 0.0f), 0.0f);
}

TEST_F(QuadronViewer, TheLuaTickFormHoldsOneTickThenJumps)
{
    quadron->setViewerYaw(0.0f);
    // With a duration of zero this form still keeps the old view for the rest of the tick. The
    // check at 0.9 shows that nothing is interpolated: a blend over the tick would have drawn a
    // yaw of 81.
    quadron->setViewerPosForLuaTick(Vector3(1.0f, 2.0f, 3.0f), 90.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(quadron->viewerRenderYaw(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(quadron->viewerRenderYaw(0.9f), 0.0f);
    worldTick();
    EXPECT_FLOAT_EQ(quadron->viewerRenderYaw(0.0f), 90.0f);
    EXPECT_EQ(quadron->viewerRenderPos(0.0f), Vector3(1.0f, 2.0f, 3.0f));
}

TEST_F(QuadronViewer, TheEditorsShadowCentreFollowsTheViewer)
{
    ZEPH::SceneManager* scene = ZEPH::Singleton<ZEPH::SceneManager>::create();
    // The test makes the shadow map itself and puts it in the scene manager's slot. It empties the
    // slot before deleting the map, so the manager holds no dangling pointer when it is destroyed.
    auto* shadow = new ZEPH::ShadowMap();
    *scene->getShadowMap() = shadow;
    quadron->setViewerPos(Vector3(4.0f, 5.0f, 6.0f), 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(shadow->getShadowCenter(), Vector3(0.0f, 0.0f, 0.0f)) << "not outside the editor";
    quadron->world->setEditor(true);
    // The same position is set a second time with only the editor flag changed in between, so the
    // new centre can come from nothing but that flag.
    quadron->setViewerPos(Vector3(4.0f, 5.0f, 6.0f), 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(shadow->getShadowCenter(), Vector3(4.0f, 5.0f, 6.0f));
    *scene->getShadowMap() = nullptr;
    delete shadow;
    ZEPH::Singleton<ZEPH::SceneManager>::destroy();
}

TEST_F(QuadronViewer, TheCameraDistanceStepsWithinItsBounds)
{
    // add chooses between addCameraDistance, which adds the step, and changeCameraDistance, which
    // scales by it. An empty event means that the distance stayed as it was and no script was
    // told.
    struct Case
    {
        const char* name;
        bool add;
        float from;
        float step;
        float expected;
        const char* event;
    };
    // A scaling step of 1 takes 10 to 9, nine tenths of it, and a step of -1 takes it to 10 / 0.9
    // = 11.1111. From 19 the step of -1 would give 21.1 and is held at 20, which is still a change
    // and so sends an event.
    const Case cases[] = {
        {"closer", false, 10.0f, 1.0f, 9.0f, "changeCameraDistance 9.0000"},
        {"farther", false, 10.0f, -1.0f, 11.111111f, "changeCameraDistance 11.1111"},
        {"not past the maximum", false, 20.0f, -1.0f, 20.0f, ""},
        {"not past the minimum", false, 2.0f, 0.0f, 2.0f, ""},
        {"a zero step at the maximum", false, 20.0f, 0.0f, 20.0f, ""},
        {"clamped to the maximum", false, 19.0f, -1.0f, 20.0f, "changeCameraDistance 20.0000"},
        {"added up to the maximum", true, 18.0f, 5.0f, 20.0f, "changeCameraDistance 20.0000"},
        {"added down", true, 18.0f, -5.0f, 13.0f, "changeCameraDistance 13.0000"},
        {"adding nothing at the minimum", true, 2.0f, 0.0f, 2.0f, ""},
    };
    quadron->setCameraViewDistanceMin(2.0f);
    quadron->setCameraViewDistanceMax(20.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        clearEvents();
        // Both ends of the transition get the same distance, so each case starts from a settled
        // value and nothing of the case before it is blended in.
        quadron->viewerFrom.distance = quadron->viewerTo.distance = c.from;
        if (c.add)
            quadron->addCameraDistance(c.step);
        else
            quadron->changeCameraDistance(c.step);
        EXPECT_NEAR(quadron->viewerRenderDistance(0.0f), c.expected, 1e-5f);
        EXPECT_EQ(events(), c.event);
    }
    // In an editor world the setter of the maximum is ignored too: 50 is asked for and the bound
    // of 20 from above remains.
    quadron->world->setEditor(true);
    clearEvents();
    quadron->changeCameraDistance(1.0f);
    quadron->addCameraDistance(1.0f);
    quadron->setCameraViewDistanceMax(50.0f);
    EXPECT_EQ(events(), "") << "an editor world keeps its camera distance";
    EXPECT_FLOAT_EQ(settings().cameraViewDistanceMax, 20.0f);
}

TEST_F(QuadronViewer, PersonViewsApplyTheirConfigurationAndTellThePlayer)
{
    ViewPlayer* player = addPlayer();
    settings().viewModeConfig.mode(1).distance = 6.0f;
    // The field of view angle is kept as a setting in steps of 30 degrees above 45: 60 gives (60 -
    // 45) / 30 = 0.5, and the 75 set later gives 1.
    settings().viewModeConfig.mode(1).viewFovAngle = 60;
    quadron->setPersonView(1);
    EXPECT_EQ(quadron->getPersonView(), 1);
    EXPECT_FLOAT_EQ(quadron->viewerRenderDistance(0.0f), 6.0f);
    EXPECT_FLOAT_EQ(settings().fovSetting, 0.5f);
    EXPECT_EQ(events(), "onPersonViewChanged 1");

    clearEvents();
    // The distance is changed first to show that an unknown view still applies the configuration
    // of the view that stays, here view 1. The event and the player are told the number asked for,
    // 7, not the one in force.
    settings().viewModeConfig.mode(1).distance = 7.0f;
    quadron->setPersonView(7);
    EXPECT_EQ(quadron->getPersonView(), 1) << "no view 7";
    EXPECT_FLOAT_EQ(quadron->viewerRenderDistance(0.0f), 7.0f);
    EXPECT_EQ(events(), "onPersonViewChanged 7");
    const std::vector<std::pair<std::int32_t, std::int32_t>> changes{{0, 1}, {1, 7}};
    EXPECT_EQ(player->changes, changes);

    // A view that locks its position takes it from its own configuration, for the stored target
    // and the drawn position alike.
    settings().viewModeConfig.mode(2).lockViewPos = true;
    settings().viewModeConfig.mode(2).pos = Vector3(1.0f, 2.0f, 3.0f);
    quadron->setPersonView(2);
    EXPECT_EQ(quadron->getViewerPos(), Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(quadron->viewerRenderPos(0.0f), Vector3(1.0f, 2.0f, 3.0f)) << "a locked view ignores the view entity";

    quadron->setViewFovAngle(75);
    EXPECT_EQ(quadron->getViewFovAngle(), 75);
    EXPECT_FLOAT_EQ(settings().fovSetting, 1.0f);
    quadron->setMainPlayer(nullptr);
}

TEST_F(QuadronViewer, SwitchingGoesToTheNextEnabledViewOnly)
{
    // Leaves view 1 as the only enabled one of the five, so a switch finds no other view to go to.
    for (std::int32_t view = 0; view < 5; ++view)
        settings().viewModeConfig.mode(view).enable = view == 1;
    // Set before the player is added and the events are cleared, so this change is not among what
    // the checks below see.
    quadron->setPersonView(1);
    ViewPlayer* player = addPlayer();
    clearEvents();
    quadron->switchPersonView();
    EXPECT_EQ(quadron->getPersonView(), 1);
    EXPECT_TRUE(player->changes.empty());
    EXPECT_EQ(events(), "");

    // The current view is 1 and view 2 is disabled, so the next switch has to pass over 2 to reach
    // 3.
    settings().viewModeConfig.mode(3).enable = true;
    quadron->setCanSwitchView(false);
    quadron->switchPersonView();
    EXPECT_EQ(quadron->getPersonView(), 1) << "switching is off";
    quadron->setCanSwitchView(true);
    quadron->switchPersonView();
    EXPECT_EQ(quadron->getPersonView(), 3);
    EXPECT_EQ(events(), "onPersonViewChanged 3");
    quadron->setMainPlayer(nullptr);
}

TEST_F(QuadronViewer, CameraConfigurationsAreReadAndReportedAsTables)
{
    lua_State* L = quadron->world->getLuaState();
    run("cfg = {distance = 9, viewFovAngle = 105}");
    lua_getglobal(L, "cfg");
    // One -1 is the table at the top of the stack, the other stands for no single view: view 4
    // receives the distance, and so does view 0, the current one. The table is left on the stack,
    // hence the pop.
    quadron->changeCameraCfg(L, -1, -1);
    lua_pop(L, 1);
    EXPECT_FLOAT_EQ(settings().viewModeConfig.mode(4).distance, 9.0f);
    EXPECT_FLOAT_EQ(quadron->viewerRenderDistance(0.0f), 9.0f) << "the current view applied again";
    EXPECT_FLOAT_EQ(settings().fovSetting, 2.0f);

    // Pushes one table, which lua_setglobal takes off again, so the stack ends as it began.
    quadron->getCameraInfo(L, -1);
    lua_setglobal(L, "info");
    // The distance prints as 9.0 because it is pushed as a float, while the view number and the
    // angle are integers and print without a fraction.
    EXPECT_EQ(eval("info.curPersonView .. ' ' .. info.distance .. ' ' .. tostring(info.canSwitchView)"), "0 9.0 true");
    EXPECT_EQ(eval("type(info.curInfo) .. ' ' .. info.viewCfg.distance .. ' ' .. info.viewCfg.viewFovAngle"),
              "table 9.0 105");
}

TEST_F(QuadronViewer, SlidesTurnTheViewerWithinTheViewsRanges)
{
    // A reference into the settings, so the changes made to it below take effect at the next
    // setAngles without applying the view again.
    QUADRON::ViewModeSettings& view = settings().viewModeConfig.current();
    view.lockBodyRotation = false;
    view.maxPitch = 30.0f;
    view.minPitch = -30.0f;
    view.maxYaw = 0.0f;
    view.minYaw = 0.0f;
    // A slide of 1000 turns the yaw by 150, or 0.15 degrees a unit. The vertical slide works the
    // other way round: -1000 would raise the pitch by 150, and maxPitch holds it at 30.
    quadron->setAngles(1000.0f, -1000.0f);
    EXPECT_FLOAT_EQ(quadron->getViewerYaw(), 150.0f) << "maxYaw 0 never clamps";
    EXPECT_FLOAT_EQ(quadron->getViewerPitch(), 30.0f) << "the pitch always is";
    EXPECT_FLOAT_EQ(quadron->viewerFrom.yaw, 150.0f);
    EXPECT_FLOAT_EQ(quadron->getHorizonSlide(), 1000.0f);
    EXPECT_FLOAT_EQ(quadron->getVerticalSlide(), -1000.0f);
    quadron->setAngles(0.0f, 0.0f);
    EXPECT_FLOAT_EQ(quadron->getHorizonSlide(), 1000.0f) << "the last non-zero input stays";

    view.maxYaw = 160.0f;
    view.minYaw = -160.0f;
    // 150 + 100 * 0.15 = 165 is past the limit, which now applies because maxYaw is no longer 0.
    quadron->setAngles(100.0f, 0.0f);
    EXPECT_FLOAT_EQ(quadron->getViewerYaw(), 160.0f);

    ViewPlayer* player = addPlayer();
    view.lockBodyRotation = true;
    // 160 - 15 = 145. With the body rotation locked to the view, the player's drawn angles are set
    // along with the viewer's.
    quadron->setAngles(-100.0f, 0.0f);
    EXPECT_FLOAT_EQ(player->renderYaw, 145.0f);
    EXPECT_FLOAT_EQ(player->renderPitch, 30.0f);
    view.lockSlideScreen = true;
    quadron->setAngles(-100.0f, 0.0f);
    EXPECT_FLOAT_EQ(quadron->getViewerYaw(), 145.0f) << "a locked screen does not slide";
    quadron->setMainPlayer(nullptr);
}

TEST_F(QuadronViewer, TheViewerLooksAtAPoint)
{
    quadron->setViewerPosNow(Vector3(0.0f, 0.0f, 0.0f));
    // A point straight along +z is at yaw 180, so yaw 0 faces -z. The tolerance allows for the
    // rounding of the trigonometry.
    quadron->setViewerLookAt(Vector3(0.0f, 0.0f, 5.0f));
    EXPECT_NEAR(quadron->getViewerYaw(), 180.0f, 1e-3f);
    EXPECT_NEAR(quadron->getViewerPitch(), 0.0f, 1e-3f);
    quadron->setViewerYaw(33.0f);
    // Viewer and point coincide, so there is no direction to take an angle from and the yaw of 33
    // has to survive.
    quadron->setViewerLookAt(Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(quadron->getViewerYaw(), 33.0f) << "looking at its own place changes nothing";
}

TEST_F(QuadronViewer, ThePullAndPushGoesToTheRenderWorldAndAnswersARestartThatIsNotRefused)
{
    const RecordingRenderWorld& world = recorder();
    // The offset is 2 but the inward speed is negative, so the movement could not arrive and the
    // answer is false.
    EXPECT_FALSE(quadron->setCameraPullAndPush(2.0f, -1.0f, 1.0f, 100, true, true)) << "away from its target";
    EXPECT_TRUE(quadron->setCameraPullAndPush(2.0f, 1.0f, 3.0f, 100, true, false));
    EXPECT_FALSE(quadron->setCameraPullAndPush(2.0f, 1.0f, 3.0f, 100, false, false)) << "answers restart";
    // The refused call and the one without a restart were passed on as well, so the accepted one
    // is at index 1.
    ASSERT_EQ(world.pullAndPushCalls.size(), 3u);
    const RecordingRenderWorld::PullAndPushCall& call = world.pullAndPushCalls[1];
    EXPECT_EQ(std::make_tuple(call.targetOffset, call.inSpeed, call.outSpeed, call.holdTime),
              std::make_tuple(2.0f, 1.0f, 3.0f, 100.0f));
    EXPECT_TRUE(call.resetCurrent);
    EXPECT_FALSE(call.resetHold);
    quadron->stopCameraPullAndPush();
    EXPECT_EQ(world.pullAndPushStops, 1);
}

TEST_F(QuadronViewer, TheMainCameraShakesAndTurnsOrthographic)
{
    // Runs before a camera manager exists: the position falls back to zero and stopping a shake
    // has to be harmless.
    EXPECT_EQ(quadron->getCameraPos(), Vector3(0.0f, 0.0f, 0.0f)) << "no camera";
    quadron->stopCameraShake();
    ZEPH::Singleton<ZEPH::CameraManager>::create();
    ZEPH::CameraMain* camera =
        ZEPH::CameraManager::Instance()->createCameraMain("mainCamera", ZEPH::Camera::Perspective, false);
    camera->setPosition(Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(quadron->getCameraPos(), Vector3(1.0f, 2.0f, 3.0f));
    quadron->setOrthoMainCamera(12.0f);
    EXPECT_EQ(camera->isOrthographic(), ZEPH::Camera::Orthographic);
    EXPECT_EQ(camera->getOrthographicSize(), 12.0f);
    // The state is set by hand, so the stop is tested without running a shake.
    camera->setShakeState(ZEPH::CameraMain::ShakeRunning);
    quadron->stopCameraShake();
    EXPECT_EQ(camera->getShakeState(), ZEPH::CameraMain::ShakeIdle);
    ZEPH::Singleton<ZEPH::CameraManager>::destroy();
}
}
}
