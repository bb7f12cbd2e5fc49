/*
 * Turns Lua values into a compact byte string and back. encode runs a Writer over its arguments
 * and decode runs a Reader until the input is used up; both recurse through tables with a depth
 * count that starts at 0. The Writer appends to one buffer and fills in a table's counts
 * afterwards, while the Reader moves one position forward and checks what is left before it takes
 * bytes. Failures on either side are raised as Lua errors.
 */
#include "logic/scriptlib/misc/DataEncoding.h"

#include "engine/script/ScriptFloat.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

// Byte format. Values follow one another with no header; all numbers are little-endian.
//
// Every value starts with a tag byte: bits 0-3 the type, bits 4-7 the width code.
// Unsigned field (integers, integral floats, string lengths), by width code:
//   0: 1 byte follows   1: 2 bytes   2: 4 bytes   3: 8 bytes
//   4-15: the number is the width code - 4 (0..11), nothing follows
// The writer takes the shortest form.
//
//   type 0  nil                     tag 0x00
//   type 1  boolean                 0x01 false, 0x11 true
//   type 2  integer >= 0            unsigned field: the value
//   type 3  integer < 0             unsigned field: the complement of the value (-1 -> 0)
//   type 4  integral float >= 0     as type 2, inside the signed 64-bit range
//   type 5  integral float < 0      as type 3
//   type 6  other float             0x06 + 4-byte single when the single holds it exactly
//                                   (and NaN, infinity), else 0x16 + 8-byte double
//   type 7  string                  unsigned field: byte length, then the bytes
//   type 8  table                   0x08, u32 count word (bits 0-15: n array values,
//                                   bits 16-31: m pairs), the values at 1..n, then m key/value
//
// The reader also takes any width code on nil and tables, any non-zero width as true and as
// double, and unsigned fields in longer forms than needed.

namespace QUADRON
{
namespace
{
// Requested anew for each value, so every level of nesting has its own room on the Lua stack.
constexpr int kStackRoom = 10;
constexpr std::size_t kInitialCapacity = 128;
// The array and pair counts each fill 16 bits of the count word.
constexpr lua_Integer kMaxCount = 65535;

// These numbers are the low half of the tag byte, so changing one breaks data already written.
// Each negative type must directly follow its positive one, because signedNumber adds 1 to get it.
enum Type : std::uint8_t
{
    Nil = 0,
    Boolean = 1,
    PositiveInteger = 2,
    NegativeInteger = 3,
    PositiveIntegralFloat = 4,
    NegativeIntegralFloat = 5,
    Float = 6,
    Text = 7,
    Table = 8,
};

// Shared by all Lua states of the process, hence atomic.
std::atomic<bool> g_bTableCountDumped{false};

class Writer
{
public:
    explicit Writer(lua_State* L) : m_L(L) { m_bytes.reserve(kInitialCapacity); }

    const std::string& bytes() const { return m_bytes; }

    // Appends one value and leaves the stack as it was. Functions, userdata and threads raise an
    // error.
    void value(int index, int depth)
    {
        luaL_checkstack(m_L, kStackRoom, "data_encode");
        switch (lua_type(m_L, index))
        {
        case LUA_TNIL:
            m_bytes += static_cast<char>(Nil);
            break;
        case LUA_TBOOLEAN:
            m_bytes += static_cast<char>(lua_toboolean(m_L, index) ? 0x11 : 0x01);
            break;
        case LUA_TNUMBER:
            number(index);
            break;
        case LUA_TSTRING:
        {
            std::size_t length = 0;
            // Reached only for real strings. On a number lua_tolstring would change the value in
            // place, which would upset lua_next when that value is a table key.
            const char* text = lua_tolstring(m_L, index, &length);
            unsignedField(Text, length);
            m_bytes.append(text, length);
            break;
        }
        case LUA_TTABLE:
            table(index, depth);
            break;
        default:
            luaL_error(m_L, "can't encode type: %s", luaL_typename(m_L, index));
        }
    }

private:
    void unsignedField(std::uint8_t type, std::uint64_t number)
    {
        // Small numbers fit in the tag: integer 5 is the single byte 0x92, as 5 + 4 = 9 is the
        // width code. 11 gives 0xF2, the last that fits, and 12 becomes 0x02 0x0C.
        if (number < 12)
        {
            m_bytes += static_cast<char>(((number + 4) << 4) | type);
            return;
        }
        int width;
        std::size_t size;
        if (number <= 0xFF)
            width = 0, size = 1;
        else if (number <= 0xFFFF)
            width = 1, size = 2;
        else if (number <= 0xFFFFFFFFu)
            width = 2, size = 4;
        else
            width = 3, size = 8;
        m_bytes += static_cast<char>((width << 4) | type);
        littleEndian(number, size);
    }

