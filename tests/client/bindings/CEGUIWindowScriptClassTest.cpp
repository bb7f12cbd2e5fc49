#include "BindingNames.h"
#include "CEGUIWindowScriptFixture.h"

#include "client/bindings/CEGUICoreScriptClasses.h"
#include "client/bindings/CEGUIWindowScriptClass.h"
#include "engine/script/LuaClassName.h"
#include "engine/script/class_def.h"
#include "tests/engine/system/LogCapture.h"
#include "tests/third_party/cegui/OneSlotWindowFactory.h"
#include "tests/support/ScriptChargeChecks.h"

#include <CEGUI/FontManager.h>
#include <CEGUI/WindowFactory.h>
#include <CEGUI/WindowFactoryManager.h>
#include <CEGUI/WindowRendererSets/Core/Module.h>
#include <CEGUI/falagard/WidgetLookManager.h>
#include <CEGUI/widgets/PushButton.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <new>
#include <string>
#include <vector>

namespace
{
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// A push button's class as the widget bindings register it, and the context's lent form with two
// of its members: enough to see which table a pushed object wears and what it reaches.
void openTestClasses(lua_State* L)
{
    LUA_REGISTER::class_def<CEGUI::PushButton>("CEGUIPushButton", L).parent<CEGUI::Window>("CEGUIWindow");
    LUA_REGISTER::class_def<CEGUI::GUIContext>("CEGUIContext", L)
        .method("setMouseClickEventGenerationEnabled", &CEGUI::GUIContext::setMouseClickEventGenerationEnabled)
        .method("isMouseClickEventGenerationEnabled", &CEGUI::GUIContext::isMouseClickEventGenerationEnabled);
}

// A look with the two text colours of a button, on the library's default renderer.
const char* const ColourLook = R"(<?xml version="1.0" ?>
<Falagard version="7">
  <WidgetLook name="Test/Coloured">
    <PropertyDefinition name="NormalTextColour" initialValue="FF00FF00" type="ColourRect" />
    <PropertyDefinition name="HoverTextColour" initialValue="FF00FF00" type="ColourRect" />
  </WidgetLook>
</Falagard>)";

TEST(CEGUIWindowScriptClass, TheClassTableHoldsExactlyItsNames)
{
    ScriptTest::addSuiteClass(&GameClient::openCEGUIWindowScriptClass);
    EXPECT_THAT(ScriptTest::BindingNames::checkFile(CEGUI_WINDOW_NAMES_FILE), IsEmpty());
}

// root > a (ID 3) > b, and a push button "button" under root.
class CEGUIWindowScript : public CEGUIWindowScriptFixture
{
protected:
    CEGUIWindowScript()
    {
        LUA_REGISTER::setLuaClassName(typeid(CEGUI::Window), "CEGUIWindow");
        LUA_REGISTER::setLuaClassName(typeid(CEGUI::PushButton), "CEGUIPushButton");
        // The window's parent chain, for the names of the element.
        for (auto open : {&GameClient::openCEGUIEventSetScriptClass, &GameClient::openCEGUIPropertySetScriptClass,
                          &GameClient::openCEGUIElementScriptClass, &GameClient::openCEGUINamedElementScriptClass,
                          &GameClient::openCEGUIWindowScriptClass})
            ScriptTest::addSuiteClass(open);
        a = make("DefaultWindow", "a", root);
        b = make("DefaultWindow", "b", a);
        button = make("CEGUI/PushButton", "button", root);
        open();
        // Into this state only: other tests of the binary register the real classes.
        openTestClasses(lua.getState());
        global("a", a);
        global("b", b);
        global("button", button);
    }

    CEGUI::Window* a = nullptr;
    CEGUI::Window* b = nullptr;
    CEGUI::Window* button = nullptr;
};

