/*
 * Drives the Lua serializer through scripts and checks its bytes, round trips, refusals and memory
 * charges. Values go out as a chain of blocks (pack, append), as one contiguous copy of a chain
 * (serialize) or as a Lua string (serialize_string), and come back through unpack, deserialize or
 * deseristring_string. unpack consumes its chain, while a copy stays readable until releaseCopy
 * takes it. The fixture runs its snippets in one state and passes results through Lua globals; the
 * charge tests at the end open states of their own under ScriptBounds.
 */
#include "logic/scriptlib/serialize/SerializeLib.h"

#include "engine/script/ScriptBounds.h"
#include "logic/scriptlib/serialize/LiveBuffers.h"

#include "tests/logic/scriptlib/ScriptRunner.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Deep equality that tells NaN, negative zero and the integer and float subtypes apart.
const char* const kSameHelper = R"(
function same(a, b)
  if type(a) ~= type(b) then return false end
  if type(a) == 'number' then
    if math.type(a) ~= math.type(b) then return false end
    if a ~= a then return b ~= b end
    return a == b and 1 / a == 1 / b
  end
  if type(a) ~= 'table' then return a == b end
  for k, v in pairs(a) do if not same(v, b[k]) then return false end end
  for k in pairs(b) do if a[k] == nil then return false end end
  return true
end
seri = require('seri')
-- The values read from a contiguous copy of a chain of the arguments; nothing is left behind.
function through_copy(...)
  local chain = seri.pack(...)
  local copy = seri.serialize(chain)
  seri.unpack(chain)
  local values = table.pack(seri.deserialize(copy))
  release_copy(copy)
  return table.unpack(values, 1, values.n)
end
)";

// What the code that takes a contiguous copy over does when it is done with it.
int releaseCopy(lua_State* L)
{
    lua_pushboolean(L, QUADRON::Serialize::LiveBuffers::releaseCopy(lua_touserdata(L, 1)));
    return 1;
}

class SerializeLibTest : public ::testing::Test, protected ScriptRunner
{
protected:
    void SetUp() override
    {
        // The helper chunk requires seri as it loads, so the preload has to come before it.
        preload("seri", &luaopen_serialize);
        lua_register(L, "release_copy", &releaseCopy);
        // same() compares reciprocals because 0.0 == -0.0 holds, while 1 / 0.0 and 1 / -0.0 are
        // opposite infinities; NaN is recognised by differing from itself.
        ASSERT_EQ(run(kSameHelper), "");
    }

    // The one result of the expression, as tostring gives it, or the error text.
    std::string eval(const std::string& expression)
    {
        // The value travels through the global result. tostring looks at its first argument, so an
        // expression with several results gives the first one. An error text comes back in the
        // value's place, which makes a failed comparison show it.
        const std::string error = run("result = tostring(" + expression + ")");
        if (!error.empty())
            return error;
        lua_getglobal(L, "result");
        std::string text = lua_tostring(L, -1);
        lua_pop(L, 1);
        return text;
    }

    // serialize_string of the arguments as hexadecimal pairs separated by blanks.
    std::string hexOf(const std::string& arguments)
    {
        const std::string error = run("bytes = seri.serialize_string(" + arguments + ")");
        if (!error.empty())
            return error;
        lua_getglobal(L, "bytes");
        std::size_t size = 0;
        // The size has to come from lua_tolstring: the records contain zero bytes, at which a C
        // string would end.
        const char* bytes = lua_tolstring(L, -1, &size);
        std::string hex;
        for (std::size_t i = 0; i < size; ++i)
        {
            char pair[4];
            // Two digits, a blank and the terminator fill pair exactly; the last byte gets no
            // blank, so the expected texts need none either.
            std::snprintf(pair, sizeof(pair), i + 1 < size ? "%02x " : "%02x", static_cast<unsigned char>(bytes[i]));
            hex += pair;
        }
        lua_pop(L, 1);
        return hex;
    }

