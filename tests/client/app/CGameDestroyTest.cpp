/*
 * Exercises the life of a CGame: starting it, resizing it, ending it and starting it again. The
 * teardown tests leave something behind on purpose, such as a queued call, a running download or
 * an unparented instance, and then check that DestroyGame removes it or does not wait for it.
 * Objects that may be gone are looked up by id or through static functions, not through their old
 * pointers. The fixture's destroySteps and logouts record what the game's end did.
 */
#include "tests/client/app/CGameFixture.h"

#include "client/audio/MainThreadCalls.h"
#include "client/gui/GUIManager.h"
#include "client/input/InputSystem.h"
#include "client/mappackage/MapManager.h"
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "engine/gizmo/GizmoTransformBase.h"
#include "engine/http/HttpPromise.h"
#include "engine/imagecache/ImageManager.h"
#include "engine/rendercore/bindings/MaterialScriptRef.h"
#include "engine/root/Root.h"
#include "engine/script/ProxyPush.h"
#include "engine/texture/FillColorTexture.h"
#include "logic/classdb/ClassDB.h"
#include "logic/classdb/InstanceCreators.h"
#include "logic/instance/Instance.h"
#include "logic/instance/InstanceReference.h"
#include "logic/world/World.h"
#include "tests/logic/bindings/support/InstanceWriterSupport.h"
#include "tests/client/mappackage/PackageServer.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace
{
// Remembers, when the queued call that holds it is destroyed, whether the script state it may
// refer to still existed.
struct ScriptStateProbe
{
    explicit ScriptStateProbe(std::vector<std::string>& log)
        : log(log)
    {
    }
    // Runs when the last shared owner lets go. The queued calls hold copies of one probe, so the
    // single entry tells when the later of them was dropped.
    ~ScriptStateProbe() { log.push_back(QUADRON::Quadron::Instance() != nullptr ? "dropped:world alive" : "dropped:late"); }
    std::vector<std::string>& log;
};

// A gizmo that a script made and no scene holds as its current one: its "destroy" leaves it.
class LeftGizmo : public ZEPH::GizmoTransformBase
{
public:
    bool touchBegin(const ZEPH::Vector2& /*screen*/) override { return false; }
    void render(float /*partialTick*/) override {}
};

// Runs DestroyGame while the server holds its answer, releasing the server once the game's end
// has returned or after a bound: true when the game's end came first.
bool destroyGameBeforeTheServerAnswers(GameClient::CGame& game, MapPackageTest::PackageServer& server)
{
    std::mutex lock;
    std::condition_variable ended;
    bool destroyed = false;
    bool releasedByBound = false;
    // The helper thread keeps a blocked DestroyGame from hanging the test: after 20 seconds it
    // releases the server anyway, and the result is then false.
    std::thread releaser([&] {
        std::unique_lock<std::mutex> guard(lock);
        // wait_for returns the predicate's last value, so false from it means that the bound ran
        // out. The predicate also covers a game's end that comes before this thread starts
        // waiting, when the notification would be missed.
        releasedByBound = !ended.wait_for(guard, std::chrono::seconds(20), [&] { return destroyed; });
        server.release();
    });
    game.DestroyGame();
    {
        std::lock_guard<std::mutex> guard(lock);
        destroyed = true;
    }
    ended.notify_all();
    releaser.join();
    // Read without the lock, because join has already ended the thread that writes it.
    return !releasedByBound;
}
}