TEST_F(CEGUIWindowScript, LookupsThatThrowRaiseTheLibraryMessageAndTheFindsGiveNil)
{
    EXPECT_THAT(failure("root.show()"), StartsWith("\n no class at first argument. (forgot ':' expression ?)"));
    EXPECT_EQ(failure("root:getChildByName('a/missing')"),
              raisedBy("root:getChildByName('a/missing')",
                       "The Element object referenced by 'a/missing' is not attached to Element at 'root'."));
    for (const char* find : {"GetChildByName('a/missing')", "findChildByName('a/missing')",
                             "getChildRecursiveByName('missing')", "getChildRecursiveById(31)", "getChildAtIdx(5)"})
        EXPECT_EQ(eval(std::string("root:") + find), "nil") << find;
    EXPECT_EQ(eval("root:GetChildByName('a/b'):getType()"), "DefaultWindow");
    EXPECT_EQ(failure("root:getChildById(31)"),
              raisedBy("root:getChildById(31)", "A Window with ID: '1F' is not attached to Window 'root'."));
    // The library's other failures, each a Lua error with its text; the state stays usable.
    const std::vector<std::pair<std::string, std::string>> errors = {
        {"a:getUserString('none')", "a user string named 'none' is not defined for Window 'a'."},
        {"a:insertText('x', 3)", "Index is out of range for CEGUI::String"},
        {"a:setWindowRenderer('')", "Attempt to assign a 'null' window renderer to window 'a'."},
    };
    for (const auto& [code, message] : errors)
        EXPECT_EQ(failure(code), raisedBy(code, message));
    EXPECT_EQ(eval("a:getID()"), "0");
}

TEST_F(CEGUIWindowScript, IdsReachChildrenAndAncestors)
{
    run("a:setID(7)");
    EXPECT_EQ(eval("a:getID()"), "7");
    EXPECT_EQ(eval("a:GetID()"), "7");
    EXPECT_EQ(eval("root:isChildID(7)"), "true");
    EXPECT_EQ(eval("b:isAncestor(7)"), "true");
    EXPECT_EQ(eval("root:getChildById(7) == nil"), "false");
    run("root:RemoveChildByID(7)");
    EXPECT_EQ(a->getParent(), nullptr);
    root->addChild(a);
}

TEST_F(CEGUIWindowScript, WindowsWearTheTableOfTheirMostDerivedType)
{
    EXPECT_EQ(eval("getmetatable(root:getChildAtIdx(1)) == CEGUIPushButton"), "true");
    EXPECT_EQ(eval("root:getChildAtIdx(1):getType()"), "CEGUI/PushButton");
    EXPECT_EQ(eval("getmetatable(root:getChildAtIdx(0)) == CEGUIWindow"), "true");
    EXPECT_EQ(eval("b:getParent():getParent() == nil"), "false");
    EXPECT_EQ(eval("root:getParent()"), "nil");
}

TEST_F(CEGUIWindowScript, NumbersConvertByTheirWidthAndEnumerationsAsFloats)
{
    struct Case
    {
        const char* code;
        const char* expression;
        const char* expected;
    };
    const Case cases[] = {
        {"a:setVolume(2)", "a:getVolume()", "1.0"},
        {"a:setVolume(-1)", "a:getVolume()", "0.0"},
        {"a:setTriggerRange(3.9)", "a:getTriggerRange()", "3.0"},
        {"a:setAlpha(0.5)", "a:getAlpha()", "0.5"},
        {"a:setVisible(0)", "a:isVisible()", "false"},
        {"a:setVisible('1')", "a:isVisible()", "true"},
        {"a:setTextBoldWeight(2.5)", "a:getTextBoldWeight()", "0"},
    };
    for (const Case& c : cases)
    {
        run(c.code);
        EXPECT_EQ(eval(c.expression), c.expected) << c.code;
    }
    EXPECT_EQ(a->getTriggerRange(), CEGUI::Window::STR_CLICK);
    EXPECT_EQ(eval("math.type(root:getZIndex())"), "integer");
}

TEST_F(CEGUIWindowScript, LevelsOrderSiblingsLowerInFront)
{
    CEGUI::Window* parent = make("DefaultWindow", "levels", root);
    auto sibling = [&](const char* name, float level) {
        CEGUI::Window* window = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", name);
        window->setLevel(level);
        return window;
    };
    CEGUI::Window* first = sibling("A", 60);
    CEGUI::Window* second = sibling("B", 40);
    parent->addChild(first);
    parent->addChild(second);
    global("parent", parent);
    global("w", sibling("W", 50));
    run("w:setParent(parent)");
    auto order = [&] { return eval("parent:getChildByName('A'):getZIndex() .. parent:getChildByName('W'):getZIndex() .. parent:getChildByName('B'):getZIndex()"); };
    EXPECT_EQ(order(), "012") << "A, W, B from the back";
    run("w:setLevel(10)");
    EXPECT_EQ(order(), "021") << "A, B, W from the back";
    EXPECT_EQ(eval("w:getLevel()"), "10.0");
}

