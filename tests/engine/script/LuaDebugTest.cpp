/*
 * Checks where script errors, prints and argument dumps end up, and in which order. An error
 * raised through scriptException goes to the error report, then the log, then the script handlers
 * on_error and showErrorMessage. Both kinds of handler write to the shared list g_heard, while log
 * records are read back through LogCapture. The fixture empties the list and switches reporting on
 * before each case, and handlers are installed only by the cases that need them, so the first
 * entry of g_heard depends on that choice.
 */
#include "engine/script/LuaDebug.h"

#include "engine/log/ErrorReport.h"
#include "ScriptTestSupport.h"
#include "tests/support/FreshProcess.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
using LUA_REGISTER::LuaDebug;
using ScriptTest::LogCapture;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::StartsWith;

// What reached the error report and the scripts' handlers, with the time it arrived.
struct Heard
{
    // Either report, showErrorMessage, or on_error: followed by the tag that on_error was given.
    std::string sink;
    std::string text;
    // Taken from the clock of the log messages, so it can be compared with a record's timeNs.
    std::int64_t timeNs;
};
// A global, since neither a Lua C function nor a lambda without captures can reach the fixture's
// members.
std::vector<Heard> g_heard;

void hear(const std::string& sink, const std::string& text)
{
    g_heard.push_back({sink, text, Platform::LogMessage::nowNs()});
}

// record(sink, text) from the scripts' handlers.
int recordFromScript(lua_State* L)
{
    hear(luaL_checkstring(L, 1), luaL_checkstring(L, 2));
    return 0;
}

// Inside a C function the Lua stack holds just that call's arguments, so the dump lists what the
// script passed.
int dumpArguments(lua_State* L)
{
    LuaDebug::enumArguments(L);
    return 0;
}

class LuaDebugTest : public ScriptTest::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        g_heard.clear();
        lua_register(L, "record", &recordFromScript);
        lua_register(L, "dump", &dumpArguments);
        LuaDebug::setReportEnabled(true);
    }
    void TearDown() override
    {
        // The handler and the switch are static settings that outlast a case, so both are put back
        // here.
        ZEPH::setErrorReportHandler(nullptr);
        LuaDebug::setReportEnabled(true);
        EngineTest::TearDown();
    }

    // A failed ASSERT here leaves only this helper; the calling test goes on without the handlers.
    void installHandlers()
    {
        ASSERT_EQ(run("function on_error(tag, text) record('on_error:' .. tag, text) end\n"
                      "function showErrorMessage(text) record('showErrorMessage', text) end"),
                  "");
    }
    static void installErrorReport()
    {
        ZEPH::setErrorReportHandler([](const char* text, const char*, std::int32_t, const char*) { hear("report", text); });
    }

    // Finds the first record with exactly this text, or null. The pointer leads into the caller's
    // vector, so the vector must be a named variable that lives as long as the pointer is used.
    static const Platform::LogMessage* findRecord(const std::vector<Platform::LogMessage>& records,
                                                  const std::string& text)
    {
        auto found = std::find_if(records.begin(), records.end(),
                                  [&](const Platform::LogMessage& record) { return record.text == text; });
        return found == records.end() ? nullptr : &*found;
    }
};

const std::string Header = "SCRIPT_EXCEPTION----------------\n";

TEST_F(LuaDebugTest, ReportReachesErrorReportLogOnErrorAndMessageBoxInOrder)
{
    // A new process keeps reports raised by other cases out of the error report's state. The times
    // are compared with <=, because two neighbouring steps may read the same clock value; together
    // they place the log record between the error report and on_error.
    EXPECT_IN_FRESH_PROCESS({
        installHandlers();
        installErrorReport();
        LuaDebug::scriptException(L, "%s %d", "boom", 42);

        const std::string report = Header + "boom 42";
        ASSERT_EQ(g_heard.size(), 3u);
        EXPECT_EQ(g_heard[0].sink, "report");
        EXPECT_EQ(g_heard[0].text, report);
        EXPECT_EQ(g_heard[1].sink, "on_error:perror");
        EXPECT_EQ(g_heard[1].text, report);
        EXPECT_EQ(g_heard[2].sink, "showErrorMessage");
        EXPECT_EQ(g_heard[2].text, report);

        const auto records = LogCapture::records();
        const Platform::LogMessage* logged = findRecord(records, "[Lua] " + report);
        ASSERT_NE(logged, nullptr);
        EXPECT_EQ(logged->level.value, 800);
        EXPECT_LE(g_heard[0].timeNs, logged->timeNs);
        EXPECT_LE(logged->timeNs, g_heard[1].timeNs);
    });
}

