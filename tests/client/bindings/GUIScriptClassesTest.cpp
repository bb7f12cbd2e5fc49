/*
 * Runs short Lua chunks against the GUI's script classes and checks the outcome from C++, through
 * the window tree, the script's own answers, the log and files on disk. The tests share the
 * fixture's globals "sys", "wm", "root" and "box", where "box" starts as the root window's only
 * child. Destroying a window takes two steps that several tests tell apart: DestroyGUIWindow takes
 * it out of the tree, and CleanDeadPool then makes the script's handles to it invalid. A chunk
 * that fails comes back as error text, so a refusal is checked as a string.
 */
#include "GUIScriptFixture.h"

#include "client/script/UiEventHook.h"
#include "engine/gui/EventSet.h"
#include "engine/gui/Touch.h"

#include "rapidjson/document.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
using namespace ZEPH;

// A script loads a layout of the game folder and puts it under the GUI system's root window.
class GUIScriptClasses : public GUIScriptFixture
{
protected:
    GUIScriptClasses()
    {
        // The base fixture has already set the resource folders, so the layout only has to exist
        // before a test's first load.
        tree.write("game/Page.json", R"({"Dialog": {"Window": {"Type": "DefaultWindow", "Name": "Page",
            "Window": [{"Type": "DefaultWindow", "Name": "Bar"}]}}})");
    }
    static rapidjson::Document exported(const GUIWindow& window)
    {
        // A default rapidjson document is null, and members can only be added to an object.
        rapidjson::Document document(rapidjson::kObjectType);
        window.ExportJSONData(document, document);
        return document;
    }
    GUIWindow* global(const char* name)
    {
        lua_State* L = lua.getState();
        lua_getglobal(L, name);
        GUIWindow* window = LUA_REGISTER::ObjectConversion<GUIWindow>::tryRead(L, -1);
        // The pop comes after the read and leaves the Lua stack at the height it had.
        lua_pop(L, 1);
        return window;
    }
};
}

TEST_F(GUIScriptClasses, AScriptLoadsALayoutUnderTheRootWindow)
{
    run(R"(page = GUIWindowManager.Instance():LoadWindowFromJSON("Page.json")
           GUISystem.Instance():GetRootWindow():AddChildWindow(page, "", -1))");
    // "box" holds index 0, so position -1 puts the page last, at index 1.
    ASSERT_EQ(root->GetChildCount(), 2);
    EXPECT_EQ(root->GetChildByIndex(1)->GetName(), "Page");
    EXPECT_EQ(root->GetChildByIndex(1)->GetChildByIndex(0)->GetName(), "Bar");
    EXPECT_EQ(eval("GUIWindowManager.Instance():LoadWindowFromFile(\"Missing.json\")"), "nil");
    // A layout outside the game's folders is never read for a script.
    tree.write("outside/Page.json", fileBytes(tree.str("game/Page.json").c_str()));
    // The copied file exists and is a valid layout, so a nil can only come from where it lies. It
    // is named once by absolute path and once by climbing out of the game folder.
    for (const std::string& name : {std::string(tree.str("outside/Page.json").c_str()), std::string("../outside/Page.json")})
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(eval("GUIWindowManager.Instance():LoadWindowFromFile(\"" + name + "\")"), "nil");
    }

    // A window destroyed under the script's hold is refused, not reached.
    m_pManager->DestroyGUIWindow(root->GetChildByIndex(1));
    m_pManager->CleanDeadPool();
    // rfind with position 0 matches only at the start, so 0 means the answer begins with "error:
    // ".
    EXPECT_EQ(eval("GUISystem.Instance():GetRootWindow():AddChildWindow(page, \"\", -1)").rfind("error: ", 0), 0u);
    // The page has left the root and the refused call added nothing, which leaves "box" alone.
    EXPECT_EQ(root->GetChildCount(), 1);
}

TEST_F(GUIScriptClasses, BothLayoutLoadersGiveEqualTrees)
{
    run(R"(a = wm:LoadWindowFromJSON("Page.json") b = wm:LoadWindowFromFile("Page.json"))");
    GUIWindow* a = global("a");
    GUIWindow* b = global("b");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Were both globals the same window, the comparison below would hold trivially.
    EXPECT_NE(a, b);
    // rapidjson compares objects without regard to member order, so only names and values have to
    // agree.
    EXPECT_TRUE(exported(*a) == exported(*b));
}

