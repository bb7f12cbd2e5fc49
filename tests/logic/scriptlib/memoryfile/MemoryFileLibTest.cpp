/*
 * Runs short Lua snippets against the memoryfile library and compares what they return, as text,
 * with the expected text. The fixture loads the module and defines Lua globals for the snippets;
 * eval then wraps a case's statements in a function, runs them and brings the result or the error
 * text back to C++. Stored names and their locks outlive a single snippet, so tests whose cases
 * depend on a name's state empty the store before each case, while others simply overwrite their
 * one name. Errors are checked through run, which gives an empty string on success.
 */
#include "logic/scriptlib/memoryfile/MemoryFileLib.h"

#include "tests/logic/scriptlib/ScriptRunner.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

namespace
{
class MemoryFileLibTest : public ::testing::Test, protected ScriptRunner
{
protected:
    void SetUp() override
    {
        // The module has to be registered before the chunk below, whose first statement requires
        // it.
        preload("memoryfile", &luaopen_memoryfile);
        // The helpers are globals because each later snippet is a chunk of its own and would not
        // see locals of this one. In show, select('#', ...) counts nils too, so a failed open
        // gives "nil|Memfile x not found" rather than an empty text, and the extra parentheses cut
        // select down to one value.
        ASSERT_EQ(run(R"(
          mf = require('memoryfile')
          -- Stores contents under name through a file opened for writing.
          function store(name, contents) local f = mf.open(name, 'w'); f:write(contents); f:close() end
          -- The results of a call as text, joined by '|'.
          function show(...)
            local parts = {}
            for i = 1, select('#', ...) do parts[i] = tostring((select(i, ...))) end
            return table.concat(parts, '|')
          end
        )"),
                  "");
    }

    // Opening the library again forgets every stored and locked name.
    void freshStore()
    {
        // The global mf keeps the table from SetUp; cases that run after this call still go
        // through those older functions and find the store empty.
        lua_pushcfunction(L, &luaopen_memoryfile);
        lua_call(L, 0, 1);
        // The call leaves the module table on the stack; popping it keeps the stack level however
        // many cases run.
        lua_pop(L, 1);
    }

