/*
 * Runs Lua chunks against real cameras, a real camera manager and a real cinemachine brain, then
 * compares what the scripts read with the state of the C++ objects. The fixture creates both
 * singletons, starts a Lua state and opens four classes in it; the main camera's class stays
 * closed until a test opens it. Script errors come back from run as text, so an empty result means
 * the chunk ran through, while refusals that only log are caught with a message recorder. Some
 * tests destroy a singleton halfway to see nil answers or returned memory charges, and the pointer
 * the fixture holds must not be used after that.
 */
#include "client/bindings/CameraScriptClasses.h"

#include "client/cinemachine/Brain.h"
#include "client/cinemachine/FocusRound.h"
#include "client/cinemachine/VirtualCamera.h"
#include "engine/scene/Camera.h"
#include "engine/scene/CameraMain.h"
#include "engine/scene/CameraManager.h"
#include "engine/script/LuaEngine.h"
#include "engine/script/class_def.h"
#include "tests/engine/log/MessageRecorder.h"
#include "tests/support/LuaEval.h"
#include "tests/support/ScriptChargeChecks.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Cinemachine::Brain;
using Cinemachine::VirtualCamera;
using ZEPH::Camera;
using ZEPH::CameraMain;
using ZEPH::CameraManager;

// The real camera manager and brain, renderer-less, and a state with the four classes.
class CameraScriptClasses : public ::testing::Test
{
protected:
    // The Lua state must be initialised before the classes are opened, since each open function
    // writes into the state it is given.
    CameraScriptClasses()
    {
        manager = ZEPH::Singleton<CameraManager>::create();
        brain = ZEPH::Singleton<Brain>::create();
        lua.init();
        openClasses(lua.getState());
    }
    ~CameraScriptClasses() override
    {
        // This body runs before the members are destroyed, so the cameras go while lua still
        // exists and can take back the bytes charged to it. A test may already have destroyed
        // either singleton, so a second destroy has to do nothing.
        ZEPH::Singleton<Brain>::destroy();
        ZEPH::Singleton<CameraManager>::destroy();
    }

    // Takes the state as a parameter and leaves out CameraMain on purpose: a main camera must
    // still be usable from a script through the Camera class alone.
    static void openClasses(lua_State* L)
    {
        GameClient::openCameraScriptClass(L);
        GameClient::openCameraManagerScriptClass(L);
        GameClient::openCinemachineBrainScriptClass(L);
        GameClient::openVirtualCameraScriptClass(L);
    }

    // Kept apart from openClasses so that a test can look at the same camera before and after this
    // class is known to the state.
    static void openMainCameraClass(lua_State* L) { GameClient::openCameraMainScriptClass(L); }

    std::string eval(const std::string& expression) { return TestSupport::evalLua(lua.getState(), expression); }
    std::string run(const std::string& code) { return TestSupport::runLua(lua.getState(), code); }

    LUA_REGISTER::LuaEngine lua;
    // Borrowed from the singletons, not owned. A test that creates a singleton again has to assign
    // the pointer again, as the first test does with manager.
    CameraManager* manager = nullptr;
    Brain* brain = nullptr;
};

TEST_F(CameraScriptClasses, ACameraResultTakesTheClassOfTheCamerasOwnKind)
{
    // The name alone makes this the main camera: a plain Camera called mainCamera is what
    // getMainCamera answers.
    manager->createCamera("mainCamera", Camera::Perspective, false);
    EXPECT_EQ(eval("CameraManager.Instance():getMainCamera().__name"), "Camera");

    // A new manager starts without the plain camera. Under the old one the name would be taken,
    // and a name held by a plain camera gives no main camera.
    manager = ZEPH::Singleton<CameraManager>::create();
    CameraMain* main = manager->createCameraMain("mainCamera", Camera::Perspective, false);
    // Without the main camera's class the object still has the camera's.
    EXPECT_EQ(eval("CameraManager.Instance():getMainCamera():getName()"), "mainCamera");
    EXPECT_EQ(eval("CameraManager.Instance():getMainCamera().__name"), "Camera");
    // The C++ camera stays the same and only the state changes, so the next line shows that the
    // class of a result is chosen when the call is made.
    openMainCameraClass(lua.getState());
    EXPECT_EQ(eval("CameraManager.Instance():getMainCamera().__name"), "CameraMain");
    EXPECT_EQ(eval("CameraManager.Instance():createCameraMain('mainCamera', false, false).__name"), "CameraMain");
    EXPECT_EQ(eval("CameraManager.Instance():findCamera('mainCamera'):getName()"), "mainCamera");
    main->setActive();
    EXPECT_EQ(eval("Camera.getActiveCamera().__name"), "CameraMain");
}

