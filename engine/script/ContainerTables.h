#pragma once

#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"

#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <lua.hpp>

namespace LUA_REGISTER
{
// Lists and maps as script tables. The readers take the length with the Lua length operator
// and fetch elements with metamethods; an argument that Lua cannot measure or index raises
// Lua's own error.

using EngineStringList = std::vector<ZEPH::String, ZEPH::SA<ZEPH::String>>;

// Elements as strings with their exact length; an element that is neither string nor number
// gives an empty string.
EngineStringList readStringArray(lua_State* L, int idx);
std::vector<ZEPH::String> readStringVector(lua_State* L, int idx);
std::vector<std::vector<ZEPH::String>> readStringVectorArray(lua_State* L, int idx);

// Every key and value of the table at idx, in the table's own order, as text (a number as its
// text): a non-table, or a key or value of another type, raises the standard argument error.
std::map<ZEPH::String, ZEPH::String> readStringMap(lua_State* L, int idx);

// Elements as 32-bit integers; one without an exact integer value gives 0.
void readIntVector(std::vector<std::int32_t>& out, lua_State* L, int idx);

// Element n of the table at idx as a single-precision number: false for nil.
bool getTableNumber(lua_State* L, int idx, int n, float& out);
// Element n of the table at idx as a pair of its elements 1 and 2 (nil ones 0): false for nil.
bool readPair(lua_State* L, int idx, int n, std::pair<float, float>& out);

void pushString(lua_State* L, ZEPH::String text);
void pushStdString(lua_State* L, const std::string& text);
// An array of the strings, 1 to n in order.
void pushStringArray(lua_State* L, EngineStringList strings);
void pushStringArray(lua_State* L, std::vector<ZEPH::String> strings);
// A table of arrays of strings.
void pushStringArrays(lua_State* L, std::vector<std::vector<ZEPH::String>> lists);
// A table with one string field per entry.
void pushStringMap(lua_State* L, std::map<ZEPH::String, ZEPH::String> map);
// A table with one integer field per entry.
void pushIntMap(lua_State* L, std::map<ZEPH::String, std::int32_t> map);
void pushUIntMap(lua_State* L, std::map<ZEPH::String, std::uint32_t> map);

// Stores the string as the field of the table at idx (a negative idx counts from the top); false,
// storing nothing, for a null name. The stack is left as it was.
bool setTableString(lua_State* L, int idx, const char* name, ZEPH::String value);

// A "__len" may claim any length: a reader reserves no more than this ahead.
inline constexpr lua_Integer MaxReservedElements = 4096;
// The most elements an array from a script may have: beyond what any script holds as a list.
inline constexpr lua_Integer MaxArrayLength = lua_Integer{1} << 24;

// The length of the array at idx by the length operator. Above MaxArrayLength (only a "__len"
// can claim so much) it logs an error under the function's name and raises it, before anything
// is sized or looped over by it.
lua_Integer readArrayLength(lua_State* L, int idx, const char* function);
// The same for a length already read, or the elements of nested lists together.
lua_Integer checkArrayLength(lua_State* L, lua_Integer length, const char* function);
// The same by the raw length, for readers that ignore "__len": a table of a few dozen entries at
// doubling keys has a border of trillions.
lua_Integer readRawArrayLength(lua_State* L, int idx, const char* function);

// Elements as numbers (a value without one gives 0; integers only from exact integer values).
template <typename Number>
std::vector<Number> readNumberVector(lua_State* L, int idx)
{
    idx = lua_absindex(L, idx);
    const lua_Integer length = readArrayLength(L, idx, "a list of numbers");
    std::vector<Number> values;
    if (length > 0)
        values.reserve(static_cast<std::size_t>(length < MaxReservedElements ? length : MaxReservedElements));
    for (lua_Integer i = 1; i <= length; ++i)
    {
        lua_geti(L, idx, i);
        if constexpr (std::is_integral_v<Number>)
            values.push_back(static_cast<Number>(lua_tointegerx(L, -1, nullptr)));
        else
            values.push_back(static_cast<Number>(lua_tonumberx(L, -1, nullptr)));
        lua_pop(L, 1);
    }
    return values;
}

template <typename Map>
void pushIntegerMap(lua_State* L, const Map& map)
{
    lua_createtable(L, 0, static_cast<int>(map.size()));
    for (const auto& [key, value] : map)
    {
        lua_pushlstring(L, key.data(), key.size());
        lua_pushinteger(L, static_cast<lua_Integer>(value));
        lua_rawset(L, -3);
    }
}
}
