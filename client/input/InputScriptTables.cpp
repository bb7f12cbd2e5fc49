#include "client/input/InputScriptTables.h"

#include "engine/math/Math.h"

#include <lua.hpp>

#include <cmath>
#include <limits>

namespace QUADRON::InputScriptTables
{
namespace
{
constexpr float InvalidCoordinate = std::numeric_limits<float>::max();

std::int32_t readNumberField(lua_State* L, int idx, const char* name)
{
    lua_getfield(L, idx, name);
    const std::int32_t value = ZEPH::Math::TruncToInt(lua_tonumber(L, -1));
    lua_pop(L, 1);
    return value;
}

float readCoordinate(lua_State* L, int idx, const char* name)
{
    lua_getfield(L, idx, name);
    const auto value = static_cast<float>(lua_tonumber(L, -1));
    lua_pop(L, 1);
    return value;
}

ZEPH::Vector2 readPosition(lua_State* L, int idx)
{
    ZEPH::Vector2 position;
    const int type = lua_getfield(L, idx, "position");
    if (type == LUA_TTABLE)
        position = ZEPH::Vector2(readCoordinate(L, -1, "x"), readCoordinate(L, -1, "y"));
    else if (type != LUA_TNIL)
        position = ZEPH::Vector2(InvalidCoordinate, InvalidCoordinate);
    lua_pop(L, 1);
    return position;
}
}

std::int32_t readType(lua_State* L, int idx) { return lua_istable(L, idx) ? readNumberField(L, idx, "type") : 0; }

MouseInput readMouse(lua_State* L, int idx)
{
    idx = lua_absindex(L, idx);
    MouseInput input;
    input.subtype = readNumberField(L, idx, "subtype");
    input.position = readPosition(L, idx);
    return input;
}

KeyboardInput readKeyboard(lua_State* L, int idx)
{
    idx = lua_absindex(L, idx);
    KeyboardInput input;
    input.subtype = readNumberField(L, idx, "subtype");
    input.code = readNumberField(L, idx, "code");
    return input;
}

TouchScreenInput readTouchScreen(lua_State* L, int idx)
{
    idx = lua_absindex(L, idx);
    TouchScreenInput input;
    input.subtype = readNumberField(L, idx, "subtype");
    if (lua_getfield(L, idx, "touches") == LUA_TTABLE)
    {
        const int touches = lua_gettop(L);
        for (lua_Integer i = 1; lua_geti(L, touches, i) != LUA_TNIL; ++i)
        {
            TouchScreenInput::SingleTouch touch;
            // A finger that is no table is a finger with the defaults.
            if (lua_istable(L, -1))
            {
                touch.id = readNumberField(L, -1, "id");
                touch.position = readPosition(L, lua_gettop(L));
            }
            input.touches.push_back(touch);
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return input;
}
}