TEST_F(LuaDebugTest, SwitchedOffReportSendsNothingToTheErrorReport)
{
    // The failing on_error matters here: neither the report nor the handler's own failure may
    // reach the error report while the switch is off. The log still gets the text.
    EXPECT_IN_FRESH_PROCESS({
        installErrorReport();
        ASSERT_EQ(run("function on_error() error('handler broke') end"), "");
        LuaDebug::setReportEnabled(false);
        LuaDebug::scriptException(L, "quiet");
        EXPECT_TRUE(g_heard.empty());
        EXPECT_FALSE(ZEPH::isErrorReported());
        const auto texts = LogCapture::texts();
        EXPECT_NE(std::find(texts.begin(), texts.end(), "[Lua] " + Header + "quiet"), texts.end());
    });
}

TEST_F(LuaDebugTest, FailingOnErrorReachesTheErrorReport)
{
    // Level 0 makes error() leave out the position, so the reported text can be compared whole.
    EXPECT_IN_FRESH_PROCESS({
        installErrorReport();
        ASSERT_EQ(run("function on_error() error('handler broke', 0) end"), "");
        LuaDebug::onError(L, "perror", "text");
        ASSERT_EQ(g_heard.size(), 1u);
        EXPECT_EQ(g_heard[0].text, "on_error error: handler broke");
    });
}

TEST_F(LuaDebugTest, MissingHandlersLeaveTheReportInTheLog)
{
    // A global that is missing is called all the same and fails, which must not leave anything on
    // the stack.
    const int top = lua_gettop(L);
    LuaDebug::scriptException(L, "nobody listens");
    EXPECT_EQ(lua_gettop(L), top);
    const auto texts = LogCapture::texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "[Lua] " + Header + "nobody listens"), texts.end());
    // The missing message box is logged as a failure with nil as its error text.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "showErrorMessage error: nil"), texts.end());
}

TEST_F(LuaDebugTest, FailingHandlersAreLoggedAndTheReportGoesOn)
{
    ASSERT_EQ(run("function on_error() error('on_error broke', 0) end\n"
                  "function showErrorMessage(text) record('showErrorMessage', text) end"),
              "");
    LuaDebug::scriptException(L, "first");
    // on_error raises before it records anything and no error report handler is installed, so the
    // one entry comes from showErrorMessage. It proves that a broken on_error does not stop the
    // steps after it.
    ASSERT_EQ(g_heard.size(), 1u);
    EXPECT_EQ(g_heard[0].text, Header + "first");

    // Now both handlers fail; each failure gets its own log line and the stack stays level.
    ASSERT_EQ(run("function showErrorMessage() error('box broke', 0) end"), "");
    const int top = lua_gettop(L);
    LuaDebug::scriptException(L, "second");
    EXPECT_EQ(lua_gettop(L), top);
    const auto texts = LogCapture::texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "on_error error: on_error broke"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "showErrorMessage error: box broke"), texts.end());
}

TEST_F(LuaDebugTest, ReportIsCutAtItsBufferLength)
{
    installHandlers();
    const std::string longText(5000, 'x');
    LuaDebug::scriptException(L, "%s", longText.c_str());
    ASSERT_FALSE(g_heard.empty());
    const std::string& report = g_heard[0].text;
    // The last byte of the buffer is the terminator. The 5000 characters must stay more than the
    // buffer can hold, or nothing would be cut.
    EXPECT_EQ(report.size(), LuaDebug::ReportBufferSize - 1);
    EXPECT_THAT(report, StartsWith(Header + "xxx"));
}

TEST_F(LuaDebugTest, ScriptErrorIsHeardTwiceByOnError)
{
    installHandlers();
    ASSERT_EQ(run("function fails() error('went wrong') end"), "");
    EXPECT_FALSE(engine.callFunction("fails"));
    // At least two, because showErrorMessage is also installed and records the report too.
    ASSERT_GE(g_heard.size(), 2u);
    // The first call comes while the error is being handled and carries the bare message with its
    // traceback. The second comes from the report, which puts the header before that same text.
    EXPECT_EQ(g_heard[0].sink, "on_error:xpcall");
    EXPECT_THAT(g_heard[0].text, StartsWith("test:1: went wrong\nstack traceback:"));
    EXPECT_EQ(g_heard[1].sink, "on_error:perror");
    EXPECT_EQ(g_heard[1].text, Header + g_heard[0].text);
}

