/*
 * Runs Lua chunks against a real window and checks how the GUI value types behave in a script:
 * coordinate conversion, event arguments, plain records and event subscriptions. The class openers
 * are added before a suite's first test, then each test drives the script and compares printed
 * results or reads the C++ object behind a Lua global. The fixtures stack: one supplies the window
 * "w" and Lua printing helpers, the next subscribes to an event on that window and shares the
 * subscription with the script.
 */
#include "GUIScriptFixture.h"

#include "BindingNames.h"

#include "client/bindings/GUIValueScriptClasses.h"
#include "engine/gui/EventArgs.h"
#include "engine/gui/Touch.h"
#include "engine/guiimage/ImageBuffer.h"
#include "engine/guiwidget/CWin32InputBox.h"
#include "engine/guiwidget/GUIBubbleContain.h"
#include "tests/support/ScriptChargeChecks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using namespace ZEPH;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Runs once for each suite that needs it: the plain TEST below, GUIValueScript, and
// BoundSlotScript through the inherited set-up. Each suite can therefore run alone, and the calls
// made here must bear repetition.
void addValueClasses()
{
    GameClient::registerGUIScriptClasses();
    for (void (*open)(lua_State*) :
         {&GameClient::openBoundSlotScriptClass, &GameClient::openCoordConverterScriptClass,
          &GameClient::openMouseEventArgsScriptClass, &GameClient::openTouchEventArgsScriptClass,
          &GameClient::openEditInputArgsScriptClass, &GameClient::openWindowEventArgsScriptClass,
          &GameClient::openFontBufferScriptClass, &GameClient::openInputBoxParamScriptClass})
        ScriptTest::addSuiteClass(open);
}

TEST(GUIValueScriptClasses, TheClassTablesHoldExactlyTheirNames)
{
    addValueClasses();
    EXPECT_THAT(ScriptTest::BindingNames::checkFile(GUI_VALUES_NAMES_FILE), IsEmpty());
}

// A window "w" at (100, 50), 201 x 100 pixels, on the 960 x 640 GUI screen.
class GUIValueScript : public GUIScriptFixture
{
protected:
    // GoogleTest calls this before it constructs the suite's first fixture, so the classes are
    // added before any test body uses them.
    static void SetUpTestSuite() { addValueClasses(); }
    GUIValueScript()
    {
        // The odd width matters: half of 201 is 100.5, which the rounding cases need.
        window = makeChild(root, "w", 100, 50, 201, 100);
        setWindow("w", window);
        // %g prints a whole float without ".0", so 30.0 reads "30". A nil element makes
        // string.format raise an error, so list also proves that all four numbers are present.
        run("function xy(v) return string.format('%g,%g', v.x, v.y) end "
            "function list(t) return string.format('%g,%g,%g,%g', t[1], t[2], t[3], t[4]) end");
    }
    // Reads a Lua global as a C++ object. The value is popped before the pointer is returned, so
    // the global must go on holding the object while the pointer is in use.
    template <typename T>
    T* global(const char* name)
    {
        lua_State* L = lua.getState();
        lua_getglobal(L, name);
        T* object = LUA_REGISTER::ObjectConversion<T>::tryRead(L, -1);
        lua_pop(L, 1);
        return object;
    }

    GUIWindow* window = nullptr;
};

TEST_F(GUIValueScript, PointsAndRectanglesCrossBetweenScreenAndWindow)
{
    // A plain table is accepted as input, but the result is a Vector2: 130 - 100 = 30 and 70 - 50
    // = 20.
    run("p = CoordConverter.screenToWindow1(w, {x = 130, y = 70})");
    EXPECT_EQ(eval("xy(p)"), "30,20");
    EXPECT_EQ(eval("getmetatable(p) == Vector2"), "true");
    EXPECT_EQ(eval("xy(CoordConverter.windowToScreen1(w, p))"), "130,70");

    // Elements 1 and 3 lose the window's x and elements 2 and 4 its y: 10 - 100 = -90, 20 - 50 =
    // -30, 110 - 100 = 10, 220 - 50 = 170. Unlike the point, the result is a plain table without a
    // metatable.
    run("r = CoordConverter.screenToWindow3(w, {10, 20, 110, 220})");
    EXPECT_EQ(eval("list(r)"), "-90,-30,10,170");
    EXPECT_EQ(eval("getmetatable(r)"), "nil");
    EXPECT_EQ(eval("list(CoordConverter.windowToScreen3(w, r))"), "10,20,110,220");
    // Missing elements are 0; a string indexes to nothing.
    EXPECT_EQ(eval("list(CoordConverter.windowToScreen3(w, {5}))"), "105,50,100,50");
    // Indexing a Lua string looks in the string library, which has no entries 1 to 4, so no error
    // is raised and only the window's position remains.
    EXPECT_EQ(eval("list(CoordConverter.windowToScreen3(w, 'text'))"), "100,50,100,50");

    EXPECT_EQ(eval("CoordConverter.windowToScreenX1(w, CoordConverter.screenToWindowX1(w, 337))"), "337.0");
    EXPECT_EQ(eval("CoordConverter.screenToWindowY1(w, 51)"), "1.0");
}

