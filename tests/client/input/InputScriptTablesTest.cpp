#include "client/input/InputScriptTables.h"
#include "client/input/InputSystem.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <limits>
#include <string>
#include <vector>

namespace
{
class InputScriptTablesTest : public ::testing::Test
{
protected:
    void SetUp() override { L = luaL_newstate(); }
    void TearDown() override { lua_close(L); }

    // Leaves the value of the expression on the stack top.
    void push(const std::string& expression)
    {
        ASSERT_EQ(luaL_dostring(L, ("return " + expression).c_str()), LUA_OK) << lua_tostring(L, -1);
    }

    lua_State* L = nullptr;
};

// Counts every event it is offered.
class CountingHandler : public QUADRON::InputHandler
{
public:
    bool handleTouch(QUADRON::TouchScreenInput&) override { return ++count, false; }
    bool handleKeyboard(QUADRON::KeyboardInput&) override { return ++count, false; }
    bool handleMouse(QUADRON::MouseInput&) override { return ++count, false; }
    int count = 0;
};
}

TEST_F(InputScriptTablesTest, TouchTablesGiveTheirFingersUpToTheFirstMissingIndex)
{
    struct Finger
    {
        std::int32_t id;
        float x;
        float y;
    };
    struct Case
    {
        const char* table;
        std::int32_t subtype;
        std::vector<Finger> fingers;
    };
    const Case cases[] = {
        {"{type = 3, subtype = 1, touches = {{id = 7, position = {x = 10, y = 20}}, {id = 9}}}", 1,
         {{7, 10.0f, 20.0f}, {9, 0.0f, 0.0f}}},
        {"{type = 3, subtype = 3.9, touches = {{id = 1}, {id = 2}, nil, {id = 4}}}", 3, {{1, 0, 0}, {2, 0, 0}}},
        {"{type = 3, touches = 'none'}", 0, {}},
        {"{type = 3, subtype = -2.5, touches = {{position = {x = 1.5}}, 'finger'}}", -2, {{0, 1.5f, 0}, {0, 0, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.table);
        push(c.table);
        EXPECT_EQ(QUADRON::InputScriptTables::readType(L, -1), 3);
        const QUADRON::TouchScreenInput input = QUADRON::InputScriptTables::readTouchScreen(L, -1);
        EXPECT_EQ(input.type, QUADRON::InputType::TouchScreen);
        EXPECT_EQ(input.subtype, c.subtype);
        ASSERT_EQ(input.touches.size(), c.fingers.size());
        for (std::size_t i = 0; i < c.fingers.size(); ++i)
        {
            EXPECT_EQ(input.touches[i].id, c.fingers[i].id);
            EXPECT_EQ(input.touches[i].position, ZEPH::Vector2(c.fingers[i].x, c.fingers[i].y));
        }
        lua_settop(L, 0);
    }
}

TEST_F(InputScriptTablesTest, MouseAndKeyTablesTakeTheirDefaults)
{
    constexpr float Invalid = std::numeric_limits<float>::max();
    struct Case
    {
        const char* table;
        std::int32_t type;
        std::int32_t subtype;
        ZEPH::Vector2 position;
    };
    const Case cases[] = {
        {"{type = 1, subtype = 7, position = 5}", 1, 7, {Invalid, Invalid}},
        {"{type = 1, subtype = 2, position = {x = -4, y = 8.25}}", 1, 2, {-4.0f, 8.25f}},
        {"{type = 1}", 1, 0, {0.0f, 0.0f}},
        {"{subtype = 1, position = {x = 1, y = 1}}", 0, 1, {1.0f, 1.0f}},
        {"{type = 1, subtype = 0/0, position = {x = 'a', y = {}}}", 1, 0, {0.0f, 0.0f}},
        {"{type = 1, subtype = 1e300}", 1, std::numeric_limits<std::int32_t>::max(), {0.0f, 0.0f}},
        {"'not a table'", 0, 0, {0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.table);
        push(c.table);
        EXPECT_EQ(QUADRON::InputScriptTables::readType(L, -1), c.type);
        if (lua_istable(L, -1))
        {
            const QUADRON::MouseInput input = QUADRON::InputScriptTables::readMouse(L, -1);
            EXPECT_EQ(input.subtype, c.subtype);
            EXPECT_EQ(input.position, c.position);
        }
        lua_settop(L, 0);
    }

    push("{type = 2, subtype = 2, code = 87}");
    const QUADRON::KeyboardInput key = QUADRON::InputScriptTables::readKeyboard(L, -1);
    EXPECT_EQ(key.type, QUADRON::InputType::Keyboard);
    EXPECT_EQ(key.subtype, 2);
    EXPECT_EQ(key.code, 87);
    push("{type = 2}");
    EXPECT_EQ(QUADRON::InputScriptTables::readKeyboard(L, -1).code, 0);
}

TEST_F(InputScriptTablesTest, OnlyTheThreeKindsAreDispatched)
{
    QUADRON::InputSystem system;
    auto counter = std::make_shared<CountingHandler>();
    system.addHandler(counter, 1.0f);
    for (const char* table : {"{subtype = 1}", "{type = 4, subtype = 1}", "{type = -1}", "7"})
    {
        SCOPED_TRACE(table);
        push(table);
        EXPECT_FALSE(system.luaHandleInput(L, -1));
        system.luaChangeInput(L, -1); // outside a dispatch and of no kind: nothing at all
        lua_settop(L, 0);
    }
    EXPECT_EQ(counter->count, 0);
    for (const char* table : {"{type = 1, subtype = 7}", "{type = 2, code = 1}", "{type = 3, touches = {{id = 1}}}"})
    {
        push(table);
        EXPECT_FALSE(system.luaHandleInput(L, -1));
        lua_settop(L, 0);
    }
    EXPECT_EQ(counter->count, 3);
}
