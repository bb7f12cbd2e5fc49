/*
 * Runs Lua scripts against the real InputSystem and checks what they see of input records. C++
 * records reach a script either as globals set with setGlobal or as the argument of a handler's
 * handleInput, and the tests read the outcome back through eval, which gives an expression's value
 * as text. The cases cover converting properties both ways, a script handler's part in the chain,
 * and what happens to a kept event or an added handler once its record or its Lua state is gone.
 */
#include "client/input/bindings/InputScriptClasses.h"

#include "client/input/InputRecords.h"
#include "client/input/InputSystem.h"
#include "engine/script/LuaEngine.h"
#include "engine/script/ObjectConversion.h"
#include "tests/engine/system/LogCapture.h"
#include "tests/support/LuaEval.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <functional>
#include <memory>
#include <string>

namespace
{
using QUADRON::InputSystem;
using QUADRON::KeyboardInput;
using QUADRON::MouseInput;
using QUADRON::TouchScreenInput;
using SingleTouch = TouchScreenInput::SingleTouch;

// Scripts on the real input system, in states of their own that open the input classes.
class InputScriptClasses : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogCapture::install();
        system = ZEPH::Singleton<InputSystem>::create();
        engine = newEngine();
    }
    void TearDown() override
    {
        // Closing a Lua state takes its handlers off the system, so the state has to go while the
        // system still exists.
        engine.reset();
        ZEPH::Singleton<InputSystem>::destroy();
    }

    static std::unique_ptr<LUA_REGISTER::LuaEngine> newEngine()
    {
        auto created = std::make_unique<LUA_REGISTER::LuaEngine>();
        created->init();
        QUADRON::openInputSystemScriptClasses(created->getState());
        QUADRON::openTouchInputScriptClasses(created->getState());
        return created;
    }

    lua_State* state() const { return engine->getState(); }
    // Gives an empty string on success and the error's text otherwise, so a test can check for
    // either.
    std::string run(const std::string& code) { return TestSupport::runLua(state(), code); }
    std::string eval(const std::string& expression) { return TestSupport::evalLua(state(), expression); }

    // The global refers to the record by address, so the record must stay alive for as long as
    // scripts use the name.
    template <typename Record>
    void setGlobal(const char* name, Record& record)
    {
        LUA_REGISTER::ObjectConversion<Record>::push(state(), &record);
        lua_setglobal(state(), name);
    }

    // A record of the first sub-type, on the heap for its dispatch alone, so that a read through
    // a proxy kept past it shows in the sanitizer too.
    template <typename Record>
    void dispatchOnHeap()
    {
        const auto record = std::make_unique<Record>();
        record->subtype = 1;
        system->handleEvent(*record);
    }

    InputSystem* system = nullptr;
    std::unique_ptr<LUA_REGISTER::LuaEngine> engine;
};