TEST_F(GUIValueScript, UnifiedValuesResolveAgainstScreenOrWindowRoundingHalvesAway)
{
    // Each table is {scale, offset}, a missing element counting as 0. 0.5 * 201 = 100.5 rounds to
    // 101, plus 100 gives 201. -0.5 gives -100.5, which rounds to -101 and ends at -1; rounding
    // halves upwards would end at 0. From the screen, 0.5 * 640 + 1 - 50 = 271.
    struct Case
    {
        const char* call;
        const char* expected;
    } const cases[] = {
        // Window to screen: over the window's 201 x 100 pixels, plus its position.
        {"windowToScreenX(w, {0.5})", "201.0"},
        {"windowToScreenX(w, {-0.5})", "-1.0"},
        {"windowToScreenX(w, {0.5, 3})", "204.0"},
        {"windowToScreenY(w, {0.25, -2})", "73.0"},
        // Screen to window: over the 960 x 640 screen, less the position.
        {"screenToWindowX(w, {0.5})", "380.0"},
        {"screenToWindowY(w, {0.5, 1})", "271.0"},
        {"screenToWindowX(w, {})", "-100.0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(eval(std::string("CoordConverter.") + c.call), c.expected);
    }
    // Numbers and nil cannot be indexed, so Lua's own error comes through instead of a value of
    // zeros.
    EXPECT_THAT(failure("CoordConverter.screenToWindowX(w, 3)"), HasSubstr("attempt to index"));
    EXPECT_THAT(failure("CoordConverter.screenToWindowX(w, nil)"), HasSubstr("attempt to index"));
}

TEST_F(GUIValueScript, ConversionsRefuseBadWindowsAndOwnedUnifiedValues)
{
    // The window's own position is a copy the script owns: the raw forms refuse it.
    EXPECT_THAT(failure("CoordConverter.screenToWindow(w, w:GetPosition())"),
                HasSubstr("ProxyDataToCpp error: need pure ptr get shared_ptr"));
    EXPECT_THAT(failure("CoordConverter.screenToWindow1(nil, {x = 1, y = 1})"), HasSubstr("no class at first argument"));
    // Destroying alone is not relied on: emptying the dead pool frees the window now, while the
    // script's "w" still holds its handle.
    m_pManager->DestroyGUIWindow(window);
    m_pManager->CleanDeadPool();
    EXPECT_THAT(failure("CoordConverter.screenToWindow1(w, {x = 1, y = 1})"),
                HasSubstr("access object by invalid handle. stack index 1"));
    EXPECT_THAT(failure("WindowEventArgs.new(w)"), HasSubstr("access object by invalid handle. stack index 1"));
}

TEST_F(GUIValueScript, EventArgumentsNameTheirWindowAndReachTheirParents)
{
    run("m = MouseEventArgs.new(w)");
    EXPECT_EQ(eval("getmetatable(m) == MouseEventArgs"), "true");
    // The functions are planted in the parent tables after m was made, so finding them through m
    // shows that lookup follows the parents at call time. They take no self, hence the dots.
    run("WindowEventArgs.fromWindowArgs = function() return 'window' end "
        "EventArgs.fromEventArgs = function() return 'event' end");
    EXPECT_EQ(eval("m.fromWindowArgs() .. m.fromEventArgs()"), "windowevent");
    // The object is read as its base class; the cast then succeeds only if a real MouseEventArgs
    // lies behind it.
    auto* mouse = dynamic_cast<MouseEventArgs*>(global<EventArgs>("m"));
    ASSERT_NE(mouse, nullptr);
    EXPECT_EQ(mouse->window, window);
    EXPECT_EQ(mouse->handled, 0u);
    EXPECT_EQ(mouse->x, 0.0f);

    for (const char* cls : {"WindowEventArgs", "TouchEventArgs", "EditInputArgs"})
    {
        SCOPED_TRACE(cls);
        run(std::string("a = ") + cls + ".new(w)");
        EXPECT_EQ(eval(std::string("getmetatable(a) == ") + cls), "true");
        auto* args = dynamic_cast<WindowEventArgs*>(global<EventArgs>("a"));
        ASSERT_NE(args, nullptr);
        EXPECT_EQ(args->window, window);
        EXPECT_THAT(failure(std::string(cls) + ".new(nil)"), HasSubstr("no class at first argument"));
    }
}

// The records a script makes with new, by the constructor entry or by hand, are charged to its
// state at their size.
TEST_F(GUIValueScript, RecordsMadeWithNewAreChargedToTheScriptsState)
{
    using TestSupport::loopsOf;
    // Each case pairs a Lua expression with the sizeof of the C++ type it makes, so the expected
    // charge follows the type when its fields change.
    const TestSupport::ScriptChargeCase cases[] = {
        loopsOf("Touch", "Touch.new(0, i)", sizeof(Touch)),
        loopsOf("ElemInfo", "ElemInfo.new(w, 1, 2, 3, 4)", sizeof(ElemInfo)),
        loopsOf("EventArgs", "EventArgs.new()", sizeof(EventArgs)),
        loopsOf("WindowEventArgs", "WindowEventArgs.new(w)", sizeof(WindowEventArgs)),
        loopsOf("FontBuffer", "FontBuffer.new()", sizeof(FontBuffer)),
    };
    for (const TestSupport::ScriptChargeCase& test : cases)
        TestSupport::expectScriptChargeHolds(lua.getState(), lua.bounds(), test);
}

TEST_F(GUIValueScript, RecordsAreDefaultValuesOfTheirOwnClass)
{
    run("f = FontBuffer.new() p = WIN32INPUTBOX_PARAM.new()");
    EXPECT_EQ(eval("getmetatable(f) == FontBuffer and getmetatable(p) == WIN32INPUTBOX_PARAM"), "true");
    const FontBuffer* font = global<FontBuffer>("f");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->codePoint, 0);
    EXPECT_EQ(font->imageset, nullptr);
    const WIN32INPUTBOX_PARAM* param = global<WIN32INPUTBOX_PARAM>("p");
    ASSERT_NE(param, nullptr);
    // A default of true tells a properly constructed record from memory merely filled with zeros.
    EXPECT_TRUE(param->bCenter);
    EXPECT_FALSE(param->bMultiline);
}