    // The error of reading records (hand-built, without the length) as a script string.
    std::string readError(const std::vector<unsigned char>& records)
    {
        // The length counts its own four bytes and goes out low byte first: a single record byte
        // gives 05 00 00 00.
        const std::size_t total = records.size() + 4;
        std::string stream;
        for (int i = 0; i < 4; ++i)
            stream += static_cast<char>(total >> (8 * i));
        stream.append(records.begin(), records.end());
        lua_pushlstring(L, stream.data(), stream.size());
        lua_setglobal(L, "stream");
        return run("seri.deseristring_string(stream)");
    }
};

TEST_F(SerializeLibTest, WritesTheDocumentedBytes)
{
    struct Case
    {
        const char* arguments;
        const char* bytes;
    };
    // After the length, the low three bits of a record's first byte give its type and the upper
    // five a small value. 0x0a is type 2 with 1, an integer in one byte; 0x0c is type 4 with 1, a
    // string of one character; 0x1e is type 6 with 3, a table whose three list values follow. Key
    // and value pairs come after the list, and a nil record, 00, ends them. Non-negative integers
    // take 0, 1, 2, 4 or 8 bytes, the fewest that do; negative ones start at four, so -1 is 22 ff
    // ff ff ff.
    const Case cases[] = {
        {"", "04 00 00 00"},
        {"1, 'a', true", "09 00 00 00 0a 01 0c 61 09"},
        {"nil, false", "06 00 00 00 00 01"},
        {"0", "05 00 00 00 02"},
        {"255, 256", "09 00 00 00 0a ff 12 00 01"},
        {"65535, 65536", "0c 00 00 00 12 ff ff 22 00 00 01 00"},
        {"2147483647", "09 00 00 00 22 ff ff ff 7f"},
        {"2147483648", "0d 00 00 00 32 00 00 00 80 00 00 00 00"},
        {"-1", "09 00 00 00 22 ff ff ff ff"},
        {"-2147483648", "09 00 00 00 22 00 00 00 80"},
        {"-2147483649", "0d 00 00 00 32 ff ff ff 7f ff ff ff ff"},
        {"1.0", "0d 00 00 00 42 00 00 00 00 00 00 f0 3f"},
        {"-0.0", "0d 00 00 00 42 00 00 00 00 00 00 00 80"},
        {"''", "05 00 00 00 04"},
        {"{}", "06 00 00 00 06 00"},
        {"{1, nil, 3}", "0b 00 00 00 1e 0a 01 00 0a 03 00"},
        {"{x = 1}", "0a 00 00 00 06 0c 78 0a 01 00"},
        {"{[1.5] = true}", "10 00 00 00 06 42 00 00 00 00 00 00 f8 3f 09 00"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.arguments);
        EXPECT_EQ(hexOf(c.arguments), c.bytes);
    }
}

TEST_F(SerializeLibTest, StringAndArrayLengthsChooseTheirForms)
{
    struct Case
    {
        const char* arguments;
        const char* prefix; // the bytes after the total length
        int totalLength;
    };
    // A string length up to 31 fits the upper five bits: 31 << 3 | 4 is 0xfc. From 32 on, two
    // length bytes follow 0x15, and from 65536 on, four follow 0x25. In a table's first byte 31 is
    // an escape instead: thirty elements give 0xf6, but thirty-one give 0xfe and then the size as
    // an integer record, 0a 1f.
    const Case cases[] = {
        {"string.rep('x', 31)", "fc 78", 4 + 1 + 31},
        {"string.rep('x', 32)", "15 20 00 78", 4 + 3 + 32},
        {"string.rep('x', 65535)", "15 ff ff 78", 4 + 3 + 65535},
        {"string.rep('x', 65536)", "25 00 00 01 00 78", 4 + 5 + 65536},
        {"{1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30}", "f6 0a 01", 4 + 1 + 60 + 1},
        {"{1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31}", "fe 0a 1f 0a 01",
         4 + 3 + 62 + 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.arguments);
        const std::string hex = hexOf(c.arguments);
        // A byte takes three characters here, so the four length bytes and their blanks end at
        // offset 12.
        EXPECT_EQ(hex.substr(12, std::string(c.prefix).size()), c.prefix);
        // The last pair lacks its blank, so one is added before dividing: 5 characters are 2
        // bytes.
        EXPECT_EQ(static_cast<int>((hex.size() + 1) / 3), c.totalLength);
    }
}

