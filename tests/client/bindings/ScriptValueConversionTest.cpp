/*
 * Checks how Lua values become C++ strings, dimensions, rectangles, colours and lists, and how
 * such values go back, for CEGUI types and the engine's own. A test pushes a Lua expression, reads
 * it through LuaValue or CallArgument and compares the result; in the other direction it pushes a
 * C++ value and lets a small Lua function describe it. Reads that may raise go through
 * readProtected. Stack heights are compared along the way, since a conversion that left or took a
 * value would upset its neighbours. The last test sends null pointers through a script call.
 */
#include "client/bindings/CEGUIValues.h"
#include "engine/gui/GUIStringScript.h"
#include "engine/gui/Touch.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/script/CallArgument.h"
#include "engine/script/LuaEngine.h"
#include "engine/script/LuaValue.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace
{
using LUA_REGISTER::LuaValue;

// Works on a bare Lua state, new for each test, without the engine around it. The helpers hand
// values over on the stack: push leaves one, popBytes and inspect consume it.
class ScriptValueConversionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        L = luaL_newstate();
        luaL_openlibs(L);
    }
    void TearDown() override { lua_close(L); }

    // Pushes the value of the Lua expression.
    void push(const char* expression)
    {
        // The chunk's result stays on the stack for the caller to read and pop.
        const std::string chunk = std::string("return ") + expression;
        ASSERT_EQ(LUA_OK, luaL_dostring(L, chunk.c_str())) << lua_tostring(L, -1);
    }
    // The Lua value at the top as its bytes, then popped.
    std::string popBytes()
    {
        // The length is taken from Lua so that zero bytes survive, and the bytes are copied before
        // the pop, after which Lua may free them. A value without text gives "<no text>", which
        // keeps it apart from an empty string.
        std::size_t length = 0;
        const char* bytes = lua_tolstring(L, -1, &length);
        std::string text = bytes != nullptr ? std::string(bytes, length) : std::string("<no text>");
        lua_pop(L, 1);
        return text;
    }
    // Runs the Lua function body on the pushed value (as "v"), answering its one result as text.
    std::string inspect(const char* body)
    {
        const std::string chunk = std::string("return function(v) return ") + body + " end";
        EXPECT_EQ(LUA_OK, luaL_dostring(L, chunk.c_str()));
        // The function was pushed above the value and lua_pcall wants it below its argument, so it
        // is moved under. The call consumes both and leaves one result, or the error message, for
        // popBytes.
        lua_insert(L, -2);
        EXPECT_EQ(LUA_OK, lua_pcall(L, 1, 1, 0)) << lua_tostring(L, -1);
        return popBytes();
    }

    lua_State* L = nullptr;
};

