#include "client/input/InputStateRecorder.h"

#include "client/app/CGame.h"
#include "client/input/InputSystem.h"
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "engine/gui/GUISystem.h"
#include "engine/gui/KeyEventDispatcher.h"
#include "engine/script/LuaEngine.h"
#include "logic/world/GameSettings.h"
#include "logic/world/KeyBinding.h"
#include "logic/world/World.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Hears the dispatcher's keys and buttons; handles nothing.
class RecordingListener : public ZEPH::KeyEventListener
{
public:
    std::int32_t keyDown(std::int32_t key) override { return record("down:" + std::to_string(key)); }
    std::int32_t keyUp(std::int32_t key) override { return record("up:" + std::to_string(key)); }
    std::int32_t mouseDown(std::int32_t button, std::int32_t x, std::int32_t y) override
    {
        return record("press:" + std::to_string(button) + "@" + std::to_string(x) + "," + std::to_string(y));
    }
    std::int32_t mouseUp(std::int32_t button, std::int32_t x, std::int32_t y) override
    {
        return record("release:" + std::to_string(button) + "@" + std::to_string(x) + "," + std::to_string(y));
    }
    std::int32_t mouseMove(std::int32_t, std::int32_t) override { return 0; }
    std::vector<std::string> calls;

private:
    std::int32_t record(std::string call)
    {
        calls.push_back(std::move(call));
        return 0;
    }
};

class InputStateRecorderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dispatcher = ZEPH::Singleton<ZEPH::KeyEventDispatcher>::create();
        dispatcher->addListener(&mouse);
        dispatcher->addListener(&keys);
    }
    void TearDown() override
    {
        ZEPH::Singleton<ZEPH::KeyEventDispatcher>::destroy();
        ZEPH::Singleton<QUADRON::Quadron>::destroy();
        ZEPH::Singleton<QUADRON::InputSystem>::destroy();
        ZEPH::Singleton<ZEPH::GUISystem>::destroy();
    }

    QUADRON::MouseInput mouseEvent(std::int32_t subtype, float x, float y)
    {
        QUADRON::MouseInput input;
        input.subtype = subtype;
        input.position = ZEPH::Vector2(x, y);
        return input;
    }

    QUADRON::InputStateRecorder recorder;
    ZEPH::KeyEventDispatcher* dispatcher = nullptr;
    // Both hear everything: the mouse's test reads one, the keys' test the other.
    RecordingListener mouse;
    RecordingListener keys;
};

class TouchLog : public QUADRON::InputHandler
{
public:
    explicit TouchLog(const QUADRON::InputStateRecorder& recorder)
        : recorder(recorder)
    {
    }
    bool handleTouch(QUADRON::TouchScreenInput& input) override
    {
        const auto& touch = input.touches.at(0);
        seen.push_back(std::to_string(input.subtype) + ":" + std::to_string(input.touches.size()) + ":" +
                       std::to_string(touch.id) + "@" + std::to_string(static_cast<int>(touch.position.x)) + "," +
                       std::to_string(static_cast<int>(touch.position.y)) + " recorder@" +
                       std::to_string(static_cast<int>(recorder.getLastPressedX())));
        return false;
    }
    const QUADRON::InputStateRecorder& recorder;
    std::vector<std::string> seen;
};
}

TEST_F(InputStateRecorderTest, MouseButtonsReachTheListenersAndOnlyPressesAreRemembered)
{
    QUADRON::MouseInput press = mouseEvent(QUADRON::MouseInput::RightDown, 10.7f, 20.2f);
    EXPECT_FALSE(recorder.handleMouse(press));
    EXPECT_EQ(recorder.getLastPressedX(), 10.7f);
    EXPECT_EQ(recorder.getLastPressedY(), 20.2f);
    EXPECT_TRUE(dispatcher->isMouseButtonDown(1));

    QUADRON::MouseInput left = mouseEvent(QUADRON::MouseInput::LeftDown, 3.0f, 4.0f);
    recorder.handleMouse(left);
    QUADRON::MouseInput leave = mouseEvent(QUADRON::MouseInput::Leave, 55.9f, 66.1f);
    EXPECT_FALSE(recorder.handleMouse(leave));
    QUADRON::MouseInput move = mouseEvent(QUADRON::MouseInput::Move, 1.0f, 1.0f);
    recorder.handleMouse(move);

    EXPECT_EQ(mouse.calls, (std::vector<std::string>{"press:1@10,20", "press:0@3,4", "release:0@55,66", "release:1@55,66"}));
    EXPECT_FALSE(dispatcher->isMouseButtonDown(0));
    EXPECT_FALSE(dispatcher->isMouseButtonDown(1));
    EXPECT_EQ(recorder.getLastPressedX(), 3.0f);
    EXPECT_EQ(recorder.getLastPressedY(), 4.0f);
}