// A subscription of "w"'s event "Probe" handed to the script as "slot".
class BoundSlotScript : public GUIValueScript
{
protected:
    BoundSlotScript()
    {
        // The copy captured by value gives the subscriber its own share of the token; capturing
        // this alone would leave the count unable to show whether the subscriber lives.
        auto counter = token;
        GUIEvent::Connection connection = window->subscribeEvent("Probe", [this, counter](EventArgs&) {
            ++fired;
            return true;
        });
        // The local connection ends with the constructor, so the tests begin with the subscription
        // held by the event and by the script's "slot".
        GameClient::pushBoundSlot(lua.getState(), connection);
        lua_setglobal(lua.getState(), "slot");
    }
    void fire()
    {
        // The event is fired from C++, so the count does not depend on any value the script still
        // holds.
        WindowEventArgs args(window);
        window->fireEvent("Probe", args);
    }

    // Held by the subscriber: its count says whether the subscriber still exists.
    std::shared_ptr<int> token = std::make_shared<int>(0);
    int fired = 0;
};

TEST_F(BoundSlotScript, CollectedCopiesLeaveTheSubscription)
{
    // The first full collection runs the finaliser of the dropped copy; Lua frees the memory of a
    // finalised object only in a later cycle, hence the second.
    run("copy = BoundSlot.new(slot) assert(copy:connected()) copy = nil collectgarbage() collectgarbage()");
    fire();
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(eval("slot:connected()"), "true");
    // The script dropping every value of it ends nothing: the event keeps its own share.
    run("slot = nil collectgarbage() collectgarbage()");
    fire();
    EXPECT_EQ(fired, 2);
}

TEST_F(BoundSlotScript, DisconnectThroughACopyEndsItForBoth)
{
    run("copy = BoundSlot.new(slot) copy:disconnect()");
    EXPECT_EQ(eval("tostring(slot:connected()) .. tostring(copy:connected())"), "falsefalse");
    // A count of 1 is the fixture's own share: disconnecting destroyed the subscriber, not just
    // silenced it.
    EXPECT_EQ(token.use_count(), 1);
    fire();
    EXPECT_EQ(fired, 0);
    // Disconnecting again, and the values going, release nothing twice.
    run("slot:disconnect() slot = nil copy = nil collectgarbage() collectgarbage()");
    EXPECT_EQ(token.use_count(), 1);
}

TEST_F(BoundSlotScript, TheConstructorTakesOnlyASlot)
{
    // The refusals differ by argument: a number is no object at all, while a window handle and an
    // owned record are objects of the wrong class.
    EXPECT_THAT(failure("BoundSlot.new(1)"), HasSubstr("no class at first argument"));
    EXPECT_THAT(failure("BoundSlot.new(w)"), HasSubstr("type does not match. stack index 1"));
    EXPECT_THAT(failure("BoundSlot.new(FontBuffer.new())"), HasSubstr("type does not match. stack index 1"));
}
}
