/*
 * Checks misc.data_encode and misc.data_decode from Lua: the exact bytes written, the values read
 * back, and the errors for values or bytes that are refused. Bytes appear in the cases as spaced
 * hex pairs, which two helpers convert in either direction, and a third runs the decoder and turns
 * its results into comparable text. In a value's first byte the low hex digit gives the kind, and
 * the high digit holds a small value or length, or the width of what follows. The last test
 * depends on state shared by the whole process.
 */
#include "MiscLuaState.h"

#include "logic/scriptlib/misc/DataEncoding.h"

#include <gtest/gtest.h>

namespace
{
// The casts matter where char is signed: a byte such as 0xff would otherwise shift to a negative
// index into digits.
std::string hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (const char c : bytes)
    {
        if (!text.empty())
            text += ' ';
        text += digits[static_cast<unsigned char>(c) >> 4];
        text += digits[static_cast<unsigned char>(c) & 0xF];
    }
    return text;
}

std::string unhex(const std::string& text)
{
    // Steps by three characters, two digits and a separator, so the text must have exactly one
    // character between pairs. A trailing space adds nothing: "02 " and "02" both give one byte.
    std::string bytes;
    for (std::size_t i = 0; i + 1 < text.size(); i += 3)
        bytes += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
    return bytes;
}

// The decoded values as "type:value" texts joined by ",", or the error.
std::string decoded(MiscLuaState& state, const std::string& bytes)
{
    // Pushed with its length, since encoded bytes often contain zeros.
    lua_pushlstring(state.L, bytes.data(), bytes.size());
    lua_setglobal(state.L, "input");
    // math.type tells integer from float and gives nil for other types, for which type steps in.
    // Tables show only their type because their tostring holds an address. Counting with
    // select('#', ...) keeps trailing nils.
    return state.bytes(R"(
        (function(...)
            local out = {}
            for i = 1, select('#', ...) do
                local v = select(i, ...)
                out[#out + 1] = math.type(v) or type(v)
                if type(v) ~= 'table' then out[#out] = out[#out] .. ':' .. tostring(v) end
            end
            return table.concat(out, ',')
        end)(misc.data_decode(input)))");
}
}

// Small numbers sit in the high digit with 4 added: 0 is 42 and 11 is f2, while 12 needs a byte of
// its own, 02 0c. Wider values take 2, 4 or 8 bytes, lowest byte first. Negative integers store
// their distance below -1, so -1 is 43, -13 is 03 0c, and the smallest integer still fits in 8
// bytes.
TEST(DataEncoding, WritesTheShortestForms)
{
    struct Case
    {
        const char* value;
        const char* bytes;
    };
    // Whole floats are written like integers under their own kinds, so 3.0 is 74, and -0.0 loses
    // its sign. Other floats take 4 bytes if that keeps the value, as 0.5 does, else 8, as 0.1
    // does. A table has two 2-byte counts, array elements and then pairs: {1, nil, 3} has one
    // element, 52, and one pair, key 72 and value 72, since the array part ends at the first nil.
    const Case cases[] = {
        {"nil", "00"},
        {"false", "01"},
        {"true", "11"},
        {"0", "42"},
        {"11", "f2"},
        {"12", "02 0c"},
        {"255", "02 ff"},
        {"256", "12 00 01"},
        {"65535", "12 ff ff"},
        {"65536", "22 00 00 01 00"},
        {"4294967296", "32 00 00 00 00 01 00 00 00"},
        {"math.maxinteger", "32 ff ff ff ff ff ff ff 7f"},
        {"-1", "43"},
        {"-12", "f3"},
        {"-13", "03 0c"},
        {"math.mininteger", "33 ff ff ff ff ff ff ff 7f"},
        {"3.0", "74"},
        {"-0.0", "44"},
        {"-3.0", "65"},
        {"2.0^40", "34 00 00 00 00 00 01 00 00"},
        {"0.5", "06 00 00 00 3f"},
        {"-0.25", "06 00 00 80 be"},
        {"0.1", "16 9a 99 99 99 99 99 b9 3f"},
        {"1/0", "06 00 00 80 7f"},
        {"2.0^63", "06 00 00 00 5f"},
        {"'abc'", "77 61 62 63"},
        {"''", "47"},
        {"'abcdefghijkl'", "07 0c 61 62 63 64 65 66 67 68 69 6a 6b 6c"},
        {"'a\\0b'", "77 61 00 62"},
        {"{}", "08 00 00 00 00"},
        {"{1, 2, x = 3}", "08 02 00 01 00 52 62 57 78 72"},
        {"{1, nil, 3}", "08 01 00 01 00 52 72 72"},
        {"{{}}", "08 01 00 00 00 08 00 00 00 00"},
    };
    MiscLuaState state;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(hex(state.bytes(std::string("misc.data_encode(") + c.value + ")")), c.bytes);
    }
    EXPECT_EQ(state.bytes("misc.data_encode()"), "");
    // Several values are simply written one after another with no count, so a trailing nil needs
    // its own 00 byte.
    EXPECT_EQ(hex(state.bytes("misc.data_encode(1, 'a', nil)")), "52 57 61 00");
    // Only the first byte is compared, because the sign and payload bits of a NaN can differ
    // between processors.
    EXPECT_EQ(hex(state.bytes("misc.data_encode(0/0)")).substr(0, 2), "06");
}