TEST_F(GUIScriptClasses, TheManagerMakesClonesAndDefaultWindows)
{
    // An unknown type name falls back to a default window instead of giving nil.
    EXPECT_EQ(eval("wm:CreateGUIWindow1('NoSuchType', 'w'):GetTypeStr()"), "DefaultWindow");
    EXPECT_EQ(eval("wm:CreateGUIWindow1('NoSuchType', 'w2'):GetName()"), "w2");
    // The type a window reports makes another of its kind.
    EXPECT_EQ(eval("wm:CreateGUIWindow(box:GetType(), 'twin'):GetTypeStr()"), "DefaultWindow");
    box->SetProperty("Text", "hello");
    run("copy = wm:CloneWindow('p_', box)");
    GUIWindow* copy = global("copy");
    ASSERT_NE(copy, nullptr);
    // The clone's name is the prefix joined to the source's name: "p_" and "box" give "p_box".
    EXPECT_EQ(copy->GetName(), "p_box");
    EXPECT_EQ(copy->GetPropertyString("Text"), "hello");
    EXPECT_NE(failure("wm:CloneWindow('p_', nil)"), "");
}

TEST_F(GUIScriptClasses, ADestroyedWindowAnswersUntilTheDeadPoolIsCleaned)
{
    run("wm:DestroyGUIWindow(box)");
    EXPECT_EQ(eval("box:GetName()"), "box");
    // The window has already left its parent while the script can still read its name.
    EXPECT_EQ(root->GetChildCount(), 0);
    run("wm:CleanDeadPool()");
    EXPECT_NE(eval("box:GetName()").find("access object by invalid handle"), std::string::npos);
}

// A parent a script names by pointer alone holds no list of the window: when it goes, the window
// no longer names it, whether it goes first or the window does.
TEST_F(GUIScriptClasses, AParentNamedByPointerAloneIsForgottenWhenItGoes)
{
    // SetParent changes only what GetParent reports; "box" stays in the root's child list.
    run("lent = wm:CreateGUIWindow1('DefaultWindow', 'lent') box:SetParent(lent)");
    EXPECT_EQ(eval("box:GetParent():GetName()"), "lent");
    run("wm:DestroyGUIWindow(lent) wm:CleanDeadPool()");
    EXPECT_EQ(eval("box:GetParent()"), "nil");
    // The window is still its list parent's child, and leaves it cleanly.
    EXPECT_EQ(root->GetChildCount(), 1);
    run("wm:DestroyGUIWindow(box) wm:CleanDeadPool()");
    EXPECT_EQ(root->GetChildCount(), 0);

    // The other order, with the window in the named parent's draw list and its list parent's
    // children: it leaves both when it goes.
    GUIWindow* kept = makeChild(root, "kept", 0, 0, 10, 10);
    setWindow("kept", kept);
    run("lent = wm:CreateGUIWindow1('DefaultWindow', 'lent') kept:SetParent(lent) lent:AddWindowToDrawList(kept, true)");
    EXPECT_EQ(eval("lent:GetDrawlistCount()"), "1");
    // Both lists held "kept", so an entry left in either would point at a window that is gone.
    run("wm:DestroyGUIWindow(kept) wm:CleanDeadPool()");
    EXPECT_EQ(eval("lent:GetDrawlistCount()"), "0");
    EXPECT_EQ(root->GetChildCount(), 0);
    run("wm:DestroyGUIWindow(lent) wm:CleanDeadPool()");
}

TEST_F(GUIScriptClasses, WriteJSONWritesOnlyInsideTheWritableFolder)
{
    const std::string outside = tree.path() + "/outside.json";
    // The third name lies in the game folder, which scripts may read from but not write to.
    for (const std::string& name : {outside, std::string("../outside.json"), tree.path() + "/game/x.json"})
    {
        SCOPED_TRACE(name);
        // select('#') counts returned values, so "0" means nothing came back; a returned nil would
        // count as 1.
        EXPECT_EQ(eval("select('#', wm:WriteJSON(box, '" + name + "'))"), "0");
    }
    EXPECT_FALSE(std::filesystem::exists(outside));
    EXPECT_FALSE(std::filesystem::exists(tree.path() + "/game/x.json"));
    EXPECT_TRUE(logged("GUIWindowManager::WriteJSON: refused"));

    run("wm:WriteJSON(box, 'box.json')");
    ASSERT_TRUE(std::filesystem::exists(writable("box.json")));
    // Python serves as an independent parser. The comparison is False when the name matches, and
    // sys.exit(False) ends with status 0; broken JSON or a missing key raises and ends with a
    // nonzero status.
    const std::string judge = "/usr/bin/python3 -c \"import json,sys; d=json.load(open(sys.argv[1])); "
                              "sys.exit(d['Dialog']['Window']['Name'] != 'box')\" " +
                              writable("box.json");
    EXPECT_EQ(std::system(judge.c_str()), 0);
}

