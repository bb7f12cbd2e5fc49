#include "logic/scriptlib/serialize/StreamWriter.h"

#include "engine/script/ContainerTables.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <utility>

namespace QUADRON::Serialize
{
namespace
{
// Room for the keys, values and nested table of one level of a table walk.
constexpr int kTableStackRoom = 20;
// The most one value's record takes besides a string's bytes: a type byte and eight of number.
constexpr std::size_t kMostFixedRecord = 9;
// Chain bytes charged at once ahead of the writing, so that a charge is not asked per value.
constexpr std::int64_t kChargeStep = 64 * 1024;
}

StreamWriter::StreamWriter(lua_State* state, BlockChain& chain)
    : L(state), m_chain(chain)
{
}

void StreamWriter::writeArguments(int first)
{
    const int top = lua_gettop(L);
    for (int index = first; index <= top; ++index)
        writeValue(index, 0);
    if (m_chain.length() > std::numeric_limits<std::int32_t>::max())
        luaL_error(L, "serialize stream too long");
}

LUA_REGISTER::NativeCharge StreamWriter::takeCharge()
{
    // Down to the chain's own blocks: a smaller charge is always granted.
    m_charge.resize(L, chainBytes(static_cast<std::int32_t>(m_chain.length())),
                    LUA_REGISTER::NativeCharge::EndedBy::Owner);
    m_nRoom = 0;
    return std::move(m_charge);
}

void StreamWriter::makeRoom(std::size_t more)
{
    const std::int64_t needed = m_chain.length() + static_cast<std::int64_t>(more);
    if (needed <= m_nRoom)
        return;
    if (needed > std::numeric_limits<std::int32_t>::max())
        luaL_error(L, "serialize stream too long");
    const std::int64_t room = std::min<std::int64_t>(needed + kChargeStep, std::numeric_limits<std::int32_t>::max());
    if (!m_charge.resize(L, chainBytes(static_cast<std::int32_t>(room)), LUA_REGISTER::NativeCharge::EndedBy::Owner))
        LUA_REGISTER::NativeCharge::raiseNotEnoughMemory(L);
    m_nRoom = room;
}

void StreamWriter::writeLittleEndian(std::uint64_t value, int bytes)
{
    std::uint8_t buffer[8];
    for (int i = 0; i < bytes; ++i)
        buffer[i] = static_cast<std::uint8_t>(value >> (8 * i));
    m_chain.write(buffer, static_cast<std::size_t>(bytes));
}

void StreamWriter::writeValue(int index, int depth)
{
    if (depth > kMaxDepth)
        luaL_error(L, "serialize can't pack too depth table");
    makeRoom(kMostFixedRecord);
    switch (lua_type(L, index))
    {
    case LUA_TNIL:
        m_chain.writeByte(typeByte(TypeNil, 0));
        break;
    case LUA_TBOOLEAN:
        m_chain.writeByte(typeByte(TypeBoolean, lua_toboolean(L, index) ? 1 : 0));
        break;
    case LUA_TNUMBER:
        if (lua_isinteger(L, index))
            writeInteger(lua_tointeger(L, index));
        else
            writeReal(lua_tonumber(L, index));
        break;
    case LUA_TLIGHTUSERDATA:
        m_chain.writeByte(typeByte(TypeUserdata, 0));
        writeLittleEndian(reinterpret_cast<std::uintptr_t>(lua_touserdata(L, index)), 8);
        break;
    case LUA_TSTRING:
        writeString(index);
        break;
    case LUA_TTABLE:
        writeTable(lua_absindex(L, index), depth);
        break;
    default:
        luaL_error(L, "Unsupport type %s to serialize", luaL_typename(L, index));
    }
}

void StreamWriter::writeInteger(lua_Integer value)
{
    if (value == 0)
        m_chain.writeByte(typeByte(TypeNumber, NumberZero));
    else if (value > 0 && value <= 0xFF)
    {
        m_chain.writeByte(typeByte(TypeNumber, NumberByte));
        writeLittleEndian(static_cast<std::uint64_t>(value), 1);
    }
    else if (value > 0 && value <= 0xFFFF)
    {
        m_chain.writeByte(typeByte(TypeNumber, NumberWord));
        writeLittleEndian(static_cast<std::uint64_t>(value), 2);
    }
    else if (value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max())
    {
        m_chain.writeByte(typeByte(TypeNumber, NumberDword));
        writeLittleEndian(static_cast<std::uint64_t>(value), 4);
    }
    else
    {
        m_chain.writeByte(typeByte(TypeNumber, NumberQword));
        writeLittleEndian(static_cast<std::uint64_t>(value), 8);
    }
}

void StreamWriter::writeReal(lua_Number value)
{
    m_chain.writeByte(typeByte(TypeNumber, NumberReal));
    writeLittleEndian(std::bit_cast<std::uint64_t>(static_cast<double>(value)), 8);
}

void StreamWriter::writeString(int index)
{
    std::size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    if (length <= kMaxShortString)
        m_chain.writeByte(typeByte(TypeShortString, static_cast<unsigned>(length)));
    else if (length <= 0xFFFF)
    {
        m_chain.writeByte(typeByte(TypeLongString, 2));
        writeLittleEndian(length, 2);
    }
    else if (length <= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    {
        m_chain.writeByte(typeByte(TypeLongString, 4));
        writeLittleEndian(length, 4);
    }
    else
        luaL_error(L, "serialize stream too long");
    makeRoom(length);
    m_chain.write(text, length);
}

void StreamWriter::writeTable(int index, int depth)
{
    luaL_checkstack(L, kTableStackRoom, nullptr);
    const lua_Integer arraySize = LUA_REGISTER::readRawArrayLength(L, index, "serialize");
    if (arraySize <= kMaxArrayCookie)
        m_chain.writeByte(typeByte(TypeTable, static_cast<unsigned>(arraySize)));
    else
    {
        m_chain.writeByte(typeByte(TypeTable, kLongArrayCookie));
        writeInteger(arraySize);
    }
    for (lua_Integer key = 1; key <= arraySize; ++key)
    {
        lua_rawgeti(L, index, key);
        writeValue(-1, depth + 1);
        lua_pop(L, 1);
    }
    lua_pushnil(L);
    while (lua_next(L, index) != 0)
    {
        const bool inArray = lua_isinteger(L, -2) && lua_tointeger(L, -2) >= 1 && lua_tointeger(L, -2) <= arraySize;
        if (!inArray)
        {
            writeValue(-2, depth + 1);
            writeValue(-1, depth + 1);
        }
        lua_pop(L, 1);
    }
    m_chain.writeByte(typeByte(TypeNil, 0));
}
}
