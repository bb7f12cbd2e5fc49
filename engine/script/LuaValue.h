#pragma once

#include "engine/memory/String.h"
#include "engine/math/ERect.h"
#include "engine/math/URect.h"
#include "engine/script/ContainerTables.h"
#include "engine/script/GUIGeometryTables.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/ScriptEnumRange.h"
#include "engine/script/ScriptFloat.h"
#include "engine/script/TableVisitor.h"
#include "engine/script/VectorTables.h"

#include <lua.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace LUA_REGISTER
{
// How one native type crosses to scripts and back: read(L, idx) takes a script value as the
// type, push(L, value) hands the value to scripts. Class variables and call wrappers convert
// through these, so one rule serves every binding of a type. A type without a specialisation
// does not compile.
template <typename T, typename = void>
struct LuaValue;

// A type whose reader can refuse a script value: tryRead answers nothing for it.
template <typename T>
concept RefusableScriptValue = requires(lua_State* L) {
    { LuaValue<T>::tryRead(L, 1) } -> std::same_as<std::optional<T>>;
};

// Logs that the script value at idx, given to the running function, was refused: the
// function's name and the argument's position as the script wrote them, and the value.
void logRefusedValue(lua_State* L, int idx);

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

// A float is read by the rule of every float conversion (ScriptFloat).
template <typename T>
struct LuaValue<T, std::enable_if_t<std::is_floating_point_v<T>>>
{
    static T read(lua_State* L, int idx)
    {
        if constexpr (std::is_same_v<T, float>)
            return readFloat(L, idx);
        else
            return static_cast<T>(lua_tonumberx(L, idx, nullptr));
    }
    static void push(lua_State* L, T value) { lua_pushnumber(L, static_cast<lua_Number>(value)); }
};

// Enumerations reach scripts as numbers and come back truncated toward zero; only a value that
// the enumeration's ScriptEnumRange takes is read. tryRead answers nothing for any other (NaN
// and non-integral magnitudes included), so a call can be refused; read, where nothing can be
// refused, logs the value and gives the range's fallback instead.
template <typename T>
struct LuaValue<T, std::enable_if_t<std::is_enum_v<T>>>
{
    static std::optional<T> tryRead(lua_State* L, int idx)
    {
        static_assert(DeclaredScriptEnum<T>, "an enumeration read from scripts declares its ScriptEnumRange");
        const lua_Number number = std::trunc(lua_tonumberx(L, idx, nullptr));
        // Out of the 64-bit range (NaN included) the conversion would be undefined.
        if (!(number >= -9223372036854775808.0 && number < 9223372036854775808.0))
            return std::nullopt;
        const auto value = static_cast<std::int64_t>(number);
        if (!ScriptEnumRange<T>::contains(value))
            return std::nullopt;
        return static_cast<T>(value);
    }
    static T read(lua_State* L, int idx)
    {
        if (const std::optional<T> value = tryRead(L, idx))
            return *value;
        logRefusedValue(L, idx);
        return ScriptEnumRange<T>::fallback;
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

// Push only: a view read from the stack would outlive the value it points into.
template <>
struct LuaValue<std::string_view>
{
    static void push(lua_State* L, std::string_view value) { lua_pushlstring(L, value.data(), value.size()); }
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
    static void push(lua_State* L, const ZEPH::Vector4& value) { pushVector4Table(L, value); }
};

template <>
struct LuaValue<ZEPH::Quaternion>
{
    static ZEPH::Quaternion read(lua_State* L, int idx) { return readQuaternion(L, idx); }
    static void push(lua_State* L, const ZEPH::Quaternion& value) { pushQuaternionTable(L, value); }
};

// Colours travel as arrays {r, g, b, a}.
template <>
struct LuaValue<ZEPH::Color>
{
    static ZEPH::Color read(lua_State* L, int idx) { return readColor(L, idx); }
    static void push(lua_State* L, const ZEPH::Color& value) { pushFloat4Array(L, value.r, value.g, value.b, value.a); }
};

// Four numbers as an array {1, 2, 3, 4}: the engine's rectangles given by position.
template <>
struct LuaValue<std::array<float, 4>>
{
    static std::array<float, 4> read(lua_State* L, int idx) { return readFloat4Array(L, idx); }
    static void push(lua_State* L, const std::array<float, 4>& value)
    {
        pushFloat4Array(L, value[0], value[1], value[2], value[3]);
    }
};

template <>
struct LuaValue<ZEPH::Rect>
{
    static ZEPH::Rect read(lua_State* L, int idx) { return readRectf(L, idx); }
    static void push(lua_State* L, const ZEPH::Rect& value) { pushRectTable(L, value); }
};

// A script value kept for later: the reference is made without taking the value off the stack.
template <>
struct LuaValue<TableVisitor>
{
    static TableVisitor read(lua_State* L, int idx) { return TableVisitor(L, idx); }
    static void push(lua_State* L, const TableVisitor& value) { value.push(L); }
};

// Objects of bound classes travel as their class's kind of proxy (ObjectConversion).
template <typename T>
struct LuaValue<T*, std::enable_if_t<std::is_class_v<T>>>
{
    using Object = std::remove_cv_t<T>;
    static T* read(lua_State* L, int idx) { return ObjectConversion<Object>::read(L, idx); }
    static void push(lua_State* L, T* value) { ObjectConversion<Object>::push(L, const_cast<Object*>(value)); }
};

// A shared object; an empty pointer reaches scripts as nil.
template <typename T>
struct LuaValue<std::shared_ptr<T>>
{
    static void push(lua_State* L, std::shared_ptr<T> value) { pushSharedPtrProxy(L, std::move(value)); }
};

// Lists and maps: arrays from 1 in list order, maps as tables with one field per entry.
template <>
struct LuaValue<std::vector<ZEPH::String>>
{
    static std::vector<ZEPH::String> read(lua_State* L, int idx) { return readStringVector(L, idx); }
    static void push(lua_State* L, const std::vector<ZEPH::String>& value) { pushStringArray(L, value); }
};

template <>
struct LuaValue<EngineStringList>
{
    static EngineStringList read(lua_State* L, int idx) { return readStringArray(L, idx); }
    static void push(lua_State* L, const EngineStringList& value) { pushStringArray(L, value); }
};

template <>
struct LuaValue<std::vector<std::vector<ZEPH::String>>>
{
    using Lists = std::vector<std::vector<ZEPH::String>>;
    static Lists read(lua_State* L, int idx) { return readStringVectorArray(L, idx); }
    static void push(lua_State* L, const Lists& value) { pushStringArrays(L, value); }
};

template <>
struct LuaValue<std::vector<std::int32_t>>
{
    static std::vector<std::int32_t> read(lua_State* L, int idx)
    {
        std::vector<std::int32_t> values;
        readIntVector(values, L, idx);
        return values;
    }
    static void push(lua_State* L, const std::vector<std::int32_t>& values);
};

template <>
struct LuaValue<std::map<ZEPH::String, ZEPH::String>>
{
    static std::map<ZEPH::String, ZEPH::String> read(lua_State* L, int idx) { return readStringMap(L, idx); }
    static void push(lua_State* L, const std::map<ZEPH::String, ZEPH::String>& value) { pushStringMap(L, value); }
};

template <>
struct LuaValue<std::map<ZEPH::String, std::int32_t>>
{
    static void push(lua_State* L, const std::map<ZEPH::String, std::int32_t>& value) { pushIntMap(L, value); }
};

// Elements that push as nil (null objects, invalid vectors) leave holes at their positions.
template <typename Element>
void pushArray(lua_State* L, const std::vector<Element>& values)
{
    lua_createtable(L, static_cast<int>(values.size()), 0);
    lua_Integer index = 0;
    for (const Element& value : values)
    {
        LuaValue<Element>::push(L, value);
        lua_rawseti(L, -2, ++index);
    }
}

inline void LuaValue<std::vector<std::int32_t>>::push(lua_State* L, const std::vector<std::int32_t>& values)
{
    pushArray(L, values);
}

template <typename T>
struct LuaValue<std::vector<T*>, std::enable_if_t<std::is_class_v<T>>>
{
    static void push(lua_State* L, const std::vector<T*>& value) { pushArray(L, value); }
};

template <>
struct LuaValue<std::vector<ZEPH::Vector3>>
{
    // Each element 1 to the length by the vector reader; no length raises Lua's length error
    // and an element that is no table the argument error (it has no vector to give).
    static std::vector<ZEPH::Vector3> read(lua_State* L, int idx)
    {
        idx = lua_absindex(L, idx);
        const lua_Integer length = readArrayLength(L, idx, "a list of vectors");
        std::vector<ZEPH::Vector3> values;
        for (lua_Integer n = 1; n <= length; ++n)
        {
            if (lua_geti(L, idx, n) != LUA_TTABLE)
                luaL_argerror(L, idx, lua_pushfstring(L, "element %I is a %s, not a vector", static_cast<LUAI_UACINT>(n),
                                                      luaL_typename(L, -1)));
            values.push_back(readVector3(L, -1));
            lua_pop(L, 1);
        }
        return values;
    }
    static void push(lua_State* L, const std::vector<ZEPH::Vector3>& value) { pushArray(L, value); }
};

// The engine GUI's geometry: a unified dimension is {scale, offset}, a vector {x, y} of them, a
// rectangle {min = vector, max = vector}, and an ERect the array {left, top, right, bottom}.
template <>
struct LuaValue<ZEPH::UDim>
{
    static ZEPH::UDim read(lua_State* L, int idx)
    {
        const auto dim = readUDimArray(L, idx);
        return {dim[0], dim[1]};
    }
    static void push(lua_State* L, const ZEPH::UDim& value) { pushUDimArray(L, value.scale, value.offset); }
};

template <>
struct LuaValue<ZEPH::UVector2>
{
    static void push(lua_State* L, const ZEPH::UVector2& value)
    {
        pushUVector2Array(L, {value.x.scale, value.x.offset, value.y.scale, value.y.offset});
    }
};

template <>
struct LuaValue<ZEPH::URect>
{
    static ZEPH::URect read(lua_State* L, int idx)
    {
        const auto d = readURectRecord(L, idx);
        return {{d[0], d[1]}, {d[2], d[3]}, {d[4], d[5]}, {d[6], d[7]}};
    }
    static void push(lua_State* L, const ZEPH::URect& value)
    {
        pushURectRecord(L, {value.min.x.scale, value.min.x.offset, value.min.y.scale, value.min.y.offset,
                            value.max.x.scale, value.max.x.offset, value.max.y.scale, value.max.y.offset});
    }
};

template <>
struct LuaValue<ZEPH::ERect>
{
    static ZEPH::ERect read(lua_State* L, int idx)
    {
        const auto values = readFloat4Array(L, idx);
        return ZEPH::ERect(values[0], values[1], values[2], values[3]);
    }
    static void push(lua_State* L, const ZEPH::ERect& value)
    {
        pushFloat4Array(L, value.left, value.top, value.right, value.bottom);
    }
};

// Lists of numbers and of 64-bit integers, read from the length; elements as their rules give.
template <>
struct LuaValue<std::vector<float>>
{
    static std::vector<float> read(lua_State* L, int idx) { return readNumberVector<float>(L, idx); }
    static void push(lua_State* L, const std::vector<float>& value) { pushArray(L, value); }
};

template <>
struct LuaValue<std::vector<std::int64_t>>
{
    static std::vector<std::int64_t> read(lua_State* L, int idx) { return readNumberVector<std::int64_t>(L, idx); }
    static void push(lua_State* L, const std::vector<std::int64_t>& value) { pushArray(L, value); }
};

template <>
struct LuaValue<std::map<ZEPH::String, std::uint32_t>>
{
    static void push(lua_State* L, const std::map<ZEPH::String, std::uint32_t>& value) { pushUIntMap(L, value); }
};

// A raw object parameter: the pointer that a non-owning proxy was pushed as. An owning proxy is
// refused at every position, self's included; a value that is no proxy raises the proxy errors.
template <>
struct LuaValue<void*>
{
    static void* read(lua_State* L, int idx)
    {
        ProxyImpl* proxy = ProxyImpl::check(L, idx);
        if (proxy->ownsObject())
            luaL_error(L, "ProxyDataToCpp error: need pure ptr get shared_ptr");
        return proxy->declaredObject();
    }
};

// A list of copies of the objects that its elements (proxies of the element class, owning or
// not) stand for, 1 to the length; an element that is no such proxy raises the proxy errors.
template <typename List>
List readObjectCopies(lua_State* L, int idx)
{
    using Element = typename List::value_type;
    idx = lua_absindex(L, idx);
    const lua_Integer length = readArrayLength(L, idx, "a list of objects");
    List copies;
    if (length > 0)
        copies.reserve(static_cast<std::size_t>(std::min(length, MaxReservedElements)));
    for (lua_Integer i = 1; i <= length; ++i)
    {
        lua_geti(L, idx, i);
        const int element = lua_gettop(L);
        void* object = ProxyImpl::check(L, element)->castTo(ClassInfo::of<Element>());
        if (object == nullptr)
            ProxyImpl::raiseTypeMismatch(L, element);
        copies.push_back(*static_cast<const Element*>(object));
        lua_pop(L, 1);
    }
    return copies;
}
}