    // The statements' final "return" as a string.
    std::string eval(const std::string& statements)
    {
        // The function lets statements declare locals and return early. Assigning to one global
        // keeps only the first result, so several results must go through show. The statements
        // must not end in a Lua comment, which would swallow the closing "end".
        const std::string code = "result = (function() " + statements + " end)()";
        const std::string error = run(code);
        // An error's text is returned as if it were the value, so a snippet that fails shows its
        // message in the comparison.
        if (!error.empty())
            return error;
        lua_getglobal(L, "result");
        std::size_t size = 0;
        // Numbers convert to text here, but nil, booleans and tables give null, which is why cases
        // wrap those in show. The size keeps zero bytes inside the text, and the copy is made
        // before the pop, after which Lua may free the string.
        const char* text = lua_tolstring(L, -1, &size);
        std::string value = text ? std::string(text, size) : "(not a string)";
        lua_pop(L, 1);
        return value;
    }
};

TEST_F(MemoryFileLibTest, ModuleAndObjectTablesCarryTheirNames)
{
    EXPECT_EQ(eval("return show(mf._NAME, mf._VERSION)"), "memoryfile|1.2");
    EXPECT_EQ(eval("return getmetatable(mf.open('x', 'w'))._NAME"), "memoryfile-object");
    // Uses a second name because the line above left 'x' open for writing, and so locked.
    EXPECT_EQ(eval("local f = mf.open('y', 'w'); "
                   "return show(getmetatable(f) == debug.getregistry()['3a4d95f2-66e7-11dc-ad52-00e081225ce5'])"),
              "true");
    EXPECT_EQ(eval("return show(rawget(_G, 'memoryfile'))"), "nil");
}

// A file opened with 'w' or 'a' locks its name against readers and writers until it is closed or
// removed; readers take no lock, so two can share a name.
TEST_F(MemoryFileLibTest, OpeningFollowsTheNamesState)
{
    struct Case
    {
        const char* statements;
        const char* expected;
    };
    const Case cases[] = {
        {"return show(mf.open('x'))", "nil|Memfile x not found"},
        {"local f = mf.open('x', 'w'); return show(mf.open('x', 'r'))", "nil|Memfile x locked"},
        {"local f = mf.open('x', 'a'); return show(mf.open('x', 'w'))", "nil|Memfile x locked"},
        {"local f = mf.open('x', 'w'); f:close(); return show(mf.open('x') ~= nil)", "true"},
        {"store('x', 'old'); local f = mf.open('x', 'w'); return tostring(f)", ""},
        {"store('x', 'old'); local r = mf.open('x'); local s = mf.open('x', 'rb'); return show(r:read('a'), s:read('a'))",
         "old|old"},
        // A file collected unclosed keeps its lock until remove.
        {"mf.open('x', 'w'); collectgarbage(); return show(mf.open('x', 'r'))", "nil|Memfile x locked"},
        {"local f = mf.open('x', 'w'); mf.remove(f); return show(mf.open('x'))", "nil|Memfile x not found"},
        {"store('x', 'abc'); mf.remove(mf.open('x')); return show(mf.open('x'))", "nil|Memfile x not found"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.statements);
        // Without this a lock would leak into the next case: the third leaves 'x' locked, and the
        // fourth would then call close on nil.
        freshStore();
        EXPECT_EQ(eval(c.statements), c.expected);
    }
}

TEST_F(MemoryFileLibTest, OpenRefusesMisuse)
{
    EXPECT_EQ(run("mf.open('x', 'w', 1)"), "too many arguments to memoryfile.open()");
    EXPECT_EQ(run("mf.open('x', 'x')"), "bad argument #2 to 'open' (mode must start with 'r', 'w', or 'a')");
    EXPECT_EQ(run("mf.open('x', '')"), "bad argument #2 to 'open' (mode must start with 'r', 'w', or 'a')");
    // For these last three only the fact of an error is checked, not its text.
    EXPECT_NE(run("mf.open({}, 'w')"), "");
    EXPECT_NE(run("mf.remove('x')"), "");
    EXPECT_NE(run("getmetatable(mf.open('x', 'w')).read(io.stdout)"), "");
}

TEST_F(MemoryFileLibTest, WritesOverwriteAppendAndStoreAtClose)
{
    struct Case
    {
        const char* statements;
        const char* expected;
    };
    // Plain writes replace bytes at the position: 'EY' at 1 turns 'hello' into 'hEYlo' and leaves
    // the position at 3, while 'XYZ' at 4 runs past the end and grows it to 7. In append mode the
    // data goes to the end whatever the position, which stays at 0.
    const Case cases[] = {
        {"local f = mf.open('x', 'w'); f:write('ab', 'cd'); f:close(); return mf.open('x'):read('a')", "abcd"},
        {"store('x', 'abcd'); local f = mf.open('x', 'a'); f:seek('set', 0); f:write('e'); "
         "local at = f:seek(); f:close(); return show(at, mf.open('x'):read('a'))",
         "0|abcde"},
        {"store('x', 'hello'); local f = mf.open('x'); f:seek('set', 1); f:write('EY'); "
         "return show(tostring(f), f:seek())",
         "hEYlo|3"},
        {"store('x', 'hello'); local f = mf.open('x'); f:seek('set', 4); f:write('XYZ'); return show(tostring(f), f:size())",
         "hellXYZ|7"},
        {"local f = mf.open('x', 'w'); f:write(1, 2.5, ''); return tostring(f)", "12.5"},
        // Writing to a file opened for reading stores it at close.
        {"store('x', 'abc'); local f = mf.open('x'); f:seek('end'); f:write('d'); f:close(); return mf.open('x'):read('a')",
         "abcd"},
        // Closing empties the object; it can be written and closed again.
        {"local f = mf.open('x', 'w'); f:write('one'); f:close(); local empty = show(f:size(), tostring(f)); "
         "f:write('two'); f:close(); return show(empty, mf.open('x'):read('a'))",
         "0||two"},
        {"local f = mf.open('x', 'w'); f:write(string.rep('z', 5000)); f:write('!'); return show(#tostring(f), f:seek())",
         "5001|5001"},
        {"local f = mf.open('x', 'w'); return show(f:flush(), f:setvbuf('no'), f:close())", "true|true|true"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.statements);
        freshStore();
        EXPECT_EQ(eval(c.statements), c.expected);
    }
    // Argument numbers leave out the file itself: 'a' is 1, the table is 2.
    EXPECT_EQ(run("mf.open('w1', 'w'):write('a', {})"), "bad argument #2 to 'write' (must be string or number)");
}

TEST_F(MemoryFileLibTest, ReadFormats)
{
    struct Case
    {
        const char* contents;
        const char* statements;
        const char* expected;
    };
    // At the end of the contents 'l', 'n' and a count of 0 give nil, but 'a' and a positive count
    // give an empty string. A count of 1.5 reads nothing and moves nothing, as the following
    // read(2) still gets "ab". 'n' takes the whole rest or nothing: " 42 " gives 42 and position
    // 4, "42 x" gives nil and stays at 0.
    const Case cases[] = {
        {"a\nb", "return show(f:read(), f:read(), f:read())", "a|b|nil"},
        {"a\nb", "return show(f:read('l', 'l', 'l'))", "a|b|nil"},
        {"a\n\nb\n", "return show(f:read('*l', 'l', 'l', 'l'))", "a||b|nil"},
        {"abc", "f:seek('end'); return show(f:read(0))", "nil"},
        {"abc", "f:seek('end'); return show(f:read(5))", ""},
        {"abc", "return show(f:read(0), f:read(1.5), f:read(2), f:read(5), f:read(1))", "||ab|c|"},
        {"abc", "return show(f:read(1, 'a', 'a', 'l', 'a'))", "a|bc||nil"},
        {"abc", "return show(f:read('*a', 'all'))", "abc|"},
        {" 42 ", "return show(f:read('n'), f:seek())", "42|4"},
        {"0x10", "return show(f:read('*n'))", "16"},
        {"42 x", "return show(f:read('n'), f:seek())", "nil|0"},
        {"", "return show(f:read('n'))", "nil"},
        {"1\n2", "local out = {}; for line in f:lines() do out[#out + 1] = line end; return table.concat(out, ',')",
         "1,2"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.statements);
        // Handing the contents over as a global spares escaping their newlines for Lua source.
        lua_pushstring(L, c.contents);
        lua_setglobal(L, "contents");
        EXPECT_EQ(eval(std::string("store('r', contents); f = mf.open('r'); ") + c.statements), c.expected);
    }
    EXPECT_EQ(run("store('r', 'x'); mf.open('r'):read('x')"), "bad argument #1 to 'read' (invalid format)");
    EXPECT_EQ(run("mf.open('r'):read({})"), "bad argument #1 to 'read' (invalid format)");
}

TEST_F(MemoryFileLibTest, SeekStaysWithinTheContents)
{
    struct Case
    {
        const char* statements;
        const char* expected;
    };
    // Positions run from 0 to the size inclusive, so for 'hello' 5 is accepted and 6 is not. A
    // refused seek returns nil and a message instead of raising an error. The last case starts at
    // 5, where adding the largest integer would overflow; it must still count as past the end.
    const Case cases[] = {
        {"return show(f:seek('end'))", "5"},
        {"return show(f:seek('set', -1))", "nil|seek to before start of memory file"},
        {"f:seek('end'); return show(f:seek('cur', 1))", "nil|seek to after end of memory file"},
        {"f:seek('set', 2); return show(f:seek('cur', -2), f:seek('cur'))", "0|0"},
        {"return show(f:seek('end', -5), f:seek('set', 5), f:seek('set', 6))", "0|5|nil|seek to after end of memory file"},
        {"return show(f:seek('set', math.mininteger))", "nil|seek to before start of memory file"},
        {"f:seek('end'); return show(f:seek('cur', math.maxinteger))", "nil|seek to after end of memory file"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.statements);
        EXPECT_EQ(eval(std::string("store('s', 'hello'); f = mf.open('s'); ") + c.statements), c.expected);
    }
    EXPECT_NE(run("store('s', 'x'); mf.open('s'):seek('middle')"), "");
}

TEST_F(MemoryFileLibTest, SizeGrowsWithZerosAndCuts)
{
    struct Case
    {
        const char* statements;
        const char* expected;
    };
    // size returns the size before the change. Growing from 3 to 10 adds seven zero bytes. Cutting
    // to 2 pulls a position of 3 back to 2 but leaves a position of 1 alone; nil changes nothing,
    // and 3.0 passes as an integer.
    const Case cases[] = {
        {"return show(f:size(10), tostring(f) == 'abc' .. string.rep('\\0', 7))", "3|true"},
        {"f:seek('end'); return show(f:size(0), f:size(), tostring(f), f:seek())", "3|0||0"},
        {"f:seek('end'); return show(f:size(2), tostring(f), f:seek())", "3|ab|2"},
        {"f:seek('set', 1); return show(f:size(2), f:seek())", "3|1"},
        {"return show(f:size(nil), f:size(3.0))", "3|3"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.statements);
        // The previous case's f was only opened for reading, so 'z' is not locked and can be
        // stored again.
        EXPECT_EQ(eval(std::string("store('z', 'abc'); f = mf.open('z'); ") + c.statements), c.expected);
    }
    EXPECT_EQ(run("store('z', 'abc'); mf.open('z'):size(-1)"), "bad argument #1 to 'size' (new size must be >= zero)");
    EXPECT_EQ(run("store('z', 'abc'); mf.open('z'):size(1.5)"), "bad argument #1 to 'size' (new size must be integer)");
}
}