TEST_F(CameraScriptClasses, TheManagerFindsOrCreatesByNameAndAnswersNilForWhatItHasNot)
{
    Camera* existing = manager->createCamera("a", Camera::Perspective, false);
    // The name a is already taken by a perspective camera without fixed yaw, so the two true
    // arguments must have no effect on it. For the new name b they count, and the number 1 is
    // taken as true.
    EXPECT_EQ(run("manager = CameraManager.Instance()\n"
                  "again = manager:createCamera('a', true, true)\n"
                  "made = manager:createCamera('b', true, 1)"),
              "");
    EXPECT_EQ(eval("again:getName()"), "a");
    EXPECT_EQ(eval("again:isOrthographic()"), "false");
    // Checked on the C++ object as well, so that a second camera of the same name behind the
    // script's answer would not go unnoticed.
    EXPECT_FALSE(existing->isOrthographic());
    EXPECT_FALSE(existing->isFixedYaw());
    Camera* made = manager->findCamera("b");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isOrthographic());
    EXPECT_TRUE(made->isFixedYaw());

    EXPECT_EQ(eval("manager:findCamera('never')"), "nil");
    EXPECT_EQ(eval("manager:getMainCamera()"), "nil");
    // The manager will not hand out a plain camera as a main one.
    EXPECT_EQ(eval("manager:createCameraMain('a', false, false)"), "nil");

    // Instance looks the singleton up at each call, so after the destroy it answers nil and not an
    // object that points to a freed manager.
    ZEPH::Singleton<CameraManager>::destroy();
    EXPECT_EQ(eval("CameraManager.Instance()"), "nil");
}

// Cameras stand as long as the manager: those a script makes, names and all, count against its
// state's memory limit, so a loop of new names stops there; a name found again costs nothing.
TEST_F(CameraScriptClasses, CamerasAScriptMakesAreChargedToItsStateWhileTheManagerStands)
{
    lua_State* L = lua.getState();
    ASSERT_EQ(run("manager = CameraManager.Instance()"), "");
    // The helper's loop supplies s and i, and i makes each name new. The m in front keeps the main
    // cameras' names apart from the plain ones; with the same name createCameraMain would answer
    // nil and charge nothing.
    const std::size_t chargedBefore = TestSupport::expectCallLoopRefusedAtTheLimit(
        L, lua.bounds(), "manager:createCamera(s .. i, false, true) manager:createCameraMain('m' .. s .. i, false, true)");
    const std::size_t charged = lua.bounds().nativeBytesInUse();
    // The cameras made before the refusal stay, and so does their charge: nothing is rolled back
    // when the limit stops the loop.
    EXPECT_GT(charged, chargedBefore);
    EXPECT_EQ(TestSupport::runLuaInCall(L, "for i = 1, 100 do manager:createCamera('a', false, true) end"), "");
    // Of the 100 calls at most the first makes a camera, so the charge may grow by one Camera and
    // the single byte of the name a. Charging each call would exceed this at the second one.
    EXPECT_LE(lua.bounds().nativeBytesInUse(), charged + sizeof(Camera) + 1);
    ZEPH::Singleton<CameraManager>::destroy();
    // Destroying the manager frees the cameras and returns the whole charge, down to the exact
    // byte count from before the loop.
    EXPECT_EQ(lua.bounds().nativeBytesInUse(), chargedBefore);
}

