#include "engine/script/VectorTables.h"

#include "engine/script/ContainerTables.h"
#include "engine/script/ScriptFloat.h"

#include <lua.hpp>

#include <cmath>
#include <initializer_list>
#include <utility>

namespace LUA_REGISTER
{
namespace
{
// The field as a float, its value left pushed: a reader pops all its fields at once, which costs
// less than restoring the top after each (a non-number reads as 0 and raises nothing).
[[gnu::always_inline]] inline float readField(lua_State* L, int idx, const char* name, float defaultValue)
{
    return lua_getfield(L, idx, name) != LUA_TNIL ? readFloat(L, -1) : defaultValue;
}

// The field names in one block, two bytes apart. Lua finds the string of a C text through a cache
// keyed by the text's address (53 slots of two): names a read takes together then never share a
// slot, where separate literals could, and push each other out at every read.
constexpr char FieldNames[] = "x\0y\0z\0w";
constexpr const char* FieldX = FieldNames;
constexpr const char* FieldY = FieldNames + 2;
constexpr const char* FieldZ = FieldNames + 4;
constexpr const char* FieldW = FieldNames + 6;

// Arguments come at positive indices, which need no call to make absolute.
[[gnu::always_inline]] inline int absoluteIndex(lua_State* L, int idx)
{
    return idx > 0 ? idx : lua_absindex(L, idx);
}

bool isInvalid(std::initializer_list<float> components)
{
    for (float component : components)
    {
        if (component == InvalidComponent || std::isnan(component))
            return true;
    }
    return false;
}

void pushTable(lua_State* L, std::initializer_list<std::pair<const char*, float>> fields, const char* metatableName)
{
    lua_createtable(L, 0, static_cast<int>(fields.size()));
    for (const auto& [name, value] : fields)
    {
        lua_pushnumber(L, value);
        lua_setfield(L, -2, name);
    }
    if (metatableName == nullptr)
        return;
    if (lua_getglobal(L, metatableName) == LUA_TTABLE)
        lua_setmetatable(L, -2);
    else
        lua_pop(L, 1);
}
}

ZEPH::Vector2 readVector2(lua_State* L, int idx)
{
    if (!lua_istable(L, idx))
        return {InvalidComponent, InvalidComponent};
    idx = absoluteIndex(L, idx);
    const float x = readField(L, idx, FieldX, 0.0f);
    const float y = readField(L, idx, FieldY, 0.0f);
    lua_pop(L, 2);
    return {x, y};
}

ZEPH::Vector3 readVector3(lua_State* L, int idx)
{
    if (!lua_istable(L, idx))
        return {InvalidComponent, InvalidComponent, InvalidComponent};
    idx = absoluteIndex(L, idx);
    const float x = readField(L, idx, FieldX, 0.0f);
    const float y = readField(L, idx, FieldY, 0.0f);
    const float z = readField(L, idx, FieldZ, 0.0f);
    lua_pop(L, 3);
    return {x, y, z};
}

ZEPH::Vector4 readVector4(lua_State* L, int idx)
{
    if (!lua_istable(L, idx))
        return {InvalidComponent, InvalidComponent, InvalidComponent, InvalidComponent};
    idx = absoluteIndex(L, idx);
    const float x = readField(L, idx, FieldX, 0.0f);
    const float y = readField(L, idx, FieldY, 0.0f);
    const float z = readField(L, idx, FieldZ, 0.0f);
    const float w = readField(L, idx, FieldW, 0.0f);
    lua_pop(L, 4);
    return {x, y, z, w};
}

ZEPH::Quaternion readQuaternion(lua_State* L, int idx)
{
    if (!lua_istable(L, idx))
        return {InvalidComponent, InvalidComponent, InvalidComponent, InvalidComponent};
    idx = absoluteIndex(L, idx);
    const float w = readField(L, idx, FieldW, 1.0f);
    const float x = readField(L, idx, FieldX, 0.0f);
    const float y = readField(L, idx, FieldY, 0.0f);
    const float z = readField(L, idx, FieldZ, 0.0f);
    lua_pop(L, 4);
    return {w, x, y, z};
}

void pushVector2Table(lua_State* L, const ZEPH::Vector2& value)
{
    if (isInvalid({value.x, value.y}))
    {
        lua_pushnil(L);
        return;
    }
    pushTable(L, {{FieldX, value.x}, {FieldY, value.y}}, "Vector2");
}

void pushVector3Table(lua_State* L, const ZEPH::Vector3& value)
{
    if (isInvalid({value.x, value.y, value.z}))
    {
        lua_pushnil(L);
        return;
    }
    pushTable(L, {{FieldX, value.x}, {FieldY, value.y}, {FieldZ, value.z}}, "Vector3");
}

void pushVector4Table(lua_State* L, const ZEPH::Vector4& value)
{
    if (isInvalid({value.x, value.y, value.z, value.w}))
    {
        lua_pushnil(L);
        return;
    }
    pushTable(L, {{FieldX, value.x}, {FieldY, value.y}, {FieldZ, value.z}, {FieldW, value.w}}, nullptr);
}

void pushQuaternionTable(lua_State* L, const ZEPH::Quaternion& value)
{
    if (isInvalid({value.w, value.x, value.y, value.z}))
    {
        lua_pushnil(L);
        return;
    }
    pushTable(L, {{FieldW, value.w}, {FieldX, value.x}, {FieldY, value.y}, {FieldZ, value.z}}, "Quaternion");
}

ZEPH::Color readColor(lua_State* L, int idx)
{
    float channels[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    for (int n = 0; n < 4; ++n)
        getTableNumber(L, idx, n + 1, channels[n]);
    return {channels[0], channels[1], channels[2], channels[3]};
}

std::array<float, 4> readFloat4Array(lua_State* L, int idx)
{
    std::array<float, 4> values{};
    for (int n = 0; n < 4; ++n)
        getTableNumber(L, idx, n + 1, values[n]);
    return values;
}

void pushFloat4Array(lua_State* L, float first, float second, float third, float fourth)
{
    lua_createtable(L, 4, 0);
    const float values[4] = {first, second, third, fourth};
    for (int n = 0; n < 4; ++n)
    {
        lua_pushnumber(L, values[n]);
        lua_rawseti(L, -2, n + 1);
    }
}

ZEPH::Rect readRectf(lua_State* L, int idx)
{
    if (!lua_istable(L, idx))
        return {};
    idx = absoluteIndex(L, idx);
    const float left = readField(L, idx, "left", 0.0f);
    const float top = readField(L, idx, "top", 0.0f);
    const float right = readField(L, idx, "right", 0.0f);
    const float bottom = readField(L, idx, "bottom", 0.0f);
    lua_pop(L, 4);
    return {left, top, right, bottom};
}

void pushRectTable(lua_State* L, const ZEPH::Rect& value)
{
    lua_createtable(L, 0, 4);
    const std::pair<const char*, float> fields[] = {
        {"left", value.left}, {"top", value.top}, {"right", value.right}, {"bottom", value.bottom}};
    for (const auto& [name, number] : fields)
    {
        lua_pushnumber(L, number);
        lua_setfield(L, -2, name);
    }
}
}
