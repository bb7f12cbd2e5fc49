#pragma once

#include "engine/memory/String.h"
#include "engine/script/ProxyDataToCpp.h"
#include "engine/script/ProxyPush.h"
#include "engine/script/VectorTables.h"

#include <lua.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

namespace LUA_REGISTER
{
// How one native type crosses to scripts and back: read(L, idx) takes a script value as the
// type, push(L, value) hands the value to scripts. Class variables and call wrappers convert
// through these, so one rule serves every binding of a type. A type without a specialisation
// does not compile.
template <typename T, typename = void>
struct LuaValue;

template <>
struct LuaValue<bool>
{
    // A boolean gives its value; any other value is true when it is a number (or numeric
    // string) other than 0 and NaN.
    static bool read(lua_State* L, int idx)
    {
        if (lua_isboolean(L, idx))
            return lua_toboolean(L, idx) != 0;
        const lua_Number number = lua_tonumberx(L, idx, nullptr);
        return number == number && number != 0;
    }
    static void push(lua_State* L, bool value) { lua_pushboolean(L, value); }
};

// Integers: the low bits of an exact integer value; anything else reads as 0.
template <typename T>
struct LuaValue<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>>
{
    static T read(lua_State* L, int idx) { return static_cast<T>(lua_tointegerx(L, idx, nullptr)); }
    static void push(lua_State* L, T value) { lua_pushinteger(L, static_cast<lua_Integer>(value)); }
};

template <typename T>
struct LuaValue<T, std::enable_if_t<std::is_floating_point_v<T>>>
{
    static T read(lua_State* L, int idx) { return static_cast<T>(lua_tonumberx(L, idx, nullptr)); }
    static void push(lua_State* L, T value) { lua_pushnumber(L, static_cast<lua_Number>(value)); }
};

// Enumerations reach scripts as floats and come back truncated toward zero to 32 bits.
template <typename T>
struct LuaValue<T, std::enable_if_t<std::is_enum_v<T>>>
{
    static T read(lua_State* L, int idx)
    {
        const lua_Number number = std::trunc(lua_tonumberx(L, idx, nullptr));
        // Out of the 64-bit range (NaN included) the conversion would be undefined.
        const bool inRange = number >= -9223372036854775808.0 && number < 9223372036854775808.0;
        const auto wide = inRange ? static_cast<std::int64_t>(number) : 0;
        return static_cast<T>(static_cast<std::int32_t>(wide));
    }
    static void push(lua_State* L, T value) { lua_pushnumber(L, static_cast<lua_Number>(value)); }
};

template <typename Text>
struct LuaByteString
{
    // The bytes with their exact length (zero bytes kept); a value without text reads as empty.
    static Text read(lua_State* L, int idx)
    {
        std::size_t length = 0;
        const char* text = lua_tolstring(L, idx, &length);
        return text != nullptr ? Text(text, length) : Text();
    }
    static void push(lua_State* L, const Text& value) { lua_pushlstring(L, value.data(), value.size()); }
};

template <>
struct LuaValue<ZEPH::String> : LuaByteString<ZEPH::String>
{
};

template <>
struct LuaValue<std::string> : LuaByteString<std::string>
{
};

template <>
struct LuaValue<const char*>
{
    // Valid while the value stays on the stack; null for a value without text.
    static const char* read(lua_State* L, int idx) { return lua_tolstring(L, idx, nullptr); }
    static void push(lua_State* L, const char* value) { value != nullptr ? (void)lua_pushstring(L, value) : lua_pushnil(L); }
};

template <>
struct LuaValue<ZEPH::Vector2>
{
    static ZEPH::Vector2 read(lua_State* L, int idx) { return readVector2(L, idx); }
    static void push(lua_State* L, const ZEPH::Vector2& value) { pushVector2Table(L, value); }
};

template <>
struct LuaValue<ZEPH::Vector3>
{
    static ZEPH::Vector3 read(lua_State* L, int idx) { return readVector3(L, idx); }
    static void push(lua_State* L, const ZEPH::Vector3& value) { pushVector3Table(L, value); }
};

template <>
struct LuaValue<ZEPH::Vector4>
{
    static ZEPH::Vector4 read(lua_State* L, int idx) { return readVector4(L, idx); }
};

template <>
struct LuaValue<ZEPH::Quaternion>
{
    static ZEPH::Quaternion read(lua_State* L, int idx) { return readQuaternion(L, idx); }
};

// Objects of bound classes travel as non-owning proxies.
template <typename T>
struct LuaValue<T*, std::enable_if_t<std::is_class_v<T>>>
{
    static T* read(lua_State* L, int idx) { return ProxyDataToCpp<T>(L, idx); }
    static void push(lua_State* L, T* value) { pushPtrProxy(L, value); }
};
}
