/*
 * Follows GUI events from EventSet::fireEvent through uiEventHook into the Lua function ui_event.
 * SetUp installs the three things the hook relies on: a script target naming the engine, functions
 * that turn native objects into Lua values, and the global event callback. The loader script
 * defines ui_event as a recorder that adds one line of text per call to CALLS, and the tests
 * compare that text. All three installs are process-wide, so TearDown takes them back.
 */
#include "client/script/ClientLuaEngine.h"
#include "client/script/UiEventHook.h"
#include "engine/gui/EventArgs.h"
#include "engine/gui/EventSet.h"

#include "ClientScriptFixture.h"

#include <map>

namespace
{
using namespace ZEPH;

// Windows and touch records stand in by address (the engine GUI has no windows yet): the event
// set's window is "set", the arguments' window "window", the touch record "touch".
char g_setWindow;
char g_argsWindow;
char g_touchRecord;

// The pointer is just an identity to compare; there is no window behind it to read.
GUIWindow* windowAt(char& byte)
{
    return reinterpret_cast<GUIWindow*>(&byte);
}

// Any address other than the two windows becomes "touch", a null one included.
void pushByName(lua_State* L, const void* object)
{
    lua_pushstring(L, object == &g_setWindow ? "set" : object == &g_argsWindow ? "window" : "touch");
}

// select('#', ...) counts nil arguments too, which the length of a table would not do reliably.
// Integers get an 'i' in front, so i3 and 3.0 stay distinct. The line is stored before the
// 'Failing' error is raised, so a failing call is still on record.
const char* const kRecorder = "CALLS = {}\n"
                              "function ui_event(...)\n"
                              "  local parts = {}\n"
                              "  for i = 1, select('#', ...) do\n"
                              "    local v = select(i, ...)\n"
                              "    parts[i] = math.type(v) == 'integer' and ('i' .. v) or tostring(v)\n"
                              "  end\n"
                              "  CALLS[#CALLS + 1] = table.concat(parts, ' ')\n"
                              "  if (...) == 'Failing' then error('ui_event failed on purpose') end\n"
                              "end\n";

class UiEventHookTest : public ClientScriptFixture
{
protected:
    void SetUp() override
    {
        ClientScriptFixture::SetUp();
        // The recorder must be in the folder before the engine is created, since creation is what
        // runs it.
        m_folder.write("lua/client/loader.lua", kRecorder);
        m_engine = GameClient::createClientLuaEngine("lua/client", "g1001", "en");
        m_target.client = m_engine.get();
        GameClient::ClientScriptTarget::install(&m_target);
        GameClient::UiEventScriptObjects objects;
        objects.windowOf = [](EventSet*) { return windowAt(g_setWindow); };
        objects.pushWindow = [](lua_State* L, GUIWindow* window) { pushByName(L, window); };
        objects.pushTouch = [](lua_State* L, Touch* touch) { pushByName(L, touch); };
        GameClient::UiEventScriptObjects::install(objects);
        EventSet::GlobalEventCallback = &GameClient::uiEventHook;
    }
    void TearDown() override
    {
        // The callback goes first, so that no event can reach the hook while its objects and
        // target are being removed.
        EventSet::GlobalEventCallback = nullptr;
        GameClient::UiEventScriptObjects::install(GameClient::UiEventScriptObjects());
        ClientScriptFixture::TearDown();
    }

    std::string calls(LUA_REGISTER::LuaEngine& engine) { return eval(engine, "table.concat(CALLS, '|')"); }

    std::shared_ptr<LUA_REGISTER::LuaEngine> m_engine;
    FakeScriptTarget m_target;
    EventSet m_set;
};

TEST_F(UiEventHookTest, ArgumentsGoByTheirClass)
{
    MouseEventArgs mouse(windowAt(g_argsWindow), 3, 10.5f, 20.0f);
    mouse.first = 1.5f;
    mouse.second = 2.5f;
    TouchEventArgs touch(windowAt(g_argsWindow), reinterpret_cast<Touch*>(&g_touchRecord));
    // The expected "nil" must come from the hook itself: pushByName would have written "touch" for
    // a null record.
    TouchEventArgs noTouch(windowAt(g_argsWindow), nullptr);
    EditInputArgs edit(windowAt(g_argsWindow), 2);
    // 0x123456789 is 4886718345, more than 32 bits hold, so a narrowed value would show in the
    // text.
    WindowEventArgs window(windowAt(g_argsWindow), 0x123456789ull);
    ScrollEventArgs scroll(4.0f);
    struct Case
    {
        const char* name;
        // A reference keeps the derived class, by which the hook chooses the arguments; a copy
        // would slice it down to EventArgs.
        EventArgs& args;
        const char* expected;
    };
    const Case cases[] = {
        {"WindowTouchDown", mouse, "WindowTouchDown set window 10.5 20.0 1.5 2.5 i3"},
        {"WindowDragging", touch, "WindowDragging set window touch"},
        {"WindowDragEnd", noTouch, "WindowDragEnd set window nil"},
        {"EditInput", edit, "EditInput set window i2"},
        {"ButtonClick", window, "ButtonClick set window i0 i0 i0 i0 i4886718345"},
        {"ScrollMoveChange", scroll, "ScrollMoveChange set"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Empties the record so that a case sees its own call alone; the function wrapper turns
        // the assignment into an expression eval can return.
        ASSERT_EQ(eval(*m_engine, "(function() CALLS = {} return 0 end)()"), "0");
        m_set.fireEvent(c.name, c.args);
        EXPECT_EQ(calls(*m_engine), c.expected);
    }
}

TEST_F(UiEventHookTest, FailingScriptIsReportedAfterTheSubscribers)
{
    bool subscriberRan = false;
    m_set.subscribeEvent("Failing", [&](EventArgs&) {
        subscriberRan = true;
        return true;
    });
    WindowEventArgs args(windowAt(g_argsWindow));
    m_set.fireEvent("Failing", args);
    EXPECT_TRUE(subscriberRan);
    // The one subscriber that returned true counts once; the script's error does not alter the
    // count.
    EXPECT_EQ(args.handled, 1u);
    EXPECT_EQ(calls(*m_engine), "Failing set window i0 i0 i0 i0 i0");
    EXPECT_GT(LogCapture::countContaining("ui_event failed on purpose"), 0u);
    EXPECT_EQ(lua_gettop(m_engine->getState()), 0);
}

TEST_F(UiEventHookTest, NoTopGameObjectNoScriptCall)
{
    // The client engine stays set, so the missing game object alone must hold the call back.
    m_target.topGameObject = false;
    WindowEventArgs args(windowAt(g_argsWindow));
    m_set.fireEvent("ButtonClick", args);
    GameClient::ClientScriptTarget::install(nullptr); // the default: no top game object either
    m_set.fireEvent("ButtonClick", args);
    EXPECT_EQ(calls(*m_engine), "");
}

TEST_F(UiEventHookTest, WorldEngineTakesTheEventsOnceAWorldExists)
{
    m_folder.write("lua/client/loader.lua", kRecorder);
    auto world = GameClient::createClientLuaEngine("lua/client", "g1001", "en");
    // Both engines are now set and each has its own CALLS, so the two checks below show that the
    // world engine gets the event instead of the client engine, not as well as it.
    m_target.world = world.get();
    WindowEventArgs args(windowAt(g_argsWindow));
    m_set.fireEvent("ButtonClick", args);
    EXPECT_EQ(calls(*m_engine), "");
    EXPECT_EQ(calls(*world), "ButtonClick set window i0 i0 i0 i0 i0");
}
}
