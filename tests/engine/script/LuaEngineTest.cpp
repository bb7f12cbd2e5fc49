/*
 * Checks how the engine finds, loads and runs scripts, and how it logs what goes wrong. Script
 * files come from two sources that each case fills: a temporary folder on disk and FakeArchive,
 * which also records which paths it was asked for. A lookup goes through every template on disk
 * first and turns to the archive after that, and searchpathEx, loadLua and require are checked
 * against this order. Native code enters scripts through doFile, callFunction and
 * callTableFunction, which return false on failure and leave the stack empty. The last case limits
 * the loaders and shows that every one of these ways in obeys the limits.
 */
#include "engine/script/LuaEngine.h"

#include "engine/script/ScriptArchive.h"
#include "ScriptTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace
{
using LUA_REGISTER::LuaEngine;
using ScriptTest::LogCapture;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// The archives of the tests: a map from path to text that records what it was asked.
class FakeArchive : public LUA_REGISTER::ScriptArchive
{
public:
    bool contains(const ZEPH::String& path) const override
    {
        // Every question is noted, even one answered with no, so the tests can check both the
        // order of the lookups and that none took place.
        m_queries.push_back(std::string(path.c_str()));
        return m_files.count(std::string(path.c_str())) != 0;
    }
    ZEPH::String readText(const ZEPH::String& path) const override
    {
        auto found = m_files.find(std::string(path.c_str()));
        // An unknown path reads as empty text, just like an entry that is stored empty; contains()
        // tells them apart.
        return found == m_files.end() ? ZEPH::String() : ZEPH::String(found->second.c_str(), found->second.size());
    }

    std::map<std::string, std::string> m_files;
    // Mutable because contains() is const in the interface and still has to record its calls.
    mutable std::vector<std::string> m_queries;
};

class LuaEngineTest : public ScriptTest::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The process id and the test name keep cases that run at the same time in separate
        // folders.
        m_dir = std::filesystem::temp_directory_path() /
                ("script-engine-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir);
        // The archive is a static setting, so each case must point it at its own m_archive.
        LuaEngine::setScriptArchive(&m_archive);
    }
    void TearDown() override
    {
        EngineTest::TearDown();
        std::filesystem::remove_all(m_dir);
    }

    std::string path(const std::string& relative) const { return (m_dir / relative).string(); }
    // Binary mode keeps byte order marks, zero bytes and line breaks as given. The stream is a
    // temporary, so the file is closed and complete when this returns.
    void writeFile(const std::string& relative, const std::string& text) const
    {
        std::filesystem::create_directories((m_dir / relative).parent_path());
        std::ofstream(m_dir / relative, std::ios::binary) << text;
    }
    // package.path style templates under the test folder.
    std::string templates(std::initializer_list<const char*> parts) const
    {
        std::string joined;
        for (const char* part : parts)
            joined += (joined.empty() ? "" : ";") + path(part);
        return joined;
    }
    // Passing values through a global avoids quoting them in script text, which matters for
    // backslashes and paths. The length is given, so zero bytes survive.
    void setGlobal(const char* name, const std::string& value)
    {
        lua_pushlstring(L, value.data(), value.size());
        lua_setglobal(L, name);
    }
    // Compares whole records, so a text must include prefixes such as [Lua] and any trailing
    // space.
    bool logged(const std::string& text)
    {
        const auto texts = LogCapture::texts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    std::filesystem::path m_dir;
    FakeArchive m_archive;
};

TEST_F(LuaEngineTest, SetUpInstallsGlobalsSlotsAndSearcher)
{
    EXPECT_EQ(lua_gettop(L), 0);
    EXPECT_EQ(LuaEngine::fromState(L), &engine);
    struct Case
    {
        const char* expression;
        const char* expected;
    };
    // Lua itself brings four searchers; the engine's is the fifth and sits at position 2. Its
    // first upvalue is the package table, which is how it sees later changes to package.path.
    // Registry slot -1 has the number of LUA_REFNIL, so a reference made from nil leads to
    // tostring there.
    const Case cases[] = {
        {"package.path", "?.lua"},
        {"_WINDOWS", "true"},
        {"#package.searchers", "5"},
        {"select(2, debug.getupvalue(package.searchers[2], 1)) == package", "true"},
        {"print ~= g_print and type(g_print) == 'function'", "true"},
        {"type(perror) .. type(loadLua) .. type(searchpathEx) .. type(traceback) .. type(traceback_only)",
         "functionfunctionfunctionfunctionfunction"},
        {"type(__s64) .. type(__u64)", "tabletable"},
        {"debug.getregistry()[-1] == tostring", "true"},
        {"debug.getregistry()[-2] == traceback", "true"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(eval(c.expression), c.expected);
    }
}

TEST_F(LuaEngineTest, TracebackRewritesGameScriptLocations)
{
    struct Case
    {
        const char* message;
        const char* expectedStart;
    };
    // Only a path that starts with ./lua/ or .\lua/ is rewritten, and its :7: becomes (7):. Other
    // folders, a file name with a space and a path without the leading dot stay as they are. The
    // last case shows that each location in a message is rewritten, not just the first.
    const Case cases[] = {
        {"./lua/a/b.lua:7: boom", "../res/lua/a/b.lua(7): boom"},
        {".\\lua/a.lua:7: boom", "../res/lua/a.lua(7): boom"},
        {"./other/a.lua:7: boom", "./other/a.lua:7: boom"},
        {"./lua/a b.lua:7: boom", "./lua/a b.lua:7: boom"},
        {"lua/a.lua:7: boom", "lua/a.lua:7: boom"},
        {"x ./lua/a.lua:12: and ./lua/c.lua:3:", "x ../res/lua/a.lua(12): and ../res/lua/c.lua(3):"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        setGlobal("message", c.message);
        const std::string rewritten = eval("traceback_only(message)");
        EXPECT_THAT(rewritten, StartsWith(std::string(c.expectedStart) + "\nstack traceback:"));
    }
    // A message that is not a string comes back as the same object, with no traceback added, so
    // error objects survive.
    EXPECT_EQ(eval("(function() local t = {} return traceback_only(t) == t end)()"), "true");
    EXPECT_THAT(eval("traceback('./lua/x.lua:1: m')"), StartsWith("../res/lua/x.lua(1): m\nstack traceback:"));
}

TEST_F(LuaEngineTest, PrintLevelComesFromTheFirstTagInSearchOrder)
{
    struct Case
    {
        const char* text;
        int level;
    };
    // The order of the search decides, not the position in the text: [Debug] is looked for before
    // [Error], so a line with both gets 100 even when [Error] stands first. The match is
    // case-sensitive, and without a tag the level is 300.
    const Case cases[] = {
        {"plain", 300},
        {"[Debug] d", 100},
        {"[Warning] w", 500},
        {"[Error] e", 800},
        {"[Fatal] f", 1000},
        {"[Error] then [Debug]", 100},
        {"[Error] then [Warning]", 500},
        {"[error] lower case", 300},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LuaEngine::printLevel(c.text).value, c.level);
    }
}

TEST_F(LuaEngineTest, PrintJoinsArgumentsWithTabsAtTheCallersLocation)
{
    ASSERT_EQ(run("local t = setmetatable({}, {__tostring = function() return 'custom' end})\n"
                  "print(1, nil, true, t, '[Warning] w')"),
              "");
    const auto records = LogCapture::records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].text, "[Lua] 1\tnil\ttrue\tcustom\t[Warning] w");
    // The level is read from the joined line, so a tag in the fifth argument counts.
    EXPECT_EQ(records[0].level.value, 500);
    EXPECT_EQ(records[0].filePath, "=test");
    EXPECT_EQ(records[0].line, 2);

    LogCapture::clear();
    // Called straight from C++, print has no Lua caller whose location it could take.
    lua_pushcfunction(L, &LuaEngine::l_print);
    lua_pushliteral(L, "from native");
    ASSERT_EQ(lua_pcall(L, 1, 0, 0), LUA_OK);
    const auto native = LogCapture::records();
    ASSERT_EQ(native.size(), 1u);
    EXPECT_EQ(native[0].text, "[Lua] from native");
    EXPECT_EQ(native[0].filePath, "(unknown)");
    EXPECT_EQ(native[0].line, -1);
}