TEST_F(CameraScriptClasses, TheActiveCameraIsReadAtCallTime)
{
    manager->createCamera("a", Camera::Perspective, false);
    manager->createCamera("b", Camera::Perspective, false);
    EXPECT_EQ(run("manager = CameraManager.Instance(); manager:findCamera('a'):setActive()"), "");
    EXPECT_EQ(eval("Camera.getActiveCamera():getName()"), "a");
    // The second switch is the real check: an active camera remembered from the first read would
    // still answer a.
    EXPECT_EQ(run("manager:findCamera('b'):setActive()"), "");
    EXPECT_EQ(eval("Camera.getActiveCamera():getName()"), "b");
    EXPECT_EQ(Camera::getActiveCamera(), manager->findCamera("b"));
}

TEST_F(CameraScriptClasses, TheMovesRunTheOverrideOfAMainCamera)
{
    CameraMain* main = manager->createCameraMain("mainCamera", Camera::Perspective, false);
    Camera* plain = manager->createCamera("plain", Camera::Perspective, false);
    // In this state a main camera ignores setPosition. Only the Camera class is open here, so the
    // position stays put only if the base class's binding reaches the main camera's override.
    main->setShakeState(CameraMain::AnimationLocked);
    const ZEPH::Vector3 mainBefore = main->getPosition();
    const ZEPH::Vector3 plainBefore = plain->getPosition();
    EXPECT_EQ(run("manager = CameraManager.Instance()\n"
                  "manager:getMainCamera():setPosition({x = 1, y = 2, z = 3})\n"
                  "manager:findCamera('plain'):move({x = 1, y = 0, z = 0})"),
              "");
    EXPECT_EQ(main->getPosition(), mainBefore);
    // The plain camera is the counterpart: its move goes through, which shows that the main camera
    // stood still because of its lock and not because the vector was lost.
    EXPECT_EQ(plain->getPosition(), plainBefore + ZEPH::Vector3(1.0f, 0.0f, 0.0f));
}

TEST_F(CameraScriptClasses, ArgumentsAndResultsTakeTheirConversions)
{
    struct Case
    {
        const char* code;
        const char* expression;
        const char* expected;
    };
    // The rows cover a missing coordinate read as 0, a fraction given as a width stored as 0, and
    // negative sizes wrapping as unsigned 32-bit values: -1 becomes 2^32 - 1 = 4294967295. The 7
    // before the 2.5 shows that the 0 was really written and not left over. The last two rows show
    // that a global table named Quaternion or Vector3 becomes the metatable of such results.
    const Case cases[] = {
        {"c:setPosition({x = 1, y = 2})", "c:getPosition().x .. ',' .. c:getPosition().y .. ',' .. c:getPosition().z",
         "1.0,2.0,0.0"},
        {"c:setPosition(nil)", "c:getPosition()", "nil"},
        {"c:setWidth(7); c:setWidth(2.5)", "c:getWidth()", "0"},
        {"c:setHeight(-1)", "c:getHeight()", "4294967295"},
        {"c:setWidth(-2)", "c:getWidth() > 0", "true"},
        {"c:setProjectionMode(1)", "c:isOrthographic()", "true"},
        {"c:setProjectionMode(false)", "c:isOrthographic()", "false"},
        {"c:setProjectionMode(true)", "c:isOrthographic()", "true"},
        {"c:setFov(0.5)", "c:getFov()", "0.5"},
        {"c:detach()", "c:getName()", "args"},
        {"Quaternion = {}", "getmetatable(c:getOrientation()) == Quaternion and #{c:getOrientation().w}", "1"},
        {"Vector3 = {}", "getmetatable(c:getDirection()) == Vector3", "true"},
    };
    Camera* camera = manager->createCamera("args", Camera::Perspective, false);
    ASSERT_EQ(run("c = CameraManager.Instance():findCamera('args')"), "");
    // All rows share one camera and run in order, so each starts from what the rows before it left
    // behind. The projection rows use this: on, off, on again.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(run(c.code), "");
        EXPECT_EQ(eval(c.expression), c.expected);
    }
    EXPECT_TRUE(camera->isDetached());
    // A nil position is stored as the largest float in all three coordinates, and a position in
    // that state reads back as nil, as the second row of the table shows.
    ASSERT_EQ(run("c:setPosition(nil)"), "");
    constexpr float largest = std::numeric_limits<float>::max();
    EXPECT_EQ(camera->getPosition(), ZEPH::Vector3(largest, largest, largest));
}

