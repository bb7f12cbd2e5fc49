/*
 * Turns Lua arguments into boxes, chunk buffers and a pointer test, and raises script errors for
 * malformed input. The make functions fill an EditChunkBuffer from the map, from one id or from a
 * list, and applyChunk hands such a buffer to EditBlockPlacement. Map and settings come from
 * function pointers stored by setSources, so they are looked up anew at each call and can be null.
 * The position readers and writers also serve the script module's widget functions.
 */
#include "client/editor/EditChunkLibrary.h"

#include "client/editor/EditBlockPlacement.h"
#include "client/editor/EditChunkBuffer.h"
#include "engine/log/Log.h"
#include "engine/math/Ray.h"
#include "logic/world/MapInstance.h"

#include <lua.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace QUADRON
{
namespace
{
struct Sources
{
    EditChunkLibrary::MapSource map = nullptr;
    EditorWidgetRays::SettingsSource settings = nullptr;
};
Sources& sources()
{
    static Sources s_sources;
    return s_sources;
}

constexpr const char* kFields[3] = {"x", "y", "z"};

[[noreturn]] void failBox(lua_State* L) { EditChunkLibrary::fail(L, "box is invalid"); }

// The sizes of the box from min to max, in 64 bits so that no span overflows.
void boxSizes(const BlockPos& min, const BlockPos& max, std::int64_t sizes[3])
{
    // Both ends belong to the box: min.x = 3 and max.x = 5 give 3, equal ends give 1, and a max
    // one below min gives 0, which cellCountOf refuses.
    sizes[0] = std::int64_t(max.x) - min.x + 1;
    sizes[1] = std::int64_t(max.y) - min.y + 1;
    sizes[2] = std::int64_t(max.z) - min.z + 1;
}

EditChunkBuffer* pushBuffer(lua_State* L, bool includeAir, const std::int64_t sizes[3])
{
    EditChunkBuffer* buffer = EditChunkBuffer::push(L, includeAir, sizes[0], sizes[1], sizes[2]);
    if (buffer == nullptr)
        failBox(L);
    return buffer;
}
}

void EditChunkLibrary::setSources(MapSource map, EditorWidgetRays::SettingsSource settings)
{
    // Both sources are replaced together; a null one makes its look-up return null.
    sources() = {map, settings};
}

EditorWidgetRays::SettingsSource EditChunkLibrary::currentSettings() { return sources().settings; }

GameSettings* EditChunkLibrary::gameSettings() { return sources().settings != nullptr ? sources().settings() : nullptr; }

void EditChunkLibrary::fail(lua_State* L, const char* message)
{
    lua_pushstring(L, message);
    lua_error(L);
    // lua_error does not return although it is declared with an int result; this keeps the
    // [[noreturn]] promise towards the compiler.
    __builtin_unreachable();
}

MapInstance* EditChunkLibrary::currentMap() { return sources().map != nullptr ? sources().map() : nullptr; }

int EditChunkLibrary::makeChunk(lua_State* L)
{
    const BlockPos min = EditChunkLibrary::readIntPos(L, 1);
    const BlockPos max = EditChunkLibrary::readIntPos(L, 2);
    const bool includeAir = lua_toboolean(L, 3) != 0;
    std::int64_t sizes[3];
    boxSizes(min, max, sizes);
    // Checked before the map, so a bad box is a script error even while there is no map, whereas a
    // missing map is only logged and yields no result.
    if (EditChunkBuffer::cellCountOf(sizes[0], sizes[1], sizes[2]) == 0)
        failBox(L);
    MapInstance* map = EditChunkLibrary::currentMap();
    if (map == nullptr)
    {
        ZEPH_LOG_ERROR("make_chunk: no current map");
        return 0;
    }
    // The buffer stays on top of the stack while it is filled, which keeps it from the collector
    // and makes it the one result.
    EditChunkBuffer* buffer = pushBuffer(L, includeAir, sizes);
    std::int32_t* ids = buffer->ids();
    for (std::int32_t i = 0; i < buffer->sizeX; ++i)
        for (std::int32_t j = 0; j < buffer->sizeY; ++j)
            for (std::int32_t k = 0; k < buffer->sizeZ; ++k)
                ids[buffer->indexOf(i, j, k)] =
                    static_cast<std::int32_t>(map->getBlockId({min.x + i, min.y + j, min.z + k}));
    return 1;
}

// Needs no map, so unlike makeChunk it also works while none is current.
int EditChunkLibrary::makeChunkById(lua_State* L)
{
    const BlockPos min = EditChunkLibrary::readIntPos(L, 1);
    const BlockPos max = EditChunkLibrary::readIntPos(L, 2);
    const bool includeAir = lua_toboolean(L, 3) != 0;
    // Only the low 32 bits count: 4294967295 and -1 both store -1.
    const auto id = static_cast<std::int32_t>(static_cast<std::uint32_t>(luaL_checkinteger(L, 4)));
    std::int64_t sizes[3];
    boxSizes(min, max, sizes);
    EditChunkBuffer* buffer = pushBuffer(L, includeAir, sizes);
    std::int32_t* ids = buffer->ids();
    for (std::size_t n = 0, count = buffer->cellCount(); n < count; ++n)
        ids[n] = id;
    return 1;
}

int EditChunkLibrary::makeChunkByTable(lua_State* L)
{
    const std::int64_t sizes[3] = {luaL_checkinteger(L, 1), luaL_checkinteger(L, 2), luaL_checkinteger(L, 3)};
    const bool includeAir = lua_toboolean(L, 4) != 0;
    luaL_checktype(L, 5, LUA_TTABLE);
    const lua_Integer length = luaL_len(L, 5);
    // A list shorter than the box would leave cells without ids.
    const std::size_t cells = EditChunkBuffer::cellCountOf(sizes[0], sizes[1], sizes[2]);
    // luaL_len may run a __len metamethod and get a negative number. It is raised to 0 first,
    // since -1 would turn into a huge count in the unsigned comparison.
    if (cells == 0 || std::uint64_t(std::max<lua_Integer>(length, 0)) < cells)
        failBox(L);
    // Filled in place: an error unwinds past nothing but the buffer, which the collector takes.
    std::int32_t* ids = pushBuffer(L, includeAir, sizes)->ids();
    // Runs over the whole list, not just the box: surplus elements are not stored, but they too
    // must be integers.
    for (lua_Integer n = 1; n <= length; ++n)
    {
        lua_geti(L, 5, n);
        int isInteger = 0;
        // Also converts floats with a whole value and numeric strings, so 2.0 is accepted and 2.5
        // is not.
        const lua_Integer value = lua_tointegerx(L, -1, &isInteger);
        if (isInteger == 0)
            luaL_argerror(L, 5, "integer elements expected");
        if (std::uint64_t(n) <= cells)
            ids[n - 1] = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
        lua_pop(L, 1);
    }
    return 1;
}

// "set_chunk" and "clr_chunk": nothing for an argument 2 that is no userdata at all.
int EditChunkLibrary::applyChunk(lua_State* L, bool clear)
{
    // Tested before the position, so nil in argument 2 returns quietly even if argument 1 is
    // malformed. Light userdata passes here and then raises the argument error in check.
    if (!lua_isuserdata(L, 2))
        return 0;
    const BlockPos origin = EditChunkLibrary::readIntPos(L, 1);
    const EditChunkBuffer* buffer = EditChunkBuffer::check(L, 2);
    MapInstance* map = EditChunkLibrary::currentMap();
    if (map == nullptr)
    {
        ZEPH_LOG_ERROR("%s: no current map", clear ? "clr_chunk" : "set_chunk");
        return 0;
    }
    EditBlockPlacement::apply(*map, *buffer, origin, clear);
    // True tells that the buffer was applied, not that a block changed: refused cells are not
    // reported.
    lua_pushboolean(L, 1);
    return 1;
}

int EditChunkLibrary::setChunk(lua_State* L) { return applyChunk(L, false); }
int EditChunkLibrary::clrChunk(lua_State* L) { return applyChunk(L, true); }

int EditChunkLibrary::detectCollision(lua_State* L)
{
    const ZEPH::Box box =
        EditChunkLibrary::collisionBox(EditChunkLibrary::readNumberPos(L, 1), EditChunkLibrary::readNumberPos(L, 2));
    ZEPH::Ray ray;
    // If mouseRay returns false, the box test is skipped, the ray is left unused and the script
    // gets false.
    const bool hit = EditorWidgetRays::mouseRay(currentSettings(), false, ray) && ray.intersectsBox(box);
    lua_pushboolean(L, hit ? 1 : 0);
    return 1;
}

void EditChunkLibrary::pushNumberPos(lua_State* L, const ZEPH::Vector3& pos)
{
    lua_createtable(L, 0, 3);
    const float values[3] = {pos.x, pos.y, pos.z};
    for (int axis = 0; axis < 3; ++axis)
    {
        lua_pushnumber(L, values[axis]);
        lua_setfield(L, -2, kFields[axis]);
    }
}

BlockPos EditChunkLibrary::readIntPos(lua_State* L, int arg)
{
    luaL_checktype(L, arg, LUA_TTABLE);
    std::int32_t values[3];
    for (int axis = 0; axis < 3; ++axis)
    {
        // lua_getfield honours __index, so the coordinates may also come from the table's
        // metatable.
        lua_getfield(L, arg, kFields[axis]);
        int isInteger = 0;
        const lua_Integer value = lua_tointegerx(L, -1, &isInteger);
        // The range is tested before the narrowing cast, so 2147483648 is an argument error rather
        // than a negative coordinate.
        if (isInteger == 0 || value < INT32_MIN || value > INT32_MAX)
            luaL_argerror(L, arg, lua_pushfstring(L, "integer field '%s' expected", kFields[axis]));
        values[axis] = static_cast<std::int32_t>(value);
        lua_pop(L, 1);
    }
    return {values[0], values[1], values[2]};
}

ZEPH::Vector3 EditChunkLibrary::readNumberPos(lua_State* L, int arg)
{
    luaL_checktype(L, arg, LUA_TTABLE);
    float values[3];
    for (int axis = 0; axis < 3; ++axis)
    {
        lua_getfield(L, arg, kFields[axis]);
        int isNumber = 0;
        const lua_Number value = lua_tonumberx(L, -1, &isNumber);
        if (isNumber == 0)
            luaL_argerror(L, arg, lua_pushfstring(L, "number field '%s' expected", kFields[axis]));
        // A float holds whole numbers exactly only up to 2^24; 16777217 becomes 16777216.
        values[axis] = static_cast<float>(value);
        lua_pop(L, 1);
    }
    return {values[0], values[1], values[2]};
}

void EditChunkLibrary::pushIntPos(lua_State* L, const BlockPos& pos)
{
    lua_createtable(L, 0, 3);
    const std::int32_t values[3] = {pos.x, pos.y, pos.z};
    for (int axis = 0; axis < 3; ++axis)
    {
        lua_pushinteger(L, values[axis]);
        // Takes the value off the stack, so that only the new table is left for the caller.
        lua_setfield(L, -2, kFields[axis]);
    }
}

ZEPH::Box EditChunkLibrary::collisionBox(const ZEPH::Vector3& min, const ZEPH::Vector3& max)
{
    // For min.x = 2.7 and max.x = 4.2 the box runs from 2.01 to 5.01, covering blocks 2 to 4.
    // floor also holds below zero: -0.5 belongs to block -1 and gives -0.99.
    return ZEPH::Box({std::floor(min.x) + 0.01f, std::floor(min.y) + 0.01f, std::floor(min.z) + 0.01f},
                     {std::floor(max.x) + 1.01f, std::floor(max.y) + 1.01f, std::floor(max.z) + 1.01f});
}
}
