/*
 * Checks the Lua bindings of CEGUI's core objects: elements, windows, the managers, quaternions
 * and event arguments. The fixture adds the class openers, builds a small window tree with pixel
 * sizes, opens the state and publishes the globals; a test then runs snippets and compares the
 * text they give with the C++ objects. Much of it concerns ownership: an object is either lent to
 * the script by plain pointer or owned by its proxy, and an owned one is refused where a binding
 * wants a plain pointer. Bad calls end in one of two ways, a Lua error or a logged refusal that
 * lets the script go on.
 */
#include "BindingNames.h"
#include "CEGUIWindowScriptFixture.h"

#include "client/bindings/CEGUICoreScriptClasses.h"
#include "client/bindings/CEGUIWindowScriptClass.h"
#include "engine/script/LuaClassName.h"
#include "engine/script/ProxyPush.h"
#include "engine/script/class_def.h"
#include "tests/engine/log/MessageRecorder.h"

#include <CEGUI/Quaternion.h>
#include <CEGUI/widgets/FrameWindow.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using ::testing::HasSubstr;
using ::testing::IsEmpty;

void addCoreClasses()
{
    using namespace GameClient;
    // Base classes stand ahead of the classes derived from them, for example the event set,
    // property set and element before the window.
    for (auto open : {&openCEGUIQuaternionScriptClass, &openCEGUICoordConverterScriptClass, &openCEGUIEventSetScriptClass,
                      &openCEGUIPropertySetScriptClass, &openCEGUIElementScriptClass, &openCEGUINamedElementScriptClass,
                      &openCEGUISystemScriptClass, &openCEGUIResourceProviderScriptClass, &openCEGUIImageScriptClass,
                      &openCEGUIBasicImageScriptClass, &openCEGUIWindowScriptClass, &openCEGUIWindowManagerScriptClass,
                      &openCEGUIEventArgsScriptClass, &openCEGUIWindowEventArgsScriptClass,
                      &openCEGUINamedElementEventArgsScriptClass, &openCEGUIDisplayEventArgsScriptClass,
                      &openCEGUIFontScriptClass})
        ScriptTest::addSuiteClass(open);
}

TEST(CEGUICoreScriptClasses, TheClassTablesHoldExactlyTheirNames)
{
    addCoreClasses();
    EXPECT_THAT(ScriptTest::BindingNames::checkFile(CEGUI_CORE_NAMES_FILE), IsEmpty());
}

// root > a (at 0, 0, 100 x 50) > two children; globals "a", "wm" (the manager) and "sys".
class CEGUICoreScript : public CEGUIWindowScriptFixture
{
protected:
    CEGUICoreScript()
    {
        LUA_REGISTER::setLuaClassName(typeid(CEGUI::Window), "CEGUIWindow");
        LUA_REGISTER::setLuaClassName(typeid(CEGUI::FrameWindow), "CEGUIFrameWindow");
        addCoreClasses();
        a = make("DefaultWindow", "a", root);
        // The sizes use only the offset part of UDim(scale, offset), so the pixel results below do
        // not depend on the display size.
        root->setSize(CEGUI::USize(CEGUI::UDim(0, 400), CEGUI::UDim(0, 300)));
        a->setSize(CEGUI::USize(CEGUI::UDim(0, 100), CEGUI::UDim(0, 50)));
        make("DefaultWindow", "first", a);
        make("DefaultWindow", "second", a);
        // The frame window class below is written straight into the Lua state, so the state has to
        // be open by then.
        open();
        // The widget bindings' frame window class, into this state only.
        LUA_REGISTER::class_def<CEGUI::FrameWindow>("CEGUIFrameWindow", lua.getState()).parent<CEGUI::Window>("CEGUIWindow");
        global("a", a);
        run("wm = CEGUIWindowManager.getSingleton() sys = CEGUISystem.getSingleton()");
    }

    CEGUI::Window* a = nullptr;
};