    void littleEndian(std::uint64_t number, std::size_t size)
    {
        // Holds the widest field, so size must not exceed 8.
        char bytes[8];
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>((number >> (8 * i)) & 0xFF);
        m_bytes.append(bytes, size);
    }

    void signedNumber(std::uint8_t positiveType, std::int64_t value)
    {
        // The complement maps -1 to 0 and -300 to 299, so small negative numbers stay short, and
        // the lowest 64-bit integer needs no negation that would overflow.
        if (value >= 0)
            unsignedField(positiveType, static_cast<std::uint64_t>(value));
        else
            unsignedField(positiveType + 1, ~static_cast<std::uint64_t>(value));
    }

    void number(int index)
    {
        // Lua's two number kinds are kept apart: 3 is written as 0x72 and 3.0 as 0x74.
        if (lua_isinteger(m_L, index))
        {
            signedNumber(PositiveInteger, lua_tointeger(m_L, index));
            return;
        }
        const lua_Number value = lua_tonumber(m_L, index);
        lua_Integer integral = 0;
        // The second test rejects whole floats outside the signed 64-bit range, such as 1e300, and
        // infinity; these go on as plain floats.
        if (std::floor(value) == value && lua_numbertointeger(value, &integral))
        {
            signedNumber(PositiveIntegralFloat, integral);
            return;
        }
        const float single = LUA_REGISTER::toFloat(value);
        // 0.5 survives the trip through a single and takes 4 bytes, 0.1 does not and takes 8. NaN
        // never equals itself, so it needs its own test.
        if (static_cast<lua_Number>(single) == value || std::isnan(value))
        {
            std::uint32_t bits;
            std::memcpy(&bits, &single, sizeof(bits));
            m_bytes += static_cast<char>(Float);
            littleEndian(bits, 4);
            return;
        }
        std::uint64_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        m_bytes += static_cast<char>(0x10 | Float);
        littleEndian(bits, 8);
    }

    void table(int index, int depth)
    {
        // Also ends the recursion for a table that contains itself.
        if (depth >= DataEncoding::MaxDepth)
            luaL_error(m_L, "table nested too deep (more than %d levels)", DataEncoding::MaxDepth);
        // Values are pushed above the table while it is read, which would shift a relative index.
        index = lua_absindex(m_L, index);
        m_bytes += static_cast<char>(Table);
        // An offset and not a pointer, because the buffer may move as the contents are appended.
        // The four zero bytes hold the place of counts that are known only at the end.
        const std::size_t countAt = m_bytes.size();
        m_bytes.append(4, '\0');

        lua_Integer arrayCount = 0;
        for (;;)
        {
            // The array part ends at the first nil: with values at 1, 2 and 4 it has two, and key
            // 4 is written as a pair.
            if (lua_geti(m_L, index, arrayCount + 1) == LUA_TNIL)
            {
                lua_pop(m_L, 1);
                break;
            }
            // Tested after a further value was found, so exactly 65535 elements still pass.
            if (arrayCount == kMaxCount)
                luaL_error(m_L, "table array element too many?!");
            value(lua_gettop(m_L), depth + 1);
            lua_pop(m_L, 1);
            ++arrayCount;
        }

        lua_Integer pairCount = 0;
        lua_pushnil(m_L);
        while (lua_next(m_L, index) != 0)
        {
            // Skips what the array part has already written. Lua stores whole float keys as
            // integers, so no array key escapes this test.
            if (lua_isinteger(m_L, -2))
            {
                const lua_Integer key = lua_tointeger(m_L, -2);
                if (key >= 1 && key <= arrayCount)
                {
                    lua_pop(m_L, 1);
                    continue;
                }
            }
            if (pairCount == kMaxCount)
                luaL_error(m_L, "table key-value element too many?!");
            const int top = lua_gettop(m_L);
            value(top - 1, depth + 1);
            value(top, depth + 1);
            // Removes the value but keeps the key, which lua_next needs to find the following one.
            lua_pop(m_L, 1);
            ++pairCount;
        }

        // For {5, a = true} both counts are 1, so the word is 01 00 01 00. The whole table is 08,
        // that word, 92 for the 5, 57 61 for "a" and 11 for true.
        const std::uint32_t count = static_cast<std::uint32_t>(arrayCount) | (static_cast<std::uint32_t>(pairCount) << 16);
        for (std::size_t i = 0; i < 4; ++i)
            m_bytes[countAt + i] = static_cast<char>((count >> (8 * i)) & 0xFF);
    }