TEST_F(SerializeLibTest, EveryFormRoundTripsItsValues)
{
    // n = 9 is part of the table because table.pack sets that field in the result, and same()
    // compares it with the rest. The 70000 characters need the four-byte length form, and nested
    // mixes a list that has a hole with float, string, boolean and negative keys.
    ASSERT_EQ(run(R"(
      values = {n = 9, 0, -1, math.maxinteger, math.mininteger, 3.0, -0.0, 0/0, 'text', string.rep('y', 70000)}
      nested = {1, nil, 3, {deep = {'x'}}, [1.5] = 'half', ['1'] = 'string key', [true] = false, [-7] = 2^60}
    )"),
              "");
    const char* const forms[] = {
        "seri.unpack(seri.pack(table.unpack(values, 1, values.n)))",
        "through_copy(table.unpack(values, 1, values.n))",
        "seri.deseristring_string(seri.serialize_string(table.unpack(values, 1, values.n)))",
    };
    for (const char* form : forms)
    {
        SCOPED_TRACE(form);
        EXPECT_EQ(eval("same(table.pack(" + std::string(form) + "), values)"), "true");
    }
    EXPECT_EQ(eval("same(seri.deseristring_string(seri.serialize_string(nested)), nested)"), "true");
    // The list size is written with the table, so the hole at 2 does not shorten it.
    EXPECT_EQ(eval("#select(2, pcall(seri.unpack, seri.pack({1, nil, 3})))"), "3");
    EXPECT_EQ(eval("select('#', seri.unpack(seri.pack()))"), "0");
}

TEST_F(SerializeLibTest, AppendContinuesAcrossTheBlockBoundary)
{
    // A long string of n bytes takes 3 + n after the four length bytes: 121 fills the first block.
    for (int stringLength : {119, 120, 121, 122, 300})
    {
        SCOPED_TRACE(stringLength);
        // The lengths put the number after the string at different places around the block's end:
        // 119 leaves two bytes of the block for its five, 120 leaves one and 121 none. The
        // expected length adds the four length bytes, 3 + #s for the string, 5 for 70000, 2 for
        // 'z' and 11 for the table, which is its first byte, nine for 1.5 and the closing nil.
        // append has to return the handle it was given, since the chain grows in place.
        const std::string code = "local s = string.rep('b', " + std::to_string(stringLength) + ")\n" +
                                 "local h = seri.append(nil, s)\n"
                                 "assert(seri.append(h, 70000, 'z') == h)\n"
                                 "assert(seri.append(h, {1.5}) == h)\n"
                                 "local copy, length = seri.serialize(h)\n"
                                 "release_copy(copy)\n"
                                 "assert(length == 4 + 3 + #s + 5 + 2 + 11, length)\n"
                                 "assert(same(table.pack(seri.unpack(h)), {n = 4, s, 70000, 'z', {1.5}}))";
        EXPECT_EQ(run(code), "");
    }
}

TEST_F(SerializeLibTest, NestingIsLimitedTo32Levels)
{
    // nest(2, 'x') gives {{'x'}}. The limit concerns the depth at which a value lies, not the
    // number of tables: nest(32, {}) passes with 33 tables because the innermost is empty and lies
    // at depth 32, while the 1 in nest(33, 1) lies at depth 33.
    ASSERT_EQ(run("function nest(levels, inner) for _ = 1, levels do inner = {inner} end return inner end"), "");
    EXPECT_EQ(eval("same(seri.unpack(seri.pack(nest(32, {}))), nest(32, {}))"), "true");
    EXPECT_EQ(eval("same(seri.unpack(seri.pack(nest(32, 'x'))), nest(32, 'x'))"), "true");
    EXPECT_EQ(run("seri.pack(nest(33, 1))"), "serialize can't pack too depth table");
    // Keys count as well: the outer table puts the key at depth 1, so its innermost table lies at
    // 33.
    EXPECT_EQ(run("seri.serialize_string({[nest(32, {})] = 1})"), "serialize can't pack too depth table");
    // A failed append frees the chain it was given.
    EXPECT_EQ(run("h = seri.pack(1); seri.append(h, nest(40, 1))"), "serialize can't pack too depth table");
    // h still holds the old address, which no longer names a live chain.
    EXPECT_EQ(run("seri.unpack(h)"), "Need a block to unpack");
}

