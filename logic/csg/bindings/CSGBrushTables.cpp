/*
 * Writes a brush as a Lua table of flat lists and rebuilds a brush from such a table. Export
 * gathers the faces into one list per attribute. Import reads the lists into local vectors, lets
 * acceptScriptBrush check them and only then touches the brush through build. Both note the index
 * of the pushed table and drop back below it, which leaves the Lua stack as they found it. The
 * field names on the two sides must stay equal for a brush to survive the round trip.
 */
#include "logic/csg/bindings/CSGBrushTables.h"

#include "engine/log/Log.h"
#include "engine/script/ContainerTables.h"
#include "engine/script/VectorTables.h"
#include "logic/csg/ScriptBrushCheck.h"

#include <lua.hpp>

#include <algorithm>

namespace QUADRON
{
namespace
{
// push must leave exactly one value on the stack, which lua_rawseti then takes off. table must be
// an absolute index, since the new list lies on top when the field is set.
template <typename T, typename Push>
void setListField(lua_State* L, int table, const char* name, const std::vector<T>& values, Push push)
{
    lua_createtable(L, static_cast<int>(values.size()), 0);
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        push(L, values[i]);
        lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
    }
    lua_setfield(L, table, name);
}

// The list field as values read by read; empty when the field is no table. False for no table.
template <typename T, typename Read>
bool readListField(lua_State* L, int table, const char* name, std::vector<T>& values, Read read)
{
    values.clear();
    if (lua_getfield(L, table, name) != LUA_TTABLE)
    {
        lua_pop(L, 1);
        return false;
    }
    const lua_Integer length = LUA_REGISTER::readRawArrayLength(L, -1, "CSGBrush: a list field");
    // Only the reservation is capped, as the length comes from the script; a longer list is still
    // read in full and grows the vector as it goes.
    values.reserve(static_cast<std::size_t>(std::min(length, LUA_REGISTER::MaxReservedElements)));
    for (lua_Integer n = 1; n <= length; ++n)
    {
        lua_rawgeti(L, -1, static_cast<lua_Integer>(n));
        values.push_back(read(L, -1));
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return true;
}

// The vector lists: an element that is no table has no vector to give, and refuses the brush
// rather than reach its geometry as the invalid vector. False also for no table.
template <typename Vector, Vector (*Read)(lua_State*, int)>
bool readVectorListField(lua_State* L, int table, const char* name, std::vector<Vector>& values, bool& refused)
{
    // refused is shared by all the vector lists of one import, so only the first bad element is
    // logged. Reading goes on after it, which keeps the stack handling in readListField the same
    // in both cases.
    const auto readElement = [&](lua_State* state, int idx) {
        if (!lua_istable(state, idx) && !refused)
        {
            ZEPH_LOG_ERROR("importBrushFromTable: an element of \"%s\" is a %s, not a vector", name,
                           luaL_typename(state, idx));
            refused = true;
        }
        return Read(state, idx);
    };
    return readListField(L, table, name, values, readElement);
}

// Reads 0 for what has no integer form: 3.0 gives 3, while 3.5 and nil give 0. Unlike a bad
// vector, a bad colour does not refuse the brush.
std::int32_t readColourIndex(lua_State* L, int idx)
{
    int isInteger = 0;
    const lua_Integer value = lua_tointegerx(L, idx, &isInteger);
    return isInteger != 0 ? static_cast<std::int32_t>(value) : 0;
}

// The pointer to member lets one function gather any of the four coordinate sets. Corners come out
// in face order, so entry i belongs to entry i of "vertices".
std::vector<ZEPH::Vector2> cornersOf(const CSGBrush& brush, ZEPH::Vector2 (CSGBrush::Face::*set)[3])
{
    std::vector<ZEPH::Vector2> corners;
    corners.reserve(brush.faces.size() * 3);
    for (const CSGBrush::Face& face : brush.faces)
        corners.insert(corners.end(), std::begin(face.*set), std::end(face.*set));
    return corners;
}
}

void exportBrushToTable(const CSGBrush& brush, const LUA_REGISTER::TableVisitor& table)
{
    lua_State* L = table.getState();
    table.push(L);
    const int at = lua_gettop(L);
    std::vector<ZEPH::Vector3> vertices;
    std::vector<std::int32_t> colours;
    vertices.reserve(brush.faces.size() * 3);
    colours.reserve(brush.faces.size());
    for (const CSGBrush::Face& face : brush.faces)
    {
        vertices.insert(vertices.end(), std::begin(face.vertices), std::end(face.vertices));
        // The colour value, not its index: the reader rebuilds the indices from the values, so
        // a brush whose list is not 0, 1, 2, ... keeps its colours.
        const bool listed = face.colorIndex >= 0 && static_cast<std::size_t>(face.colorIndex) < brush.colors.size();
        // With the colours {7, 9}, index 1 is written as 9. An index outside the list, such as -1,
        // is written as it is.
        colours.push_back(listed ? brush.colors[static_cast<std::size_t>(face.colorIndex)] : face.colorIndex);
    }
    const auto pushPair = [](lua_State* state, const ZEPH::Vector2& pair) { LUA_REGISTER::pushVector2Table(state, pair); };
    setListField(L, at, "vertices", vertices,
                 [](lua_State* state, const ZEPH::Vector3& v) { LUA_REGISTER::pushVector3Table(state, v); });
    setListField(L, at, "uvs", cornersOf(brush, &CSGBrush::Face::uvs), pushPair);
    setListField(L, at, "colors", colours, [](lua_State* state, std::int32_t c) { lua_pushinteger(state, c); });
    setListField(L, at, "uv2s", cornersOf(brush, &CSGBrush::Face::uv2s), pushPair);
    setListField(L, at, "lightmapUVs", cornersOf(brush, &CSGBrush::Face::lightmapUVs), pushPair);
    setListField(L, at, "uv3s", cornersOf(brush, &CSGBrush::Face::uv3s), pushPair);
    lua_settop(L, at - 1);
}

bool importBrushFromTable(CSGBrush& brush, const LUA_REGISTER::TableVisitor& table)
{
    lua_State* L = table.getState();
    table.push(L);
    const int at = lua_gettop(L);
    std::vector<ZEPH::Vector2> uvs, uv2s, lightmapUVs, uv3s;
    std::vector<std::int32_t> colours;
    std::vector<ZEPH::Vector3> vertices;
    bool hasVertices = false;
    bool refused = false;
    // For anything but a table hasVertices stays false and the import ends in a refusal.
    if (lua_type(L, at) == LUA_TTABLE)
    {
        using ZEPH::Vector2;
        using ZEPH::Vector3;
        readVectorListField<Vector2, &LUA_REGISTER::readVector2>(L, at, "uvs", uvs, refused);
        readListField(L, at, "colors", colours, &readColourIndex);
        readVectorListField<Vector2, &LUA_REGISTER::readVector2>(L, at, "uv2s", uv2s, refused);
        readVectorListField<Vector2, &LUA_REGISTER::readVector2>(L, at, "lightmapUVs", lightmapUVs, refused);
        readVectorListField<Vector2, &LUA_REGISTER::readVector2>(L, at, "uv3s", uv3s, refused);
        hasVertices = readVectorListField<Vector3, &LUA_REGISTER::readVector3>(L, at, "vertices", vertices, refused);
    }
    // Everything needed is in the vectors by now, so the stack is restored once for the refusing
    // and the building path alike.
    lua_settop(L, at - 1);
    if (!hasVertices || refused || !acceptScriptBrush("importBrushFromTable", vertices, {&uvs, &uv2s, &lightmapUVs, &uv3s}))
        return false;
    return brush.build(vertices, uvs, colours, uv2s, lightmapUVs, uv3s);
}
}