TEST_F(CEGUICoreScript, ElementAliasesAlignmentsAndGeometryTables)
{
    // The outer table is {x, y} and each entry {scale, offset}; the missing y becomes (0, 0).
    run("a:SetPosition({{0, 10}})");
    EXPECT_EQ(a->getXPosition(), CEGUI::UDim(0, 10));
    EXPECT_EQ(a->getYPosition(), CEGUI::UDim(0, 0));
    run("a:setPosition({{0, 4}, {0.5, 2}})");
    EXPECT_EQ(eval("a:GetPosition()[2][1] .. ' ' .. a:getPosition()[2][2]"), "0.5 2.0");
    EXPECT_EQ(eval("a:GetChildCount() == a:getChildCount() and a:getChildCount()"), "2");
    EXPECT_EQ(eval("math.type(a:getChildCount())"), "integer");
    EXPECT_EQ(eval("a:getChildElementAtIdx(1):IsAncestor(a) and a:getChildElementAtIdx(1):isAncestor(a)"), "true");
    // Child indices count from 0, so 1 is "second", and an index past the end gives nil instead of
    // an error. The list from GetChildren counts from 1 as Lua does.
    EXPECT_EQ(eval("a:getChildElementAtIdx(5)"), "nil");
    EXPECT_EQ(eval("#a:GetChildren() .. a:GetChildren()[2]:getName()"), "2second");

    // 5 is 1 × 3 + 2: vertical 1 is centre, horizontal 2 is right.
    run("a:setAlignmentFormat(5)");
    EXPECT_EQ(a->getHorizontalAlignment(), CEGUI::HA_RIGHT);
    EXPECT_EQ(a->getVerticalAlignment(), CEGUI::VA_CENTRE);
    EXPECT_EQ(eval("a:getAlignmentFormat()"), "5");
    EXPECT_EQ(eval("a:getHorizontalAlignment()"), "2.0");
    run("a:setHorizontalAlignment(0) a:setVerticalAlignment(0)");

    run("a:setXPosition({0.5})");
    EXPECT_EQ(a->getXPosition(), CEGUI::UDim(0.5f, 0));
    EXPECT_THAT(failure("a:setXPosition(nil)"), HasSubstr("attempt to index"));
    run("a:setPosition({{0, 3}, {0, 4}})");
    EXPECT_EQ(eval("a:getSize().width[2] .. ' ' .. a:getSize().height[2]"), "100.0 50.0");
    EXPECT_EQ(eval("a:getArea().max[1][2] - a:getArea().min[1][2]"), "100.0");
    // The lower edge is the y offset 4 plus the height 50.
    EXPECT_EQ(eval("a:getArea().max[2][2]"), "54.0");
    EXPECT_EQ(eval("a:GetPixelSize().x .. ' ' .. a:getPixelSize().height"), "100.0 50.0");
}

// The library's enumerations mostly have no fixed type: a number outside their values would be
// undefined once converted. Such a call is refused with a logged error naming the function, and
// the element keeps its setting.
TEST_F(CEGUICoreScript, AnEnumerationArgumentOutsideTheLibrarysValuesIsRefused)
{
    struct Case
    {
        const char* setter;
        const char* getter;
        int last;
    };
    const Case cases[] = {
        {"setAspectMode", "getAspectMode", CEGUI::AM_EXPAND},
        {"setHorizontalAlignment", "getHorizontalAlignment", CEGUI::HA_RIGHT},
        {"setVerticalAlignment", "getVerticalAlignment", CEGUI::VA_BOTTOM},
        {"setUpdateMode", "getUpdateMode", CEGUI::WUM_VISIBLE},
        {"setTriggerRange", "getTriggerRange", CEGUI::Window::STR_CLICK},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.setter);
        const std::string last = std::to_string(c.last);
        // The highest valid value goes in first, so a refused call that still changed the setting
        // would show in the getter.
        run(std::string("a:") + c.setter + "(" + last + ")");
        const std::string get = std::string("a:") + c.getter + "()";
        ASSERT_EQ(eval(get), last + ".0");
        // The first two lie just outside the range, the next two do not fit 32 bits, and 0/0 is
        // NaN, which fails every ordered comparison: a check written as "below 0 or above last"
        // would let it pass.
        for (const std::string& bad : {std::string("-1"), std::to_string(c.last + 1), std::string("2^40"),
                                       std::string("-2^63"), std::string("0/0")})
        {
            SCOPED_TRACE(bad);
            // A fresh recorder for each value ties the single expected message to this one call.
            // The refusal is logged, not raised, so the snippet itself runs to its end.
            ZEPH::MessageRecorder recorder;
            run(std::string("a:") + c.setter + "(" + bad + ")");
            EXPECT_EQ(eval(get), last + ".0");
            const std::vector<Platform::LogMessage> messages = recorder.messages();
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_THAT(messages[0].text, HasSubstr(std::string(c.setter) + ": argument #1"));
        }
        run(std::string("a:") + c.setter + "(0)");
        EXPECT_EQ(eval(get), "0.0");
    }
}

