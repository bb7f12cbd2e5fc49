/*
 * Converts between Lua tables and C++ string lists, string maps, integers and floats. The array
 * readers take the length first, pass it through one shared limit check, then walk from element 1
 * upwards, popping each element before the next is fetched. They go through luaL_len and lua_geti,
 * so "__len" and "__index" are honoured, while the map reader walks the raw entries with lua_next.
 * List readers put up with odd elements, but the map reader raises an argument error for them. The
 * list and map pushers leave one new table on the stack top.
 */
#include "engine/script/ContainerTables.h"

#include "engine/log/Log.h"
#include "engine/script/ScriptFloat.h"

#include <lua.hpp>

#include <algorithm>

namespace LUA_REGISTER
{
namespace
{
// An element that is neither string nor number becomes an empty string instead of being skipped,
// so later elements keep their positions: {"a", true, "b"} reads as "a", "", "b".
ZEPH::String elementText(lua_State* L)
{
    if (lua_type(L, -1) != LUA_TSTRING && lua_type(L, -1) != LUA_TNUMBER)
        return ZEPH::String();
    std::size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    return ZEPH::String(text, length);
}

// The string or number at the top as text; anything else is an argument error at idx.
ZEPH::String checkedText(lua_State* L, int idx)
{
    std::size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    if (text == nullptr)
        luaL_argerror(L, idx, lua_pushfstring(L, "string expected, got %s", luaL_typename(L, -1)));
    return ZEPH::String(text, length);
}

// Elements 1 to the length already read, so that a "__len" is asked once.
template <typename List>
List readStringsOfLength(lua_State* L, int idx, lua_Integer length)
{
    // The loop pushes onto the stack, so a relative index such as the -1 passed for a nested list
    // would stop naming the table.
    idx = lua_absindex(L, idx);
    List strings;
    // The length may come from a "__len" and promise more than the table holds, so the reservation
    // is capped; a longer list still grows through push_back.
    if (length > 0)
        strings.reserve(static_cast<std::size_t>(std::min(length, MaxReservedElements)));
    for (lua_Integer i = 1; i <= length; ++i)
    {
        lua_geti(L, idx, i);
        strings.push_back(elementText(L));
        lua_pop(L, 1);
    }
    return strings;
}

template <typename List>
List readStrings(lua_State* L, int idx)
{
    return readStringsOfLength<List>(L, idx, readArrayLength(L, idx, "a list of strings"));
}

template <typename List>
void pushStrings(lua_State* L, const List& strings)
{
    lua_createtable(L, static_cast<int>(strings.size()), 0);
    lua_Integer index = 0;
    for (const ZEPH::String& text : strings)
    {
        lua_pushlstring(L, text.data(), text.size());
        lua_rawseti(L, -2, ++index);
    }
}

// A missing element reads as 0, and the stack is left as it was.
float elementNumber(lua_State* L, int idx, lua_Integer n)
{
    const float value = lua_geti(L, idx, n) == LUA_TNIL ? 0.0f : readFloat(L, -1);
    lua_pop(L, 1);
    return value;
}
}

// Returns an accepted length unchanged. Zero or a negative "__len" result passes too, and the
// callers' loops from 1 then run no times.
lua_Integer checkArrayLength(lua_State* L, lua_Integer length, const char* function)
{
    if (length > MaxArrayLength)
    {
        ZEPH_LOG_ERROR("%s: an array of %lld elements is refused, more than %lld", function,
                       static_cast<long long>(length), static_cast<long long>(MaxArrayLength));
        luaL_error(L, "%s: an array of %I elements is refused, more than %I", function, length, MaxArrayLength);
    }
    return length;
}

lua_Integer readArrayLength(lua_State* L, int idx, const char* function)
{
    return checkArrayLength(L, luaL_len(L, idx), function);
}

lua_Integer readRawArrayLength(lua_State* L, int idx, const char* function)
{
    // A table's border is at most the largest integer.
    return checkArrayLength(L, static_cast<lua_Integer>(lua_rawlen(L, idx)), function);
}

EngineStringList readStringArray(lua_State* L, int idx)
{
    return readStrings<EngineStringList>(L, idx);
}

std::vector<ZEPH::String> readStringVector(lua_State* L, int idx)
{
    return readStrings<std::vector<ZEPH::String>>(L, idx);
}

std::vector<std::vector<ZEPH::String>> readStringVectorArray(lua_State* L, int idx)
{
    idx = lua_absindex(L, idx);
    const lua_Integer length = readArrayLength(L, idx, "a list of string lists");
    std::vector<std::vector<ZEPH::String>> lists;
    // Each element may be the same list: the strings of all of them together stay within one array.
    lua_Integer strings = 0;
    for (lua_Integer i = 1; i <= length; ++i)
    {
        lua_geti(L, idx, i);
        const lua_Integer inner = readArrayLength(L, -1, "a list of strings");
        // A list of 1000 strings placed five times counts as 5000. The total is checked before the
        // inner list is read, so a refused one is never copied.
        strings += inner;
        checkArrayLength(L, strings, "a list of string lists");
        lists.push_back(readStringsOfLength<std::vector<ZEPH::String>>(L, -1, inner));
        lua_pop(L, 1);
    }
    return lists;
}

std::map<ZEPH::String, ZEPH::String> readStringMap(lua_State* L, int idx)
{
    idx = lua_absindex(L, idx);
    luaL_checktype(L, idx, LUA_TTABLE);
    std::map<ZEPH::String, ZEPH::String> map;
    lua_pushnil(L);
    while (lua_next(L, idx) != 0)
    {
        // The key's text comes from a copy: a number key turned into a string in place would
        // no longer lead lua_next to the next entry.
        lua_pushvalue(L, -2);
        // The error names idx, the table's own position, because the key and value have no
        // argument number.
        ZEPH::String key = checkedText(L, idx);
        lua_pop(L, 1);
        // Keys 1 and "1" both become the text "1", so one entry replaces the other, and lua_next's
        // unspecified order decides which stays.
        map[std::move(key)] = checkedText(L, idx);
        // Takes off only the value: lua_next needs the original key on the top to continue.
        lua_pop(L, 1);
    }
    return map;
}

// Appends to out and keeps what it already held.
void readIntVector(std::vector<std::int32_t>& out, lua_State* L, int idx)
{
    idx = lua_absindex(L, idx);
    const lua_Integer length = readArrayLength(L, idx, "a list of integers");
    if (length > 0)
        out.reserve(out.size() + static_cast<std::size_t>(std::min(length, MaxReservedElements)));
    for (lua_Integer i = 1; i <= length; ++i)
    {
        lua_geti(L, idx, i);
        // A value with no integer form, such as 2.5 or a table, gives 0; a wider integer keeps its
        // low 32 bits, so 4294967295 becomes -1.
        out.push_back(static_cast<std::int32_t>(lua_tointegerx(L, -1, nullptr)));
        lua_pop(L, 1);
    }
}

// When the element is nil, out keeps its value and the result is false.
bool getTableNumber(lua_State* L, int idx, int n, float& out)
{
    const int top = lua_gettop(L);
    const bool found = lua_geti(L, idx, n) != LUA_TNIL;
    if (found)
        out = readFloat(L, -1);
    lua_settop(L, top);
    return found;
}

bool readPair(lua_State* L, int idx, int n, std::pair<float, float>& out)
{
    const int top = lua_gettop(L);
    const bool found = lua_geti(L, idx, n) != LUA_TNIL;
    if (found)
    {
        // An absolute index, since each read pushes above the pair. {5} gives (5, 0).
        const int pair = lua_gettop(L);
        out.first = elementNumber(L, pair, 1);
        out.second = elementNumber(L, pair, 2);
    }
    lua_settop(L, top);
    return found;
}

void pushString(lua_State* L, ZEPH::String text)
{
    lua_pushlstring(L, text.data(), text.size());
}

void pushStdString(lua_State* L, const std::string& text)
{
    lua_pushlstring(L, text.data(), text.size());
}

void pushStringArray(lua_State* L, EngineStringList strings)
{
    pushStrings(L, strings);
}

void pushStringArray(lua_State* L, std::vector<ZEPH::String> strings)
{
    pushStrings(L, strings);
}

void pushStringArrays(lua_State* L, std::vector<std::vector<ZEPH::String>> lists)
{
    lua_createtable(L, static_cast<int>(lists.size()), 0);
    lua_Integer index = 0;
    for (const auto& list : lists)
    {
        pushStrings(L, list);
        lua_rawseti(L, -2, ++index);
    }
}

void pushStringMap(lua_State* L, std::map<ZEPH::String, ZEPH::String> map)
{
    lua_createtable(L, 0, static_cast<int>(map.size()));
    for (const auto& [key, value] : map)
    {
        lua_pushlstring(L, key.data(), key.size());
        lua_pushlstring(L, value.data(), value.size());
        lua_rawset(L, -3);
    }
}

void pushIntMap(lua_State* L, std::map<ZEPH::String, std::int32_t> map)
{
    pushIntegerMap(L, map);
}

void pushUIntMap(lua_State* L, std::map<ZEPH::String, std::uint32_t> map)
{
    pushIntegerMap(L, map);
}

bool setTableString(lua_State* L, int idx, const char* name, ZEPH::String value)
{
    if (name == nullptr)
        return false;
    const int top = lua_gettop(L);
    // Resolved before the value is pushed, which would shift a relative index by one.
    idx = lua_absindex(L, idx);
    lua_pushlstring(L, value.data(), value.size());
    lua_setfield(L, idx, name);
    lua_settop(L, top);
    return true;
}
}