TEST_F(LuaEngineTest, PerrorRaisesTheReportWithItsJoinedArguments)
{
    ASSERT_EQ(run("heard = {}\nfunction on_error(tag, text) heard[#heard + 1] = tag .. '|' .. text end\n"
                  "perror('a', 1, {})"),
              "");
    // A plain table is shown by its type name, without an address, so the text can be compared
    // exactly.
    EXPECT_EQ(eval("heard[1]"), "perror|SCRIPT_EXCEPTION----------------\na\t1\ttable");
}

TEST_F(LuaEngineTest, ModuleSearchTriesEveryTemplateOnDiskBeforeTheArchives)
{
    // The dot in a.b becomes a slash, so the two templates stand for a/b.lua and lua/a/b.lua.
    const std::string list = templates({"?.lua", "lua/?.lua"});
    setGlobal("list", list);
    m_archive.m_files[path("a/b.lua")] = "-- archived";

    // Nothing on disk: the archives are asked for every template, in order.
    EXPECT_EQ(eval("searchpathEx('a.b', list)"), path("a/b.lua"));
    // The first template already matched, so the second was never asked for.
    EXPECT_EQ(m_archive.m_queries, (std::vector<std::string>{path("a/b.lua")}));

    // A disk file behind a later template beats the archive's file behind an earlier one.
    writeFile("lua/a/b.lua", "return 1");
    m_archive.m_queries.clear();
    EXPECT_EQ(eval("searchpathEx('a.b', list)"), path("lua/a/b.lua"));
    // A hit on disk ends the search before any archive is asked.
    EXPECT_TRUE(m_archive.m_queries.empty());

    m_archive.m_files.clear();
    std::filesystem::remove(m_dir / "lua/a/b.lua");
    // A failed search returns no values at all, not nil; select('#') can tell the two apart.
    EXPECT_EQ(eval("select('#', searchpathEx('a.b', list))"), "0");
    EXPECT_EQ(m_archive.m_queries, (std::vector<std::string>{path("a/b.lua"), path("lua/a/b.lua")}));
}