TEST_F(CGameFixture, DestroyGameTakesTheGameDownInOrderAndDropsQueuedCallsWhileTheWorldLives)
{
    networkState = 1;
    game->InitGame(startParameter());
    QUADRON::Quadron::Instance()->initWorld("main", nullptr);
    std::vector<std::string> probeLog;
    bool ran = false;
    auto probe = std::make_shared<ScriptStateProbe>(probeLog);
    game->getAsyncCall().noblockCall([probe, &ran] { ran = true; });
    ASSERT_TRUE(GameClient::MainThreadCalls::runOnMainThread([probe, &ran] { ran = true; }));
    // Gives up the test's own share, so that only the two queued calls keep the probe alive.
    // Otherwise its destructor would not have run by the time the log is compared.
    probe.reset();
    auto* left = new LeftGizmo;
    left->destroy();
    ZEPH::FillColorTexture::addDecodeColorInfo("left", {{ZEPH::Color(1, 0, 0, 1)}});

    game->DestroyGame();

    EXPECT_FALSE(ran);
    EXPECT_EQ(probeLog, (std::vector<std::string>{"dropped:world alive"}));
    EXPECT_EQ(logouts, 1);
    // The whole sequence is compared, so a step that is moved, added or dropped fails here.
    // MainThreadCalls stands in it twice, once ahead of Quadron and once at the very end.
    EXPECT_EQ(destroySteps, (std::vector<std::string>{"logout", "subscriptions", "InputSystem", "DefaultWorkerThread",
                                                      "GUIManager", "SoundEngine", "TdAudioEngine", "ClientHttpRequest",
                                                      "MainThreadCalls", "Quadron", "Brain", "LanguageManager",
                                                      "GuideLineTable", "Gizmos", "Root", "WorldEffectManager",
                                                      "ClientNetwork",
                                                      "LuaEngine", "MainThreadCalls"}));
    EXPECT_FALSE(game->isInited());
    // The gizmo has been deleted by now, so the pointer is handed to a static function and never
    // called through.
    EXPECT_FALSE(ZEPH::GizmoTransformBase::isLive(left));
    EXPECT_FALSE(ZEPH::FillColorTexture::hasDecodeColorInfo("left"));
    EXPECT_EQ(ZEPH::Root::Instance(), nullptr);
    EXPECT_EQ(QUADRON::InputSystem::Instance(), nullptr);
    EXPECT_EQ(GUI::GUIManager::Instance(), nullptr);
    EXPECT_EQ(game->getQuadron(), nullptr);
    EXPECT_EQ(game->getLuaEngine(), nullptr);
    EXPECT_EQ(game->getInputStateRecorder(), nullptr);
    EXPECT_EQ(game->getShellInterface(), nullptr);
}

TEST_F(CGameFixture, DestroyGameDoesNotWaitForAMapDownloadThatTheServerHolds)
{
    game->InitGame(startParameter());
    MapPackageTest::PackageServer server;
    server.hold();
    GameClient::MapManager* maps = GameClient::MapManager::create("game", "gameTmp", "g1");
    maps->mapUrl = server.url("/g1.zip").c_str();
    maps->mapVersion = 2;
    // Optional, to tell a callback that never ran from one that ran and reported a failure.
    std::optional<bool> finished;
    maps->downloadGame(nullptr, [&finished](bool success) { finished = success; });
    // The transfer must have reached the server before the game ends; otherwise there would be
    // nothing to wait for and the test would pass without showing anything.
    ASSERT_TRUE(server.waitForRequests(1));

    // Without the stop the game's end would wait for the server.
    EXPECT_TRUE(destroyGameBeforeTheServerAnswers(*game, server));
    // Gives a promise still pending the chance to deliver its result, so that the check for no
    // callback means more than that nobody ticked.
    ZEPH::HttpPromise::tickAll();
    EXPECT_FALSE(finished.has_value());
    // The test created this manager itself and destroys it once the game is gone.
    GameClient::MapManager::destroy();
}

TEST_F(CGameFixture, DestroyGameDoesNotWaitForAWindowImageThatTheServerHolds)
{
    game->InitGame(startParameter());
    MapPackageTest::PackageServer server;
    server.hold();
    // What a window showing an image from a web address asks of the cache.
    ZEPH::ImageManager* images = ZEPH::ImageManager::Instance();
    ASSERT_NE(images, nullptr);
    const ZEPH::String address = server.url("/picture.png").c_str();
    // The address is marked as downloading before the download is asked for.
    images->setImageName(address, ZEPH::ImageManager::Downloading);
    bool shown = false;
    images->downloadImage(address, [&shown](const ZEPH::String&) { shown = true; });
    ASSERT_TRUE(server.waitForRequests(1));

    // The image's transfer runs on the worker that the game's end joins: without the stop the
    // end waits for the server up to the transfer's three-minute limit.
    EXPECT_TRUE(destroyGameBeforeTheServerAnswers(*game, server));
    ZEPH::HttpPromise::tickAll();
    EXPECT_FALSE(shown);
}