TEST_F(CEGUIWindowScript, FontsAndInputSettings)
{
    run("a:setFont('DroidSans-12')");
    EXPECT_EQ(a->getFontStyle(), "DroidSans");
    EXPECT_EQ(a->getFontSize(), 12);
    EXPECT_EQ(eval("a:getFont(false) == nil"), "false");
    for (const char* unchanged : {"a:setFontSize(13)", "a:setFont('DroidSans-x')", "a:setFont('')"})
    {
        run(unchanged);
        EXPECT_EQ(a->getFontSize(), 12) << unchanged;
        EXPECT_EQ(a->getFont(false), &CEGUI::FontManager::getSingleton().get("DroidSans-12")) << unchanged;
    }

    run("a:setMousePassThroughEnabled(1)");
    EXPECT_EQ(eval("a:isMousePassThroughEnabled()"), "true");
    b->setWindowTouchThroughMode(CEGUI::MousePassThroughAlpha);
    EXPECT_EQ(eval("b:isMousePassThroughEnabled()"), "false");

    run("a:setTextOffset({x = 0, y = 0})");
    EXPECT_FALSE(a->isTextOffsetEnabled());
    run("a:setTextOffset({x = 3, y = 0})");
    EXPECT_TRUE(a->isTextOffsetEnabled());
    EXPECT_EQ(eval("a:getTextOffset().x"), "3.0");
    EXPECT_THAT(failure("a:setTextOffset(nil)"), HasSubstr("attempt to index"));
    EXPECT_EQ(eval("a:isHit({x = 1}, false)"), "false");
}

TEST_F(CEGUIWindowScript, TextColoursGoToTheLookPropertiesThatExist)
{
    struct CoreRenderers
    {
        CoreRenderers() { getWindowRendererFactoryModule().registerAllFactories(); }
        ~CoreRenderers() { getWindowRendererFactoryModule().unregisterAllFactories(); }
    } renderers;
    CEGUI::WidgetLookManager::getSingleton().parseLookNFeelSpecificationFromString(ColourLook);
    CEGUI::Window* coloured = make("DefaultWindow", "coloured", root);
    coloured->setWindowRenderer("Core/Default");
    coloured->setLookNFeel("Test/Coloured");
    global("coloured", coloured);

    run("coloured:setNormalTextColor({r = 1})");
    for (const char* property : {"NormalTextColour", "HoverTextColour"})
        EXPECT_EQ(coloured->getProperty(property), "tl:FFFF0000 tr:FFFF0000 bl:FFFF0000 br:FFFF0000") << property;
    EXPECT_EQ(eval("coloured:getNormalTextColor().r"), "1.0");
    run("a:setNormalTextColor({r = 1})");
    EXPECT_FALSE(a->isPropertyPresent("NormalTextColour"));
    EXPECT_EQ(eval("a:getNormalTextColor().r + a:getNormalTextColor().g + a:getNormalTextColor().b"), "0.0");
    coloured->destroy();
}

TEST_F(CEGUIWindowScript, TreeOperationsWithoutParentOrOwnership)
{
    EXPECT_EQ(eval("root:isExistName('a')"), "false");
    EXPECT_EQ(eval("a:isExistName('button')"), "true");
    EXPECT_EQ(eval("root:getZIndex()"), "0");
}