// A format is vertical × 3 + horizontal, each of three values: any number outside 0 to 8 named
// no alignment (a negative one converted to an undefined value) and is refused.
TEST_F(CEGUICoreScript, AnAlignmentFormatOutsideItsNineValuesIsRefused)
{
    run("a:setAlignmentFormat(5)");
    // -3 and 9 are multiples of three: their remainder 0 is a valid horizontal value while the
    // vertical part, -1 or 3, is not, so checking the remainder alone would miss them. The last
    // two are the limits of a 32-bit int.
    for (const char* bad : {"-1", "-3", "9", "2^31 - 1", "-2^31"})
    {
        SCOPED_TRACE(bad);
        ZEPH::MessageRecorder recorder;
        run(std::string("a:setAlignmentFormat(") + bad + ")");
        EXPECT_EQ(eval("a:getAlignmentFormat()"), "5");
        const std::vector<Platform::LogMessage> messages = recorder.messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_THAT(messages[0].text, HasSubstr("setAlignmentFormat"));
    }
    // 8 is 2 × 3 + 2, bottom and right, the highest format still accepted.
    run("a:setAlignmentFormat(8)");
    EXPECT_EQ(a->getHorizontalAlignment(), CEGUI::HA_RIGHT);
    EXPECT_EQ(a->getVerticalAlignment(), CEGUI::VA_BOTTOM);
    run("a:setAlignmentFormat(0)");
    EXPECT_EQ(eval("a:getAlignmentFormat()"), "0");
}

TEST_F(CEGUICoreScript, QuaternionsAreOwnedValuesRefusedAsArguments)
{
    run("q = CEGUIQuaternion.new(1, 0, 0, 0)");
    EXPECT_EQ(eval("q:length()"), "1.0");
    run("q.x = 2");
    EXPECT_EQ(eval("q.w .. ' ' .. q.x .. ' ' .. q.y .. ' ' .. q.z"), "1.0 2.0 0.0 0.0");
    // A rotation read from the element is an owned value too, so the getter's result cannot be
    // handed straight back to the setter.
    for (const char* argument : {"q", "a:getRotation()"})
        EXPECT_THAT(failure(std::string("a:setRotation(") + argument + ")"),
                    HasSubstr("ProxyDataToCpp error: need pure ptr get shared_ptr"))
            << argument;

    // C++ keeps this quaternion on its own stack and lends the script a pointer, so the global may
    // be used only while this test runs.
    CEGUI::Quaternion lent(0, 1, 0, 0);
    LUA_REGISTER::pushPtrProxy(lua.getState(), &lent);
    lua_setglobal(lua.getState(), "lent");
    // At position 0 slerp gives its left operand. With q back at (1, 0, 0, 0) the result has w 1
    // and x 0; taking lent as the left one would give 0 and 1.
    run("q.x = 0 s = CEGUIQuaternion.slerp(q, lent, 0, false)");
    EXPECT_EQ(eval("s.w .. ' ' .. s.x"), "1.0 0.0") << "the owned left operand, read at index 1";
    // The right operand follows the rule for arguments: q is owned by its proxy and is refused
    // there.
    EXPECT_THAT(failure("CEGUIQuaternion.slerp(lent, q, 0, false)"),
                HasSubstr("ProxyDataToCpp error: need pure ptr get shared_ptr"));
}

