// The GUI manager and the client's own widgets from the scripts of a client script engine, with
// the library running on a surfaceless Mesa context under TaharezLook: a logical GUI of
// 1280 x 720 on a screen of 1920 x 1080.

#include "BindingNames.h"
#include "SuiteScriptRegistrations.h"

#include "client/gui/ActorWindow.h"
#include "client/gui/EffectWindow.h"
#include "client/gui/GUIRenderEffect.h"
#include "client/gui/ScrollableView.h"
#include "tests/client/gui/GUIEventsFixture.h"
#include "tests/engine/animation/AnimationStreamBytes.h"
#include "tests/support/LuaEval.h"

#include "engine/actor/ActorBodyPart.h"
#include "engine/actor/ActorManager.h"
#include "engine/actor/ActorObject.h"
#include "engine/animation/AnimManager.h"
#include "engine/animation/SkeletonManager.h"
#include "engine/model/MeshManager.h"

#include "engine/resource/ResourceRootPaths.h"
#include "engine/script/ObjectConversion.h"
#include "engine/thread/StreamThread.h"
#include "tests/support/ScriptChargeChecks.h"

#include <CEGUI/DefaultResourceProvider.h>
#include <CEGUI/WindowFactoryManager.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <fstream>
#include <string>

namespace GUI
{
namespace
{
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

class GUIManagerScript : public GUIEventsTest
{
protected:
    void SetUp() override
    {
        ScriptTest::addClientClasses();
        GUIEventsTest::SetUp();
        ASSERT_NE(m_pRenderer, nullptr) << "no surfaceless Mesa context";
        m_pManager->onSize(1920, 1080);
        run("m = GUIManager.Instance()");
    }