TEST_F(InputScriptClasses, RecordPropertiesConvertByTheirKinds)
{
    struct Case
    {
        const char* code;
        const char* expression;
        const char* expected;
    };
    // A sub-type is cut to a whole number and read back as a float, 2.9 giving 2.0, whereas a code
    // that is not whole becomes 0. Reading touches builds a new table with new elements each time,
    // so setting a[1].id to 99 leaves the record's first id at 4; the record's list changes when a
    // table is assigned to t.touches.
    const Case cases[] = {
        {"", "math.type(k.type) .. ' ' .. k.type .. ' ' .. tostring(k.type == 2)", "float 2.0 true"},
        {"k.subtype = 2.9", "k.subtype", "2.0"},
        {"k.code = 2.9", "k.code", "0"},
        {"k.code = 65", "k.code", "65"},
        {"m.position = nil", "m.position", "nil"},
        {"m.position = {x = 1}", "m.position.x .. ',' .. m.position.y", "1.0,0.0"},
        {"a, b = t.touches, t.touches a[1].id = 99",
         "#a .. ' ' .. tostring(rawequal(a, b) or rawequal(a[1], b[1])) .. ' ' .. t.touches[1].id .. ' ' .. a[3].id",
         "3 false 4 6"},
        {"t.touches = t.touches", "#t.touches .. ' ' .. t.touches[2].id .. ' ' .. t.touches[2].position.y", "3 5 2.0"},
        {"t.touches = {}", "#t.touches", "0"},
        {"t.subtype = 3", "t.subtype .. ' ' .. t.type", "3.0 3.0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        KeyboardInput keyboard;
        MouseInput mouse;
        TouchScreenInput touch;
        touch.touches = {SingleTouch{4, {1.0f, 1.0f}}, SingleTouch{5, {2.0f, 2.0f}}, SingleTouch{6, {3.0f, 3.0f}}};
        setGlobal("k", keyboard);
        setGlobal("m", mouse);
        setGlobal("t", touch);
        ASSERT_EQ(run(c.code), "");
        EXPECT_EQ(eval(c.expression), c.expected);
    }
}

TEST_F(InputScriptClasses, AWrittenTouchListTakesOnlyTouches)
{
    TouchScreenInput touch;
    touch.touches = {SingleTouch{4, {1.0f, 1.0f}}};
    KeyboardInput keyboard;
    setGlobal("t", touch);
    setGlobal("k", keyboard);
    // Both lists start with a valid touch and fail at the second element, one with a plain number
    // and one with an object of another class. The error must leave the record with its one
    // finger, 4.
    EXPECT_NE(run("t.touches = {t.touches[1], 5}").find("no class at first argument"), std::string::npos);
    EXPECT_NE(run("t.touches = {t.touches[1], k}").find("type does not match. stack index"), std::string::npos);
    ASSERT_EQ(touch.touches.size(), 1u);
    EXPECT_EQ(touch.touches[0].id, 4);
}

TEST_F(InputScriptClasses, ScriptsFeedTheChainAndTakePartInIt)
{
    // The handler takes code 13 alone, so handleInput's result shows whether the script's return
    // value reached the caller: true for 13, false for 1.
    ASSERT_EQ(run("sys = InputSystem.Instance()\n"
                  "seen = {}\n"
                  "h = {handleInput = function(self, input) seen[#seen + 1] = input.type .. ':' .. input.code\n"
                  "  return input.code == 13 end}\n"
                  "sys:addHandler(h, 10)"),
              "");
    ASSERT_EQ(system->handlerCount(), 1u);
    EXPECT_EQ(system->priorityAt(0), 10.0f);
    // An unknown type dispatches nothing.
    EXPECT_EQ(eval("sys:handleInput({type = 4, code = 13})"), "false");
    EXPECT_EQ(eval("#seen"), "0");
    EXPECT_EQ(eval("sys:handleInput({type = 2, code = 13})"), "true");
    EXPECT_EQ(eval("sys:handleInput({type = 2, code = 1})"), "false");
    EXPECT_EQ(eval("table.concat(seen, ' ')"), "2.0:13 2.0:1");

    const char* addRefusal = "Cannot add input handler when InputSystem is handling an input";
    const char* changeRefusal = "Cannot change input when InputSystem is not handling an input";
    // Counted beforehand and compared by difference, so refusals logged earlier do not matter.
    const std::size_t adds = LogCapture::countContaining(addRefusal);
    const std::size_t changes = LogCapture::countContaining(changeRefusal);
    // The function in the table is replaced without adding the handler again: the system looks it
    // up when an event comes. Adding from inside a handler and changing input outside of one are
    // both logged and ignored, and neither raises a Lua error.
    ASSERT_EQ(run("h.handleInput = function() sys:addHandler({}, 1) end\n"
                  "sys:handleInput({type = 2})\n"
                  "sys:changeInput({type = 2, code = 3})"),
              "");
    EXPECT_EQ(LogCapture::countContaining(addRefusal), adds + 1);
    EXPECT_EQ(LogCapture::countContaining(changeRefusal), changes + 1);
    EXPECT_EQ(system->handlerCount(), 1u);

    ASSERT_EQ(run("sys:removeHandler(h)"), "");
    EXPECT_EQ(system->handlerCount(), 0u);
    EXPECT_NE(run("InputSystem.handleInput({type = 2})").find("no class at first argument"), std::string::npos);
}

TEST_F(InputScriptClasses, AnEventKeptPastItsHandlersCallReachesNoRecord)
{
    ASSERT_EQ(run("InputSystem.Instance():addHandler({handleInput = function(self, input)\n"
                  "  kept, seen = input, input.subtype end}, 1)"),
              "");
    const std::function<void()> dispatches[] = {[this] { dispatchOnHeap<KeyboardInput>(); },
                                                [this] { dispatchOnHeap<MouseInput>(); },
                                                [this] { dispatchOnHeap<TouchScreenInput>(); }};
    for (const auto& dispatch : dispatches)
    {
        SCOPED_TRACE(&dispatch - dispatches);
        ASSERT_EQ(run("kept, seen = nil, nil"), "");
        dispatch();
        EXPECT_EQ(eval("seen"), "1.0");
        // Reading and writing must both raise an error instead of touching the freed record.
        EXPECT_NE(eval("kept.subtype").find("type does not match"), std::string::npos);
        EXPECT_NE(run("kept.subtype = 2").find("type does not match"), std::string::npos);
    }
}

TEST_F(InputScriptClasses, AHandlerGoesWithTheStateThatAddedIt)
{
    ASSERT_EQ(run("InputSystem.Instance():addHandler({handleInput = function() return true end}, 1)"), "");
    ASSERT_EQ(system->handlerCount(), 1u);
    // The new state is built before the assignment closes the old one, so both are open for a
    // moment. The handler returned true for any event, so the false below shows it is gone.
    engine = newEngine();
    EXPECT_EQ(system->handlerCount(), 0u);
    EXPECT_EQ(eval("InputSystem.Instance():handleInput({type = 2, code = 1})"), "false");
}
}
