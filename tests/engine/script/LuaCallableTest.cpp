/*
 * Registers a C++ Listener with Lua and checks what happens to script functions once C++ holds
 * them as std::function objects. A script hands a function to one of the listener's methods, the
 * test calls the stored object from C++, and the outcome is read back through Lua globals or the
 * listener's fields. Failures are seen through the global reported, which the fixture's
 * showErrorMessage fills. Lifetimes are seen through the weak table collected, which does not keep
 * its values alive. The stored callbacks must go before the engine does, except in the one case
 * that tests the opposite.
 */
#include "engine/script/LuaCallable.h"

#include "engine/script/LuaDebug.h"
#include "engine/script/LuaStateLifetime.h"
#include "engine/script/TableVisitor.h"
#include "engine/script/class_def.h"
#include "ScriptTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace LUA_REGISTER;
using ::testing::HasSubstr;

// Keeps the callbacks that scripts hand it, as a volume query or a window creator would.
struct Listener
{
    void onChange(std::function<void(float, bool)> callback) { m_onChange = std::move(callback); }
    void onQuery(std::function<int(int)> callback) { m_onQuery = std::move(callback); }
    void onFind(std::function<Listener*()> callback) { m_onFind = std::move(callback); }
    void onPath(std::function<std::vector<ZEPH::Vector3>()> callback) { m_onPath = std::move(callback); }
    // In the test that passes nil for other, the callback has already been converted when the
    // second argument is refused, so this body must not run.
    void keepThenTake(std::function<void()> callback, Listener* other) { m_onNothing = callback; m_pOther = other; }
    void keepStringThenTake(const ZEPH::String& text, Listener*) { m_strText = text; }
    // Clears two of the callbacks only, which is enough for the case that counts copies of the
    // onQuery function.
    void forget()
    {
        m_onChange = nullptr;
        m_onQuery = nullptr;
    }

    std::function<void(float, bool)> m_onChange;
    std::function<int(int)> m_onQuery;
    std::function<Listener*()> m_onFind;
    std::function<std::vector<ZEPH::Vector3>()> m_onPath;
    std::function<void()> m_onNothing;
    Listener* m_pOther = nullptr;
    ZEPH::String m_strText;
};

class LuaCallableTest : public ScriptTest::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Several cases raise script errors on purpose. With the switch off these stay out of the
        // error report, while showErrorMessage is still called and sets reported.
        LuaDebug::setReportEnabled(false);
        class_def<Listener>("Listener", L)
            .method("onChange", &Listener::onChange)
            .method("onQuery", &Listener::onQuery)
            .method("onFind", &Listener::onFind)
            .method("onPath", &Listener::onPath)
            .method("keepThenTake", &Listener::keepThenTake)
            .method("keepStringThenTake", &Listener::keepStringThenTake)
            .method("forget", &Listener::forget);
        // Lua gets the address of the fixture's member, so scripts work on the same object that
        // the tests read.
        LuaValue<Listener*>::push(L, &m_listener);
        lua_setglobal(L, "listener");
        // The report's last stop records its text.
        ASSERT_EQ(run("function showErrorMessage(text) reported = text end\n"
                      "collected = setmetatable({}, { __mode = 'v' })"),
                  "");
    }
    void TearDown() override
    {
        // Drops the stored callbacks while the state is still open. The object is assigned to, not
        // replaced, so the pointer that Lua holds keeps its address.
        m_listener = Listener();
        LuaDebug::setReportEnabled(true);
        EngineTest::TearDown();
    }

    // Whether the function kept as collected[key] has been collected after a full collection.
    bool collected(const char* key)
    {
        // A second pass frees what was reachable only from objects whose finalizers ran in the
        // first.
        run("collectgarbage() collectgarbage()");
        // A key that was never stored also reads as nil, so a case must store its function before
        // it asks.
        return eval((std::string("collected.") + key + " == nil").c_str()) == "true";
    }

    Listener m_listener;
};

TEST_F(LuaCallableTest, CalledLaterWithTheArgumentsItWasGiven)
{
    ASSERT_EQ(run("listener:onChange(function(volume, muted) heard = tostring(volume) .. ',' .. tostring(muted) end)"),
              "");
    // The same check recurs in this file: a call from C++ must leave the Lua stack as high as it
    // found it, whether the script succeeds or fails.
    const int top = lua_gettop(L);
    m_listener.m_onChange(0.5f, true);
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_EQ(eval("heard"), "0.5,true");
}

TEST_F(LuaCallableTest, AResultIsReadByItsTypeAndAFailureGivesTheEmptyValue)
{
    ASSERT_EQ(run("listener:onQuery(function(n) if n < 0 then error('negative query') end return n * 2 end)"), "");
    EXPECT_EQ(m_listener.m_onQuery(21), 42);
    const int top = lua_gettop(L);
    // The script raises an error for a negative number, so the caller gets int(), which is 0, and
    // cannot tell it from a real 0 by the result alone.
    EXPECT_EQ(m_listener.m_onQuery(-1), 0);
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_THAT(eval("reported"), HasSubstr("SCRIPT_EXCEPTION"));
    EXPECT_THAT(eval("reported"), HasSubstr("negative query"));
}

TEST_F(LuaCallableTest, AnObjectResultOfTheWrongKindIsNullNotAnError)
{
    ASSERT_EQ(run("listener:onFind(function() return 'not an object' end)"), "");
    EXPECT_EQ(m_listener.m_onFind(), nullptr);
    ASSERT_EQ(run("listener:onFind(function() return listener end)"), "");
    EXPECT_EQ(m_listener.m_onFind(), &m_listener);
    ASSERT_EQ(run("listener:onFind(function() error('lost') end)"), "");
    // The previous call returned the listener, so null here shows that a failed call does not
    // repeat an earlier result.
    EXPECT_EQ(m_listener.m_onFind(), nullptr);
}