// Only a child is destroyed by its parent's call: another tree's window, a grandchild, the window
// itself and its parent are refused with a log and stay.
TEST_F(CEGUIWindowScript, DestroyChildWindowDestroysOnlyAChild)
{
    LogCapture::install();
    for (const char* refused : {"button:destroyChildWindow(b)", "root:destroyChildWindow(b)",
                                "a:destroyChildWindow(a)", "b:destroyChildWindow(a)"})
    {
        SCOPED_TRACE(refused);
        const std::size_t logged = LogCapture::countContaining("CEGUIWindow:destroyChildWindow:");
        run(refused);
        EXPECT_EQ(LogCapture::countContaining("CEGUIWindow:destroyChildWindow:"), logged + 1);
        EXPECT_TRUE(CEGUI::WindowManager::getSingleton().isAlive(b));
        EXPECT_TRUE(CEGUI::WindowManager::getSingleton().isAlive(a));
    }
    EXPECT_EQ(LogCapture::countContaining("'root/a/b' is no child of 'root/button', not destroyed"), 1u);
    run("a:destroyChildWindow(b)");
    EXPECT_FALSE(CEGUI::WindowManager::getSingleton().isAlive(b));
    EXPECT_EQ(a->getChildCount(), 0u);
}

// Pixel alignment rounds to whole pixels; a script's NaN, infinite or far area measures as it is.
TEST_F(CEGUIWindowScript, AnyAreaAScriptGivesMeasuresAlignedToPixels)
{
    struct Case
    {
        const char* area;
        const char* measured;
    };
    const Case cases[] = {
        {"a:setAbsolutelyPosition({x = 2.4, y = -2.6}) a:setAbsolutelySize({x = 10.4, y = 10.6})", "10.0 11.0"},
        {"a:setAbsolutelyPosition({x = 3e9, y = -3e9}) a:setAbsolutelySize({x = 3e9, y = 512})", "3000000000.0 512.0"},
        {"a:setAbsolutelyPosition({x = 0/0, y = 0}) a:setAbsolutelySize({x = math.huge, y = -3e9})", "nan 0.0"},
        {"a:setAbsolutelyPosition({x = -math.huge, y = 2^40}) a:setAbsolutelySize({x = 0/0, y = 0})", "nan 0.0"},
    };
    // Lua prints a NaN with its sign.
    run("function shown(v) return v ~= v and 'nan' or tostring(v) end");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.area);
        run(c.area);
        EXPECT_EQ(eval("shown(a:getPixelSize().width) .. ' ' .. shown(a:getPixelSize().height)"), c.measured);
    }
}

TEST_F(CEGUIWindowScript, ADestroyedWindowsProxyIsRefused)
{
    run("kept = root:getChildByName('a/b') other = root:getChildByName('a')");
    run("other:destroy()");
    EXPECT_THAT(failure("kept:show()"), HasSubstr("access object by invalid handle. stack index 1"));
    EXPECT_THAT(failure("other:getType()"), HasSubstr("access object by invalid handle. stack index 1"));
    // The members of the sets every window is check it too.
    EXPECT_THAT(failure("kept:setProperty('Text', 'x')"), HasSubstr("access object by invalid handle. stack index 1"));
    EXPECT_THAT(failure("kept:isPropertyPresent('Text')"), HasSubstr("access object by invalid handle. stack index 1"));
    EXPECT_THAT(failure("root:isInFront(kept)"), HasSubstr("access object by invalid handle. stack index 2"));
    EXPECT_EQ(eval("root:getChildAtIdx(0):getType()"), "CEGUI/PushButton");
}

TEST_F(CEGUIWindowScript, AWindowFoundAgainIsTheProxyAScriptHolds)
{
    EXPECT_EQ(eval("rawequal(b, root:getChildByName('a/b')) and rawequal(b, a:getChildAtIdx(0)) and "
                   "rawequal(button, root:getChildByName('button'))"),
              "true");
    // Once no script holds it, the next find makes a proxy that works and is refused once the
    // window is gone.
    run("b = nil collectgarbage() collectgarbage() again = a:getChildAtIdx(0)");
    EXPECT_EQ(eval("again:getName()"), "b");
    run("a:destroy()");
    EXPECT_THAT(failure("again:getName()"), HasSubstr("access object by invalid handle. stack index 1"));
}