TEST_F(LuaEngineTest, EmptyDiskFileFallsThroughToTheArchive)
{
    writeFile("a.lua", "");
    m_archive.m_files[path("a.lua")] = "return 'from archive'";
    setGlobal("list", templates({"?.lua"}));
    // With a list the first argument is a module name to search for; without one, below, it is the
    // path itself. An empty file on disk counts as missing in both forms.
    EXPECT_EQ(eval("select(2, loadLua('a', list))"), "return 'from archive'");
    setGlobal("name", path("a.lua"));
    EXPECT_EQ(eval("select(2, loadLua(name))"), "return 'from archive'");
}

TEST_F(LuaEngineTest, LoadLuaReturnsTheFoundPathAndTextWithoutByteOrderMark)
{
    // The 16 bytes are the 3 of the mark, 8 for return 5, a zero byte and 4 for tail. The explicit
    // length is needed because the zero would otherwise end the string.
    writeFile("lua/mod.lua", std::string("\xEF\xBB\xBFreturn 5\0tail", 16));
    setGlobal("list", templates({"?.lua", "lua/?.lua"}));
    ASSERT_EQ(run("found, text = loadLua('mod', list)"), "");
    EXPECT_EQ(eval("found"), path("lua/mod.lua"));
    // 16 less the 3 bytes of the mark: the text is not cut at the zero byte.
    EXPECT_EQ(eval("#text"), "13");
    EXPECT_EQ(eval("text:sub(1, 8)"), "return 5");
}

TEST_F(LuaEngineTest, MissingScriptsLogOnlyWhenTheAlternativeFailsToo)
{
    setGlobal("list", templates({"?.lua"}));
    // Without an alternative a miss is silent, so scripts can probe for a file.
    EXPECT_EQ(eval("select('#', loadLua('none', list))"), "0");
    EXPECT_TRUE(LogCapture::texts().empty());

    // The third and fourth arguments are a second name and its templates, tried after the first
    // pair fails. The log names only this second pair.
    EXPECT_EQ(eval("select('#', loadLua('none', list, 'alt', 'alt/?.lua'))"), "0");
    EXPECT_TRUE(logged("loadLua can not loadlua [alt/?.lua/alt]! "));
    EXPECT_EQ(eval("select('#', searchpathEx('none', list, 'alt', 'alt/?.lua'))"), "0");
    EXPECT_TRUE(logged("searchpathEx can not find [alt/?.lua/alt]! "));

    EXPECT_EQ(eval("select('#', searchpathEx({}))"), "0");
    EXPECT_TRUE(logged("searchpathEx lua_isstring(L, 1) is false! LuaEngine l_loadFileEx"));
    EXPECT_EQ(eval("select('#', loadLua(nil))"), "0");
    EXPECT_TRUE(logged("loadLua lua_isstring(L, 1) is false! LuaEngine l_loadLua"));

    writeFile("alt/7.lua", "x");
    setGlobal("alt", templates({"alt/?.lua"}));
    // Lua counts numbers as strings here, so 7 is a valid name and finds alt/7.lua.
    EXPECT_EQ(eval("searchpathEx('none', list, 7, alt)"), path("alt/7.lua"));
}