TEST_F(CameraScriptClasses, AMoveOrProjectionByANumberThatIsNotFiniteIsRefusedAndAFarOneIsTaken)
{
    Camera* camera = manager->createCamera("far", Camera::Perspective, false);
    // Known finite values, none of them the same as a refused vector, so that any partial write by
    // a refused call shows up in the comparisons below.
    camera->setPosition({1.0f, 2.0f, 3.0f});
    camera->setDirection({0.0f, 0.0f, -1.0f});
    camera->setUp({0.0f, 1.0f, 0.0f});
    ASSERT_EQ(run("c = CameraManager.Instance():findCamera('far'); nan = 0/0; inf = math.huge"), "");
    struct Case
    {
        const char* code;
        const char* error;
    };
    // The expected text names the camera and the refused value in full. A vector is refused as a
    // whole when just one coordinate is not finite, and rotate checks both its axis and its angle.
    const Case cases[] = {
        {"c:setPosition({x = nan, y = 0, z = 0})", "Camera 'far': refused the vector (nan, 0, 0), which is not finite"},
        {"c:move({x = 0, y = inf, z = 0})", "Camera 'far': refused the vector (0, inf, 0), which is not finite"},
        {"c:setTarget({x = 0, y = 0, z = -inf})", "Camera 'far': refused the vector (0, 0, -inf), which is not finite"},
        {"c:setDirection({x = nan, y = nan, z = nan})", "Camera 'far': refused the vector (nan, nan, nan), which is not finite"},
        {"c:setUp({x = inf, y = 1, z = 0})", "Camera 'far': refused the vector (inf, 1, 0), which is not finite"},
        {"c:yaw(nan)", "Camera 'far': refused the angle nan, which is not finite"},
        {"c:pitch(inf)", "Camera 'far': refused the angle inf, which is not finite"},
        {"c:roll(-inf)", "Camera 'far': refused the angle -inf, which is not finite"},
        {"c:rotate({x = 0, y = 1, z = 0}, nan)", "Camera 'far': refused the angle nan, which is not finite"},
        {"c:rotate({x = nan, y = 1, z = 0}, 1)", "Camera 'far': refused the vector (nan, 1, 0), which is not finite"},
        {"c:setFov(inf)", "Camera 'far': refused the projection value inf, which is not finite"},
        {"c:setFov2(-inf)", "Camera 'far': refused the projection value -inf, which is not finite"},
        {"c:setNearClip(nan)", "Camera 'far': refused the projection value nan, which is not finite"},
        {"c:setFarClip(inf)", "Camera 'far': refused the projection value inf, which is not finite"},
    };
    const float fov = camera->getFov();
    const float nearClip = camera->getNearClip();
    const float farClip = camera->getFarClip();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        // A new recorder for each row, so the count of one message below belongs to this call
        // alone.
        ZEPH::MessageRecorder recorder;
        // The refusal is logged and does not raise a Lua error, so a script carries on after it.
        EXPECT_EQ(run(c.code), "");
        EXPECT_EQ(camera->getPosition(), ZEPH::Vector3(1.0f, 2.0f, 3.0f));
        EXPECT_EQ(camera->getDirection(), ZEPH::Vector3(0.0f, 0.0f, -1.0f));
        EXPECT_EQ(camera->getUp(), ZEPH::Vector3(0.0f, 1.0f, 0.0f));
        EXPECT_EQ(camera->getFov(), fov);
        EXPECT_EQ(camera->getNearClip(), nearClip);
        EXPECT_EQ(camera->getFarClip(), farClip);
        const std::vector<Platform::LogMessage> messages = recorder.messages();
        ASSERT_EQ(messages.size(), 1u);
        // The platform prints NaN with or without its sign.
        std::string text = messages[0].text;
        // Takes out just the minus sign: (-nan, 0, 0) becomes (nan, 0, 0). The sign of -inf is
        // left alone, because the expected texts depend on it.
        for (std::size_t sign = text.find("-nan"); sign != std::string::npos; sign = text.find("-nan"))
            text.erase(sign, 1);
        EXPECT_EQ(text, c.error);
    }
    // 1e38 is still below the largest float, about 3.4e38, so both calls are taken. The move then
    // cancels x exactly: 1e38 - 1e38 = 0, while y stays at -1e38.
    EXPECT_EQ(run("c:setPosition({x = 1e38, y = -1e38, z = 0}); c:move({x = -1e38, y = 0, z = 0})"), "");
    EXPECT_EQ(camera->getPosition(), ZEPH::Vector3(0.0f, -1e38f, 0.0f));
}