TEST_F(GUIScriptClasses, ATouchMadeByAScriptTruncatesItsTypeAndTracksItsPoints)
{
    run("t = Touch.new(2.9, 7)");
    EXPECT_EQ(eval("t:getType()"), "2");
    EXPECT_EQ(eval("t:getIndex()"), "-1");
    EXPECT_EQ(eval("t:getTimeStamp()"), "7");
    EXPECT_EQ(eval("t:getWindow()"), "nil");
    EXPECT_EQ(eval("t:isClick()"), "true");

    run("t:setTouchPoint({x = 0, y = 0}, 5)");
    EXPECT_EQ(eval("t:getStartPoint().x .. ',' .. t:getStartPoint().y"), "0.0,0.0");
    // Distance 5 is not beyond the threshold; sqrt(34) is.
    run("t:setTouchPoint({x = 3, y = 4}, 5)");
    // The distance is measured from the start point: 3*3 + 4*4 = 25 gives exactly 5, and only more
    // than 5 counts as a move.
    EXPECT_EQ(eval("t:isMoved()"), "false");
    EXPECT_EQ(eval("t:getPrevPoint().x"), "0.0");
    // This point is just 1 away from the previous one, so the move it reports shows that the start
    // point is the reference.
    run("t:setTouchPoint({x = 3, y = 5}, 5)");
    EXPECT_EQ(eval("t:isMoved()"), "true");
    EXPECT_EQ(eval("t:isClick()"), "false");
    EXPECT_EQ(eval("t:getTouchPoint().y .. ',' .. t:getPrevPoint().y"), "5.0,4.0");
}

TEST_F(GUIScriptClasses, ATouchForgetsAWindowThatWasDestroyed)
{
    run("t = Touch.new(0, 1) t:setWindow(box)");
    EXPECT_EQ(eval("t:getWindow():GetName()"), "box");
    // The dead pool is not cleaned here: the touch drops its window on destruction, earlier than a
    // script's own handle fails.
    m_pManager->DestroyGUIWindow(box);
    EXPECT_EQ(eval("t:getWindow()"), "nil");
}

TEST_F(GUIScriptClasses, TheGUIsHandlersRefuseATouchAScriptMade)
{
    run("t = Touch.new(0, 1)");
    for (const char* handler : {"handleTouchDown", "handleTouchMove", "handleTouchUp", "handleTouchCancel"})
    {
        SCOPED_TRACE(handler);
        // A touch from Touch.new is held by shared_ptr, while the handlers take only a plain
        // pointer.
        EXPECT_NE(failure(std::string("sys:") + handler + "(t, 1)").find("ProxyDataToCpp error: need pure ptr get shared_ptr"),
                  std::string::npos);
    }
    // A touch the engine lends goes through.
    Touch lent(0, 1, Vector2(110.0f, 105.0f), nullptr);
    // The script receives a pointer to this local, so "lent" may be used only while the test body
    // runs. Its point (110, 105) falls inside "box", which spans 100 to 150 by 100 to 120.
    LUA_REGISTER::ObjectConversion<Touch>::push(lua.getState(), &lent);
    lua_setglobal(lua.getState(), "lent");
    run("sys:handleTouchDown(lent, 1) sys:handleTouchUp(lent, 2)");
}

// With the window and touch classes bound, a GUI event's windows and touch records reach
// "ui_event" as their script objects.
TEST_F(GUIScriptClasses, UiEventsHandWindowsAndTouchesToScriptsAsTheirScriptObjects)
{
    const GameClient::UiEventScriptObjects& objects = GameClient::UiEventScriptObjects::current();
    ASSERT_NE(objects.windowOf, nullptr);
    ASSERT_NE(objects.pushWindow, nullptr);
    EXPECT_EQ(objects.windowOf(root), root);
    EventSet notAWindow;
    // An event source that is no window gives null, so other kinds are not mistaken for one.
    EXPECT_EQ(objects.windowOf(&notAWindow), nullptr);
    lua_State* L = lua.getState();
    objects.pushWindow(L, root);
    lua_setglobal(L, "pushed");
    // Finding a window method on the value shows it carries the bound class and is not a bare
    // userdata.
    EXPECT_EQ(eval("type(pushed) == 'userdata' and pushed.AddChildWindow ~= nil"), "true");
    ASSERT_NE(objects.pushTouch, nullptr);
    Touch touch(3, 1, Vector2(10.0f, 20.0f), nullptr);
    objects.pushTouch(L, &touch);
    lua_setglobal(L, "pushedTouch");
    EXPECT_EQ(eval("getmetatable(pushedTouch).__name"), "Touch");
}