TEST_F(LuaDebugTest, LogRecordsCarryTheScriptLocation)
{
    struct Case
    {
        const char* chunkName;
        const char* code;
        const char* file;
        int line;
        const char* function;
    };
    const Case cases[] = {
        {"@lua/ui/menu.lua", "print('a')", "lua/ui/menu.lua", 1, ""},
        {"=plain", "\nprint('a')", "=plain", 2, ""},
        {"@lua/x.lua", "local function where() print('a') end\nwhere()", "lua/x.lua", 1, "where"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.chunkName);
        // The cases print the same text, so without this the search would find the record of the
        // first one.
        LogCapture::clear();
        ASSERT_EQ(luaL_loadbuffer(L, c.code, std::strlen(c.code), c.chunkName), LUA_OK);
        ASSERT_EQ(lua_pcall(L, 0, 0, 0), LUA_OK);
        const auto records = LogCapture::records();
        const Platform::LogMessage* record = findRecord(records, "[Lua] a");
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->filePath, c.file);
        EXPECT_EQ(record->line, c.line);
        EXPECT_EQ(record->function, c.function);
    }

    // The record keeps its location when Lua frees the chunk's name before the worker writes it.
    LogCapture::clear();
    // Nothing refers to the chunk after it has run, so its name can be freed. A record that kept
    // just a pointer to the name would then show other text.
    const std::string longName = "@lua/" + std::string(200, 'n') + ".lua";
    const char* code = "local function gone() print('collected') end gone()";
    ASSERT_EQ(luaL_loadbuffer(L, code, std::strlen(code), longName.c_str()), LUA_OK);
    ASSERT_EQ(lua_pcall(L, 0, 0, 0), LUA_OK);
    lua_gc(L, LUA_GCCOLLECT, 0);
    lua_gc(L, LUA_GCCOLLECT, 0);
    for (int i = 0; i < 100; ++i) // new strings that may take the freed memory
    {
        lua_pushstring(L, (std::string(200, 'z') + std::to_string(i)).c_str());
        lua_pop(L, 1);
    }
    {
        const auto records = LogCapture::records();
        const Platform::LogMessage* record = findRecord(records, "[Lua] collected");
        ASSERT_NE(record, nullptr);
        // The record's path is the chunk name without its @.
        EXPECT_EQ(record->filePath, longName.substr(1));
        EXPECT_EQ(record->function, "gone");
    }

    LogCapture::clear();
    // No Lua function is running, so there is no location to take and the placeholders are used.
    LuaDebug::log(L, ZEPH::LogLevels::Warning, "outside");
    const auto records = LogCapture::records();
    const Platform::LogMessage* record = findRecord(records, "[Lua] outside");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->filePath, "(unknown)");
    EXPECT_EQ(record->line, -1);
    EXPECT_EQ(record->function, "");
    EXPECT_EQ(record->level.value, 500);
}

TEST_F(LuaDebugTest, ArgumentDumpListsEveryValueByType)
{
    ASSERT_EQ(run("dump()"), "");
    // The whole log is compared, so a call without arguments gives the two frame lines and nothing
    // between them.
    EXPECT_EQ(LogCapture::texts(), (std::vector<std::string>{"---------- Arguments(0) ----------",
                                                              "-------------------------"}));

    LogCapture::clear();
    lua_pushcfunction(L, &dumpArguments);
    lua_pushnil(L);
    lua_pushboolean(L, 0);
    lua_pushlightuserdata(L, &g_heard);
    lua_pushinteger(L, 3);
    lua_pushliteral(L, "text");
    // The chunk's five results stay on the stack behind the five values pushed above, which makes
    // the ten arguments of the call below.
    luaL_dostring(L, "return {__name = 'Named'}, {}, print, coroutine.create(print), io.stdout");
    ASSERT_EQ(lua_pcall(L, 10, 0, 0), LUA_OK);
    const auto texts = LogCapture::texts();
    // Ten arguments and the two frame lines.
    ASSERT_EQ(texts.size(), 12u);
    EXPECT_EQ(texts[0], "---------- Arguments(10) ----------");
    EXPECT_EQ(texts[1], "\t1) nil");
    EXPECT_EQ(texts[2], "\t2) false");
    EXPECT_THAT(texts[3], MatchesRegex("\t3\\) lightuserdata\\(0x[0-9a-f]+\\)"));
    // An integer is printed as a floating-point number with six decimals.
    EXPECT_EQ(texts[4], "\t4) 3.000000");
    EXPECT_EQ(texts[5], "\t5) \"text\"");
    // The label comes from the __name field in the table itself; addresses differ between runs, so
    // a pattern matches them.
    EXPECT_THAT(texts[6], MatchesRegex("\t6\\) Named\\(0x[0-9a-f]+\\)"));
    EXPECT_THAT(texts[7], MatchesRegex("\t7\\) table\\(0x[0-9a-f]+\\)"));
    EXPECT_THAT(texts[8], MatchesRegex("\t8\\) function\\(0x[0-9a-f]+\\)"));
    EXPECT_THAT(texts[9], MatchesRegex("\t9\\) thread\\(0x[0-9a-f]+\\)"));
    // The standard library gives file handles a __name in their metatable, but the dump shows the
    // plain type name.
    EXPECT_THAT(texts[10], MatchesRegex("\t10\\) userdata\\(0x[0-9a-f]+\\)"));
    EXPECT_EQ(texts[11], "-------------------------");
}
}
