#include "client/input/LuaInputHandler.h"

#include "client/input/InputSystem.h"
#include "client/script/ClientLuaEngine.h"
#include "engine/script/LuaEngine.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The script class's four functions as the bindings will give them, over the current system.
int addHandler(lua_State* L)
{
    QUADRON::InputSystem::Instance()->luaAddHandler(L, 1, static_cast<float>(luaL_checknumber(L, 2)));
    return 0;
}
int removeHandler(lua_State* L)
{
    QUADRON::InputSystem::Instance()->luaRemoveHandler(L, 1);
    return 0;
}
int handleInput(lua_State* L)
{
    lua_pushboolean(L, QUADRON::InputSystem::Instance()->luaHandleInput(L, 1));
    return 1;
}
int changeInput(lua_State* L)
{
    QUADRON::InputSystem::Instance()->luaChangeInput(L, 1);
    return 0;
}

void openInputSystemFunctions(lua_State* L)
{
    const luaL_Reg functions[] = {{"addHandler", &addHandler},
                                  {"removeHandler", &removeHandler},
                                  {"handleInput", &handleInput},
                                  {"changeInput", &changeInput},
                                  {nullptr, nullptr}};
    luaL_newlib(L, functions);
    lua_setglobal(L, "InputSystem");
}

// Records the key codes it sees; runs its action inside the call.
class KeyRecorder : public QUADRON::InputHandler
{
public:
    explicit KeyRecorder(std::vector<std::string>& log) : log(log) {}
    bool handleKeyboard(QUADRON::KeyboardInput& input) override
    {
        log.push_back("key:" + std::to_string(input.code));
        if (action)
            action();
        return false;
    }
    std::vector<std::string>& log;
    std::function<void()> action;
};

class LuaInputHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogCapture::install();
        system = ZEPH::Singleton<QUADRON::InputSystem>::create();
        engine = newEngine();
    }
    void TearDown() override
    {
        engine.reset();
        ZEPH::Singleton<QUADRON::InputSystem>::destroy();
    }

    static std::shared_ptr<LUA_REGISTER::LuaEngine> newEngine()
    {
        auto created = GameClient::createClientLuaEngine("lua/client", "g1", "en");
        openInputSystemFunctions(created->getState());
        return created;
    }

    void run(const std::string& code, LUA_REGISTER::LuaEngine* in = nullptr)
    {
        lua_State* L = (in != nullptr ? in : engine.get())->getState();
        ASSERT_EQ(luaL_dostring(L, code.c_str()), LUA_OK) << lua_tostring(L, -1);
        lua_settop(L, 0);
    }

    bool dispatchKey(std::int32_t code)
    {
        QUADRON::KeyboardInput record;
        record.code = code;
        return system->handleEvent(record);
    }

    std::shared_ptr<KeyRecorder> addRecorder(float priority)
    {
        auto recorder = std::make_shared<KeyRecorder>(log);
        system->addHandler(recorder, priority);
        return recorder;
    }

    QUADRON::InputSystem* system = nullptr;
    std::shared_ptr<LUA_REGISTER::LuaEngine> engine;
    std::vector<std::string> log;
};
}

TEST_F(LuaInputHandlerTest, BooleansAreTakenAsTheyAreAndAnyOtherResultAsANumber)
{
    struct Case
    {
        const char* result;
        bool consumes;
    };
    const Case cases[] = {{"", false},     {"nil", false}, {"0", false},  {"'abc'", false}, {"false", false},
                          {"{}", false},   {"true", true}, {"1", true},   {"'1'", true},    {"-0.5", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("return ") + c.result);
        run(std::string("h = {handleInput = function(self, input) SELF_OK = self == h and type(input) == 'userdata' "
                        "return ") +
            c.result + " end}\nInputSystem.addHandler(h, 10)");
        EXPECT_EQ(dispatchKey(1), c.consumes);
        EXPECT_EQ(lua_getglobal(engine->getState(), "SELF_OK"), LUA_TBOOLEAN);
        EXPECT_TRUE(lua_toboolean(engine->getState(), -1));
        lua_settop(engine->getState(), 0);
        run("InputSystem.removeHandler(h)");
        EXPECT_EQ(system->handlerCount(), 0u);
    }
}

TEST_F(LuaInputHandlerTest, AScriptErrorIsLoggedAndTheNextHandlerRuns)
{
    run("InputSystem.addHandler({handleInput = function() error('handler exploded') end}, 1)\n"
        "InputSystem.addHandler({}, 2)\n"
        "InputSystem.addHandler(setmetatable({}, {__index = function() error('no method here') end}), 3)\n"
        "InputSystem.addHandler(42, 4)");
    addRecorder(5.0f);
    const std::size_t exploded = LogCapture::countContaining("handler exploded");
    const std::size_t noMethod = LogCapture::countContaining("no method here");
    EXPECT_FALSE(dispatchKey(4));
    EXPECT_EQ(LogCapture::countContaining("handler exploded"), exploded + 1);
    EXPECT_EQ(LogCapture::countContaining("no method here"), noMethod + 1);
    EXPECT_EQ(log, (std::vector<std::string>{"key:4"}));
    EXPECT_EQ(lua_gettop(engine->getState()), 0);
}