// A proxy found live answers again by the count of ended windows: its window's own destruction
// handlers already see it gone, and so does every call after; a text setter whose handler destroys
// its window settles nothing on it (the sanitize build shows a read of its dropped charges).
TEST_F(CEGUIWindowScript, AProxyFoundLiveIsRefusedFromTheStartOfItsWindowsDestruction)
{
    run("kept = b kept:getName()");
    std::string inHandler;
    b->subscribeEvent(CEGUI::Window::EventDestructionStarted,
                      CEGUI::Event::Subscriber([&](const CEGUI::EventArgs&) {
                          inHandler = failure("kept:getName()");
                          return true;
                      }));
    CEGUI::WindowManager::getSingleton().destroyWindow(b);
    EXPECT_THAT(inHandler, HasSubstr("access object by invalid handle. stack index 1"));
    EXPECT_THAT(failure("kept:getName()"), HasSubstr("access object by invalid handle. stack index 1"));

    run("text = string.rep('t', 64)");
    for (const char* call : {"a:setText(text)", "a:setProperty('Text', text)"})
    {
        SCOPED_TRACE(call);
        CEGUI::Window* doomed = make("DefaultWindow", "", root);
        global("a", doomed);
        run("a:setText('x')");
        const auto destroy = [doomed](const CEGUI::EventArgs&) {
            CEGUI::WindowManager::getSingleton().destroyWindow(doomed);
            return true;
        };
        doomed->subscribeEvent(CEGUI::Window::EventTextChanged, CEGUI::Event::Subscriber(destroy));
        run(call);
        EXPECT_FALSE(CEGUI::WindowManager::getSingleton().isAlive(doomed));
    }
}

TEST_F(CEGUIWindowScript, AProxyNeverReachesANewWindowAtADestroyedOnesAddress)
{
    OneSlotWindowFactory factory;
    CEGUI::WindowFactoryManager::getSingleton().addFactory(&factory);
    CEGUI::WindowManager& manager = CEGUI::WindowManager::getSingleton();
    CEGUI::Window* first = make("Test/OneSlot", "first", root);
    global("old", first);
    manager.destroyWindow(first);
    manager.cleanDeadPool();
    CEGUI::Window* second = make("Test/OneSlot", "second", root);
    ASSERT_EQ(second, first);
    global("new", second);
    EXPECT_EQ(eval("rawequal(new, root:getChildByName('second')) and not rawequal(old, new)"), "true");
    GameClient::openCEGUIWindowManagerScriptClass(lua.getState());
    run("wm = CEGUIWindowManager.getSingleton()");
    EXPECT_EQ(eval("new:getName()"), "second");
    EXPECT_EQ(failure("old:getName()"), raisedBy("old:getName()", "access object by invalid handle. stack index 1"));
    EXPECT_EQ(failure("root:isInFront(old)"),
              raisedBy("root:isInFront(old)", "access object by invalid handle. stack index 2"));
    EXPECT_EQ(eval("tostring(wm:isAlive(old)) .. ' ' .. tostring(wm:isAlive(new))"), "false true");
    manager.destroyWindow(second);
    manager.cleanDeadPool();
    CEGUI::WindowFactoryManager::getSingleton().removeFactory(&factory);
}

TEST_F(CEGUIWindowScript, AScriptsOwnWindowIsSelfOnlyAndLeavesItsParentWhenCollected)
{
    run("w = CEGUIWindow.new('DefaultWindow', 'w')");
    EXPECT_EQ(eval("w:getType() .. ' ' .. w:getName()"), "DefaultWindow w");
    EXPECT_EQ(eval("getmetatable(w) == CEGUIWindow"), "true");
    EXPECT_THAT(failure("a:setParent(w)"), HasSubstr("ProxyDataToCpp error: need pure ptr get shared_ptr"));
    EXPECT_THAT(failure("a:isInFront(w)"), HasSubstr("ProxyDataToCpp error: need pure ptr get shared_ptr"));
    run("w:setParent(a)");
    ASSERT_EQ(a->getChildCount(), 2u);
    EXPECT_EQ(a->getChildAtIdx(1)->getName(), "w");
    EXPECT_EQ(eval("a:getChildByName('w'):getType()"), "DefaultWindow");
    run("lent = a:getChildByName('w') w = nil collectgarbage() collectgarbage()");
    EXPECT_EQ(a->getChildCount(), 1u);
    EXPECT_EQ(a->getChildAtIdx(0), b);
    EXPECT_THAT(failure("lent:getType()"), HasSubstr("access object by invalid handle. stack index 1"));
    a->invalidate(true);
}

