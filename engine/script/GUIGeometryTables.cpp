/*
 * Converts between flat float arrays and the nested script tables of GUI geometry. The readers
 * start from zeroed arrays and fill in what the table holds, so absent parts need no handling of
 * their own. The larger writers are built from the smaller ones: each nested push leaves one table
 * on the top, which the next call stores in the parent and pops.
 */
#include "engine/script/GUIGeometryTables.h"

#include "engine/script/ContainerTables.h"
#include "engine/script/ScriptFloat.h"

#include <lua.hpp>

namespace LUA_REGISTER
{
namespace
{
// Element 1 and 2 of the vector at idx (nil ones left 0) into out[0..3].
void readUVector2(lua_State* L, int idx, float* out)
{
    std::pair<float, float> x{}, y{};
    readPair(L, idx, 1, x);
    readPair(L, idx, 2, y);
    out[0] = x.first;
    out[1] = x.second;
    out[2] = y.first;
    out[3] = y.second;
}

// A missing corner leaves out untouched, so the caller must pass zeroed floats. The corner's index
// is taken from lua_gettop because an absolute index stays right while nested elements are pushed;
// resetting the top drops the field whether or not it was nil.
void readCorner(lua_State* L, int idx, const char* name, float* out)
{
    const int top = lua_gettop(L);
    if (lua_getfield(L, idx, name) != LUA_TNIL)
        readUVector2(L, lua_gettop(L), out);
    lua_settop(L, top);
}

float fieldNumber(lua_State* L, int idx, const char* name)
{
    lua_getfield(L, idx, name);
    const float value = readFloat(L, -1);
    lua_pop(L, 1);
    return value;
}
}

std::array<float, 2> readUDimArray(lua_State* L, int idx)
{
    idx = lua_absindex(L, idx);
    std::array<float, 2> dim{};
    // The result can be ignored: for a nil element the 0 from the initialisation stands.
    getTableNumber(L, idx, 1, dim[0]);
    getTableNumber(L, idx, 2, dim[1]);
    return dim;
}

std::array<float, 8> readURectRecord(lua_State* L, int idx)
{
    idx = lua_absindex(L, idx);
    std::array<float, 8> dims{};
    readCorner(L, idx, "min", dims.data());
    readCorner(L, idx, "max", dims.data() + 4);
    return dims;
}

void pushUDimArray(lua_State* L, float scale, float offset)
{
    lua_createtable(L, 2, 0);
    lua_pushnumber(L, scale);
    // The number is on the top and the table just below it, hence -2; storing pops the number.
    lua_rawseti(L, -2, 1);
    lua_pushnumber(L, offset);
    lua_rawseti(L, -2, 2);
}

void pushUVector2Array(lua_State* L, const std::array<float, 4>& dims)
{
    lua_createtable(L, 2, 0);
    pushUDimArray(L, dims[0], dims[1]);
    lua_rawseti(L, -2, 1);
    pushUDimArray(L, dims[2], dims[3]);
    lua_rawseti(L, -2, 2);
}

void pushUSizeRecord(lua_State* L, const std::array<float, 4>& dims)
{
    lua_createtable(L, 0, 2);
    pushUDimArray(L, dims[0], dims[1]);
    lua_setfield(L, -2, "width");
    pushUDimArray(L, dims[2], dims[3]);
    lua_setfield(L, -2, "height");
}

void pushURectRecord(lua_State* L, const std::array<float, 8>& dims)
{
    lua_createtable(L, 0, 2);
    pushUVector2Array(L, {dims[0], dims[1], dims[2], dims[3]});
    lua_setfield(L, -2, "min");
    // The second half of the array is the max corner: {0, 0, 0, 0, 1, -10, 0.5, 0} gives max =
    // {{1, -10}, {0.5, 0}}.
    pushUVector2Array(L, {dims[4], dims[5], dims[6], dims[7]});
    lua_setfield(L, -2, "max");
}

void pushNumberPair(lua_State* L, const char* first, float firstValue, const char* second, float secondValue)
{
    lua_createtable(L, 0, 2);
    lua_pushnumber(L, firstValue);
    lua_setfield(L, -2, first);
    lua_pushnumber(L, secondValue);
    lua_setfield(L, -2, second);
}

void pushRGBRecord(lua_State* L, float red, float green, float blue)
{
    lua_createtable(L, 0, 3);
    lua_pushnumber(L, red);
    lua_setfield(L, -2, "r");
    lua_pushnumber(L, green);
    lua_setfield(L, -2, "g");
    lua_pushnumber(L, blue);
    lua_setfield(L, -2, "b");
}

std::array<float, 3> readRGBRecord(lua_State* L, int idx)
{
    idx = lua_absindex(L, idx);
    return {fieldNumber(L, idx, "r"), fieldNumber(L, idx, "g"), fieldNumber(L, idx, "b")};
}
}