TEST_F(LuaInputHandlerTest, AnObjectFindsItsMethodThroughItsClass)
{
    run("Class = {__index = {handleInput = function(self) return self.takes end}}\n"
        "InputSystem.addHandler(setmetatable({takes = true}, Class), 1)");
    addRecorder(2.0f);
    EXPECT_TRUE(dispatchKey(3));
    EXPECT_TRUE(log.empty());
}

TEST_F(LuaInputHandlerTest, AddingAndRemovingDuringADispatchAreRefusedAndWorkAfterIt)
{
    const char* addRefusal = "Cannot add input handler when InputSystem is handling an input";
    const char* removeRefusal = "Cannot remove input handler when InputSystem is handling an input";
    const std::size_t adds = LogCapture::countContaining(addRefusal);
    const std::size_t removes = LogCapture::countContaining(removeRefusal);
    run("other = {handleInput = function() return false end}\n"
        "busy = {handleInput = function(self) InputSystem.addHandler(other, 1) InputSystem.removeHandler(self) end}\n"
        "InputSystem.addHandler(busy, 5)");
    dispatchKey(1);
    EXPECT_EQ(LogCapture::countContaining(addRefusal), adds + 1);
    EXPECT_EQ(LogCapture::countContaining(removeRefusal), removes + 1);
    EXPECT_EQ(system->handlerCount(), 1u);

    run("InputSystem.addHandler(other, 1)");
    EXPECT_EQ(system->handlerCount(), 2u);
    EXPECT_EQ(system->priorityAt(0), 1.0f);
    run("InputSystem.removeHandler(busy)");
    EXPECT_EQ(system->handlerCount(), 1u);
}

TEST_F(LuaInputHandlerTest, ATableAddedTwiceIsRemovedWholeByOneRemoval)
{
    run("twice = {handleInput = function() end}\n"
        "InputSystem.addHandler(twice, 1)\nInputSystem.addHandler({handleInput = function() end}, 2)\n"
        "InputSystem.addHandler(twice, 3)");
    EXPECT_EQ(system->handlerCount(), 3u);
    run("InputSystem.removeHandler(twice)");
    ASSERT_EQ(system->handlerCount(), 1u);
    EXPECT_EQ(system->priorityAt(0), 2.0f);
}

TEST_F(LuaInputHandlerTest, AnInnerEventGetsTheWholeChainAndTheOuterEventGoesOn)
{
    run("InputSystem.addHandler({handleInput = function()\n"
        "  if not INNER then INNER = true\n"
        "    INNER_RESULT = InputSystem.handleInput({type = 2, subtype = 1, code = 2}) end\n"
        "end}, 1)");
    addRecorder(2.0f);
    EXPECT_FALSE(dispatchKey(1));
    EXPECT_EQ(log, (std::vector<std::string>{"key:2", "key:1"}));
    EXPECT_FALSE(system->isHandlingInput());
    run("assert(INNER_RESULT == false)");
}

TEST_F(LuaInputHandlerTest, AScriptChangesTheEventForTheLaterHandlers)
{
    run("InputSystem.addHandler({handleInput = function() InputSystem.changeInput({type = 2, code = 77}) end}, 1)");
    addRecorder(2.0f);
    addRecorder(3.0f);
    dispatchKey(1);
    EXPECT_EQ(log, (std::vector<std::string>{"key:77", "key:77"}));
}

TEST_F(LuaInputHandlerTest, ClosingAStateOutsideADispatchRemovesItsHandlers)
{
    auto other = newEngine();
    run("InputSystem.addHandler({handleInput = function() return true end}, 1)", other.get());
    run("InputSystem.addHandler({handleInput = function() return false end}, 2)");
    EXPECT_EQ(system->handlerCount(), 2u);
    other.reset();
    ASSERT_EQ(system->handlerCount(), 1u);
    EXPECT_EQ(system->priorityAt(0), 2.0f);
    EXPECT_FALSE(dispatchKey(1));
}

TEST_F(LuaInputHandlerTest, AStateClosedDuringADispatchLeavesNoHandlerThatCallsIntoIt)
{
    auto other = newEngine();
    auto closer = addRecorder(1.0f);
    run("InputSystem.addHandler({handleInput = function() return true end}, 2)\n"
        "InputSystem.addHandler({handleInput = function() return true end}, 3)",
        other.get());
    addRecorder(4.0f);
    closer->action = [&] { other.reset(); };
    const char* refusal = "Cannot remove input handler when InputSystem is handling an input";
    const std::size_t before = LogCapture::countContaining(refusal);
    // The closed state's handlers answer false without running: the last handler still sees it.
    EXPECT_FALSE(dispatchKey(1));
    EXPECT_EQ(log, (std::vector<std::string>{"key:1", "key:1"}));
    EXPECT_EQ(LogCapture::countContaining(refusal), before + 2);
    EXPECT_EQ(system->handlerCount(), 2u);
    closer->action = nullptr;
    log.clear();
    EXPECT_FALSE(dispatchKey(2));
    EXPECT_EQ(log, (std::vector<std::string>{"key:2", "key:2"}));
}