TEST_F(CameraScriptClasses, TheBrainHandsOutSharedVirtualCamerasByName)
{
    EXPECT_EQ(eval("CinemachineBrain.Instance():getLiveCameraName()"), "");
    EXPECT_EQ(run("brain = CinemachineBrain.Instance()\n"
                  "first = brain:createVirtualCamera('first')\n"
                  "second = brain:createVirtualCamera('second')"),
              "");
    // The first camera created becomes the live one by itself; creating the second does not change
    // that.
    EXPECT_EQ(eval("brain:getLiveCameraName()"), "first");
    EXPECT_EQ(eval("first.__name"), "VirtualCamera");
    EXPECT_EQ(eval("brain:getVirtualCamera('second').__name"), "VirtualCamera");
    EXPECT_EQ(eval("brain:getVirtualCamera('none')"), "nil");

    // To the live camera nothing starts; to another one a blend runs until it is done.
    EXPECT_EQ(run("brain:blendTo('first', 2)"), "");
    EXPECT_EQ(brain->getCurrentState(), nullptr);
    EXPECT_EQ(run("brain:blendTo('second', 2)"), "");
    EXPECT_NE(brain->getCurrentState(), nullptr);
    // A blend of zero seconds hands over at once, even though the blend of two seconds to the same
    // camera is still under way.
    EXPECT_EQ(run("brain:blendTo('second', 0)"), "");
    EXPECT_EQ(eval("brain:getLiveCameraName()"), "second");

    // The ^ operator yields a float in Lua, so this checks whole floats going into 64-bit ids.
    // 2^40 does not fit in 32 bits, and -(2^50) - 3 is still exact in a double, so no digit may be
    // lost.
    EXPECT_EQ(run("first.lookAtId = 2^40; first.followId = -(2^50) - 3\n"
                  "brain:stateCopy('first', 'second')\n"
                  "brain:enable(false); brain:enableDebug(1)"),
              "");
    EXPECT_EQ(eval("first.lookAtId == 1 << 40"), "true");
    EXPECT_EQ(brain->getVirtualCamera("first")->lookAtId, std::int64_t{1} << 40);
    EXPECT_EQ(brain->getVirtualCamera("first")->followId, -(std::int64_t{1} << 50) - 3);
    EXPECT_FALSE(brain->isEnabled());

    ZEPH::Singleton<Brain>::destroy();
    EXPECT_EQ(eval("CinemachineBrain.Instance()"), "nil");
}