// A script's own windows are charged to its state with their names until they are collected.
TEST_F(CEGUIWindowScript, AScriptsOwnWindowsAreChargedToItsState)
{
    run("name = string.rep('n', 1000)");
    const std::size_t windowBytes = sizeof(CEGUI::Window) + 1000 * sizeof(CEGUI::String::value_type);
    TestSupport::expectScriptChargeHolds(
        lua.getState(), lua.bounds(),
        TestSupport::loopsOf("CEGUIWindow", "CEGUIWindow.new('DefaultWindow', name)", windowBytes, 10000));
}

// Windows a script has the library make are the library's until destroyed: each is charged to
// the script's state until then.
TEST_F(CEGUIWindowScript, WindowsAScriptHasMadeAreChargedToItsStateUntilDestroyed)
{
    using TestSupport::destroyedLoopsOf;
    run("source = root:createChild('DefaultWindow', 'source') function destroy(w) w:destroy() end");
    const TestSupport::ScriptChargeCase cases[] = {
        destroyedLoopsOf("createChild", "root:createChild('DefaultWindow', '')", "",
                                      sizeof(CEGUI::Window)),
        destroyedLoopsOf("clone", "source:clone(true)", "", sizeof(CEGUI::Window)),
    };
    for (const TestSupport::ScriptChargeCase& test : cases)
        TestSupport::expectScriptChargeHolds(lua.getState(), lua.bounds(), test);
}

// The library restarted with its window manager made afresh at the last one's address (as the
// heap hands it out): the new manager's windows are still uncharged when it destroys them.
TEST_F(CEGUIWindowScript, WindowsOfAManagerMadeAfreshAtTheSameAddressAreUnchargedWhenDestroyed)
{
    run("kept = root:createChild('DefaultWindow', '')");
    const std::size_t charged = lua.bounds().nativeBytesInUse();
    CEGUI::WindowManager* manager = CEGUI::WindowManager::getSingletonPtr();
    manager->~WindowManager();
    new (manager) CEGUI::WindowManager();
    global("root", manager->createWindow("DefaultWindow", "root"));
    run("for i = 1, 100 do root:createChild('DefaultWindow', '') end");
    EXPECT_GE(lua.bounds().nativeBytesInUse(), charged + 100 * sizeof(CEGUI::Window));
    manager->destroyAllWindows();
    // The old manager's window went with it.
    EXPECT_LT(lua.bounds().nativeBytesInUse(), charged);
}

// The texts a script gives a window are charged to its state while the window holds them.
TEST_F(CEGUIWindowScript, TextsAScriptGivesAWindowAreChargedToItsState)
{
    run("text = string.rep('t', 16384) function destroy(w) w:destroy() end");
    constexpr std::size_t TextBytes = sizeof(CEGUI::Window) + 16384 * sizeof(CEGUI::String::value_type);
    for (const char* call : {"setText(text)", "appendText(text)", "insertText(text, 0)", "setTooltipText(text)",
                             "setUserString('mine', text)", "setProperty('Text', text)"})
        TestSupport::expectScriptChargeHolds(
            lua.getState(), lua.bounds(),
            TestSupport::destroyedLoopsOf(call, "root:createChild('DefaultWindow', '')", std::string("w:") + call,
                                          TextBytes));
}

