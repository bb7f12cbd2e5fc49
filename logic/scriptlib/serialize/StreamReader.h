#pragma once

#include "logic/scriptlib/serialize/SerializeFormat.h"

#include <lua.hpp>

#include <algorithm>
#include <bit>
#include <cstdint>

namespace QUADRON::Serialize
{
// Reads every record of a stream onto the script stack. Source gives the bytes (a chain or a
// contiguous area) and refuses any run longer than what is left; every refusal, and every
// malformed record, raises "Invalid serialize stream %d (line:%d)" with the unread count.
template <class Source>
class StreamReader
{
public:
    // Addresses are refused when the bytes came from a script string: a script could forge them.
    StreamReader(lua_State* state, Source& source, bool addressesAllowed)
        : L(state), m_source(source), m_bAddressesAllowed(addressesAllowed)
    {
    }

    // Pushes the values; returns how many.
    int readAll()
    {
        int count = 0;
        for (;;)
        {
            const std::uint8_t* type = m_source.take(1);
            if (!type)
                return count;
            if (count % kValuesPerStackCheck == 0)
                luaL_checkstack(L, kStackRoom, nullptr);
            readValue(*type, 0);
            ++count;
        }
    }

private:
    static constexpr int kStackRoom = 20;
    static constexpr int kValuesPerStackCheck = 8;

    [[noreturn]] void fail(StreamCheck check)
    {
        luaL_error(L, "Invalid serialize stream %d (line:%d)", static_cast<int>(m_source.remaining()),
                   static_cast<int>(check));
        __builtin_unreachable(); // the error unwinds out of this call
    }

    const std::uint8_t* need(std::size_t count, StreamCheck check)
    {
        const std::uint8_t* bytes = m_source.take(count);
        if (!bytes)
            fail(check);
        return bytes;
    }

    static std::uint64_t littleEndian(const std::uint8_t* bytes, int count)
    {
        std::uint64_t value = 0;
        for (int i = count - 1; i >= 0; --i)
            value = (value << 8) | bytes[i];
        return value;
    }

    lua_Integer readInteger(unsigned cookie)
    {
        switch (cookie)
        {
        case NumberZero:
            return 0;
        case NumberByte:
            return static_cast<lua_Integer>(*need(1, CheckByteInteger));
        case NumberWord:
            return static_cast<lua_Integer>(littleEndian(need(2, CheckWordInteger), 2));
        case NumberDword:
            return static_cast<std::int32_t>(littleEndian(need(4, CheckDwordInteger), 4));
        case NumberQword:
            return static_cast<std::int64_t>(littleEndian(need(8, CheckQwordInteger), 8));
        default:
            fail(CheckNumberCookie);
        }
    }

    void readNumber(unsigned cookie)
    {
        if (cookie == NumberReal)
            lua_pushnumber(L, std::bit_cast<double>(littleEndian(need(8, CheckReal), 8)));
        else
            lua_pushinteger(L, readInteger(cookie));
    }

    void readLongString(unsigned cookie)
    {
        std::int64_t length = 0;
        if (cookie == 2)
            length = static_cast<std::int64_t>(littleEndian(need(2, CheckWordStringLength), 2));
        else if (cookie == 4)
            length = static_cast<std::int32_t>(littleEndian(need(4, CheckDwordStringLength), 4));
        else
            fail(CheckLongStringCookie);
        if (length < 0)
            fail(CheckNegativeStringLength);
        readStringBytes(static_cast<std::size_t>(length));
    }

    void readStringBytes(std::size_t length)
    {
        const std::uint8_t* bytes = need(length, CheckStringBytes);
        lua_pushlstring(L, reinterpret_cast<const char*>(bytes), length);
    }

    std::uint8_t typeInTable()
    {
        return *need(1, CheckTableRecord);
    }

    void readTable(unsigned cookie, int depth)
    {
        lua_Integer arraySize = cookie;
        if (cookie == kLongArrayCookie)
        {
            const std::uint8_t sizeType = *need(1, CheckArraySizeMissing);
            if ((sizeType & 7) != TypeNumber || (sizeType >> 3) == NumberReal)
                fail(CheckArraySizeType);
            arraySize = readInteger(sizeType >> 3);
            if (arraySize < 0)
                fail(CheckArraySizeType);
        }
        luaL_checkstack(L, kStackRoom, nullptr);
        // Every value takes a byte at least: a size beyond what is left must not size the table.
        const lua_Integer presize = std::min<lua_Integer>(arraySize, m_source.remaining());
        lua_createtable(L, static_cast<int>(std::min<lua_Integer>(presize, 1 << 30)), 0);
        for (lua_Integer key = 1; key <= arraySize; ++key)
        {
            readValue(typeInTable(), depth + 1);
            lua_rawseti(L, -2, key);
        }
        for (;;)
        {
            const std::uint8_t keyType = typeInTable();
            if ((keyType & 7) == TypeNil)
                return;
            readValue(keyType, depth + 1);
            readValue(typeInTable(), depth + 1);
            lua_rawset(L, -3);
        }
    }

    void readValue(std::uint8_t type, int depth)
    {
        // Nothing deeper is ever written; the bound also keeps hostile bytes from exhausting
        // the native stack.
        if (depth > kMaxDepth)
            fail(CheckTooDeep);
        const unsigned cookie = type >> 3;
        switch (type & 7)
        {
        case TypeNil:
            lua_pushnil(L);
            break;
        case TypeBoolean:
            lua_pushboolean(L, cookie != 0);
            break;
        case TypeNumber:
            readNumber(cookie);
            break;
        case TypeUserdata:
        {
            if (!m_bAddressesAllowed)
                fail(CheckUserdataFromString);
            const std::uint64_t address = littleEndian(need(8, CheckUserdata), 8);
            lua_pushlightuserdata(L, reinterpret_cast<void*>(static_cast<std::uintptr_t>(address)));
            break;
        }
        case TypeShortString:
            readStringBytes(cookie);
            break;
        case TypeLongString:
            readLongString(cookie);
            break;
        case TypeTable:
            readTable(cookie, depth);
            break;
        default:
            fail(CheckType);
        }
    }

    lua_State* L;
    Source& m_source;
    bool m_bAddressesAllowed;
};
}