// The conversion of a result may refuse it with a Lua error; no Lua call runs then to catch it.
TEST_F(LuaCallableTest, AResultTheConversionRefusesGivesTheEmptyValue)
{
    ASSERT_EQ(run("listener:onPath(function() return {{x = 1}, {y = 2}} end)"), "");
    // Fields missing from a table read as 0, so {y = 2} becomes (0, 2, 0).
    EXPECT_EQ(m_listener.m_onPath(), (std::vector<ZEPH::Vector3>{{1, 0, 0}, {0, 2, 0}}));
    // The first result fails at its second element, after one vector could be converted; the
    // second is no table at all.
    for (const char* result : {"{{x = 1}, 'not a vector'}", "5"})
    {
        SCOPED_TRACE(result);
        ASSERT_EQ(run((std::string("listener:onPath(function() return ") + result + " end)").c_str()), "");
        const int top = lua_gettop(L);
        // One bad element empties the whole result: the valid {x = 1} before it is not handed
        // over.
        EXPECT_TRUE(m_listener.m_onPath().empty());
        EXPECT_EQ(lua_gettop(L), top);
        EXPECT_THAT(eval("reported"), HasSubstr("the result of a script callback was refused"));
    }
}

TEST_F(LuaCallableTest, ANilCallbackDoesNothingVisible)
{
    // It calls the registry's slot of nil's reference, the standard tostring.
    ASSERT_EQ(run("listener:onChange(nil)"), "");
    const int top = lua_gettop(L);
    m_listener.m_onChange(1.0f, true);
    EXPECT_EQ(lua_gettop(L), top);
    // No error was raised, so reported is still unset and eval gives the text nil.
    EXPECT_EQ(eval("reported"), "nil");
}

TEST_F(LuaCallableTest, RunsOnTheMainStateAfterItsCoroutineIsGone)
{
    ASSERT_EQ(run("local co = coroutine.create(function()\n"
                  "  listener:onChange(function(volume) heard = volume end)\n"
                  "end)\n"
                  "assert(coroutine.resume(co))\n"
                  "co = nil collectgarbage() collectgarbage()"),
              "");
    m_listener.m_onChange(2.0f, false);
    EXPECT_EQ(eval("heard"), "2.0");
    // The callable must hold the main state, because the coroutine's own state is freed with it.
    // target() gives null unless the signature named here is exactly the stored one.
    EXPECT_EQ(m_listener.m_onChange.target<LuaCallable<void(float, bool)>>()->getState(), L);
}

TEST_F(LuaCallableTest, TheReferenceGoesWithTheLastCopy)
{
    ASSERT_EQ(run("local f = function() end collected.f = f listener:onQuery(f)"), "");
    // After the chunk ends its local is gone, so the listener's callback and this copy are all
    // that keep f alive.
    std::function<int(int)> copy = m_listener.m_onQuery;
    m_listener.forget();
    EXPECT_FALSE(collected("f"));
    copy = nullptr;
    EXPECT_TRUE(collected("f"));
}

// Callbacks and references that the program still holds when their engine goes (at exit, or
// when an engine starts over) must not touch the closed state.
TEST(LuaReferences, OutlivingTheirStateReleaseNothingAndCallNothing)
{
    // Declared outside the block so that they outlive the engine created inside it.
    std::function<int(int)> callback;
    std::shared_ptr<TableVisitor> table;
    LuaStateLifetime::Flag open;
    {
        LuaEngine engine;
        engine.init();
        lua_State* L = engine.getState();
        ASSERT_EQ(luaL_dostring(L, "return function(n) return n + 1 end, {}"), LUA_OK);
        // The chunk left the function at -2 and the table at -1. Clearing the stack below leaves
        // the two C++ objects as the only holders of these values.
        callback = LuaCallable<int(int)>(L, -2);
        table = std::make_shared<TableVisitor>(L, -1);
        lua_settop(L, 0);
        open = LuaStateLifetime::of(L);
        EXPECT_TRUE(LuaStateLifetime::isOpen(open));
        EXPECT_EQ(LuaStateLifetime::of(L), open); // one flag a state
        EXPECT_EQ(callback(1), 2);
    }
    EXPECT_FALSE(LuaStateLifetime::isOpen(open));
    EXPECT_FALSE(callback.target<LuaCallable<int(int)>>()->isStateOpen());
    // The std::function still has its target, so the call is valid C++; it gives 0 instead of the
    // 2 that the open state would compute.
    EXPECT_EQ(callback(1), 0);
    EXPECT_EQ(table->getField("x"), nullptr);
    // Dropping them now frees no reference of the closed state; the sanitize build sees any touch.
    callback = nullptr;
    table.reset();
}

TEST_F(LuaCallableTest, NothingLeaksWhenALaterArgumentRaises)
{
    EXPECT_THAT(run("local f = function() end collected.f = f listener:keepThenTake(f, nil)"),
                HasSubstr("no class at first argument"));
    // The callable built for f before nil was refused must have released its reference, or f would
    // still be alive.
    EXPECT_TRUE(collected("f"));
    EXPECT_FALSE(m_listener.m_onNothing);
    // An engine string past the inline size is on the heap; the sanitize build sees it leak.
    EXPECT_THAT(run("listener:keepStringThenTake(string.rep('x', 100), 42)"), HasSubstr("no class at first argument"));
    EXPECT_TRUE(m_listener.m_strText.empty());
}
}