    lua_State* m_L;
    std::string m_bytes;
};

// Holds a bare pointer to the input, so the string must outlive the reader. The position never
// passes the size, which keeps m_size - m_pos from wrapping below zero.
class Reader
{
public:
    Reader(lua_State* L, const char* data, std::size_t size) : m_L(L), m_data(data), m_size(size) {}

    bool atEnd() const { return m_pos >= m_size; }

    // Pushes exactly one value or raises an error; table relies on this to pair keys with values.
    void value(int depth)
    {
        luaL_checkstack(m_L, kStackRoom, "data_decode: too many values");
        if (atEnd())
            luaL_error(m_L, "decode out of range");
        // Made unsigned before the shift, since a plain char with its top bit set could give a
        // negative width.
        const std::uint8_t tag = static_cast<std::uint8_t>(m_data[m_pos++]);
        const int width = tag >> 4;
        switch (tag & 0x0F)
        {
        case Nil:
            lua_pushnil(m_L);
            break;
        case Boolean:
            lua_pushboolean(m_L, width != 0);
            break;
        case PositiveInteger:
            lua_pushinteger(m_L, static_cast<lua_Integer>(unsignedField(width)));
            break;
        case NegativeInteger:
            // Undoes the writer's complement: a field of 0 gives -1.
            lua_pushinteger(m_L, static_cast<lua_Integer>(~unsignedField(width)));
            break;
        case PositiveIntegralFloat:
            lua_pushnumber(m_L, static_cast<lua_Number>(unsignedField(width)));
            break;
        case NegativeIntegralFloat:
            // Goes through the signed type first. Converted directly, the complement of 0 would
            // become about 1.8e19 instead of -1.
            lua_pushnumber(m_L, static_cast<lua_Number>(static_cast<std::int64_t>(~unsignedField(width))));
            break;
        case Float:
            floatValue(width);
            break;
        case Text:
        {
            const std::uint64_t length = unsignedField(width);
            // Compared in 64 bits before the length is narrowed or used, so a huge length cannot
            // wrap past the test.
            if (length > m_size - m_pos)
                luaL_error(m_L, "decode_str out of range");
            lua_pushlstring(m_L, m_data + m_pos, static_cast<std::size_t>(length));
            m_pos += static_cast<std::size_t>(length);
            break;
        }
        case Table:
            table(depth);
            break;
        default:
            luaL_error(m_L, "decode error type: %d", static_cast<int>(tag));
        }
    }

private:
    // Reads size bytes, at most 8, lowest first; what only names the field in the error text.
    std::uint64_t fixed(std::size_t size, const char* what)
    {
        if (size > m_size - m_pos)
            luaL_error(m_L, "decode_%s out of range", what);
        std::uint64_t number = 0;
        for (std::size_t i = 0; i < size; ++i)
            number |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(m_data[m_pos + i])) << (8 * i);
        m_pos += size;
        return number;
    }

    std::uint64_t unsignedField(int width)
    {
        switch (width)
        {
        case 0:
            return fixed(1, "uint-1");
        case 1:
            return fixed(2, "uint-2");
        case 2:
            return fixed(4, "uint-4");
        case 3:
            return fixed(8, "uint-8");
        default:
            // Width codes 4 to 15 carry the numbers 0 to 11 and take no further bytes.
            return static_cast<std::uint64_t>(width - 4);
        }
    }