// A table of a few entries at doubling keys has a raw border far beyond them, and every key up
// to it would be written, as nil.
TEST_F(SerializeLibTest, ATableWhoseBorderIsBeyondAnyListIsRefused)
{
    // The keys 5, 10, 20 and so on up to 5 << 22 = 20971520 follow a list of four. The length
    // operator finds 5 present and goes on doubling for as long as it meets a value, so it ends at
    // the last key although nearly all keys below are absent.
    ASSERT_EQ(run("parts = {} for k = 0, 22 do parts[#parts + 1] = '[' .. (5 << k) .. '] = true' end "
                  "sparse = load('return {1, 2, 3, 4, ' .. table.concat(parts, ', ') .. '}')()"),
              "");
    EXPECT_EQ(eval("#sparse"), "20971520");
    const std::string refusal = "serialize: an array of 20971520 elements is refused, more than 16777216";
    EXPECT_EQ(run("seri.pack(sparse)"), refusal);
    // The size is checked for a table inside another one too, not just for an argument.
    EXPECT_EQ(run("seri.serialize_string({sparse})"), refusal);
}

TEST_F(SerializeLibTest, RefusesValuesWithoutARecord)
{
    EXPECT_EQ(run("seri.pack(print)"), "Unsupport type function to serialize");
    // The thread comes after a value that is already written, so this refusal happens in the
    // middle of a chain.
    EXPECT_EQ(run("seri.pack(1, {coroutine.create(print)})"), "Unsupport type thread to serialize");
    EXPECT_EQ(run("seri.serialize_string(io.stdout)"), "Unsupport type userdata to serialize");
}