TEST(DataEncoding, ReadsBackWhatItWrites)
{
    MiscLuaState state;
    struct Case
    {
        const char* values;
        // A std::string, unlike the plain pointers of the other tables, so that the expected text
        // can hold the zero byte of 'x\0y'.
        std::string expected;
    };
    using namespace std::string_literals;
    const Case cases[] = {
        {"nil, nil", "nil:nil,nil:nil"},
        {"3.0, 3, -0.0", "float:3.0,integer:3,float:0.0"},
        {"0.5, 0.1, -7.25, 1e300", "float:0.5,float:0.1,float:-7.25,float:1e+300"},
        {"math.mininteger, math.maxinteger", "integer:-9223372036854775808,integer:9223372036854775807"},
        {"true, false, 'x\\0y'", "boolean:true,boolean:false,string:x\0y"s},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.values);
        const std::string bytes = state.bytes(std::string("misc.data_encode(") + c.values + ")");
        EXPECT_EQ(decoded(state, bytes), c.expected);
    }
    // Empty input is no error: it decodes to no values at all.
    EXPECT_EQ(decoded(state, ""), "");
    // Covers keys outside the array part: the integer 10, the string '1', which must stay apart
    // from the integer 1, and the float 2.5.
    EXPECT_TRUE(state.check(R"(
        local t = {1, 'two', {3, k = {deep = true}}, [10] = 'ten', ['1'] = 'string one', [2.5] = false}
        local back = misc.data_decode(misc.data_encode(t))
        return back[1] == 1 and back[2] == 'two' and back[3][1] == 3 and back[3].k.deep == true
           and back[10] == 'ten' and back['1'] == 'string one' and back[2.5] == false and #back == 3)"));
    EXPECT_TRUE(state.check(R"(
        local t = misc.data_decode(misc.data_encode({1, nil, 3}))
        return t[1] == 1 and t[2] == nil and t[3] == 3)"));
    // A number argument is read as its text: "1" is the byte 0x31, true in a long form.
    EXPECT_TRUE(state.check("return misc.data_decode(1) == true"));
}

TEST(DataEncoding, ReaderTakesLongerFormsAndOtherWidths)
{
    MiscLuaState state;
    struct Case
    {
        const char* bytes;
        const char* values;
    };
    // The writer would give 5 as 92, but the 8-byte form is read too. The high digit is ignored
    // for nil and tables, and a nonzero one means true for booleans. Eight ff bytes under the
    // non-negative kind wrap round to -1.
    const Case cases[] = {
        {"32 05 00 00 00 00 00 00 00", "integer:5"},
        {"f0", "nil:nil"},
        {"21", "boolean:true"},
        {"26 00 00 00 00 00 00 f0 3f", "float:1.0"},
        {"04 00", "float:0.0"},
        {"45", "float:-1.0"},
        {"32 ff ff ff ff ff ff ff ff", "integer:-1"},
        {"f8 00 00 00 00", "table"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(decoded(state, unhex(std::string(c.bytes) + " ")), c.values);
    }
}

TEST(DataEncoding, RefusesWhatItCannotWrite)
{
    MiscLuaState state;
    struct Case
    {
        const char* code;
        const char* message;
    };
    // A count has two bytes, so 65536 elements or pairs are one too many. A table that contains
    // itself is not recognised as such; it ends at the same depth limit as 1000 nested tables.
    const Case cases[] = {
        {"misc.data_encode(print)", "can't encode type: function"},
        {"misc.data_encode(coroutine.create(print))", "can't encode type: thread"},
        {"misc.data_encode(io.stdout)", "can't encode type: userdata"},
        {"misc.data_encode({f = print})", "can't encode type: function"},
        {"local t = {} for i = 1, 65536 do t[i] = i end misc.data_encode(t)", "table array element too many?!"},
        {"local t = {} for i = 1, 65536 do t['k' .. i] = i end misc.data_encode(t)", "table key-value element too many?!"},
        {"local t = {} t.self = t misc.data_encode(t)", "nested too deep"},
        {"local t = {} for i = 1, 1000 do t = {t} end misc.data_encode(t)", "nested too deep"},
        {"misc.data_decode({})", "bad argument #1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        // The code runs a second time only when the check fails, to show the error it gave.
        EXPECT_NE(state.run(c.code).find(c.message), std::string::npos) << state.run(c.code);
    }
    // The largest count that fits must pass; each element takes at least one byte, hence the bound
    // on the length.
    EXPECT_EQ(state.run("local t = {} for i = 1, 65535 do t[i] = i end assert(#misc.data_encode(t) > 65535)"), "");
}

TEST(DataEncoding, RefusesMalformedInput)
{
    MiscLuaState state;
    struct Case
    {
        const char* bytes;
        const char* message;
    };
    // The first cases end before the bytes they announce: 22 wants four and has three, 77 wants
    // three characters and has one. A table's count is compared with the bytes left before its
    // elements are read, so five elements with one byte left are refused at once, whereas two
    // elements with two bytes left pass and fail later, when 02 05 has used up both.
    const Case cases[] = {
        {"02", "decode_uint-1 out of range"},
        {"12 00", "decode_uint-2 out of range"},
        {"22 00 00 00", "decode_uint-4 out of range"},
        {"32 00 00 00 00 00 00 00", "decode_uint-8 out of range"},
        {"06 00 00", "decode_float out of range"},
        {"16 00 00 00 00 00 00 00", "decode_double out of range"},
        {"08 00 00", "decode_table_size out of range"},
        {"77 61", "decode_str out of range"},
        {"07 ff", "decode_str out of range"},
        {"09", "decode error type: 9"},
        {"ff", "decode error type: 255"},
        {"08 02 00 00 00 02 05", "decode out of range"},
        {"08 01 00 00 00 08 01 00 00 00", "decode_table_count out of range"},
        {"08 00 00 01 00 00 00", "table index is nil"},
        {"08 01 00 00 00 08 05 00 00 00 42", "decode_table_count out of range"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bytes);
        const std::string error = decoded(state, unhex(std::string(c.bytes) + " "));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // These bytes are well formed, 1000 tables of one element around a 0, so depth is the only
    // reason to refuse them.
    std::string deep;
    for (int i = 0; i < 1000; ++i)
        deep += unhex("08 01 00 00 00 ");
    deep += unhex("42 ");
    EXPECT_NE(decoded(state, deep).find("nested too deep"), std::string::npos);
}

// The one-off dump is process-wide: this is the only test that fails on a top-level table.
TEST(DataEncoding, FirstTopLevelCountFailureCarriesACappedDump)
{
    MiscLuaState state;
    // Nested failures give the bare text and leave the dump for later.
    EXPECT_NE(decoded(state, unhex("08 01 00 00 00 08 05 00 00 00 42 ")).find("out of range>"), std::string::npos);

    // The header claims 65535 elements and 65535 pairs, but only 5000 bytes follow.
    const std::string bad = unhex("08 ff ff ff ff ") + std::string(5000, 'x');
    // Only the process's first such failure carries the dump: a repeat of the case in the same
    // process gets the bare text at once.
    static bool s_bRanBefore = false;
    const bool dumped = !s_bRanBefore;
    s_bRanBefore = true;
    const std::string first = decoded(state, bad);
    if (dumped)
    {
        // The numbers are the four count bytes read as one value, the bytes left, the two counts
        // and the total input of 5 + 5000 bytes; the dump of the input follows.
        EXPECT_NE(first.find("decode_table_count out of range 4294967295 5000 65535 65535 5005 08 ff ff ff ff 78 "),
                  std::string::npos)
            << first;
        EXPECT_NE(first.find("78 ...>"), std::string::npos);
        // Each dumped byte takes three characters, two digits and a space; the 200 leaves room for
        // the text around them.
        EXPECT_LT(first.size(), 3u * QUADRON::DataEncoding::MaxDumpBytes + 200);
    }
    else
        EXPECT_NE(first.find("decode_table_count out of range>"), std::string::npos) << first;

    const std::string second = decoded(state, bad);
    // The ">" right after "range" shows that no numbers or dump follow.
    EXPECT_NE(second.find("decode_table_count out of range>"), std::string::npos) << second;
}