TEST_F(CGameFixture, TheNextInitGameBuildsAFreshRootAndTheStartParametersStay)
{
    game->InitGame(startParameter());
    // A recognisable value in the old root. If the old root or its settings survived, the second
    // game would read 77 instead of 0.
    ZEPH::Root::Instance()->getRenderSettings().world().memoryMegabytes = 77;
    game->DestroyGame();
    EXPECT_EQ(game->getStartParameter().gameName, "g1");
    EXPECT_EQ(game->getStartParameter().gameRootDir, startParameter().gameRootDir);

    game->InitGame(game->getStartParameter());
    ASSERT_NE(ZEPH::Root::Instance(), nullptr);
    EXPECT_EQ(ZEPH::Root::Instance()->getRenderSettings().world().memoryMegabytes, 0);
    EXPECT_TRUE(game->isInited());
}

TEST_F(CGameFixture, DestroyGameWithoutAGameDoesNothing)
{
    game->PreInit(startParameter());
    game->DestroyGame();
    // No step is recorded after PreInit alone: the root and the shell interface that it set up
    // stay in place for a later InitGame.
    EXPECT_TRUE(destroySteps.empty());
    EXPECT_NE(ZEPH::Root::Instance(), nullptr);
    EXPECT_EQ(game->getShellInterface(), &shell);
}

TEST_F(CGameFixture, AZeroSizeKeepsTheLastSizeAndAGameAppliesANewOneOnTheNextFrame)
{
    game->InitGame(startParameter());
    game->OnSize(0, 0);
    // One zero side is enough for a size to be ignored, so the width stays 1024 instead of
    // becoming 800.
    game->OnSize(800, 0);
    EXPECT_FALSE(game->isResizePending());
    EXPECT_EQ(game->getWndWidth(), 1024);

    game->OnSize(800, 600);
    EXPECT_TRUE(game->isResizePending());
    EXPECT_EQ(game->getWndWidth(), 1024);
    // The size waits as pending until this tick applies it; the screen centre follows, 800 / 2 =
    // 400.
    game->MainTick();
    EXPECT_FALSE(game->isResizePending());
    EXPECT_EQ(game->getWndWidth(), 800);
    EXPECT_EQ(game->getWndHeight(), 600);
    EXPECT_EQ(QUADRON::Quadron::Instance()->screenCentre.x, 400.0f);
    // The GUI's width is checked only when the new UI is in use. Otherwise 800 is compared with
    // itself and the line passes.
    EXPECT_EQ(GUI::GUIManager::Instance()->isUseNewUI() ? GUI::GUIManager::Instance()->getWidth() : 800, 800);
}

TEST_F(CGameFixture, AnEditorWorldAppliesANewSizeAtOnce)
{
    game->InitGame(startParameter());
    QUADRON::Quadron::Instance()->initWorld("main", nullptr);
    QUADRON::World* world = QUADRON::Quadron::Instance()->world;
    // With this editor type set, OnSize applies the size itself and no tick is needed, unlike in
    // the test above.
    world->setEditorType(1);
    game->OnSize(640, 480);
    EXPECT_FALSE(game->isResizePending());
    EXPECT_EQ(game->getWndWidth(), 640);
    EXPECT_EQ(game->getWndHeight(), 480);
}