// A blend that never ends would never hand over, its weight no number: it is refused, and the
// brain keeps what it had.
TEST_F(CameraScriptClasses, AnEndlessBlendIsRefused)
{
    ASSERT_EQ(run("brain = CinemachineBrain.Instance() brain:createVirtualCamera('first') "
                  "brain:createVirtualCamera('second')"),
              "");
    ZEPH::MessageRecorder recorder;
    // The script sees no error here; the refusal shows only in the log and in the brain's
    // unchanged state.
    EXPECT_EQ(run("brain:blendTo('second', math.huge)"), "");
    EXPECT_EQ(brain->getCurrentState(), nullptr);
    EXPECT_EQ(eval("brain:getLiveCameraName()"), "first");
    const std::vector<Platform::LogMessage> messages = recorder.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "CinemachineBrain:blendTo: an endless blend to second is refused");
}

TEST_F(CameraScriptClasses, TheStageMembersBuildAndSwitchTheirOwnStage)
{
    // The aim stage has no mutator, so enabling it must neither fail nor create one. The body is
    // switched off before the zoom, and the zoom changes its distance all the same.
    ASSERT_EQ(run("brain = CinemachineBrain.Instance(); v = brain:createVirtualCamera('v')\n"
                  "v:setBody({type = 'FocusRound', distance = 100, distanceRange = {0, 1000}})\n"
                  "v:enableAim(true)\n"
                  "v:enableBody(false)\n"
                  "brain:zoom(-5)"),
              "");
    const std::shared_ptr<VirtualCamera> camera = brain->getVirtualCamera("v");
    // The cast proves that the type string in the table chose the class of the mutator.
    auto* body = dynamic_cast<Cinemachine::FocusRound*>(camera->getMutator(Cinemachine::Body).get());
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->m_bEnabled);
    EXPECT_EQ(camera->getMutator(Cinemachine::Aim), nullptr);
    // Counted as the largest step inward: 100 becomes 1.
    EXPECT_NEAR(body->m_params.distance, 1.0f, 1e-4f);

    // The number 0 counts as false here, although Lua itself treats 0 as true. The body checked
    // below must survive the setting of another stage.
    ASSERT_EQ(run("v:setPostprocessor({type = 'SimpleSmooth'}); v:enablePostprocessor(0)"), "");
    ASSERT_NE(camera->getMutator(Cinemachine::Postprocessor), nullptr);
    EXPECT_FALSE(camera->getMutator(Cinemachine::Postprocessor)->m_bEnabled);
    EXPECT_NE(camera->getMutator(Cinemachine::Body), nullptr);

    ZEPH::MessageRecorder recorder;
    // An unknown kind does not keep the old body: the message is logged and the stage ends up
    // empty.
    ASSERT_EQ(run("v:setBody({type = 'NoSuchKind'})"), "");
    const std::vector<Platform::LogMessage> messages = recorder.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Cinemachine::luaCreateMutator, invalid type: NoSuchKind");
    EXPECT_EQ(camera->getMutator(Cinemachine::Body), nullptr);
}

TEST_F(CameraScriptClasses, AMemberCalledWithADotRaisesTheNoClassError)
{
    ASSERT_EQ(run("v = CinemachineBrain.Instance():createVirtualCamera('v')"), "");
    // With a dot the first argument is a string, a table, a boolean or nothing at all, where the
    // binding expects its object.
    for (const char* code : {"CinemachineBrain.Instance().createVirtualCamera('x')", "v.setBody({type = 'POV'})",
                             "v.enableAim(true)", "Camera.getActiveCamera().isOrthographic()"})
    {
        SCOPED_TRACE(code);
        // Searched as a part of the text, because the error may carry more around it, such as the
        // position in the chunk.
        EXPECT_NE(run(code).find("no class at first argument. (forgot ':' expression ?)"), std::string::npos);
    }
    // The check comes before the work: the refused call must not have made a camera named x.
    EXPECT_EQ(brain->getVirtualCamera("x"), nullptr);
}