// On a window of the program's, texts a script appends and user strings of distinct names add up
// to the limit, while a text or a name set again holds only its last value.
TEST_F(CEGUIWindowScript, TextsAScriptGivesTheProgramsWindowAddUpOnlyAsTheyGrow)
{
    lua_State* L = lua.getState();
    LUA_REGISTER::ScriptBounds& bounds = lua.bounds();
    run("text = string.rep('t', 4096)");
    for (const char* grows : {"for i = 1, 100000 do root:appendText(text) end",
                              "for i = 1, 100000 do root:setUserString('mine' .. i, text) end"})
    {
        SCOPED_TRACE(grows);
        run("root:setText('')");
        lua_gc(L, LUA_GCCOLLECT, 0);
        bounds.setMemoryLimit(bounds.bytesInUse() + bounds.nativeBytesInUse() + (std::size_t(1) << 20));
        EXPECT_EQ(TestSupport::runLuaInCall(L, grows), "not enough memory");
        EXPECT_LE(bounds.bytesInUse() + bounds.nativeBytesInUse(), bounds.memoryLimit());
        bounds.setMemoryLimit(0);
    }
    const std::size_t charged = bounds.nativeBytesInUse();
    bounds.setMemoryLimit(bounds.bytesInUse() + charged + (std::size_t(1) << 20));
    EXPECT_EQ(
        TestSupport::runLuaInCall(L, "for i = 1, 10000 do root:setText(text) root:setUserString('mine1', text) end"),
        "");
    // The text set, and what one call reserved for it.
    EXPECT_LE(bounds.nativeBytesInUse(), charged + 2 * 4096 * sizeof(CEGUI::String::value_type));
    bounds.setMemoryLimit(0);
}

// Growing a window's text charge may run a full collection, whose finalisers may destroy that very
// window (a script's own window destroys its children with it): the charge must not be written
// where the window's charges were, and the call refuses the window. Shows in the sanitize build.
TEST_F(CEGUIWindowScript, AWindowTheCollectionOfItsTextChargeDestroysIsRefused)
{
    lua_State* L = lua.getState();
    LUA_REGISTER::ScriptBounds& bounds = lua.bounds();
    run("text = string.rep('t', 4096)");
    constexpr std::size_t TextBytes = 4096 * sizeof(CEGUI::String::value_type);
    for (const char* call : {"setText(text)", "setProperty('Text', text)", "setUserString('mine', text)"})
    {
        SCOPED_TRACE(call);
        run(std::string("function grow() child:") + call + " end");
        run("parent = CEGUIWindow.new('DefaultWindow', 'parent') child = parent:createChild('DefaultWindow', 'child') "
            "parent = nil");
        // Past the limit by a byte until the collection takes the parent and its child.
        bounds.setMemoryLimit(bounds.bytesInUse() + bounds.nativeBytesInUse() + TextBytes - 1);
        EXPECT_THAT(TestSupport::runLuaInCall(L, "grow()"),
                    HasSubstr("access object by invalid handle. stack index 1"));
        bounds.setMemoryLimit(0);
        run("child = nil");
    }
}

// A setter called every frame with a text like the one it replaces leaves the count as it was, where
// what a call reserves for its arguments passes twice what the window holds.
TEST_F(CEGUIWindowScript, ATextLikeTheOneItReplacesLeavesTheChargeAsItWas)
{
    run("first, second = string.rep('a', 32), string.rep('b', 31)");
    for (const char* call : {"root:setProperty('Text', ", "root:setText(", "root:setTooltipText("})
    {
        SCOPED_TRACE(call);
        run(std::string(call) + "first) " + call + "second)");
        const std::size_t charged = lua.bounds().nativeBytesInUse();
        run(std::string("for i = 1, 101 do ") + call + "i % 2 == 1 and first or second) end");
        EXPECT_EQ(lua.bounds().nativeBytesInUse(), charged);
    }
}

TEST_F(CEGUIWindowScript, TheContextIsLentNotCopied)
{
    run("one = a:getGUIContext() two = b:getGUIContext()");
    EXPECT_EQ(eval("rawequal(one, two)"), "false");
    run("one:setMouseClickEventGenerationEnabled(false)");
    EXPECT_EQ(eval("two:isMouseClickEventGenerationEnabled()"), "false");
    EXPECT_FALSE(context().isMouseClickEventGenerationEnabled());
    run("one = nil two = nil collectgarbage() collectgarbage()");
    EXPECT_EQ(context().getRootWindow(), root);
    EXPECT_EQ(eval("getmetatable(a:getMargin()).__index"), "nil");
    // This build has no bidirectional text: no mapping, and nil for it.
    EXPECT_EQ(eval("type(a:getBidiVisualMapping())"), a->getBidiVisualMapping() == nullptr ? "nil" : "userdata");
}
}