TEST_F(ScriptValueConversionTest, TheFourTextFormsReadAndPushBack)
{
    // One Lua expression with what each string type holds after reading it, and the text that
    // comes out when that string is pushed again.
    struct Case
    {
        const char* expression;
        std::vector<std::uint32_t> guiCodePoints; // CEGUI::String
        std::vector<std::uint16_t> engineGuiUnits; // ZEPH::GUIString
        std::string engineBytes;                   // ZEPH::String
        std::string guiPushed;
        std::string engineGuiPushed;
    };
    // The first two rows show where the types differ. A zero byte is kept by CEGUI::String and
    // ZEPH::String but ends a GUIString, and pushing the CEGUI string stops there too, giving "a".
    // U+1F600 does not fit a 16-bit unit, so GUIString holds a space, 0x20, in its place. Numbers
    // read as their text, nil and tables as empty.
    const Case cases[] = {
        {"'a\\0b'", {'a', 0, 'b'}, {'a'}, std::string("a\0b", 3), "a", "a"},
        {"'\\xF0\\x9F\\x98\\x80'", {0x1F600}, {0x20}, "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", " "},
        {"'ok'", {'o', 'k'}, {'o', 'k'}, "ok", "ok", "ok"},
        {"12", {'1', '2'}, {'1', '2'}, "12", "12", "12"},
        {"1.5", {'1', '.', '5'}, {'1', '.', '5'}, "1.5", "1.5", "1.5"},
        {"nil", {}, {}, "", "", ""},
        {"{}", {}, {}, "", "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expression);
        push(c.expression);
        const int top = lua_gettop(L);
        const CEGUI::String gui = LuaValue<CEGUI::String>::read(L, -1);
        const ZEPH::GUIString engineGui = LuaValue<ZEPH::GUIString>::read(L, -1);
        const ZEPH::String engine = LuaValue<ZEPH::String>::read(L, -1);
        // Three reads of the same value must leave the stack as it was.
        EXPECT_EQ(top, lua_gettop(L));
        lua_pop(L, 1);

        EXPECT_EQ(std::vector<std::uint32_t>(gui.ptr(), gui.ptr() + gui.length()), c.guiCodePoints);
        EXPECT_EQ(std::vector<std::uint16_t>(engineGui.data(), engineGui.data() + engineGui.length()),
                  c.engineGuiUnits);
        EXPECT_EQ(std::string(engine.data(), engine.size()), c.engineBytes);

        LuaValue<CEGUI::String>::push(L, gui);
        EXPECT_EQ(popBytes(), c.guiPushed);
        LuaValue<ZEPH::GUIString>::push(L, engineGui);
        EXPECT_EQ(popBytes(), c.engineGuiPushed);
        LuaValue<ZEPH::String>::push(L, engine);
        EXPECT_EQ(popBytes(), c.engineBytes);
        // One below top, because the value read was popped and each push was matched by popBytes.
        EXPECT_EQ(top - 1, lua_gettop(L));
    }
}

TEST_F(ScriptValueConversionTest, MalformedUtf8RaisesNothing)
{
    // A lead byte without its continuation, two bytes that UTF-8 does not use, a three-byte
    // sequence cut short, and a code point above U+10FFFF. The reads are not in a protected call,
    // so a Lua error would end the process; getting through the loop is the check.
    for (const char* expression : {"'\\xC3('", "'\\xFF\\xFE'", "'\\xE2\\x82'", "'\\xF4\\x90\\x80\\x80'"})
    {
        SCOPED_TRACE(expression);
        push(expression);
        LuaValue<CEGUI::String>::read(L, -1);
        LuaValue<ZEPH::GUIString>::read(L, -1);
        lua_pop(L, 1);
    }
}

// Texts long enough for the eight-byte ASCII steps, with sequences, malformed bytes and zero
// bytes at and across their edges, and sequences cut by the end, come out code point for code
// point as the library's decoder gives them.
TEST_F(ScriptValueConversionTest, TextDecodesAsTheLibraryDecoderDoes)
{
    // Goes by length, so zero code points in the middle are compared too.
    const auto codePoints = [](const CEGUI::String& text) {
        return std::vector<std::uint32_t>(text.ptr(), text.ptr() + text.length());
    };
    const auto readBack = [&](const std::string& bytes) {
        lua_pushlstring(L, bytes.data(), bytes.size());
        const CEGUI::String text = LuaValue<CEGUI::String>::read(L, -1);
        lua_pop(L, 1);
        return codePoints(text);
    };
    using namespace std::string_literals;
    // Seven, eight and nine letters lie around one eight-byte step, and the two-byte sequence
    // after "abcdefg" begins at offset 7 and so crosses its edge. The s suffix keeps zero bytes
    // inside a literal. Some literals are split after an escape because a following letter such as
    // a would be read as one more hex digit.
    for (const std::string& bytes :
         {"abcdefg"s, "abcdefgh"s, "abcdefghi"s, "abcdefghi\0jklmnopqrstuvwxyz0123456789AB"s, "\0\0\0\0\0\0\0\0\0"s,
          "abcdefgh\xC3\xA9ijklmnopq\xE2\x82\xACrstuvwxy\xF0\x9F\x98\x80z"s, "abcdefg\xC3\xA9hijklmnop"s,
          "\x80" "abcdefghij"s, "\xC3(abcdefgh"s, "\xFF" "abcdefgh\xF8\x80\x80\x80"s, "\xC0\x80\xED\xA0\x80\xF4\x90\x80\x80"s,
          "\xE2\0\x82" "abcdefghijkl"s, "abcdefgh\xC3"s, "abcdefghijklmnop\xE2\x82"s, "ab\xF0"s, "abcdefgh\xF0\x9F\x98"s})
    {
        SCOPED_TRACE(bytes);
        // The expected value comes from the CEGUI constructor itself, so malformed input is held
        // to whatever the library makes of it.
        EXPECT_EQ(readBack(bytes),
                  codePoints(CEGUI::String(reinterpret_cast<const CEGUI::utf8*>(bytes.data()), bytes.size())));
    }
}

// A text argument decodes into a string kept from call to call: each text must come out as the
// library's own decoding gives it, whatever longer or shorter text the kept string held before,
// and arguments held at once (more than the thread keeps) never share a string.
TEST_F(ScriptValueConversionTest, TextArgumentsDecodeAsTheLibraryOverKeptStrings)
{
    using TextArgument = LUA_REGISTER::CallArgument<const CEGUI::String&>;
    const auto codePoints = [](const CEGUI::String& text) {
        return std::vector<std::uint32_t>(text.ptr(), text.ptr() + text.length());
    };
    const auto libraryDecoding = [&](const std::string& bytes) {
        return codePoints(CEGUI::String(reinterpret_cast<const CEGUI::utf8*>(bytes.data()), bytes.size()));
    };
    // Forty characters in one byte each, against forty in two bytes each below: the same length in
    // code points but not in bytes.
    const std::string longAscii(40, 'x');
    std::string longAccented;
    for (int i = 0; i < 40; ++i)
        longAccented += "\xC3\xA9";
    // In this order a kept string goes from long to short and from wide to narrow text.
    for (const std::string& bytes : {longAscii, std::string("ok"), longAccented, std::string("a\0b", 3),
                                     std::string("\xF0\x9F\x98\x80z"), std::string(), std::string("ab\xC3"),
                                     std::string("0123456789abcdef0123456789abcdef")})
    {
        SCOPED_TRACE(bytes);
        lua_pushlstring(L, bytes.data(), bytes.size());
        // Lives for one pass of the loop, so its string is free to be used again for the next
        // text.
        TextArgument argument(L, -1);
        EXPECT_EQ(codePoints(argument.get()), libraryDecoding(bytes));
        lua_pop(L, 1);
    }
    // A deque does not move its elements when one is added at the end, so the arguments stay where
    // they were built.
    std::deque<TextArgument> held;
    for (int i = 0; i < 12; ++i)
    {
        lua_pushstring(L, (std::to_string(i) + std::string(36, 'k')).c_str());
        held.emplace_back(L, -1);
        // The Lua text is popped while the argument is kept, so the check below reads the decoded
        // string alone.
        lua_pop(L, 1);
    }
    // Compared after all twelve exist. Each text begins with its own index, so a string shared by
    // two arguments would show the wrong number.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(codePoints(held[i].get()), libraryDecoding(std::to_string(i) + std::string(36, 'k'))) << i;
}

// Reads the argument as T through a protected call: "error" when Lua raised, else the text of
// what describe gives.
template <typename T, typename Describe>
std::string readProtected(lua_State* L, Describe describe)
{
    // A Lua C function cannot capture, so the describer and the result pass through statics.
    // s_describe is set on the first call for a given T and lambda type and kept from then on, so
    // a describer must not carry state that changes between calls.
    static Describe s_describe = describe;
    static std::string s_result;
    lua_pushcfunction(L, [](lua_State* state) {
        s_result = s_describe(LuaValue<T>::read(state, 1));
        return 0;
    });
    // The value was pushed first; the function goes under it to make it argument 1.
    lua_insert(L, -2);
    // The call takes the value either way and returns nothing. On failure the message is popped,
    // so the stack is back to its height before the value was pushed.
    if (lua_pcall(L, 1, 0, 0) != LUA_OK)
    {
        lua_pop(L, 1);
        return "error";
    }
    return s_result;
}

std::string pair(float a, float b)
{
    // Four characters of each number: 0.5 prints as 0.500000 and is cut to 0.50, and 10 is cut to
    // 10.0.
    return "(" + std::to_string(a).substr(0, 4) + "," + std::to_string(b).substr(0, 4) + ")";
}

TEST_F(ScriptValueConversionTest, UnifiedDimensionsOfBothLibrariesReadAlike)
{
    struct Case
    {
        const char* expression;
        std::string expected;
    };
    // Missing entries and entries that are not numbers read as 0. nil, a number and a boolean
    // cannot be indexed, so they raise. A string can be indexed through the string library's
    // metatable and has nothing at 1 or 2, so 'x' gives zeros and no error.
    const Case cases[] = {
        {"{0.5}", "(0.50,0.00)"}, {"{0, 10}", "(0.00,10.0)"}, {"{}", "(0.00,0.00)"}, {"{1}", "(1.00,0.00)"},
        {"{'x', {}}", "(0.00,0.00)"}, {"nil", "error"}, {"3", "error"}, {"true", "error"}, {"'x'", "(0.00,0.00)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expression);
        const int top = lua_gettop(L);
        push(c.expression);
        EXPECT_EQ(c.expected, readProtected<ZEPH::UDim>(L, [](const ZEPH::UDim& d) { return pair(d.scale, d.offset); }));
        push(c.expression);
        EXPECT_EQ(c.expected,
                  readProtected<CEGUI::UDim>(L, [](const CEGUI::UDim& d) { return pair(d.d_scale, d.d_offset); }));
        // top was taken before the push, and readProtected consumes what it reads.
        EXPECT_EQ(top, lua_gettop(L));
    }
}

TEST_F(ScriptValueConversionTest, RectanglesColoursAndNumberListsRead)
{
    // Two entries fill left and top; the missing right and bottom are 0.
    push("{1, 2}");
    EXPECT_EQ("(1.00,2.00)(0.00,0.00)", readProtected<ZEPH::ERect>(L, [](const ZEPH::ERect& r) {
                  return pair(r.left, r.top) + pair(r.right, r.bottom);
              }));
    // Missing green and blue read as 0 but a missing alpha as 1, and the one colour goes to all
    // four corners.
    push("{r = 1}");
    EXPECT_EQ("1.00 0.00 0.00 1.00 same", readProtected<CEGUI::ColourRect>(L, [](const CEGUI::ColourRect& c) {
                  const CEGUI::Colour& tl = c.d_top_left;
                  const bool same = c.d_top_right == tl && c.d_bottom_left == tl && c.d_bottom_right == tl;
                  return std::to_string(tl.getRed()).substr(0, 4) + " " + std::to_string(tl.getGreen()).substr(0, 4) +
                         " " + std::to_string(tl.getBlue()).substr(0, 4) + " " +
                         std::to_string(tl.getAlpha()).substr(0, 4) + (same ? " same" : " differ");
              }));
    push("nil");
    EXPECT_EQ("error", readProtected<CEGUI::ColourRect>(L, [](const CEGUI::ColourRect&) { return std::string(); }));

    // Prints scale and offset in the order min x, min y, max x, max y.
    const auto describeURect = [](const CEGUI::URect& r) {
        return pair(r.d_min.d_x.d_scale, r.d_min.d_x.d_offset) + pair(r.d_min.d_y.d_scale, r.d_min.d_y.d_offset) +
               pair(r.d_max.d_x.d_scale, r.d_max.d_x.d_offset) + pair(r.d_max.d_y.d_scale, r.d_max.d_y.d_offset);
    };
    // A missing part is filled with zeros: min has no y here and max is absent. A part of the
    // wrong kind raises, as min = 3 does below.
    push("{min = {{0, 10}}}");
    EXPECT_EQ("(0.00,10.0)(0.00,0.00)(0.00,0.00)(0.00,0.00)", readProtected<CEGUI::URect>(L, describeURect));
    push("{}");
    EXPECT_EQ("(0.00,0.00)(0.00,0.00)(0.00,0.00)(0.00,0.00)", readProtected<CEGUI::URect>(L, describeURect));
    push("{min = 3}");
    EXPECT_EQ("error", readProtected<CEGUI::URect>(L, describeURect));
    push("{min = {{0.5, 1}, {2, 3}}, max = {{4, 5}, {6, 7}}}");
    EXPECT_EQ("(0.50,1.00)(2.00,3.00)(4.00,5.00)(6.00,7.00)", readProtected<ZEPH::URect>(L, [](const ZEPH::URect& r) {
                  return pair(r.min.x.scale, r.min.x.offset) + pair(r.min.y.scale, r.min.y.offset) +
                         pair(r.max.x.scale, r.max.x.offset) + pair(r.max.y.scale, r.max.y.offset);
              }));

    // 2.5 has no integer form and reads as 0, the text '7' converts, and 4294967297, which is 2^32
    // + 1, keeps its low 32 bits and reads as 1.
    push("{1, 2.5, '7', 4294967297}");
    EXPECT_EQ("1 0 7 1", readProtected<std::vector<std::int32_t>>(L, [](const std::vector<std::int32_t>& v) {
                  std::string text;
                  for (std::int32_t n : v)
                      text += (text.empty() ? "" : " ") + std::to_string(n);
                  return text;
              }));
    push("{1, '2', 'x'}");
    const int table = lua_gettop(L);
    // Starts at a value that no entry gives, so the first read shows that out was written.
    float out = -1.0f;
    EXPECT_TRUE(LUA_REGISTER::getTableNumber(L, table, 2, out));
    EXPECT_EQ(2.0f, out);
    // 'x' is present but not a number: the answer is true, with 0. The missing entry 4 answers
    // false, and out is 0 as well.
    EXPECT_TRUE(LUA_REGISTER::getTableNumber(L, table, 3, out));
    EXPECT_EQ(0.0f, out);
    EXPECT_FALSE(LUA_REGISTER::getTableNumber(L, table, 4, out));
    EXPECT_EQ(0.0f, out);
    EXPECT_EQ(table, lua_gettop(L));
}

TEST_F(ScriptValueConversionTest, GeometryPushesOneValueOfItsForm)
{
    // pushValue is a plain function pointer, so its lambdas capture nothing and get the state as
    // an argument. describe is a Lua expression over the pushed value v.
    struct Case
    {
        const char* name;
        void (*pushValue)(lua_State*);
        const char* describe;
        std::string expected;
    };
    // Lua prints floats with a fraction, so the four ERect numbers join up as 1.02.03.04.0. The
    // colour rectangle comes out as its top left colour, red, and without alpha. math.tointeger
    // gives the map's 4294967295 the same text whether it arrives as an integer or a float, and a
    // value wrapped to -1 would fail.
    const Case cases[] = {
        {"UVector2",
         [](lua_State* L) { LuaValue<CEGUI::UVector2>::push(L, CEGUI::UVector2(CEGUI::UDim(0.5f, 10), CEGUI::UDim(0, 20))); },
         "v[1][1] .. ',' .. v[1][2] .. ',' .. v[2][1] .. ',' .. v[2][2]", "0.5,10.0,0.0,20.0"},
        {"USize",
         [](lua_State* L) { LuaValue<CEGUI::USize>::push(L, CEGUI::USize(CEGUI::UDim(0.5f, 10), CEGUI::UDim(0, 20))); },
         "v.width[1] .. ',' .. v.width[2] .. ',' .. v.height[1] .. ',' .. v.height[2]", "0.5,10.0,0.0,20.0"},
        {"ColourRect",
         [](lua_State* L) {
             const CEGUI::Colour blue(0, 0, 1, 1);
             LuaValue<CEGUI::ColourRect>::push(L, CEGUI::ColourRect(CEGUI::Colour(1, 0, 0, 1), blue, blue, blue));
         },
         "v.r .. ',' .. v.g .. ',' .. v.b .. ',' .. tostring(v.a)", "1.0,0.0,0.0,nil"},
        {"ZEPH UVector2",
         [](lua_State* L) { LuaValue<ZEPH::UVector2>::push(L, ZEPH::UVector2({0.5f, 10}, {0, 20})); },
         "v[1][1] .. ',' .. v[1][2] .. ',' .. v[2][1] .. ',' .. v[2][2]", "0.5,10.0,0.0,20.0"},
        {"ERect", [](lua_State* L) { LuaValue<ZEPH::ERect>::push(L, ZEPH::ERect(1, 2, 3, 4)); },
         "v[1] .. v[2] .. v[3] .. v[4] .. tostring(v.left)", "1.02.03.04.0nil"},
        {"Sizef", [](lua_State* L) { LuaValue<CEGUI::Sizef>::push(L, CEGUI::Sizef(3, 4)); }, "v.width .. ',' .. v.height",
         "3.0,4.0"},
        {"UIntMap",
         [](lua_State* L) { LuaValue<std::map<ZEPH::String, std::uint32_t>>::push(L, {{"max", 4294967295u}}); },
         "math.tointeger(v.max)", "4294967295"},
        {"empty list", [](lua_State* L) { LuaValue<std::vector<float>>::push(L, {}); }, "type(v) .. #v", "table0"},
        {"GUIString list",
         [](lua_State* L) { LuaValue<std::vector<ZEPH::GUIString>>::push(L, {ZEPH::GUIString("a"), ZEPH::GUIString("b")}); },
         "v[1] .. v[2]", "ab"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int top = lua_gettop(L);
        c.pushValue(L);
        // Checked before inspect, which consumes the value.
        EXPECT_EQ(top + 1, lua_gettop(L));
        EXPECT_EQ(c.expected, inspect(c.describe));
    }
}

TEST_F(ScriptValueConversionTest, SetTableStringStoresIntoTheTableOnTop)
{
    lua_newtable(L);
    // Index -1 means the table as the stack stands at the call, although storing a field pushes
    // values above it. The zero byte must survive, and a null key is refused with false.
    EXPECT_TRUE(LUA_REGISTER::setTableString(L, -1, "GameName", ZEPH::String("a\0b", 3)));
    EXPECT_FALSE(LUA_REGISTER::setTableString(L, -1, nullptr, ZEPH::String("x")));
    // Neither the stored field nor the refused one may leave anything above the table.
    EXPECT_EQ(1, lua_gettop(L));
    EXPECT_EQ(std::string("a\0b", 3), inspect("v.GameName"));
}
}

namespace
{
// Arguments left out for null pointers would shift the rest, and 7 would arrive as set instead of
// n.
TEST(ScriptCallArguments, NullWindowsAndTouchesArriveAsNilInTheirPlaces)
{
    LUA_REGISTER::LuaEngine engine;
    engine.init();
    lua_State* L = engine.getState();
    ASSERT_EQ(LUA_OK, luaL_dostring(L, "function ui_event(name, set, window, touch, n)\n"
                                       "  got = #name .. name .. tostring(set) .. tostring(window) .. tostring(touch) .. n\n"
                                       "end"));
    // The name is given four units, but pushing stops at the zero, so the script sees "ab" with
    // length 2.
    const ZEPH::GUIString name(ZEPH::GUIString().assign("ab\0c", 4));
    // The casts give each null its pointer type, which a bare nullptr would not carry into the
    // template call.
    EXPECT_TRUE(engine.callFunction("ui_event", name, static_cast<ZEPH::GUIWindow*>(nullptr),
                                    static_cast<ZEPH::GUIWindow*>(nullptr), static_cast<const ZEPH::Touch*>(nullptr), 7));
    lua_getglobal(L, "got");
    EXPECT_STREQ("2abnilnilnil7", lua_tostring(L, -1));
    lua_pop(L, 1);
    // The call itself must leave nothing on the stack once the global has been popped.
    EXPECT_EQ(0, lua_gettop(L));
}
}