TEST_F(LuaEngineTest, RequireFindsModulesThroughTheEngineSearcher)
{
    // The module returns its arguments, and require passes the module name first, so the result
    // shows that the name arrived and the byte order mark was skipped.
    writeFile("good.lua", "\xEF\xBB\xBFreturn ...");
    writeFile("empty.lua", "");
    writeFile("bad.lua", "return +");
    m_archive.m_files[path("packed.lua")] = "return 'packed'";
    m_archive.m_files[path("empty.lua")] = "";
    setGlobal("list", templates({"?.lua"}));
    ASSERT_EQ(run("package.path = list"), "");

    EXPECT_EQ(eval("select(1, require('good'))"), "good");
    EXPECT_EQ(eval("package.loaded.good"), "good");
    EXPECT_EQ(eval("require('packed')"), "packed");

    // The empty archive file is logged and left to the next searcher, the standard one, which
    // takes the empty disk file.
    LogCapture::clear();
    EXPECT_EQ(run("require('empty')"), "");
    EXPECT_TRUE(logged("Lua load [empty] content is empty! LuaEngine CustomLuaLoader"));

    // The module was found but does not compile, so require stops with this error instead of
    // trying the next searcher.
    EXPECT_THAT(run("require('bad')"),
                HasSubstr("error loading module 'bad' from file '@" + path("bad.lua") + "':\n\t"));
}

TEST_F(LuaEngineTest, DoFileRunsScriptsAndReportsTheirErrors)
{
    EXPECT_FALSE(engine.doFile(path("missing.lua").c_str()));
    // A missing file is told to the caller by the return value alone and leaves no log record.
    EXPECT_TRUE(LogCapture::texts().empty());

    writeFile("ok.lua", "\xEF\xBB\xBF" "ran = true");
    EXPECT_TRUE(engine.doFile(path("ok.lua").c_str()));
    EXPECT_EQ(eval("ran"), "true");

    writeFile("fails.lua", "error('[Warning] stop')");
    LUA_REGISTER::LuaEngine::FileError error;
    EXPECT_FALSE(engine.doFile(path("fails.lua").c_str(), &error));
    const auto records = LogCapture::records();
    ASSERT_FALSE(records.empty());
    EXPECT_THAT(records.back().text, StartsWith("[Lua] "));
    EXPECT_THAT(records.back().text, HasSubstr("fails.lua:1: [Warning] stop\nstack traceback:"));
    // The level comes from the tag inside the error text, as it does for print, so this failure is
    // logged as a warning.
    EXPECT_EQ(records.back().level.value, 500);
    EXPECT_EQ(lua_gettop(L), 0);
    // The caller is given what was logged.
    EXPECT_EQ(error.status, LUA_ERRRUN);
    EXPECT_EQ("[Lua] " + std::string(error.text.c_str()), records.back().text);

    // The first line is valid and would set ran to false, so a value still true afterwards shows
    // that no part of the file ran.
    writeFile("broken.lua", "ran = false\nlocal = 1");
    EXPECT_FALSE(engine.doFile(path("broken.lua").c_str(), &error));
    EXPECT_EQ(error.status, LUA_ERRSYNTAX);
    EXPECT_THAT(std::string(error.text.c_str()), HasSubstr("broken.lua:2: <name> expected near '='"));
    EXPECT_EQ(eval("ran"), "true") << "a chunk that does not compile does not run";

    EXPECT_FALSE(engine.doFile(path("missing.lua").c_str(), &error));
    // False together with LUA_OK means the file was not found; a script that failed has another
    // status. The error object is reused, so this also shows that the details of the syntax error
    // are gone.
    EXPECT_EQ(error.status, LUA_OK);
    EXPECT_EQ(error.text, "");
    EXPECT_TRUE(engine.doFile(path("ok.lua").c_str(), &error));
    EXPECT_EQ(error.text, "");
}

TEST_F(LuaEngineTest, AddSearchPathAppendsOnce)
{
    engine.addSearchPath("scripts");
    engine.addSearchPath("scripts");
    engine.addSearchPath("lua/client");
    // Each folder is added behind the existing templates as folder/?.lua, and adding scripts a
    // second time changes nothing.
    EXPECT_EQ(eval("package.path"), "?.lua;scripts/?.lua;lua/client/?.lua");
}

