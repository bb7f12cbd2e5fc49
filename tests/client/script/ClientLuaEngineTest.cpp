/*
 * Exercises createClientLuaEngine through the Lua state it returns: scripts are written into the
 * fixture's temporary folder, the engine is created, and eval reads globals and modules back as
 * text. Creation itself runs the loader script, so a test that needs one writes it first and then
 * looks at what it left behind.
 */
#include "client/script/ClientLuaEngine.h"

#include "ClientScriptFixture.h"

namespace
{
using GameClient::createClientLuaEngine;

class ClientLuaEngineTest : public ClientScriptFixture
{
};

TEST_F(ClientLuaEngineTest, SetUpGivesPathsModulesGlobalsAndRunsTheLoader)
{
    m_folder.write("lua/client/loader.lua", "LOADER_RAN = require('greeting')\n");
    m_folder.write("lua/greeting.lua", "return 'hello from lua'\n");
    auto engine = createClientLuaEngine("lua/client", "g1001", "zh_CN");
    ASSERT_NE(engine, nullptr);
    // Has to come before the first eval, which clears the stack with lua_settop and would hide
    // anything creation left on it.
    EXPECT_EQ(lua_gettop(engine->getState()), 0);

    const std::string root = m_folder.path();
    struct Case
    {
        std::string expression;
        std::string expected;
    };
    // The probe put into package.preload comes back from searcher 1, so with a count of 2 the
    // preload searcher is still there and still first.
    const Case cases[] = {
        {"package.path", "?.lua;" + root + "/?.lua;" + root + "lua/?.lua;" + root + "lua/client/?.lua"},
        {"(function() package.preload.probe = function() end\n"
         " return package.searchers[1]('probe') == package.preload.probe end)()",
         "true"},
        {"#package.searchers", "2"},
        {"debug.getupvalue", "nil"},
        {"World.GameName", "g1001"},
        {"World.Lang", "zh_CN"},
        {"DEBUG", "false"},
        {"MEMORY_FILE", "memory-file text"},
        {"LOADER_RAN", "hello from lua"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(eval(*engine, c.expression), c.expected);
    }

    const char* const modules[] = {"lfs",        "cjson",      "seri",        "telnetserver", "misc",
                                   "lsprofiler", "memoryfile", "socket.core", "mime.core"};
    for (const char* module : modules)
    {
        SCOPED_TRACE(module);
        const std::string name = std::string("'") + module + "'";
        EXPECT_EQ(eval(*engine, "type(package.loaded[" + name + "])"), "table");
        // rawget passes by any __index on the globals table, so the answer shows what is really
        // stored: the modules are loaded but not published as globals.
        EXPECT_EQ(eval(*engine, "rawget(_G, " + name + ")"), "nil");
    }
    // The loop looked for a global named 'socket.core', which would not notice a plain 'socket'
    // table.
    EXPECT_EQ(eval(*engine, "rawget(_G, 'socket')"), "nil");

    // The folder is already in the path as root + "lua/?.lua", so adding it again must not
    // lengthen the path.
    const std::string before = eval(*engine, "package.path");
    engine->addSearchPath((root + "lua").c_str());
    EXPECT_EQ(eval(*engine, "package.path"), before);
}

TEST_F(ClientLuaEngineTest, LimitsOfTheGameScriptsHold)
{
    auto engine = createClientLuaEngine("lua/client", "g1001", "en");
    EXPECT_EQ(eval(*engine, "os.execute"), "nil");
    EXPECT_EQ(eval(*engine, "io.popen"), "nil");
    // A misc module that was not loaded would give "error: ..." here, so "nil" also shows that the
    // table exists.
    EXPECT_EQ(eval(*engine, "package.loaded.misc.win_exec"), "nil");
    // load returns nil and a message when it refuses a chunk; tostring uses the first value and
    // drops the message.
    EXPECT_EQ(eval(*engine, "load(string.dump(function() end))"), "nil");
    EXPECT_TRUE(engine->textChunksOnly());
}

TEST_F(ClientLuaEngineTest, WithoutALoaderTheEngineStaysUsable)
{
    auto engine = createClientLuaEngine("lua/client", "g1001", "en");
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(LogCapture::countContaining("loader.lua"), 0u);
    EXPECT_FALSE(engine->doFile((m_folder.path() + "lua/client/loader.lua").c_str()));
    EXPECT_EQ(eval(*engine, "World.GameName .. 1"), "g10011");
}

TEST_F(ClientLuaEngineTest, WorldTableOfTheRegistrationsIsKept)
{
    // Seen can be "g7" only if World was filled before the loader ran and was not replaced
    // afterwards.
    m_folder.write("lua/client/loader.lua", "World.Seen = World.GameName\n");
    auto engine = createClientLuaEngine("lua/client", "g7", "en");
    EXPECT_EQ(eval(*engine, "World.Seen"), "g7");
}

TEST_F(ClientLuaEngineTest, CallsReachGlobalsAndTableFields)
{
    m_folder.write("lua/client/loader.lua",
                   "CALLS = {}\n"
                   "function handle_tick(a, b, c) CALLS[#CALLS + 1] = 'tick ' .. a .. b .. tostring(c) end\n"
                   "loadingUiPage = {loading_page = function(page, p, s) CALLS[#CALLS + 1] = 'page ' .. page .. ' ' "
                   ".. p .. ' ' .. s end}\n"
                   "function broken() error('broken on purpose') end\n");
    auto engine = createClientLuaEngine("lua/client", "g1001", "en");
    EXPECT_TRUE(engine->callFunction("handle_tick", 1, ZEPH::String("x"), true));
    // The numbers keep their Lua subtype: 15 arrives as an integer and prints "15", not "15.0",
    // while 0.5 stays a float.
    EXPECT_TRUE(engine->callTableFunction("loadingUiPage", "loading_page", 15, 0.5, 2));
    EXPECT_FALSE(engine->callFunction("broken"));
    EXPECT_FALSE(engine->callFunction("no_such_function"));
    EXPECT_FALSE(engine->callTableFunction("noSuchTable", "loading_page", 1));
    // Three of the calls above failed, so this also covers the error paths, which must pop their
    // messages.
    EXPECT_EQ(lua_gettop(engine->getState()), 0);
    EXPECT_EQ(eval(*engine, "table.concat(CALLS, '|')"), "tick 1xtrue|page 15 0.5 2");
    EXPECT_GT(LogCapture::countContaining("broken on purpose"), 0u);
}
}