TEST_F(SerializeLibTest, HandlesAreCheckedAgainstTheLiveChains)
{
    EXPECT_EQ(run("h = seri.pack(1, 2); other = seri.pack(1)"), "");
    // Two integers of one byte each take two bytes apiece after the four length bytes, which makes
    // 8.
    EXPECT_EQ(eval("(function() local copy, length = seri.serialize(h); release_copy(copy); return length end)()"),
              "8");
    EXPECT_EQ(eval("select(2, seri.unpack(h))"), "2"); // serialize left the chain usable
    struct Case
    {
        const char* call;
        const char* error;
    };
    // h is spent by the unpack above. other is a live chain, but deserialize wants a copy, so the
    // two kinds of address are not interchangeable.
    const Case cases[] = {
        {"seri.unpack(h)", "Need a block to unpack"},
        {"seri.append(h, 3)", "Need a block to append"},
        {"seri.serialize(h)", "dump null pointer"},
        {"seri.dump(h)", "dump null pointer"},
        {"seri.deserialize(other)", "deserialize null pointer"},
        {"seri.unpack(io.stdout)", "Need a block to unpack"},
        {"seri.unpack()", "Need a block to unpack"},
        {"seri.deserialize('text')", "deserialize null pointer"},
        {"seri.serialize(1)", "dump null pointer"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(run(c.call), c.error);
    }
    // The refused deserialize left other whole, so it can still be unpacked.
    EXPECT_EQ(eval("seri.unpack(other)"), "1");
    EXPECT_EQ(eval("seri.unpack(seri.append(nil, 5))"), "5");
    // A first argument that is no handle at all starts a new chain, as nil does; a spent handle
    // was refused above.
    EXPECT_EQ(eval("seri.unpack(seri.append(7, 5))"), "5");
}

TEST_F(SerializeLibTest, ACopyReleasedByItsTakerIsRefused)
{
    // The copy has storage of its own: it is read below after its chain was consumed.
    ASSERT_EQ(run("local h = seri.pack('kept'); copy = seri.serialize(h); seri.unpack(h)"), "");
    EXPECT_EQ(eval("seri.deserialize(copy)"), "kept");
    EXPECT_EQ(eval("seri.deserialize(copy)"), "kept"); // reading leaves the copy
    lua_getglobal(L, "copy");
    // The pointer is a plain address, so it stays valid after the pop; the second release must
    // find it gone and answer false.
    void* copy = lua_touserdata(L, -1);
    lua_pop(L, 1);
    EXPECT_TRUE(QUADRON::Serialize::LiveBuffers::releaseCopy(copy));
    EXPECT_FALSE(QUADRON::Serialize::LiveBuffers::releaseCopy(copy));
    EXPECT_EQ(run("seri.deserialize(copy)"), "deserialize null pointer");
}

TEST_F(SerializeLibTest, DumpPrintsTheRecordBytes)
{
    struct Case
    {
        const char* arguments;
        const char* printed;
    };
    // Len leaves out the four length bytes: 1 and 'a' are four record bytes, and an empty pack has
    // none.
    const Case cases[] = {
        {"", "Len = 0\n\n"},
        {"1, 'a'", "Len = 4\n0a 01 0c 61 \n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.arguments);
        std::fflush(stdout);
        testing::internal::CaptureStdout();
        const std::string error = run(std::string("local h = seri.pack(") + c.arguments + "); seri.dump(h); seri.unpack(h)");
        std::fflush(stdout);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
        EXPECT_EQ(error, "");
    }
    // Across blocks: 130 record bytes.
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    // 127 characters behind a first byte and two length bytes make the 130; with the stream's own
    // length the chain holds 134 bytes, past the 128 of one block.
    EXPECT_EQ(run("local h = seri.pack(string.rep('c', 127)); seri.dump(h); seri.unpack(h)"), "");
    std::fflush(stdout);
    const std::string printed = testing::internal::GetCapturedStdout();
    // The heading with its line break is 10 characters and each byte takes 3, so 19 characters
    // reach through the third byte; a final line break ends the whole.
    EXPECT_EQ(printed.substr(0, 19), "Len = 130\n15 7f 00 ");
    EXPECT_EQ(printed.size(), 10 + 130 * 3 + 1);
}

TEST_F(SerializeLibTest, CutShortOrMalformedStreamsNameTheirCheck)
{
    struct Case
    {
        std::vector<unsigned char> records;
        const char* error;
    };
    // The first number in a message is the count of bytes left when the check failed, and the
    // second tells the checks apart. {0x22, 1, 2, 3} promises four bytes and has 3 left. A table's
    // size must be a non-negative integer record: after 0xfe a float, a string and -1 fail the
    // same check. 0x1a and 0x1d have a known type with an unknown form, and 0x07 is no type.
    // {0x06, 0x0a, 0x01} has a key but no value.
    const Case cases[] = {
        {{0x0a}, "Invalid serialize stream 0 (line:476)"},
        {{0x12, 0x01}, "Invalid serialize stream 1 (line:484)"},
        {{0x22, 1, 2, 3}, "Invalid serialize stream 3 (line:492)"},
        {{0x32, 1, 2, 3, 4, 5, 6, 7}, "Invalid serialize stream 7 (line:500)"},
        {{0x1a}, "Invalid serialize stream 0 (line:505)"},
        {{0x42, 1, 2, 3}, "Invalid serialize stream 3 (line:516)"},
        {{0xfe}, "Invalid serialize stream 0 (line:549)"},
        {{0xfe, 0x42, 0, 0, 0, 0, 0, 0, 0, 0}, "Invalid serialize stream 8 (line:554)"},
        {{0xfe, 0x04}, "Invalid serialize stream 0 (line:554)"},
        {{0xfe, 0x22, 0xff, 0xff, 0xff, 0xff, 0x00}, "Invalid serialize stream 1 (line:554)"},
        {{0x15, 0x20}, "Invalid serialize stream 1 (line:603)"},
        {{0x1d}, "Invalid serialize stream 0 (line:610)"},
        {{0x25, 1, 2}, "Invalid serialize stream 2 (line:614)"},
        {{0x25, 0xff, 0xff, 0xff, 0xff}, "Invalid serialize stream 0 (line:615)"},
        {{0x07}, "Invalid serialize stream 0 (line:627)"},
        {{0x06}, "Invalid serialize stream 0 (line:638)"},
        {{0x0e, 0x09}, "Invalid serialize stream 0 (line:638)"},
        {{0x06, 0x0a, 0x01}, "Invalid serialize stream 0 (line:638)"},
        {{0x0c}, "Invalid serialize stream 0 (line:596)"},
        {{0x15, 0x21, 0x00, 'a'}, "Invalid serialize stream 1 (line:596)"},
        // Addresses never come out of a script string.
        {{0x03, 1, 2, 3, 4, 5, 6, 7, 8}, "Invalid serialize stream 8 (line:530)"},
        // A size beyond what is left fails on the missing values, without sizing the table by it.
        {{0xfe, 0x32, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f, 0x09}, "Invalid serialize stream 0 (line:638)"},
        {{0x06, 0x42, 0, 0, 0, 0, 0, 0, 0xf8, 0x7f, 0x09, 0x00}, "table index is NaN"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(readError(c.records), c.error);
    }
    // Each 0x06 opens a table without list values, so the next byte is its first key and lies one
    // level deeper. Depths 0 to 32 are accepted, which uses 33 bytes; the 34th is read and
    // refused, leaving 6 of 40.
    const std::vector<unsigned char> tooDeep(40, 0x06);
    EXPECT_EQ(readError(tooDeep), "Invalid serialize stream 6 (line:545)");
}

TEST_F(SerializeLibTest, AStringsLengthFieldMustFitTheString)
{
    struct Case
    {
        std::string stream;
        const char* error;
    };
    // The length must cover its own four bytes and no more than the string holds: 9 over five
    // bytes and 3 over four both fail, as does a string too short for the field. The count in
    // these messages is the size of the whole string.
    const Case cases[] = {
        {"", "Invalid serialize stream 0 (line:440)"},
        {std::string("\x04\x00\x00", 3), "Invalid serialize stream 3 (line:440)"},
        {std::string("\x09\x00\x00\x00\x0a", 5), "Invalid serialize stream 5 (line:440)"},
        {std::string("\x03\x00\x00\x00", 4), "Invalid serialize stream 4 (line:440)"},
        {std::string("\xff\xff\xff\xff", 4), "Invalid serialize stream 4 (line:440)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.error);
        lua_pushlstring(L, c.stream.data(), c.stream.size());
        lua_setglobal(L, "stream");
        EXPECT_EQ(run("seri.deseristring_string(stream)"), c.error);
    }
    // Bytes past the length are not read.
    EXPECT_EQ(eval("seri.deseristring_string('\\6\\0\\0\\0\\10\\7\\10\\8')"), "7");
}
}

namespace
{
// The error text of code run as one call from the program, "" when it ran.
std::string runCall(lua_State* L, const char* code)
{
    // The call is made only when the chunk loaded; a failure of either step leaves its message on
    // top of the stack.
    if (luaL_loadstring(L, code) == LUA_OK && LUA_REGISTER::protectedCall(L, 0, 0, 0) == LUA_OK)
        return "";
    std::string error = lua_tostring(L, -1);
    lua_pop(L, 1);
    return error;
}

// A state under bounds with the standard libraries and this one as "seri"; null when none was made.
lua_State* newSeriState(LUA_REGISTER::ScriptBounds& bounds)
{
    lua_State* L = LUA_REGISTER::ScriptBounds::newState(bounds);
    if (L == nullptr)
        return nullptr;
    luaL_openlibs(L);
    luaL_requiref(L, "seri", &luaopen_serialize, 1);
    // luaL_requiref sets the global and also leaves the module on the stack, hence the pop.
    lua_pop(L, 1);
    return L;
}
}

// A chain or a copy is a bare address that no collector frees: a script's loop of packs held
// native memory past its state's limit. Each is charged to the state while it is live.
TEST(SerializeLibCharge, ChainsAndCopiesAreChargedToTheScriptsStateWhileLive)
{
    LUA_REGISTER::ScriptBounds bounds;
    lua_State* L = newSeriState(bounds);
    ASSERT_NE(L, nullptr);
    // Later checks look at the difference from this value, so whatever is charged before the first
    // pack does not matter.
    const std::size_t chargedBefore = bounds.nativeBytesInUse();
    // Has to match the repeat count written in the script below.
    constexpr std::size_t Text = 100000;
    ASSERT_EQ(runCall(L, "chain = seri.pack(string.rep('x', 100000)) copy = seri.serialize(chain)"), "");
    // A lower bound, as record heads and block overhead come on top of the two texts.
    EXPECT_GE(bounds.nativeBytesInUse() - chargedBefore, 2 * Text);
    ASSERT_EQ(runCall(L, "seri.unpack(chain)"), "");
    EXPECT_GE(bounds.nativeBytesInUse() - chargedBefore, Text);
    // Below two texts, the chain's charge must be gone, while the copy still carries its own.
    EXPECT_LT(bounds.nativeBytesInUse() - chargedBefore, 2 * Text);
    lua_getglobal(L, "copy");
    EXPECT_TRUE(QUADRON::Serialize::LiveBuffers::releaseCopy(lua_touserdata(L, -1)));
    lua_pop(L, 1);
    EXPECT_EQ(bounds.nativeBytesInUse(), chargedBefore);

    lua_gc(L, LUA_GCCOLLECT, 0);
    // The limit is what is in use now, script and native bytes together, plus one mebibyte.
    // Sixteen texts of 65536 bytes fill that by themselves, so the loop fails long before 1000.
    // The collection before it keeps garbage from widening the room.
    bounds.setMemoryLimit(bounds.bytesInUse() + chargedBefore + (std::size_t(1) << 20));
    EXPECT_NE(runCall(L, "held = {} local text = string.rep('x', 65536)"
                         " for i = 1, 1000 do held[i] = seri.pack(text) end")
                  .find("not enough memory"),
              std::string::npos);
    // Zero takes the limit off again, so that the unpacking below can allocate its strings.
    bounds.setMemoryLimit(0);
    // The chains stored before the failure are still live, since a failed call frees nothing that
    // held refers to.
    EXPECT_GT(bounds.nativeBytesInUse(), chargedBefore);
    ASSERT_EQ(runCall(L, "for _, chain in ipairs(held) do seri.unpack(chain) end"), "");
    EXPECT_EQ(bounds.nativeBytesInUse(), chargedBefore);
    lua_close(L);
}

// One table holding a long string many times writes its bytes as often: the chain was charged
// only once written whole, so a pack of a few megabytes of script memory filled gigabytes
// natively first. The blocks are charged as they are written, and the writer stops at the limit.
TEST(SerializeLibCharge, AWriteStopsAtTheLimitAsItGoes)
{
    struct Case
    {
        const char* name;
        const char* call;
    };
    // Covers the three writers: a new chain, an existing chain that append has to free on failure,
    // and a string result.
    const Case cases[] = {
        {"pack", "seri.pack(held)"},
        {"append", "seri.append(seri.pack(1), held)"},
        {"serialize_string", "seri.serialize_string(held)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LUA_REGISTER::ScriptBounds bounds;
        lua_State* L = newSeriState(bounds);
        ASSERT_NE(L, nullptr);
        // 2100 times a mebibyte passes the stream's length field too, which refused it only after.
        ASSERT_EQ(runCall(L, "held = {} local text = string.rep('x', 1 << 20) for i = 1, 2100 do held[i] = text end"),
                  "");
        lua_gc(L, LUA_GCCOLLECT, 0);
        const std::size_t chargedBefore = bounds.nativeBytesInUse();
        // held refers to one string 2100 times, so the script's own memory stays near a mebibyte,
        // and eight more let only a few of the repeats be written.
        bounds.setMemoryLimit(bounds.bytesInUse() + chargedBefore + (std::size_t(8) << 20));
        EXPECT_NE(runCall(L, c.call).find("not enough memory"), std::string::npos);
        bounds.setMemoryLimit(0);
        // An exact match: the blocks written before the stop are given back, and so is the chain
        // append started from.
        EXPECT_EQ(bounds.nativeBytesInUse(), chargedBefore);
        lua_close(L);
    }
}