// Under the sanitizer a use of the freed camera would show here.
// Virtual cameras stand while the brain or a script holds them: those a script makes, names and
// all, count against its state's memory limit until they go, so a loop of new names stops there.
TEST_F(CameraScriptClasses, VirtualCamerasAScriptMakesAreChargedToItsStateWhileTheyStand)
{
    lua_State* L = lua.getState();
    ASSERT_EQ(run("brain = CinemachineBrain.Instance()"), "");
    const std::size_t chargedBefore =
        TestSupport::expectCallLoopRefusedAtTheLimit(L, lua.bounds(), "brain:createVirtualCamera(s .. i)");
    const std::size_t charged = lua.bounds().nativeBytesInUse();
    EXPECT_GT(charged, chargedBefore);
    EXPECT_EQ(TestSupport::runLuaInCall(L, "for i = 1, 100 do brain:createVirtualCamera('a') end"), "");
    // The same bound as for plain cameras: one VirtualCamera and the one byte of its name, however
    // many calls ask for it.
    EXPECT_LE(lua.bounds().nativeBytesInUse(), charged + sizeof(VirtualCamera) + 1);
    ASSERT_EQ(run("brain = nil"), "");
    ZEPH::Singleton<Brain>::destroy();
    // The values returned in the loops are garbage by now but still share ownership of their
    // cameras. Without a full collection after the brain is gone, those cameras and their charge
    // would remain.
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_EQ(lua.bounds().nativeBytesInUse(), chargedBefore);
}

TEST_F(CameraScriptClasses, AVirtualCameraHeldByAScriptOutlivesItsRemovalUntilCollected)
{
    ASSERT_EQ(run("held = CinemachineBrain.Instance():createVirtualCamera('held')"), "");
    // A weak pointer, since a shared one would itself keep the camera alive and the last check
    // could never hold.
    const std::weak_ptr<VirtualCamera> watched = brain->getVirtualCamera("held");
    ASSERT_EQ(run("CinemachineBrain.Instance():destroyVirtualCamera('held')"), "");
    EXPECT_EQ(brain->getVirtualCamera("held"), nullptr);
    EXPECT_EQ(brain->getLiveCameraName(), "");
    EXPECT_FALSE(watched.expired());
    // The script's reference is now the only owner, and fields and stage members must still work
    // on a camera the brain no longer knows.
    EXPECT_EQ(run("held.lookAtId = 7; held:setBody({type = 'SimpleSmooth'}); held:enableBody(false)"), "");
    EXPECT_EQ(eval("held.lookAtId"), "7");
    // Lua runs an object's finalizer in one collection and frees its memory in a later one, hence
    // two calls.
    ASSERT_EQ(run("held = nil; collectgarbage(); collectgarbage()"), "");
    EXPECT_TRUE(watched.expired());
}

