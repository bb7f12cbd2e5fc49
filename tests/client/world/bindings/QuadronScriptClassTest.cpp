/*
 * Runs Lua snippets against the script class of the Quadron object and checks what they change in,
 * or read from, the C++ object behind it. The first fixture builds a world with map 1 and sets the
 * script global q; its tests then assign fields, call members and compare error texts through that
 * one global. One test works without a world, on a bare Lua state. The second fixture adds an HTTP
 * server and follows a request from the script to the event that answers it. Both fixtures take
 * their Lua state from the world, so the world has to be built before the class is opened.
 */
#include "client/entity/EntityClient.h"
#include "client/world/MapInstanceClient.h"
#include "client/world/bindings/QuadronScriptClass.h"
#include "engine/guirender/GUIRenderManager.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/scene/CameraMain.h"
#include "engine/scene/CameraManager.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/ProxyPush.h"
#include "logic/instance/InstanceConversion.h"
#include "logic/world/BasePart.h"
#include "logic/world/GameSettings.h"
#include "tests/client/http/ClientHttpFixture.h"
#include "tests/client/world/QuadronTestSupport.h"
#include "tests/logic/bindings/support/InstanceWriterSupport.h"
#include "tests/support/LuaEval.h"

#include <lua.hpp>

#include <cfloat>
#include <functional>
#include <string>
#include <thread>

namespace QuadronTest
{
namespace
{
using QUADRON::Quadron;
using ZEPH::Vector3;

// A value that scripts hold by an owning proxy.
struct OwnedToken
{
    // The test stores 3 here, but the number is not checked: what counts is that the proxy owns
    // its value.
    int n = 0;
};

// The client world object with its world, map 1 shown, the scripts' instance writer and the
// class opened in the world's script state, as the game's scripts find it; "q" is the object.
class QuadronScriptClass : public QuadronFixture
{
protected:
    // The GUI singletons are made before the base setup and destroyed after the base teardown. A
    // failed ASSERT leaves this method early and skips the test body, yet TearDown still runs.
    void SetUp() override
    {
        BindingsTest::addScriptClasses();
        ZEPH::Singleton<ZEPH::GUIRenderManager>::create(960, 640);
        m_pWindows = ZEPH::Singleton<ZEPH::GUIWindowManager>::create();
        QuadronFixture::SetUp();
        buildWorld();
        L = quadron->world->getLuaState();
        // The result is an error text, so an empty string means that the writer was registered.
        ASSERT_EQ(BindingsTest::registerInstanceWriter(L, quadron->world), "");
        QUADRON::openQuadronScriptClass(L);
        // The cast yields null if createMap returns nothing or another kind of map, which the next
        // check turns into a failed setup.
        map = dynamic_cast<QUADRON::MapInstanceClient*>(quadron->world->createMap(1, "script#MEMORY#", false));
        ASSERT_NE(map, nullptr);
        quadron->setCurMap(1, Vector3(0.0f, 64.0f, 0.0f));
        run("q = Quadron.Instance()");
    }
    void TearDown() override
    {
        // The owner id is static in BasePart and would outlive the fixture: the setRakssid case
        // sets it to (1 << 40) + 7, which later tests would otherwise still see.
        QUADRON::BasePart::forgetLocalOwnerId();
        QuadronFixture::TearDown();
        ZEPH::Singleton<ZEPH::GUIWindowManager>::destroy();
        ZEPH::Singleton<ZEPH::GUIRenderManager>::destroy();
    }

    // The error text of the code, or "" when it ran.
    std::string failure(const std::string& code)
    {
        // Catches compile errors as well as run-time ones. The message is copied into a
        // std::string before the stack is cleared, because the pointer from lua_tostring is only
        // good while the value stays on the stack.
        const int status = luaL_dostring(L, code.c_str());
        std::string error = status == LUA_OK ? "" : lua_tostring(L, -1);
        lua_settop(L, 0);
        return error;
    }

