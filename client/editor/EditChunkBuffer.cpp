/*
 * Creates the Lua userdata that hold a box of block ids and recognises them when a script hands
 * them back. push writes header and tag, test compares the tag and then the length with the stored
 * sizes, and check turns a failed test into an argument error.
 */
#include "client/editor/EditChunkBuffer.h"

#include <lua.hpp>

#include <limits>

namespace QUADRON
{
namespace
{
// Its address is the tag; nothing else in the process pushes it.
const char s_bufferTag = 0;
}

std::size_t EditChunkBuffer::cellCountOf(std::int64_t sizeX, std::int64_t sizeY, std::int64_t sizeZ)
{
    if (sizeX < 1 || sizeY < 1 || sizeZ < 1)
        return 0;
    // Each size is below 2^31, so the checks stay inside 64 bits.
    constexpr std::uint64_t kMaxCells = (std::numeric_limits<std::int32_t>::max() - kHeaderBytes) / sizeof(std::int32_t);
    const std::uint64_t plane = std::uint64_t(sizeX) * std::uint64_t(sizeY);
    if (plane > kMaxCells || plane * std::uint64_t(sizeZ) > kMaxCells)
        return 0;
    return std::size_t(plane * std::uint64_t(sizeZ));
}

EditChunkBuffer* EditChunkBuffer::push(lua_State* L, bool includeAir, std::int32_t sizeX, std::int32_t sizeY,
                                       std::int32_t sizeZ)
{
    const std::size_t cells = cellCountOf(sizeX, sizeY, sizeZ);
    if (cells == 0)
        return nullptr;
    auto* buffer = static_cast<EditChunkBuffer*>(lua_newuserdata(L, bytesFor(cells)));
    // test recomputes the length from these sizes, so they must stay as written: 2 x 3 x 4 cells
    // need 16 + 24 x 4 = 112 bytes.
    buffer->includeAir = includeAir ? 1 : 0;
    buffer->sizeX = sizeX;
    buffer->sizeY = sizeY;
    buffer->sizeZ = sizeZ;
    lua_pushlightuserdata(L, const_cast<char*>(&s_bufferTag));
    lua_setuservalue(L, -2);
    return buffer;
}

EditChunkBuffer* EditChunkBuffer::test(lua_State* L, int index)
{
    // Light userdata is turned away here, as it has no user value to look at.
    if (lua_type(L, index) != LUA_TUSERDATA)
        return nullptr;
    // Made absolute because the user value pushed next would shift a relative index.
    index = lua_absindex(L, index);
    lua_getuservalue(L, index);
    const bool tagged = lua_touserdata(L, -1) == &s_bufferTag;
    lua_pop(L, 1);
    if (!tagged)
        return nullptr;
    auto* buffer = static_cast<EditChunkBuffer*>(lua_touserdata(L, index));
    const std::size_t length = lua_rawlen(L, index);
    // The header has to lie within the block before its sizes may be read.
    if (length < kHeaderBytes)
        return nullptr;
    const std::size_t cells = cellCountOf(buffer->sizeX, buffer->sizeY, buffer->sizeZ);
    return cells != 0 && bytesFor(cells) == length ? buffer : nullptr;
}

EditChunkBuffer* EditChunkBuffer::check(lua_State* L, int index)
{
    EditChunkBuffer* buffer = test(L, index);
    if (buffer == nullptr)
        luaL_argerror(L, index, "chunk buffer expected");
    return buffer;
}
}