    void floatValue(int width)
    {
        if (width == 0)
        {
            const std::uint32_t bits = static_cast<std::uint32_t>(fixed(4, "float"));
            float single;
            std::memcpy(&single, &bits, sizeof(single));
            lua_pushnumber(m_L, static_cast<lua_Number>(single));
            return;
        }
        const std::uint64_t bits = fixed(8, "double");
        double number;
        std::memcpy(&number, &bits, sizeof(number));
        lua_pushnumber(m_L, static_cast<lua_Number>(number));
    }

    void table(int depth)
    {
        if (depth >= DataEncoding::MaxDepth)
            luaL_error(m_L, "decode table nested too deep (more than %d levels)", DataEncoding::MaxDepth);
        const std::uint32_t count = static_cast<std::uint32_t>(fixed(4, "table_size"));
        const std::uint32_t arrayCount = count & 0xFFFF;
        const std::uint32_t pairCount = count >> 16;
        const std::size_t left = m_size - m_pos;
        // Each value takes at least one byte, so 2 array values and 1 pair need 4 or more. Testing
        // this before the table is created keeps a short input from reserving room for 65535
        // entries.
        if (left < static_cast<std::size_t>(arrayCount) + 2 * static_cast<std::size_t>(pairCount))
            tableCountError(count, left, arrayCount, pairCount, depth == 0);

        lua_createtable(m_L, static_cast<int>(arrayCount), static_cast<int>(pairCount));
        const int table = lua_gettop(m_L);
        for (std::uint32_t i = 1; i <= arrayCount; ++i)
        {
            value(depth + 1);
            lua_rawseti(m_L, table, i);
        }
        for (std::uint32_t i = 0; i < pairCount; ++i)
        {
            // The key is pushed first and the value above it, the order lua_rawset expects; it
            // then takes both off the stack.
            value(depth + 1);
            value(depth + 1);
            lua_rawset(m_L, table);
        }
    }

    // The first failure on a top-level table in the process's life carries the numbers and a
    // dump of the input (cut at MaxDumpBytes), to find where bad data came from.
    void tableCountError(std::uint32_t count, std::size_t left, std::uint32_t arrayCount,
                                      std::uint32_t pairCount, bool topLevel)
    {
        // The order of the tests matters: a nested failure returns its short message without using
        // up the single dump.
        if (!topLevel || g_bTableCountDumped.exchange(true))
            luaL_error(m_L, "decode_table_count out of range");
        std::string text = "decode_table_count out of range";
        char numbers[128];
        // In order: the count word, the bytes left, the array count, the pair count and the size
        // of the input.
        std::snprintf(numbers, sizeof(numbers), " %u %zu %u %u %zu ", count, left, arrayCount, pairCount, m_size);
        text += numbers;
        const std::size_t shown = m_size < static_cast<std::size_t>(DataEncoding::MaxDumpBytes)
                                      ? m_size
                                      : static_cast<std::size_t>(DataEncoding::MaxDumpBytes);
        for (std::size_t i = 0; i < shown; ++i)
        {
            // Two digits, a space and the closing zero.
            char hex[4];
            std::snprintf(hex, sizeof(hex), "%02x ", static_cast<unsigned>(static_cast<std::uint8_t>(m_data[i])));
            text += hex;
        }
        if (shown < m_size)
            text += "...";
        // Puts the script position in front as luaL_error does, while the long text is passed by
        // length and not through a format. lua_error does not return, so table never goes on with
        // bad counts.
        luaL_where(m_L, 1);
        lua_pushlstring(m_L, text.data(), text.size());
        lua_concat(m_L, 2);
        lua_error(m_L);
    }

    lua_State* m_L;
    const char* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};
}

// All arguments go into one string, one after another; without arguments it is empty.
int DataEncoding::encode(lua_State* L)
{
    const int count = lua_gettop(L);
    Writer writer(L);
    for (int i = 1; i <= count; ++i)
        writer.value(i, 0);
    lua_pushlstring(L, writer.bytes().data(), writer.bytes().size());
    return 1;
}

int DataEncoding::decode(lua_State* L)
{
    std::size_t size = 0;
    const char* data = luaL_checklstring(L, 1, &size);
    // The input stays on the stack below the results, which keeps the reader's pointer valid.
    const int base = lua_gettop(L);
    Reader reader(L, data, size);
    // The number of values is not stored, so reading goes on to the last byte; an empty string
    // gives no results.
    while (!reader.atEnd())
        reader.value(0);
    return lua_gettop(L) - base;
}
}