TEST_F(InputStateRecorderTest, ATouchBeginRemembersTheFirstTouch)
{
    QUADRON::TouchScreenInput touch;
    touch.subtype = QUADRON::TouchScreenInput::Move;
    touch.touches.push_back({1, {5.0f, 6.0f}});
    recorder.handleTouch(touch);
    EXPECT_EQ(recorder.getLastPressedX(), 0.0f);
    touch.subtype = QUADRON::TouchScreenInput::Begin;
    touch.touches.push_back({2, {7.0f, 8.0f}});
    EXPECT_FALSE(recorder.handleTouch(touch));
    EXPECT_EQ(recorder.getLastPressedX(), 5.0f);
    EXPECT_EQ(recorder.getLastPressedY(), 6.0f);
    touch.touches.clear();
    recorder.handleTouch(touch); // an empty begin changes nothing
    EXPECT_EQ(recorder.getLastPressedX(), 5.0f);
}

TEST_F(InputStateRecorderTest, KeysGoThroughTheKeyMapToTheListenersAndTheBindingsScript)
{
    QUADRON::Quadron* quadron = ZEPH::Singleton<QUADRON::Quadron>::create(20.0f);
    quadron->init();
    quadron->worldName = "g1";
    quadron->initWorld("main", nullptr);
    QUADRON::World* world = quadron->world;
    lua_State* L = world->getScriptEngine()->getState();
    ASSERT_EQ(luaL_dostring(L, "keys = {} function key_event(name, down) keys[#keys + 1] = name .. ':' .. tostring(down) end"),
              LUA_OK);
    QUADRON::GameSettings& settings = *quadron->gameSettings;
    const QUADRON::KeyBinding* binding = settings.keyBindings.front();
    settings.setKeySettingMapByKeyCode(binding->getKeyCode(), 87);

    QUADRON::KeyboardInput unbound;
    unbound.subtype = QUADRON::KeyboardInput::KeyDown;
    unbound.code = 12345;
    EXPECT_FALSE(recorder.handleKeyboard(unbound));
    EXPECT_TRUE(keys.calls.empty());
    ASSERT_EQ(luaL_dostring(L, "return #keys"), LUA_OK);
    EXPECT_EQ(lua_tointeger(L, -1), 0);
    lua_settop(L, 0);

    QUADRON::KeyboardInput down;
    down.subtype = QUADRON::KeyboardInput::KeyDown;
    down.code = 87;
    EXPECT_FALSE(recorder.handleKeyboard(down));
    EXPECT_TRUE(binding->isPressing());
    QUADRON::KeyboardInput up = down;
    up.subtype = QUADRON::KeyboardInput::KeyUp;
    recorder.handleKeyboard(up);
    EXPECT_FALSE(binding->isPressing());
    const std::string code = std::to_string(binding->getKeyCode());
    EXPECT_EQ(keys.calls, (std::vector<std::string>{"down:" + code, "up:" + code}));
    ASSERT_EQ(luaL_dostring(L, "return table.concat(keys, ';')"), LUA_OK);
    const std::string name(binding->getName().c_str());
    EXPECT_EQ(std::string(lua_tostring(L, -1)), name + ":true;" + name + ":false");
    lua_settop(L, 0);
}

TEST_F(InputStateRecorderTest, ATapFromOutsideSendsABeginAndAnEndAtTheScreenPositionRecorderFirst)
{
    ZEPH::GUISystem* gui = ZEPH::Singleton<ZEPH::GUISystem>::create();
    gui->SetSizes(640, 360, 1280, 720);
    QUADRON::InputSystem* input = ZEPH::Singleton<QUADRON::InputSystem>::create();
    auto state = std::make_shared<QUADRON::InputStateRecorder>();
    auto log = std::make_shared<TouchLog>(*state);
    input->addHandler(log, 800.0f);
    input->addHandler(state, 200.0f);

    GameClient::CGame::Instance()->handleTouchClick(200.0f, 100.0f);
    EXPECT_EQ(log->seen, (std::vector<std::string>{"1:1:19940703@100,50 recorder@100", "2:1:19940703@100,50 recorder@100"}));
}