TEST_F(CameraScriptClasses, AShakeRunsItsCyclesAlongItsAxisAndRefusesANewOneMeanwhile)
{
    openMainCameraClass(lua.getState());
    CameraMain* main = manager->createCameraMain("mainCamera", Camera::Perspective, false);
    ASSERT_NE(main, nullptr);
    // The third argument is the length of a cycle in seconds, the fourth the number of cycles and
    // the last the axis, where 2 stands for y. Only y may therefore differ from zero in the checks
    // below.
    ASSERT_EQ(run("c = CameraManager.Instance():getMainCamera() c:addCameraShake(0, 1, 0.5, 2, 2)"), "");
    ASSERT_EQ(main->getShakeState(), CameraMain::ShakeRunning);
    const ZEPH::Vector3 amplitude = main->getStepAmplitude();
    EXPECT_EQ(amplitude.x, 0.0f);
    EXPECT_GT(amplitude.y, 0.0f);
    EXPECT_EQ(amplitude.z, 0.0f);

    main->ProcessMainCameraShake(0.1f);
    const ZEPH::Vector3 shaken = main->getOffset(0).totalTranslation;
    EXPECT_NE(shaken.y, 0.0f);
    EXPECT_EQ(shaken.x, 0.0f);
    EXPECT_EQ(shaken.z, 0.0f);
    // Another shake while one runs changes nothing.
    ASSERT_EQ(run("c:addCameraShake(0, 9, 0.25, 5, 1) c:addCameraShakeExtend(0, {x = 3, y = 3, z = 3}, 1, 1)"), "");
    EXPECT_EQ(main->getStepAmplitude(), amplitude);
    EXPECT_EQ(main->getRepeatCount(), 2);

    // Two cycles of half a second, in frames of a thirtieth.
    for (int frame = 0; frame < 27 && main->getShakeState() == CameraMain::ShakeRunning; ++frame)
        main->ProcessMainCameraShake(1.0f / 30.0f);
    EXPECT_EQ(main->getShakeState(), CameraMain::ShakeRunning) << "the second cycle still runs at 0.9 s";
    // Ten more frames are a third of a second, which takes the shake past the one second of its
    // two cycles. It must fall back to idle without a stop call.
    for (int frame = 0; frame < 10; ++frame)
        main->ProcessMainCameraShake(1.0f / 30.0f);
    EXPECT_EQ(main->getShakeState(), CameraMain::ShakeIdle);
}

TEST_F(CameraScriptClasses, AStoppedShakeMakesRoomAtOnceAndTheAxisIsReadAt16Bits)
{
    openMainCameraClass(lua.getState());
    CameraMain* main = manager->createCameraMain("mainCamera", Camera::Perspective, false);
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(run("c = CameraManager.Instance():getMainCamera() c:addCameraShake(0, 1, 0.5, 2, 1)"), "");
    // Kept as the measure for the table below, so the expected values do not depend on how a
    // strength of 1 is turned into a step.
    const ZEPH::Vector3 alongX = main->getStepAmplitude();
    EXPECT_GT(alongX.x, 0.0f);
    main->ProcessMainCameraShake(0.1f);
    ASSERT_EQ(run("c:StopCameraShake()"), "");
    EXPECT_EQ(main->getShakeState(), CameraMain::ShakeIdle);
    // Stopping also clears the offset the shake had applied, so the camera does not stay displaced
    // by a half-finished cycle.
    EXPECT_EQ(main->getOffset(0).totalTranslation, ZEPH::Vector3(0.0f, 0.0f, 0.0f));

    struct Case
    {
        const char* axis;
        ZEPH::Vector3 amplitude;
    };
    // Axis 7 is the x axis reversed, and 4 shakes along all three axes with the same step.
    const Case cases[] = {
        {"7", -alongX},
        // 2^16 + 1 is axis 1.
        {"65537", alongX},
        {"4", ZEPH::Vector3(alongX.x, alongX.x, alongX.x)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.axis);
        ASSERT_EQ(run(std::string("c:addCameraShake(0, 1, 0.5, 2, ") + c.axis + ")"), "");
        EXPECT_EQ(main->getShakeState(), CameraMain::ShakeRunning);
        EXPECT_EQ(main->getStepAmplitude(), c.amplitude);
        // Needed before the next row: a shake that still runs would make the camera ignore the new
        // one, and the old amplitude would be compared.
        ASSERT_EQ(run("c:StopCameraShake()"), "");
    }

    ASSERT_EQ(run("c:addCameraRotationShake({x = 36, y = 0, z = 72}, 0.5, 3, 0.8)"), "");
    // Angles are stored as a fraction of 360: 36 / 360 = 0.1 and 72 / 360 = 0.2.
    EXPECT_NEAR(main->getRotationAngles().x, 0.1f, 1e-6f);
    EXPECT_NEAR(main->getRotationAngles().z, 0.2f, 1e-6f);
    EXPECT_EQ(main->getRotationRepeat(), 3);
}
}