// Instance.Create of every class a script may make, one of them with a child, never parented:
// the game's end deletes each (under the sanitizer, whatever its class reaches as it goes) and
// the next game finds none of them.
TEST_F(CGameFixture, TheGameEndDeletesWhatScriptsMadeAndNeverParented)
{
    game->InitGame(startParameter());
    QUADRON::Quadron::Instance()->initWorld("main", nullptr);
    // Ids are kept instead of pointers, because the instances are deleted before they are looked
    // up again.
    std::vector<std::pair<std::int64_t, std::int64_t>> made; // runtime id, instance id
    std::vector<std::string> classes;
    for (const auto& [className, order] : QUADRON::Instance::getInstanceClasses())
    {
        const ZEPH::String scriptName = ClassDB::getScriptName(className);
        // A class without a registered creator cannot be made by a script and is skipped.
        if (INSTANCE_BINDER::findCreator(scriptName) == nullptr)
            continue;
        QUADRON::Instance* orphan = QUADRON::Instance::createInstance(scriptName);
        ASSERT_NE(orphan, nullptr) << scriptName.c_str();
        classes.emplace_back(scriptName.c_str());
        made.emplace_back(orphan->getRuntimeID(), orphan->getInstanceID());
    }
    ASSERT_GT(classes.size(), 1u);
    QUADRON::Instance* child = QUADRON::Instance::createInstance("Instance");
    // The child hangs below the first orphan, so it can be reached both on its own and through its
    // parent, and must still be deleted just once.
    child->setParent(QUADRON::Instance::getByRuntimeId(made.front().first));
    made.emplace_back(child->getRuntimeID(), child->getInstanceID());

    game->DestroyGame();
    // The lookups below run against a second game, which shows that nothing from the first is
    // still registered there.
    game->InitGame(startParameter());
    QUADRON::Quadron::Instance()->initWorld("main", nullptr);

    for (std::size_t i = 0; i < made.size(); ++i)
    {
        // made holds one entry more than classes, the child added last, so the final index has no
        // class name.
        SCOPED_TRACE(i < classes.size() ? classes[i] : "child");
        EXPECT_EQ(QUADRON::Instance::getByRuntimeId(made[i].first), nullptr);
        EXPECT_EQ(QUADRON::Instance::getByInstanceId(made[i].second), nullptr);
    }
}

// The nodes a script makes with their own Create (a plane holding a material, a camera node, an
// entity socket), never parented: the game's end deletes them as it does Instance.Create's.
TEST_F(CGameFixture, TheGameEndDeletesTheNodesScriptsCreateAndNeverParent)
{
    game->InitGame(startParameter());
    QUADRON::Quadron::Instance()->initWorld("main", nullptr);
    QUADRON::World* world = QUADRON::Quadron::Instance()->world;
    lua_State* L = world->getLuaState();
    ASSERT_EQ(BindingsTest::registerInstanceWriter(L, world), "");
    ZEPH::Ref<ZEPH::Material> material(new ZEPH::Material("SweptPlane"));
    // The baseline is taken before Lua receives its proxy. Every reference that the script state
    // and the plane add must be gone again at the end for the counts to match.
    const std::int32_t heldByTheTest = material->getRefCount();
    LUA_REGISTER::pushAutoRefProxy(L, material.get());
    lua_setglobal(L, "material");
    // The script drops its global "material", while "made" keeps the three nodes reachable, so
    // their ids can be read below.
    ASSERT_EQ(luaL_dostring(L, "made = {PlaneNode.Create(material), CameraNode.Create('main', {}), "
                               "EntitySocketNode.Create(7, 'b_hand')} material = nil"),
              LUA_OK)
        << lua_tostring(L, -1);
    std::vector<std::int64_t> made;
    lua_getglobal(L, "made");
    for (int i = 1; i <= 3; ++i)
    {
        // Lua arrays start at 1. The entry is pushed above the table and popped after use, so the
        // table is back at index -1 for the next round.
        lua_rawgeti(L, -1, i);
        QUADRON::Instance* node = LUA_REGISTER::findInstance(L, -1);
        ASSERT_NE(node, nullptr) << i;
        made.push_back(node->getRuntimeID());
        lua_pop(L, 1);
    }
    lua_pop(L, 1);

    // L belongs to the game's script engine and is not used after this call.
    game->DestroyGame();
    for (std::int64_t runtimeId : made)
        EXPECT_EQ(QUADRON::Instance::getByRuntimeId(runtimeId), nullptr);
    // The plane has let go of its material and Lua of its proxy; what is left is the reference
    // that the test itself holds.
    EXPECT_EQ(material->getRefCount(), heldByTheTest);
}