TEST_F(LuaEngineTest, CallFunctionPassesArgumentsAndReportsFailures)
{
    // Addition binds tighter than the two dots, so the call below gives 2 + 3.5 = 5.5 and then
    // 5.5!.
    ASSERT_EQ(run("function add(a, b, c) result = a + b .. c end\n"
                  "function on_error(tag) tags = (tags or '') .. tag .. ';' end"),
              "");
    EXPECT_TRUE(engine.callFunction("add", 2, 3.5, ZEPH::String("!")));
    EXPECT_EQ(eval("result"), "5.5!");
    EXPECT_FALSE(engine.callFunction("noSuchFunction", true));
    // Calling a missing function is a script error like any other: on_error hears it first with
    // its traceback and then as the report.
    EXPECT_EQ(eval("tags"), "xpcall;perror;");
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaEngineTest, CallTableFunctionCallsTheFieldOfAGlobalTable)
{
    ASSERT_EQ(run("page = {show = function(n, text) shown = n .. text end}\nnotTable = 1"), "");
    EXPECT_TRUE(engine.callTableFunction("page", "show", 15, ZEPH::String(" loading")));
    // The number arrives as an integer; a float would read 15.0 loading.
    EXPECT_EQ(eval("shown"), "15 loading");
    // Three ways to fail follow: the table has no such field, the global does not exist, and the
    // global is a number.
    EXPECT_FALSE(engine.callTableFunction("page", "hide"));
    EXPECT_FALSE(engine.callTableFunction("noSuchTable", "show"));
    EXPECT_FALSE(engine.callTableFunction("notTable", "show"));
    EXPECT_EQ(lua_gettop(L), 0);
}

// The called global is read as lua_getglobal reads it: through a metatable of the globals, and a
// missing one fails.
TEST_F(LuaEngineTest, CallFunctionReadsTheGlobalThroughTheGlobalsMetatable)
{
    ASSERT_EQ(run("setmetatable(_G, {__index = function(_, key) if key == 'record' then\n"
                  "  return function(tag, n) seen = tag .. n end end end})"),
              "");
    EXPECT_TRUE(engine.callFunction("record", static_cast<const char*>("tag"), 4));
    EXPECT_EQ(eval("seen"), "tag4");
    // With the metatable gone the same name no longer resolves, so the first call did depend on
    // __index.
    ASSERT_EQ(run("setmetatable(_G, nil)"), "");
    EXPECT_FALSE(engine.callFunction("record", static_cast<const char*>("tag"), 5));
    EXPECT_EQ(lua_gettop(L), 0);
}

// A limited engine: every loader refuses precompiled chunks, and its disk reads pass the filter.
TEST_F(LuaEngineTest, LimitedLoadersTakeTextAndAllowedFilesOnly)
{
    writeFile("text.lua", "loaded = (loaded or 0) + 1 return 'module'");
    writeFile("refused.lua", "loaded = 100");
    setGlobal("BINARY_PATH", path("binary.lua"));
    // Each forbidden file sets loaded to a value of its own, 50 here and 100 above, so the total
    // at the end would show if one had run.
    ASSERT_EQ(run("local f = io.open(BINARY_PATH, 'wb') f:write(string.dump(function() loaded = 50 end)) f:close()"), "");
    // The filter returns true for files that may be read. It searches the whole path, and the
    // folder is named after the test, so a test name containing this word would block every file.
    engine.limitLoaders([](const ZEPH::String& file, const char*) { return file.find("refused") == ZEPH::String::npos; });
    // Joining an empty name adds the separator at the end, so scripts can append a file name
    // directly.
    setGlobal("DIR", path(""));
    // The standard file searchers are not the engine's: whoever limits the state removes them.
    run("package.path = DIR .. '?.lua' for i = #package.searchers, 3, -1 do package.searchers[i] = nil end");

    EXPECT_FALSE(engine.doFile(path("binary.lua").c_str()));
    EXPECT_FALSE(engine.doFile(path("refused.lua").c_str()));
    EXPECT_TRUE(engine.doFile(path("text.lua").c_str()));
    // The standard preload searcher and the engine's own are still in place, so the refusal must
    // come from the engine's.
    EXPECT_THAT(run("require 'binary'"), HasSubstr("precompiled chunks are refused"));
    EXPECT_THAT(run("require 'refused'"), HasSubstr("refused file"));
    EXPECT_EQ(eval("require 'text'"), "module");
    // The extra parentheses reduce the call to one value, which turns an empty result into nil.
    EXPECT_EQ(eval("(loadLua(DIR .. 'binary.lua'))"), "nil");
    EXPECT_EQ(eval("(searchpathEx(DIR .. 'refused.lua'))"), "nil");
    // text.lua ran once through doFile and once through require, and neither forbidden file ran.
    EXPECT_EQ(eval("loaded"), "2");
    EXPECT_TRUE(logged("Refused the precompiled chunk @" + path("binary.lua") +
                       ": this script state loads source text only"));
}
}