TEST_F(CEGUICoreScript, TheManagerMakesDestroysAndAnswersForWindows)
{
    EXPECT_EQ(eval("CEGUICoordConverter.screenToWindow1(a, {x = 5}).x .. ' ' .. CEGUICoordConverter.screenToWindow1(a, {x = 5}).y"),
              "5.0 0.0");
    run("p = wm:createWindow('CEGUI/FrameWindow', 'p')");
    EXPECT_EQ(eval("getmetatable(p) == CEGUIFrameWindow"), "true");
    EXPECT_EQ(eval("wm:isAlive(p)"), "true");
    run("wm:destroyWindow(p)");
    // isAlive accepts a proxy whose window is gone and answers false, while destroyWindow raises
    // an error. The index is 2 because the manager itself is argument 1.
    EXPECT_EQ(eval("wm:isAlive(p)"), "false");
    EXPECT_THAT(failure("wm:destroyWindow(p)"), HasSubstr("access object by invalid handle. stack index 2"));

    run("other = CEGUIWindowManager.new()");
    lua_getglobal(lua.getState(), "other");
    EXPECT_EQ(LUA_REGISTER::ObjectConversion<CEGUI::WindowManager>::tryRead(lua.getState(), -1),
              CEGUI::WindowManager::getSingletonPtr());
    // A value left on the stack would keep the proxy reachable, and the collection below could not
    // take it.
    lua_settop(lua.getState(), 0);
    // Both proxies reach the same manager, so the second name generated differs from the first.
    EXPECT_EQ(eval("other:isAlive(a) and wm:generateUniqueWindowName() ~= other:generateUniqueWindowName()"), "true");
    run("other = nil collectgarbage() collectgarbage()");
    EXPECT_NE(CEGUI::WindowManager::getSingletonPtr(), nullptr);

    // The library's exceptions reach the script as Lua errors with exactly its message (no
    // exception name or source position); the state goes on.
    const std::pair<const char*, const char*> libraryErrors[] = {
        {"a:getProperty('Missing')", "There is no Property named 'Missing' available in the set."},
        {"a:getChildElement('none')", "The Element object referenced by 'none' is not attached to Element at 'root/a'."},
        {"wm:loadLayoutFromFile('', '', a, a)", "Filename supplied for gui-layout loading must be valid."},
        {"a:addChild(a)", "Can't make element its own child - this->addChild(this); is forbidden."},
        {"a:addChild(root)", "Can't make an ancestor of the element its child."},
        {"root:setParent(a)", "Can't make an ancestor of the element its child."},
    };
    for (const auto& [code, message] : libraryErrors)
        EXPECT_EQ(failure(code), raisedBy(code, message));
    const std::pair<const char*, const char*> errors[] = {
        {"wm:loadLayoutFromFile('x', '', a, nil)", "no class at first argument"},
        {"wm:loadLayoutFromFile('x', '', a, CEGUIQuaternion.new(1, 0, 0, 0))", "ProxyDataToCpp error: need pure ptr get shared_ptr"},
    };
    // These calls fail while their arguments are converted, before the library looks for the file
    // 'x'.
    for (const auto& [code, message] : errors)
        EXPECT_THAT(failure(code), HasSubstr(message)) << code;
    run("a:setProperty('Text', 'still here')");
    EXPECT_EQ(a->getText(), "still here");
}

TEST_F(CEGUICoreScript, TheDefaultContextIsLentAndOutlivesItsProxies)
{
    // Each call makes a new proxy for the same context; collecting both must leave the context and
    // its root window in place.
    run("one = sys:getDefaultGUIContext() two = sys:getDefaultGUIContext()");
    EXPECT_EQ(eval("rawequal(one, two)"), "false");
    run("one = nil two = nil collectgarbage() collectgarbage()");
    EXPECT_EQ(context().getRootWindow(), root);
    EXPECT_EQ(root->getChild("a"), a);
    root->setSize(CEGUI::USize(CEGUI::UDim(0, 410), CEGUI::UDim(0, 300)));
    context().draw();
    EXPECT_EQ(eval("sys:getResourceProvider():getDefaultResourceGroup()"), "");
}

TEST_F(CEGUICoreScript, EventArgumentFieldsConvertAsTheirTypes)
{
    CEGUI::WindowEventArgs args(a);
    LUA_REGISTER::ObjectConversion<CEGUI::WindowEventArgs>::push(lua.getState(), &args);
    lua_setglobal(lua.getState(), "args");
    // A float with a whole value is stored as that number, but 2.7 is stored as 0 and not cut to
    // 2. The field holds 3 by then, so the 0 shows that the write took place.
    for (const auto& [value, stored] : {std::pair{"3", 3u}, {"3.0", 3u}, {"2.7", 0u}})
    {
        run(std::string("args.handled = ") + value);
        EXPECT_EQ(args.handled, stored) << value;
    }
    EXPECT_EQ(eval("args.window:getName()"), "a");
    run("args.window = a:getChildElementAtIdx(0)");
    EXPECT_EQ(args.window->getName(), "first");
}
}