    std::string eval(const std::string& expression) { return TestSupport::evalLua(m_engine->getState(), expression); }
    std::string failure(const std::string& code) { return TestSupport::runLua(m_engine->getState(), code); }
    void run(const std::string& code) { ASSERT_EQ(failure(code), "") << code; }
    void global(const char* name, CEGUI::Window* window)
    {
        LUA_REGISTER::ObjectConversion<CEGUI::Window>::push(m_engine->getState(), window);
        lua_setglobal(m_engine->getState(), name);
    }
    std::vector<std::string> clicks()
    {
        std::vector<std::string> found;
        for (const std::string& call : calls())
            if (call.starts_with("window_event Clicked"))
                found.push_back(call);
        return found;
    }
};

TEST_F(GUIManagerScript, TheClassTablesHoldExactlyTheirNames)
{
    EXPECT_THAT(ScriptTest::BindingNames::checkFile(GUI_MANAGER_NAMES_FILE), IsEmpty());
}

TEST_F(GUIManagerScript, LogicalPointsScaleToTheScreenAndBack)
{
    run("p = GUIManager.logicPosToScreenPos({x = 640, y = 360}) q = GUIManager.adaptPos(p)");
    EXPECT_EQ(eval("p.x .. ' ' .. p.y .. ' ' .. q.x .. ' ' .. q.y"), "960.0 540.0 640.0 360.0");
    run("r = GUIManager.logicRectToScreenRect({left = 128, top = 72, right = 1280, bottom = 720})"
        " a = GUIManager.adaptRect(r)");
    EXPECT_EQ(eval("r.left .. ' ' .. r.top .. ' ' .. r.right .. ' ' .. r.bottom"), "192.0 108.0 1920.0 1080.0");
    EXPECT_EQ(eval("a.left .. ' ' .. a.bottom"), "128.0 720.0");
    // With a colon the class table is the point: it has no x or y.
    run("c = GUIManager:logicPosToScreenPos({x = 640, y = 360})");
    EXPECT_EQ(eval("c.x .. ' ' .. c.y"), "0.0 0.0");
    run("s = m:getScreenSize() l = m:getUILogicSize()");
    EXPECT_EQ(eval("s.x .. ' ' .. s.y .. ' ' .. l.x .. ' ' .. l.y"), "1920.0 1080.0 1280.0 720.0");
    EXPECT_EQ(eval("getmetatable(s) == Vector2 and getmetatable(GUIManager.getWindowManager()) == CEGUIWindowManager"),
              "true");
}

TEST_F(GUIManagerScript, ASceneWindowNameIsTakenOnce)
{
    run("panel = GUIManager.getWindowManager():createWindow('DefaultWindow', 'panel')");
    const std::string create = "m:createSceneWindow('sign', panel, {x = 1, y = 2, z = 3}, {x = 0, y = 90, z = 0}, "
                               "2, 1, true, 7, 0)";
    run("first = " + create + " second = " + create);
    EXPECT_EQ(eval("getmetatable(first) == SceneWindow and first:getWindow():getName() .. ' ' .. tostring(second)"),
              "panel nil");
    EXPECT_EQ(eval("m:getSceneWindow('sign'):getPosition().z"), "3.0");
    // Kept, the window outlives its scene window.
    run("m:destroySceneWindow('sign', true) m:destroySceneWindow('none', false)");
    EXPECT_EQ(eval("tostring(m:getSceneWindow('sign')) .. ' ' .. panel:getName()"), "nil panel");
}

// A scene window a script keeps past its destruction raises an error instead of reaching the
// freed one, also once another takes its name.
TEST_F(GUIManagerScript, ASceneWindowKeptPastItsDestructionIsRefused)
{
    run("panel = GUIManager.getWindowManager():createWindow('DefaultWindow', 'panel')");
    const std::string create = "m:createSceneWindow('sign', panel, {x = 1, y = 2, z = 3}, {x = 0, y = 90, z = 0}, "
                               "2, 1, true, 7, 0)";
    run("kept = " + create + " m:destroySceneWindow('sign', true) again = " + create);
    for (const char* call : {"kept:getPosition()", "kept:setScale({x = 1, y = 1, z = 1})", "kept:getWindow()"})
    {
        SCOPED_TRACE(call);
        EXPECT_THAT(failure(call), HasSubstr("access object by invalid handle"));
    }
    EXPECT_EQ(eval("again:getPosition().z"), "3.0");
}

// A script's handler the pulse runs may destroy scene windows, the pulsed one among them, from
// its root window or from a child: the pulse goes on with the scene windows still there.
TEST_F(GUIManagerScript, SceneWindowsAScriptDestroysDuringThePulseAreNotPulsedFreed)
{
    const char* const handlers[] = {"first", "child"};
    for (const char* handler : handlers)
    {
        SCOPED_TRACE(handler);
        run("wm = GUIManager.getWindowManager() first = wm:createWindow('DefaultWindow', '')"
            " second = wm:createWindow('DefaultWindow', '') child = first:createChild('DefaultWindow', '')"
            " m:createSceneWindow('a', first, {x = 0, y = 0, z = 0}, {x = 0, y = 0, z = 0}, 2, 1, true, 0, 0)"
            " m:createSceneWindow('b', second, {x = 0, y = 0, z = 0}, {x = 0, y = 0, z = 0}, 2, 1, true, 0, 0)");
        run(std::string("m:subscribeEvent(") + handler + ", 'Updated') function window_event(name)"
            " if name == 'Updated' then m:destroySceneWindow('a', false) m:destroySceneWindow('b', false) end end");
        m_pManager->injectTimePulse(16.0f);
        EXPECT_TRUE(m_pManager->getSceneWindows().empty());
    }
}

// A scene window's context goes with it: a script that kept it, as self or as argument, is refused
// instead of reaching the freed context, also once a new context may take its address.
TEST_F(GUIManagerScript, ASceneWindowsContextKeptPastItsDestructionIsRefused)
{
    run("wm = GUIManager.getWindowManager() shown = wm:createWindow('DefaultWindow', '')"
        " m:createSceneWindow('sign', shown, {x = 0, y = 0, z = 0}, {x = 0, y = 0, z = 0}, 2, 1, true, 0, 0)"
        " kept = shown:getGUIContext() other = wm:createWindow('DefaultWindow', '')");
    EXPECT_EQ(eval("kept:isDirty() ~= nil and rawequal(kept:getRootWindow(), shown)"), "true");
    run("m:destroySceneWindow('sign', false)"
        " m:createSceneWindow('again', other, {x = 0, y = 0, z = 0}, {x = 0, y = 0, z = 0}, 2, 1, true, 0, 0)");
    for (const char* call : {"kept:markAsDirty()", "kept:getRootWindow()", "other:setGUIContext(kept)"})
    {
        SCOPED_TRACE(call);
        EXPECT_THAT(failure(call), HasSubstr("access object by invalid handle"));
    }
    EXPECT_EQ(eval("rawequal(other:getGUIContext():getRootWindow(), other)"), "true");
}

// A script's own window that a handler collects while the library walks it (its child's update
// in the pulse) is freed once the walk is over: the test reads it where the library reads it next,
// after the handler, where the sanitizer sees the read.
TEST_F(GUIManagerScript, AScriptsOwnWindowCollectedInsideTheLibrarysWalkIsFreedAfterIt)
{
    run("own = CEGUIWindow.new('DefaultWindow', 'own') own:setParent(m:getRootWindow())"
        " child = GUIManager.getWindowManager():createWindow('DefaultWindow', 'child') own:addChild(child)"
        " m:subscribeEvent(child, 'Updated')"
        " function window_event(name) if name == 'Updated' then own = nil collectgarbage() collectgarbage() end end");
    lua_State* L = m_engine->getState();
    lua_getglobal(L, "own");
    const auto* own = static_cast<const CEGUI::Window*>(LUA_REGISTER::ProxyImpl::fromStack(L, -1)->declaredObject());
    lua_pop(L, 1);
    CEGUI::Window* child = own->getChildAtIdx(0);
    std::string readAfterTheHandler;
    child->subscribeEvent(CEGUI::Window::EventUpdated, [&](const CEGUI::EventArgs&) {
        readAfterTheHandler = own->getName().c_str();
        return false;
    });
    m_pManager->injectTimePulse(16.0f);
    EXPECT_EQ(readAfterTheHandler, "own");
    EXPECT_EQ(m_pManager->getRootWindow()->getChildCount(), 0u);
    EXPECT_FALSE(CEGUI::WindowManager::getSingleton().isAlive(child));
}

// A script's handler of a window's drawing may destroy the scene window that shows it, whose
// context is the one drawing: the frame's render and a script's draw of that context go on with
// it, and it is freed when the drawing is done.
TEST_F(GUIManagerScript, ASceneWindowAScriptDestroysWhileItsContextDrawsIsFreedAfterTheDrawing)
{
    struct Case
    {
        const char* draw;
        void (*frame)(GUIManager&);
    };
    const Case cases[] = {
        {"", [](GUIManager& manager) { manager.renderGUI(); }},
        {"first:getGUIContext():draw()", [](GUIManager&) {}},
    };
    for (const Case& each : cases)
    {
        SCOPED_TRACE(each.draw);
        run("wm = GUIManager.getWindowManager() first = wm:createWindow('TaharezLook/Button', '')"
            " first:setArea({0, 0}, {0, 0}, {0, 64}, {0, 32})"
            " m:createSceneWindow('a', first, {x = 0, y = 0, z = 0}, {x = 0, y = 0, z = 0}, 2, 1, true, 0, 0)"
            " m:subscribeEvent(first, 'RenderingEnded') function window_event(name)"
            " if name == 'RenderingEnded' then DRAWN = true m:destroySceneWindow('a', false) end end DRAWN = false");
        run(each.draw);
        each.frame(*m_pManager);
        EXPECT_EQ(eval("tostring(DRAWN) .. ' ' .. tostring(m:getSceneWindow('a'))"), "true nil");
        EXPECT_TRUE(m_pManager->getSceneWindows().empty());
    }
}

TEST_F(GUIManagerScript, ADisabledManagerAnswersNothing)
{
    stopManager();
    ZEPH::Singleton<GUIManager>::create(false, false);
    run("m = GUIManager.Instance()");
    EXPECT_EQ(eval("m:isEnabled()"), "false");
    EXPECT_EQ(eval("m:getRootWindow()"), "nil");
    EXPECT_EQ(eval("m:loadSchemeFile('TaharezLook.scheme', '')"), "false");
    EXPECT_EQ(eval("m:loadLayoutFile('a.layout', '')"), "nil");
    EXPECT_EQ(eval("m:getResGroupDir('schemes') == ''"), "true");
    EXPECT_EQ(eval("m:createFreeTypeFont('f', 10, true, 'f.ttf')"), "false");
}

TEST_F(GUIManagerScript, AGroupDirectoryMustStayInsideTheFoldersScriptsReach)
{
    const ZEPH::ResourceRootPaths* roots = ZEPH::ResourceRootPaths::current();
    ASSERT_NE(roots, nullptr);
    const std::string rootFolder(roots->getRootPath().c_str());
    provider().setResourceGroupDirectory("g", "start/");
    struct Case
    {
        std::string directory;
        std::string stored;
    } cases[] = {
        {"..", "start/"},
        {"gui/../../outside", "start/"},
        {"/etc", "start/"},
        {"gui/layouts", "gui/layouts/"},
        {rootFolder + "gui", rootFolder + "gui/"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.directory);
        run("m:setResGroupDir('g', '" + c.directory + "')");
        EXPECT_EQ(eval("m:getResGroupDir('g')"), c.stored);
    }
    EXPECT_TRUE(logged("GUIManager::setResGroupDir: refused path outside the game, root and cache folders: /etc"));
}

TEST_F(GUIManagerScript, ASubscribedClickCallsTheWindowEventUntilUnsubscribed)
{
    CEGUI::Window* button = addWindow("TaharezLook/Button", "ok", 10, 10, 100, 40);
    global("ok", button);
    EXPECT_EQ(eval("m:subscribeEvent(ok, 'Clicked') and m:subscribeEvent(ok, 'Clicked')"), "true");
    tap(button);
    tap(button);
    EXPECT_EQ(clicks().size(), 2u);
    EXPECT_THAT(clicks(), Contains(StartsWith("window_event Clicked ok")));
    EXPECT_EQ(eval("m:unsubscribeEvent(ok, 'Clicked')"), "true");
    tap(button);
    EXPECT_EQ(clicks().size(), 2u);
    EXPECT_EQ(eval("m:unsubscribeEvent(ok, 'Clicked')"), "false");
    EXPECT_THAT(failure("m:subscribeEvent(nil, 'Clicked')"), Not(IsEmpty()));
}

// Subscriptions a script makes are charged to its state until they go: distinct long names on a
// window, or global ones, stop at the limit; a name subscribed again adds none.
TEST_F(GUIManagerScript, SubscriptionsAreChargedToTheScriptsStateUntilTheyGo)
{
    global("ok", addWindow("TaharezLook/Button", "ok", 10, 10, 100, 40));
    run("name = string.rep('e', 4096)");
    const std::size_t subscriptionBytes = GUI::GUIManager::subscriptionBytes(ZEPH::String(4096, 'e'));
    const TestSupport::ScriptChargeCase cases[] = {
        {"subscribeEvent", "kept = {} for i = 1, 100000 do m:subscribeEvent(ok, name .. i) kept[i] = i end",
         "for i = 1, 100000 do m:subscribeEvent(ok, 'Clicked') end", subscriptionBytes,
         "for i = 1, #kept do m:unsubscribeEvent(ok, name .. i) end kept = nil"},
        {"subscribeGlobalEvent", "kept = {} for i = 1, 100000 do m:subscribeGlobalEvent(name .. i) kept[i] = i end",
         "for i = 1, 100000 do m:subscribeGlobalEvent('Window/Clicked') end", subscriptionBytes,
         "for i = 1, #kept do m:unsubscribeGlobalEvent(name .. i) end kept = nil"},
    };
    for (const TestSupport::ScriptChargeCase& test : cases)
        TestSupport::expectScriptChargeHolds(m_engine->getState(), m_engine->bounds(), test);
}

TEST_F(GUIManagerScript, LibraryErrorsOfSchemesAndFontsReachTheScriptAndLeaveTheGUIWorking)
{
    EXPECT_THAT(failure("m:loadSchemeFile('missing.scheme', '')"), HasSubstr("missing.scheme"));
    // No "missing.font" to read: the library's font loader has no font to give.
    for (const std::string code : {"m:getFontFamilyName('missing')", "m:isValidFontFamilyName('missing')"})
        EXPECT_EQ(failure(code), "[string \"" + code + "\"]:1: Attempt to access null object.");
    EXPECT_EQ(eval("m:loadSchemeFile('TaharezLook.scheme', '') and m:getRootWindow() ~= nil"), "true");
    CEGUI::Window* button = addWindow("TaharezLook/Button", "after", 10, 10, 100, 40);
    global("after", button);
    run("m:subscribeEvent(after, 'Clicked')");
    tap(button);
    EXPECT_EQ(clicks().size(), 1u);
}

TEST_F(GUIManagerScript, TheViewsRestrictTypeIsOneOfThree)
{
    CEGUI::WindowFactoryManager::getSingleton().addFalagardWindowMapping(
        "TaharezLook/ScrollableView", CEGUI::ScrollableView::WidgetTypeName, "TaharezLook/ScrollablePane",
        "Core/ScrollablePane");
    auto* view = static_cast<CEGUI::ScrollableView*>(addWindow("TaharezLook/ScrollableView", "view", 0, 0, 200, 200));
    global("view", view);
    EXPECT_EQ(eval("getmetatable(view) == CEGUIScrollableView"), "true");
    run("view:setScrollRestrictType(1)");
    EXPECT_EQ(eval("math.type(view:getScrollRestrictType()) .. view:getScrollRestrictType()"), "integer1");
    EXPECT_EQ(view->getScrollRestrictType(), CEGUI::ScrollableView::Elastic);
    for (const char* code : {"view:setScrollRestrictType(7)", "view:setScrollRestrictType(-1)"})
    {
        run(code);
        EXPECT_EQ(eval("view:getScrollRestrictType()"), "1") << code;
    }
    EXPECT_TRUE(logged("CEGUIScrollableView::setScrollRestrictType: 7 is no restrict type (0 Clamped, 1 Elastic, "
                       "2 Unrestricted), ignored"));
}

TEST_F(GUIManagerScript, TheEffectWindowsPositionIsAnEngineVector)
{
    auto* effect =
        static_cast<CEGUI::EffectWindow*>(addWindow(CEGUI::EffectWindow::WidgetTypeName.c_str(), "spark", 0, 0, 64, 64));
    global("spark", effect);
    run("spark:setEffectPosition({x = 3, y = 4}) spark:setEffectRotation({x = 10, y = 20, z = 30})");
    EXPECT_EQ(eval("spark:getEffectPosition().x .. ' ' .. spark:getEffectPosition().y"), "3.0 4.0");
    EXPECT_EQ(eval("spark:getEffectRotation().z .. ' ' .. spark:getEffectYRotate()"), "30.0 20.0");
    // A value that is no table reads as the largest float, which comes back as nil.
    run("spark:setEffectPosition(nil)");
    EXPECT_EQ(effect->getEffectXPosition(), FLT_MAX);
    EXPECT_EQ(eval("spark:getEffectPosition()"), "nil");
}

// A window's render effect (Quadron's playUiEffect gives it to scripts) that a script keeps past
// its removal raises an error instead of reaching the freed effect.
TEST_F(GUIManagerScript, ARenderEffectKeptPastItsRemovalIsRefused)
{
    CEGUI::Window* window = addWindow("DefaultWindow", "glowing", 0, 0, 100, 50);
    GUIRenderEffect* effect = GUIRenderEffect::playOnWindow(*window, "missing.effect");
    ASSERT_NE(effect, nullptr);
    LUA_REGISTER::ObjectConversion<GUIRenderEffect>::push(m_engine->getState(), effect);
    lua_setglobal(m_engine->getState(), "kept");
    run("kept:setEffectScale({x = 2, y = 3})");
    EXPECT_EQ(effect->getEffectScale(), ZEPH::Vector2(2.0f, 3.0f));
    GUIRenderEffect::removeFromWindow(*window);
    for (const char* call : {"kept:getEffectScale()", "kept:setEffectRotate(5)", "kept:getEffectTimeLength()"})
    {
        SCOPED_TRACE(call);
        EXPECT_THAT(failure(call), HasSubstr("access object by invalid handle"));
    }
}

TEST_F(GUIManagerScript, TheActorWindowsAliasesBindTheSameMembers)
{
    global("figure", addWindow("CEGUI/ActorWindow", "figure", 0, 0, 64, 64));
    EXPECT_EQ(eval("CEGUIActorWindow.ChangeActorAppearance == CEGUIActorWindow.useBodyPart"), "true");
    EXPECT_EQ(eval("figure:IsActorPrepared() == figure:isActorPrepared()"), "true");
    run("figure:setPosition({x = 1, y = 2, z = 3}) figure:setRotation({x = 0, y = 45, z = 0})");
    EXPECT_EQ(eval("figure:getPosition().z .. ' ' .. figure:getRotation().y .. ' ' .. figure:getRotateY()"),
              "3.0 45.0 45.0");
    // Without an actor the body-part calls change nothing and answer false.
    run("figure:ChangeActorAppearance('hair', 'hair_01') figure:setActorCustomColor({1, 0.5})");
    EXPECT_EQ(eval("figure:scaleBodyPart('hair', {x = 2, y = 2, z = 2})"), "false");
}

// An actor window holding a prepared actor of a three-bone figure whose body parts have no meshes:
// "body" and "head" worn by default, "arm" and "hat" not.
class ActorWindowScript : public GUIManagerScript
{
protected:
    void SetUp() override
    {
        GUIManagerScript::SetUp();
        writeGameFile("figure.skel", AnimationStreamBytes::kThreeBoneSkeleton);
        writeGameFile("walk.anim", AnimationStreamBytes::kTwoFrameAnimation);
        writeGameFile("figure.actor", std::string(R"(<Actor name="figure" Skeleton="figure.skel">
  <BodyParts>
    <BodyPart MasterName="body" SlaveName="coat" DefaultUse="true"/>
    <BodyPart MasterName="head" SlaveName="cap" DefaultUse="true"/>
    <BodyPart MasterName="arm" SlaveName="spare"/>
    <BodyPart MasterName="hat" SlaveName="feather"/>
  </BodyParts>
  <Skills><Skill Name="idle"><Animation Name="walk.anim" Times="0" Length="0.5"/></Skill></Skills>
  <Anims><Anim Name="walk.anim"/></Anims>
</Actor>)"));
        m_pRoot->setSynchronous(true);
        ZEPH::Singleton<ZEPH::SkeletonManager>::create();
        ZEPH::Singleton<ZEPH::AnimManager>::create();
        ZEPH::Singleton<ZEPH::MeshManager>::create();
        ZEPH::Singleton<ZEPH::ActorManager>::create();
        m_window = static_cast<CEGUI::ActorWindow*>(addWindow("CEGUI/ActorWindow", "figure", 0, 0, 64, 64));
        m_window->setActorName("figure.actor");
        ASSERT_NE(m_window->getActor(), nullptr);
        ASSERT_TRUE(m_window->isActorPrepared());
        global("figure", m_window);
    }
    // The window and its actor go before the managers that made the actor.
    void TearDown() override
    {
        if (m_window != nullptr)
        {
            CEGUI::WindowManager::getSingleton().destroyWindow(m_window);
            CEGUI::WindowManager::getSingleton().cleanDeadPool();
            ZEPH::ActorManager& actors = *ZEPH::ActorManager::Instance();
            actors.preUpdateActors();
            actors.DestroyDelayActors(true);
            ZEPH::Singleton<ZEPH::ActorManager>::destroy();
            ZEPH::Singleton<ZEPH::MeshManager>::destroy();
            ZEPH::Singleton<ZEPH::AnimManager>::destroy();
            ZEPH::Singleton<ZEPH::SkeletonManager>::destroy();
        }
        GUIManagerScript::TearDown();
    }

    template <typename Bytes>
    void writeGameFile(const std::string& name, const Bytes& bytes)
    {
        std::ofstream(gameFolder() + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // The slave the actor wears on the master, or "" for none.
    std::string worn(const char* master) const
    {
        const ZEPH::ActorObject::Body_Part_Info* part = m_window->getActor()->FindBodyPart(master);
        return part == nullptr ? "" : part->templatePart->SlaveName.c_str();
    }

    CEGUI::ActorWindow* m_window = nullptr;
};

TEST_F(ActorWindowScript, BothAppearanceNamesDressTheActor)
{
    const struct
    {
        const char* call;
        const char* master;
        const char* slave;
    } cases[] = {{"ChangeActorAppearance", "arm", "spare"}, {"useBodyPart", "hat", "feather"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(worn(c.master), "");
        run(std::string("figure:") + c.call + "('" + c.master + "', '" + c.slave + "')");
        EXPECT_EQ(worn(c.master), c.slave);
    }
    EXPECT_EQ(worn("body"), "coat");
}

TEST_F(ActorWindowScript, ACustomColourWithoutAlphaIsOpaque)
{
    run("figure:setActorCustomColor({1, 0.5})");
    EXPECT_EQ(m_window->getActor()->GetActorCustomColor(), ZEPH::Color(1.0f, 0.5f, 0.0f, 1.0f));
    // All zeros is no colour: the last one stays.
    run("figure:setActorCustomColor({0, 0, 0, 0})");
    EXPECT_EQ(m_window->getActor()->GetActorCustomColor(), ZEPH::Color(1.0f, 0.5f, 0.0f, 1.0f));
}

// While the actor loads, each body-part change waits on it holding the script's texts: a loop of
// them stops at the state's limit with Lua's own message, and the charge goes with the window.
TEST_F(ActorWindowScript, BodyPartChangesWaitingForALoadingActorAreChargedToTheScript)
{
    lua_State* L = m_engine->getState();
    LUA_REGISTER::ScriptBounds& bounds = m_engine->bounds();
    m_pRoot->setSynchronous(false);
    for (const char* change : {"loading:useBodyPart(s .. i, 'coat')", "loading:unloadBodyPart(s .. i)"})
    {
        SCOPED_TRACE(change);
        // Nothing answers the preparation: the actor loads for the whole row.
        ZEPH::StreamThread stream;
        stream.Startup();
        auto* loading = static_cast<CEGUI::ActorWindow*>(addWindow("CEGUI/ActorWindow", "loading", 0, 0, 64, 64));
        loading->setActorName("figure.actor");
        ASSERT_NE(loading->getActor(), nullptr);
        ASSERT_FALSE(loading->isActorPrepared());
        global("loading", loading);
        const std::size_t chargedBefore = TestSupport::expectCallLoopRefusedAtTheLimit(L, bounds, change);
        const std::size_t kept = loading->getActor()->ScriptKeptBytes();
        EXPECT_GT(kept, std::size_t(10000));
        EXPECT_GE(bounds.nativeBytesInUse(), chargedBefore + kept);
        // Deleted with the managers: a pre-destroy event would outlive the row's stream thread.
        loading->getActor()->SetSyncLoad(true);
        CEGUI::WindowManager::getSingleton().destroyWindow(loading);
        CEGUI::WindowManager::getSingleton().cleanDeadPool();
        EXPECT_EQ(bounds.nativeBytesInUse(), chargedBefore);
        stream.Shutdown();
    }
}
}
}