    // Borrowed from the world, so the fixture does not close it.
    lua_State* L = nullptr;
    QUADRON::MapInstanceClient* map = nullptr;
    ZEPH::GUIWindowManager* m_pWindows = nullptr;
};

// Expected both when a call is written with a dot instead of a colon and when nil or a number is
// assigned where an object is needed. It is searched for as a part of the message, so a position
// in front of it does no harm.
constexpr const char* NoClass = "no class at first argument. (forgot ':' expression ?)";

TEST_F(QuadronScriptClass, TheClassHasNoConstructorAndInstanceGivesProxiesOfTheOneObject)
{
    EXPECT_EQ(eval("Quadron.new"), "nil");
    EXPECT_EQ(eval("type(Quadron.Instance())"), "userdata");
    // Each call pushes a new userdata, so scripts cannot compare proxies by raw identity. The
    // writes through a and b below show that both still reach the same object.
    EXPECT_EQ(eval("rawequal(Quadron.Instance(), Quadron.Instance())"), "false");
    // The number 1 given to a boolean field reads back as true.
    run("local a, b = Quadron.Instance(), Quadron.Instance() a.singleGame = true b.isEditorFirstView = 1");
    EXPECT_TRUE(quadron->singleGame);
    EXPECT_TRUE(quadron->isEditorFirstView);
    EXPECT_EQ(eval("Quadron.Instance().singleGame and q.isEditorFirstView"), "true");
}

TEST_F(QuadronScriptClass, ThePlayerIsAnInstanceOfItsClassOrNothing)
{
    EXPECT_EQ(eval("q.player"), "nil");
    run("hero = q:createMainPlayer(0, 77, 'hero')");
    QUADRON::EntityClientMainPlayer* player = quadron->player;
    ASSERT_NE(player, nullptr);
    // Unlike the proxies of Quadron.Instance(), an instance comes back as the same Lua value each
    // time, so raw equality holds.
    EXPECT_EQ(eval("rawequal(q.player, hero)"), "true");

    // An entity that is no main player stores null, as nil does.
    QUADRON::EntityClient other(nullptr, quadron->world, 10);
    LUA_REGISTER::pushInstance(L, &other);
    lua_setglobal(L, "other");
    run("q.player = other");
    EXPECT_EQ(quadron->player, nullptr);
    EXPECT_EQ(eval("q.player"), "nil");
    run("q.player = hero");
    EXPECT_EQ(quadron->player, player);
    run("q.player = nil");
    EXPECT_EQ(quadron->player, nullptr);
    // Puts back the pointer that the nil assignment cleared, so that the object leaves the test
    // with the player it made.
    quadron->player = player;
}

TEST_F(QuadronScriptClass, WorldAndSettingsTakeOnlyANonOwningProxyOfTheirClass)
{
    QUADRON::WorldClient* world = quadron->world;
    QUADRON::GameSettings* settings = quadron->gameSettings;
    ASSERT_NE(settings, nullptr);
    // Writing back what was read is the accepted case. The globals w and s stay set for the cases
    // further down that swap the two classes.
    run("w, s = q.world, q.gameSettings q.world = w q.gameSettings = s");
    EXPECT_EQ(quadron->world, world);
    EXPECT_EQ(quadron->gameSettings, settings);

    LUA_REGISTER::pushValProxy<OwnedToken>(L, OwnedToken{3});
    lua_setglobal(L, "owned");
    struct Case
    {
        const char* code;
        const char* error;
    };
    // In an assignment the handler receives the object, the key and the value, which is why the
    // mismatch is reported at stack index 3.
    const Case cases[] = {
        {"q.world = nil", NoClass},
        {"q.world = 5", NoClass},
        {"q.world = owned", "ProxyDataToCpp error: need pure ptr get shared_ptr"},
        {"q.gameSettings = owned", "ProxyDataToCpp error: need pure ptr get shared_ptr"},
        // A proxy of the other class would have every later call run on foreign memory.
        {"q.world = s", "type does not match. stack index 3"},
        {"q.gameSettings = w", "type does not match. stack index 3"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        // The streamed call runs the code a second time, but only when the expectation has failed,
        // to show the actual message.
        EXPECT_NE(failure(c.code).find(c.error), std::string::npos) << failure(c.code);
        EXPECT_EQ(quadron->world, world);
        EXPECT_EQ(quadron->gameSettings, settings);
    }
}

// No init and no initWorld here, so the world pointer is still null and the test has to bring its
// own Lua state, which it also closes itself.
TEST(QuadronScriptClassWithoutWorld, TheWorldReadsAsNilBeforeItIsBuilt)
{
    Quadron* quadron = ZEPH::Singleton<Quadron>::replace(20.0f);
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    QUADRON::openQuadronScriptClass(L);
    EXPECT_EQ(TestSupport::evalLua(L, "Quadron.Instance().world"), "nil");
    EXPECT_EQ(TestSupport::evalLua(L, "Quadron.Instance().player"), "nil");
    EXPECT_EQ(quadron->world, nullptr);
    lua_close(L);
    ZEPH::Singleton<Quadron>::destroy();
}

// Each argument kind through a member whose effect reads back.
TEST_F(QuadronScriptClass, EachArgumentKindReachesItsMemberAsTheScriptGaveIt)
{
    std::int32_t askedButton = -1;
    // Records the button asked for and answers true for button 1 alone, so one script line checks
    // the argument and the result. The start value of -1 keeps a button read as 0 apart from a
    // hook that was not called.
    Quadron::applicationHooks().isMouseButtonDown = [&](std::int32_t button) {
        askedButton = button;
        return button == 1;
    };
    // Starts from view 1, so that the case which expects view 0 sees a real change.
    quadron->setPersonView(1);
    struct Case
    {
        const char* code;
        std::function<bool()> stored;
    };
    const Case cases[] = {
        // All 64 bits, not the low 32.
        {"q:setRakssid((1 << 40) + 7)",
         [] { return QUADRON::BasePart::getLocalOwnerId() == (std::int64_t(1) << 40) + 7; }},
        // A truncated number: 1.9 asks for button 1, where an integer argument would read 0.
        {"assert(q:isMouseBtnDown(1.9) == true)", [&] { return askedButton == 1; }},
        {"q:setBlockRenderBox({x = 0, y = 0, z = 0}, {x = 1, y = 1, z = 1}, {1})",
         [&] {
             // The colour {1} gives only red: green and blue read as 0 and alpha as 1.
             const auto& boxes = map->getBlockRenderBoxes();
             return boxes.size() == 1 && boxes.begin()->second == ZEPH::Color(1, 0, 0, 1);
         }},
        {"q:setViewerPos({x = 1, y = 2}, 10, 20, 0)",
         [&] { return quadron->getViewerPos() == Vector3(1, 2, 0) && quadron->getViewerPitch() == 20.0f; }},
        // 2.5 is no exact integer: view 0.
        {"q:setPersonView(2.5)", [&] { return quadron->getPersonView() == 0; }},
        {"q:setAutoChangeEntityRenderMode(true, 7, -1)",
         [&] { return quadron->autoChangeEntityRenderMode && quadron->entityRenderModeNear == 7; }},
        {"q:addVolumetricCloudLayer(1, 2, 3, 4, 0.5, -1, 0, 0, 0.25, true)",
         [&] {
             // The third number stays 3, while the fourth comes back as 1 instead of 4 and the
             // sixth as 0 instead of -1, so these two are held to the range 0 to 1.
             const auto& layers = quadron->defaultCloudLayers;
             return layers.size() == 1 && layers[0].values[2] == 3.0f && layers[0].values[3] == 1.0f &&
                    layers[0].values[4] == 0.5f && layers[0].values[5] == 0.0f && layers[0].values[8] == 0.25f;
         }},
        {"q:setRayTestPartAutoRotate(true) assert(q:getRayTestPartAutoRotate() == true)",
         [&] { return quadron->rayTestPartAutoRotate; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        run(c.code);
        EXPECT_TRUE(c.stored());
    }
}

// The shake's type is 16 bits wide: 65537 shakes along the view, as type 1 does.
TEST_F(QuadronScriptClass, TheCameraShakesTypeIsASixteenBitInteger)
{
    ZEPH::SceneManager* scene = ZEPH::Singleton<ZEPH::SceneManager>::create();
    ASSERT_TRUE(scene->initialize());
    ZEPH::CameraMain* camera = scene->getMainCamera();
    ASSERT_NE(camera, nullptr);
    // 65537 is 65536 + 1, so its low 16 bits are 1. The amplitude must then lie on x alone.
    run("q:addCameraShake(2, 1, 1, 65537)");
    const Vector3 amplitude = camera->getStepAmplitude();
    EXPECT_EQ(camera->getShakeState(), ZEPH::CameraMain::ShakeRunning);
    EXPECT_GT(amplitude.x, 0.0f);
    EXPECT_EQ(amplitude.y, 0.0f);
    EXPECT_EQ(amplitude.z, 0.0f);
    ZEPH::Singleton<ZEPH::SceneManager>::destroy();
    ZEPH::Singleton<ZEPH::CameraManager>::destroy();
}

TEST_F(QuadronScriptClass, ResultsComeBackInTheirScriptForms)
{
    // The three views differ, so a setter that stored nothing would fail at least two of the
    // rounds.
    for (const char* view : {"1", "2", "0"})
    {
        SCOPED_TRACE(view);
        run(std::string("q:setPersonView(") + view + ")");
        EXPECT_EQ(eval("q:getCurrPersonView()"), view);
        EXPECT_EQ(eval("q:getCurrPersonView() == q:getPersonView()"), "true");
    }

    run("q:setViewerPos({x = 1, y = 2, z = 3}, 0, 0, 0)");
    EXPECT_EQ(eval("getmetatable(q:getViewerPos()) == Vector3 and q:getViewerPos().z"), "3.0");
    // No position: nil, not a table of the largest float.
    quadron->viewerTo.position = Vector3(FLT_MAX, FLT_MAX, FLT_MAX);
    EXPECT_EQ(eval("q:getViewerPos()"), "nil");

    EXPECT_EQ(eval("q:getTouchPointUI({x = 5, y = 5})"), "nil");
    EXPECT_EQ(eval("q:control() ~= nil"), "true");

    // The tables the members build, with their keys.
    run("ua, hit = q:getUserAction(), q:getHitInfo()");
    EXPECT_EQ(eval("ua.action .. ' ' .. ua.action_param"), "NULL 0");
    EXPECT_EQ(eval("hit.type"), "MISS");
    // Both type names are joined into one string because eval returns a single text. The part id
    // (1 << 40) does not fit in 32 bits.
    EXPECT_EQ(eval("type(q:getScreenSize()) .. ' ' .. type(q:getRayTraceResultAtInstance({x = 1, y = 1}, 3, false, "
                   "false, false, {}, '', {'Part'}, {(1 << 40)}))"),
              "table table");
    EXPECT_EQ(eval("type(q:getCameraInfo(-1))"), "table");
    EXPECT_EQ(eval("q:getRuntime() >= 0"), "true");
}

TEST_F(QuadronScriptClass, BadObjectsRaiseTheirErrors)
{
    ZEPH::GUIWindow* window = m_pWindows->CreateGUIWindow1("DefaultWindow", "followed");
    LUA_REGISTER::ObjectConversion<ZEPH::GUIWindow>::push(L, window);
    lua_setglobal(L, "window");
    // The same two calls have to succeed while the window lives, so that their errors below can
    // only come from its removal.
    EXPECT_EQ(failure("q:removeFollowWindow(window) q:createFollowObjectWindow(1, window, {})"), "");
    m_pWindows->DestroyGUIWindow(window);
    // The Lua global still holds its proxy after this, but the handle in it no longer resolves.
    m_pWindows->CleanDeadPool();

    struct Case
    {
        const char* code;
        const char* error;
    };
    // With the colon form self takes stack index 1, so the window is index 2 as the first argument
    // and index 3 as the second. With the dot form the first argument lands where self belongs.
    const Case cases[] = {
        // The dot form, through a plain member and through the entries that check self.
        {"Quadron.getWheelStep()", NoClass},
        {"Quadron.getHitInfo()", NoClass},
        {"Quadron.isKeyPressing('W')", NoClass},
        {"q.setViewerYaw(5)", NoClass},
        {"q:removeFollowWindow(window)", "access object by invalid handle. stack index 2"},
        {"q:createFollowObjectWindow(1, window, {})", "access object by invalid handle. stack index 3"},
        // An engine window is no library window.
        {"q:playUiEffect('glow', window)", "type does not match. stack index 3"},
        {"q:setViewEntity(5)", "table expected, got number"},
        {"q:saveMainPlayer('hero')", "table expected, got string"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        EXPECT_NE(failure(c.code).find(c.error), std::string::npos) << failure(c.code);
    }
}

// The client world object's HTTP answers as the application hands them, from a server on
// 127.0.0.1.
class QuadronScriptClassHttp : public QUADRON::ClientHttpFixture
{
protected:
    void SetUp() override
    {
        quadron = ZEPH::Singleton<Quadron>::replace(20.0f);
        ASSERT_TRUE(quadron->init());
        quadron->initWorld("", nullptr);
        L = quadron->world->getLuaState();
        QUADRON::openQuadronScriptClass(L);
        lua_pushcfunction(L, &QuadronScriptClassHttp::recordThread);
        lua_setglobal(L, "recordThread");
        installFor(server.url(""), quadron->httpResponseReceiver());
    }
    void TearDown() override { ZEPH::Singleton<Quadron>::destroy(); }

    // Static because Lua takes a plain function pointer, which is also why the thread id is kept
    // in a static member.
    static int recordThread(lua_State*)
    {
        s_answerThread = std::this_thread::get_id();
        return 0;
    }

    Quadron* quadron = nullptr;
    lua_State* L = nullptr;
    static inline std::thread::id s_answerThread;
};

TEST_F(QuadronScriptClassHttp, AnAsynchronousRequestIsAnsweredAsAClientEventOnTheMainThread)
{
    const std::string code = "answer = nil "
                             "function client_event(kind, id, text) recordThread() answer = {kind, id, text} end "
                             "Quadron.Instance():httpAsyncGet(7, '" +
                             server.url("/direct") + "', {{'page', '2'}})";
    ASSERT_EQ(luaL_dostring(L, code.c_str()), LUA_OK) << lua_tostring(L, -1);
    // The script's handler must not run from within httpAsyncGet itself; the answer is expected
    // only after settle().
    EXPECT_EQ(TestSupport::evalLua(L, "answer"), "nil") << "not in the frame that sent it";
    settle();
    EXPECT_EQ(server.last().target, "/direct?page=2");
    EXPECT_EQ(TestSupport::evalLua(L, "answer[1] .. ' ' .. answer[2] .. ' ' .. answer[3]"), "http_response 7 ok");
    // A default thread id equals that of no running thread, so this also fails if the handler
    // never called recordThread.
    EXPECT_EQ(s_answerThread, std::this_thread::get_id());
}
}
}
