#include "logic/scriptlib/limits/GameScriptLimits.h"

#include "engine/script/LuaCModules.h"
#include "engine/script/LuaEngine.h"
#include "engine/script/ScriptDescriptors.h"
#include "logic/scriptlib/misc/MiscLuaLib.h"
#include "logic/scriptlib/profiler/LsProfilerLib.h"
#include "platform/system/HostInfo.h"
#include "tests/engine/system/LogCapture.h"
#include "tests/logic/scriptlib/misc/TempGameFolder.h"
#include "tests/support/OpenDescriptorCount.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
// An engine state with the modules the limits reach, the full misc table among them, limited
// afterwards as the client and the world limit theirs. The temporary folder is the engine's
// root and game folder; a second folder lies outside.
class GameScriptLimitsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogCapture::install();
        m_engine.init();
        L = m_engine.getState();
        luaL_requiref(L, "lfs", luaopen_lfs, 0);
        luaL_requiref(L, "lsprofiler", luaopen_lsprofiler, 0);
        lua_pop(L, 2);
        QUADRON::MiscLuaLib::registerModule(L, QUADRON::MiscLuaLib::ProcessFunctions::Included);

        m_inside.write("inside.txt", "inside");
        m_inside.write("source.lua", "return 42");
        std::filesystem::create_directories(m_outside);
        std::ofstream(m_outside / "outside.txt") << "outside";
        setGlobal("ROOT", m_inside.path());
        setGlobal("OUTSIDE", m_outside.string() + "/");
        // The precompiled twin of source.lua, made while the state still could.
        ASSERT_EQ(run("local f = assert(io.open(ROOT .. 'binary.lua', 'wb'))\n"
                      "f:write(string.dump(function() return 42 end)) f:close()\n"
                      "BINARY = string.dump(function() return 42 end)"),
                  "");
        // The whole debug library, as engine code keeps it before any game script runs.
        ASSERT_EQ(run("ENGINE_DEBUG = debug"), "");
        ASSERT_TRUE(QUADRON::GameScriptLimits::apply(L));
        lua_pushstring(L, (m_inside.path() + "?.lua").c_str());
        lua_getglobal(L, "package");
        lua_insert(L, -2);
        lua_setfield(L, -2, "path");
        lua_pop(L, 1);
    }
    void TearDown() override { std::filesystem::remove_all(m_outside); }

    void setGlobal(const char* name, const std::string& value)
    {
        lua_pushlstring(L, value.data(), value.size());
        lua_setglobal(L, name);
    }
    // The error text of the code, "" when it ran.
    std::string run(const std::string& code)
    {
        if (luaL_dostring(L, code.c_str()) == LUA_OK)
            return "";
        std::string error = lua_tostring(L, -1);
        lua_pop(L, 1);
        return error;
    }
    std::string eval(const std::string& expression)
    {
        const std::string error = run("RESULT = tostring(" + expression + ")");
        if (!error.empty())
            return "error: " + error;
        lua_getglobal(L, "RESULT");
        std::string result = lua_tostring(L, -1);
        lua_pop(L, 1);
        return result;
    }

    TempGameFolder m_inside{"limits"};
    std::filesystem::path m_outside =
        std::filesystem::temp_directory_path() / ("pelorin_limits_outside_" + std::to_string(::getpid()));
    LUA_REGISTER::LuaEngine m_engine;
    lua_State* L = nullptr;
};

TEST_F(GameScriptLimitsTest, ProcessFunctionsAndNativeLoadersAreGone)
{
    const char* const absent[] = {"os.execute",    "io.popen",         "os.tmpname",
                                  "package.loadlib", "package.searchers[3]", "require('misc').win_exec",
                                  "require('misc').win_waitobject", "require('misc').win_exitapp",
                                  "require('misc').win_closehandle"};
    for (const char* expression : absent)
    {
        SCOPED_TRACE(expression);
        EXPECT_EQ(eval(expression), "nil");
    }
    EXPECT_EQ(eval("package.cpath"), "");
    EXPECT_EQ(eval("type(require('misc').base64_encode)"), "function");
}

TEST_F(GameScriptLimitsTest, FileFunctionsStayInsideTheAllowedFolders)
{
    struct Case
    {
        const char* expression; // with P the path under test
        const char* inside;     // P = ROOT .. 'inside.txt' (or ROOT for folders)
        const char* outside;    // P = OUTSIDE .. 'outside.txt' (or OUTSIDE)
        bool folder;
    };
    const Case cases[] = {
        {"io.open(P) and io.open(P):read('a')", "inside", "nil", false},
        {"select(2, io.open(P)) == nil", "true", "false", false},
        {"io.lines(P)()", "inside", "error", false},
        {"lfs.attributes(P, 'mode')", "file", "nil", false},
        {"type(lfs.dir(P))", "function", "nil", true},
        {"lfs.mkdir(P .. 'made')", "true", "nil", true},
        {"(select(2, os.remove(P .. 'missing.txt')) or ''):find('refused') ~= nil", "false", "true", true},
        {"os.rename(P .. 'inside.txt', P .. 'renamed.txt') == true", "true", "false", true},
    };
    run("lfs = require 'lfs'");
    for (const Case& c : cases)
    {
        for (const bool inside : {true, false})
        {
            SCOPED_TRACE(std::string(c.expression) + (inside ? " inside" : " outside"));
            const std::string base = inside ? "ROOT" : "OUTSIDE";
            ASSERT_EQ(run("P = " + base + (c.folder ? "" : (inside ? " .. 'inside.txt'" : " .. 'outside.txt'"))), "");
            const std::string result = eval(c.expression);
            const std::string expected = inside ? c.inside : c.outside;
            if (expected == "error")
            {
                EXPECT_EQ(result.rfind("error:", 0), 0u) << result;
            }
            else
            {
                EXPECT_EQ(result, expected);
            }
        }
    }
    EXPECT_EQ(eval("os.rename(ROOT .. 'source.lua', OUTSIDE .. 'moved.txt')"), "nil");
    EXPECT_TRUE(std::filesystem::exists(m_outside / "outside.txt"));
    EXPECT_FALSE(std::filesystem::exists(m_outside / "made"));
    EXPECT_FALSE(std::filesystem::exists(m_outside / "moved.txt"));
    EXPECT_GT(LogCapture::countContaining("refused path outside the game, root and cache folders"), 0u);
}

TEST_F(GameScriptLimitsTest, EveryLoaderRefusesPrecompiledChunksAndTakesSource)
{
    struct Case
    {
        const char* loader;
        const char* binary; // an expression that loads the precompiled chunk
        const char* source; // the same loader on the source text; must give 42
    };
    const Case cases[] = {
        {"load", "load(BINARY)", "load('return 42')()"},
        {"load with mode b", "load(BINARY, 'x', 'b')", "load('return 42', 'x', 'bt')()"},
        {"loadfile", "loadfile(ROOT .. 'binary.lua')", "loadfile(ROOT .. 'source.lua')()"},
        {"dofile", "select(2, pcall(dofile, ROOT .. 'binary.lua')) and nil", "dofile(ROOT .. 'source.lua')"},
        {"loadLua", "(loadLua(ROOT .. 'binary.lua'))", "load(select(2, loadLua(ROOT .. 'source.lua')))()"},
        {"require", "select(2, pcall(require, 'binary')) and nil", "require('source')"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.loader);
        const std::size_t before = LogCapture::countContaining("precompiled chunk");
        EXPECT_EQ(eval(c.binary), "nil");
        EXPECT_GT(LogCapture::countContaining("precompiled chunk"), before);
        EXPECT_EQ(eval(c.source), "42");
    }
    EXPECT_FALSE(m_engine.doFile((m_inside.path() + "binary.lua").c_str()));
    EXPECT_TRUE(m_engine.doFile((m_inside.path() + "source.lua").c_str()));
}

TEST_F(GameScriptLimitsTest, EngineLoadersReadNoDiskFileOutside)
{
    std::ofstream(m_outside / "outside.lua") << "return 7";
    EXPECT_EQ(eval("(loadLua(OUTSIDE .. 'outside.lua'))"), "nil");
    EXPECT_EQ(eval("(searchpathEx(OUTSIDE .. 'outside.lua'))"), "nil");
    EXPECT_NE(run("package.path = OUTSIDE .. '?.lua'\nrequire 'outside'").find("refused file"), std::string::npos);
    EXPECT_FALSE(m_engine.doFile((m_outside / "outside.lua").string().c_str()));
}

TEST_F(GameScriptLimitsTest, SecondApplyKeepsTheLimitedFunctions)
{
    EXPECT_TRUE(QUADRON::GameScriptLimits::apply(L));
    EXPECT_EQ(eval("io.open(ROOT .. 'inside.txt'):read('a')"), "inside");
    EXPECT_EQ(eval("(io.open(OUTSIDE .. 'outside.txt'))"), "nil");
    EXPECT_EQ(eval("load('return 42')()"), "42");
}

// The confined io.open given another closure's upvalue or a file handle refuses to run. The
// upvalue of another confined function moves whole: io.open then runs os.remove under
// os.remove's own confinement, and the file outside stays.
TEST_F(GameScriptLimitsTest, AConfinedFunctionWithAReplacedUpvalueRefusesToRun)
{
    const auto swapAndOpenOutside = [this](const std::string& donorValue) {
        return run("local _, genuine = ENGINE_DEBUG.getupvalue(io.open, 1)\n"
                   "ENGINE_DEBUG.setupvalue(io.open, 1, " + donorValue + ")\n"
                   "OK, ERR = pcall(io.open, OUTSIDE .. 'outside.txt')\n"
                   "ENGINE_DEBUG.setupvalue(io.open, 1, genuine)");
    };
    for (const char* donor : {"select(2, ENGINE_DEBUG.getupvalue(load, 1))", "io.stdout"})
    {
        SCOPED_TRACE(donor);
        ASSERT_EQ(swapAndOpenOutside(donor), "");
        EXPECT_EQ(eval("OK"), "false");
        EXPECT_THAT(eval("ERR"), ::testing::HasSubstr("the upvalue of a native function was replaced"));
    }
    ASSERT_EQ(swapAndOpenOutside("select(2, ENGINE_DEBUG.getupvalue(os.remove, 1))"), "");
    EXPECT_TRUE(std::filesystem::exists(m_outside / "outside.txt"));
    EXPECT_EQ(eval("io.open(ROOT .. 'inside.txt'):read('a')"), "inside");
}

TEST_F(GameScriptLimitsTest, ALinkInsideTheFoldersLeadsNowhereOutside)
{
    std::filesystem::create_directory_symlink(m_outside, m_inside.file("link"));
    EXPECT_EQ(eval("(io.open(ROOT .. 'link/outside.txt'))"), "nil");
    EXPECT_EQ(eval("select(2, os.remove(ROOT .. 'link/outside.txt')):find('refused') ~= nil"), "true");
    EXPECT_TRUE(std::filesystem::exists(m_outside / "outside.txt"));
}

// Only what error handling needs is left; the engine's own tracebacks use what they took before.
TEST_F(GameScriptLimitsTest, TheDebugLibraryKeepsTracebackAndGetinfoOnly)
{
    for (const char* removed : {"getregistry", "getupvalue", "setupvalue", "upvaluejoin", "upvalueid", "sethook",
                                "gethook", "setmetatable", "getmetatable", "getlocal", "setlocal", "setuservalue",
                                "getuservalue", "debug"})
    {
        SCOPED_TRACE(removed);
        EXPECT_EQ(eval(std::string("debug.") + removed), "nil");
    }
    EXPECT_EQ(eval("require('debug') == debug"), "true");
    EXPECT_EQ(eval("debug.traceback('marker'):match('^marker\\nstack traceback:') ~= nil"), "true");
    EXPECT_EQ(eval("debug.getinfo(1, 'S').what"), "main");
    ASSERT_EQ(run("debug.traceback = function() return 'forged' end\n"
                  "string.gsub = function() return 'forged' end"),
              "");
    EXPECT_THAT(eval("traceback_only('marker')"), ::testing::StartsWith("marker\nstack traceback:"));
}

TEST_F(GameScriptLimitsTest, OsExitAsksForTheApplicationsEnd)
{
    static int requests = 0;
    requests = 0;
    QUADRON::GameScriptLimits::setExitRequest([] { ++requests; });
    EXPECT_EQ(run("os.exit(3)\nAFTER = true"), "");
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(eval("AFTER"), "true");
    EXPECT_EQ(LogCapture::countContaining("os.exit(3) from a game script: the game ends"), 1u);
    QUADRON::GameScriptLimits::setExitRequest(nullptr);
    EXPECT_EQ(run("os.exit(true)"), "");
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(LogCapture::countContaining("nothing here can end the game"), 1u);
}

// The memory bound of this machine and the call time limit, with coroutines tracked so that the
// limit reaches them; and no hook: a game's scripts run at the plain state's pace.
TEST_F(GameScriptLimitsTest, TheStateIsBoundInMemoryAndTime)
{
    EXPECT_EQ(m_engine.bounds().memoryLimit(),
              QUADRON::GameScriptLimits::memoryLimitFor(Platform::HostInfo::physicalMemoryBytes()));
    EXPECT_EQ(m_engine.bounds().timeLimit(), QUADRON::GameScriptLimits::CallTimeLimitMs);
    // Lua's own resume and wrap have no upvalues; the tracked ones keep what they call.
    EXPECT_EQ(eval("debug.getinfo(coroutine.resume, 'u').nups"), "1");
    EXPECT_EQ(eval("debug.getinfo(coroutine.wrap, 'u').nups"), "1");
    EXPECT_EQ(lua_gethook(L), nullptr);
}

TEST(GameScriptLimits, MemoryBoundIsAQuarterOfTheMachineWithAFloor)
{
    struct Case
    {
        std::uint64_t physical;
        std::size_t expected;
    };
    constexpr std::uint64_t GiB = std::uint64_t(1) << 30;
    const Case Cases[] = {
        {0, QUADRON::GameScriptLimits::MemoryLimitFloor},
        {2 * GiB, QUADRON::GameScriptLimits::MemoryLimitFloor},
        {2 * GiB + 4, QUADRON::GameScriptLimits::MemoryLimitFloor + 1},
        {16 * GiB, static_cast<std::size_t>(4 * GiB)},
    };
    for (const Case& c : Cases)
    {
        SCOPED_TRACE(c.physical);
        EXPECT_EQ(QUADRON::GameScriptLimits::memoryLimitFor(c.physical), c.expected);
    }
}

TEST(GameScriptLimits, StateOfNoEngineIsLeftAlone)
{
    LogCapture::install();
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    EXPECT_FALSE(QUADRON::GameScriptLimits::apply(L));
    lua_getglobal(L, "os");
    lua_getfield(L, -1, "execute");
    EXPECT_TRUE(lua_isfunction(L, -1));
    lua_close(L);
}
}

// misc.sleep is the script's own time: a game's call that sleeps without end, at once or in a
// loop of short sleeps, is stopped at the call's limit as a spinning one is, and the next call
// runs. Outside a call a sleep is plain.
TEST_F(GameScriptLimitsTest, ASleepingCallIsStoppedAtItsTimeLimit)
{
    ASSERT_TRUE(m_engine.bounds().setTimeLimit(300));
    const char* const sleepers[] = {
        "function sleeper() require('misc').sleep(math.maxinteger) end",
        "function sleeper() local misc = require('misc') while true do misc.sleep(20) end end",
        "function sleeper() local misc = require('misc') while true do pcall(misc.sleep, 1000) end end",
    };
    for (const char* sleeper : sleepers)
    {
        SCOPED_TRACE(sleeper);
        ASSERT_EQ(run(sleeper), "");
        const std::size_t before = LogCapture::countContaining("A script call ran past its time limit of 300 ms");
        EXPECT_FALSE(m_engine.callFunction("sleeper"));
        EXPECT_EQ(LogCapture::countContaining("A script call ran past its time limit of 300 ms"), before + 1);
        ASSERT_EQ(run("function quick() done = true end"), "");
        EXPECT_TRUE(m_engine.callFunction("quick"));
    }
    EXPECT_EQ(run("require('misc').sleep(1)"), "");
}

// sys_info's look-up of the machine's name waits as the script's time and answers as before.
TEST_F(GameScriptLimitsTest, SystemInformationIsLookedUpWithinTheCall)
{
    ASSERT_TRUE(m_engine.bounds().setTimeLimit(300));
    ASSERT_EQ(run("function info() local found = require('misc').sys_info() ip = found.ip name = found.name end"), "");
    EXPECT_TRUE(m_engine.callFunction("info"));
    EXPECT_EQ(eval("type(ip) == 'string' and name ~= ''"), "true");
}


// A game's loop of opens stops at its state's bound of held descriptors, with nil and a logged
// error, so the program keeps descriptors of its own: io.open, io.lines, io.input, io.output,
// io.tmpfile and lfs.dir count from their open to their close, the end of their lines or names,
// or their collection. The descriptors are the process's own count.
TEST_F(GameScriptLimitsTest, FilesAndListingsAStateHoldsOpenAreBounded)
{
    const std::size_t before = TestSupport::openDescriptorCount();
    const std::size_t most = LUA_REGISTER::ScriptDescriptors::MostHeld;
    const std::size_t refusedBefore = LogCapture::countContaining("the most it may; refused another");
    ASSERT_EQ(run("lfs = require 'lfs' P = ROOT .. 'inside.txt'"
                  " held = {} for i = 1, 1000 do local f = io.open(P) if not f then break end held[#held + 1] = f end"),
              "");
    EXPECT_EQ(eval("#held"), std::to_string(most));
    EXPECT_EQ(TestSupport::openDescriptorCount(), before + most);
    EXPECT_EQ(LogCapture::countContaining("the most it may; refused another"), refusedBefore + 1);
    const char* const refusedOpens[] = {"io.open(P)", "io.lines(P)", "io.input(P)", "io.output(P)", "io.tmpfile()",
                                        "lfs.dir(ROOT)"};
    for (const char* open : refusedOpens)
    {
        SCOPED_TRACE(open);
        EXPECT_EQ(eval(open), "nil");
    }
    // Each closes what it opened, with room for two.
    const char* const closedOpens[] = {
        "table.remove(held):close() io.close(table.remove(held))",
        "for line in io.lines(P) do end",
        "for name in lfs.dir(ROOT) do end",
        "local listing = select(2, lfs.dir(ROOT)) listing:close()",
        "local t = assert(io.tmpfile()) t:close()",
        "io.input(P) io.input():close()",
        "io.output(P) io.close()",
    };
    for (const char* closed : closedOpens)
    {
        SCOPED_TRACE(closed);
        EXPECT_EQ(run(closed), "");
        EXPECT_EQ(LUA_REGISTER::ScriptDescriptors::heldBy(L), most - 2);
    }
    EXPECT_EQ(run("held[#held + 1] = assert(io.open(P)) held[#held + 1] = assert(io.open(P))"
                  " assert(io.open(P) == nil)"),
              "");
    EXPECT_EQ(LUA_REGISTER::ScriptDescriptors::heldBy(L), most);
    EXPECT_EQ(run("held = nil for i = 1, 1000 do assert(io.open(P)) assert(lfs.dir(ROOT)) end collectgarbage()"), "");
    EXPECT_EQ(LUA_REGISTER::ScriptDescriptors::heldBy(L), 0u);
    EXPECT_EQ(TestSupport::openDescriptorCount(), before);
}

// A quit file looked for each tick, as the sample game does: an open that fails leaves a stream
// with no file, whose collection gives back nothing it took. The standard files stay open through
// a close or a collection and were never counted. So the count stays right and the bound's room
// stays the script's.
TEST_F(GameScriptLimitsTest, FailedOpensAndTheStandardFilesLeaveTheCountRight)
{
    const std::size_t most = LUA_REGISTER::ScriptDescriptors::MostHeld;
    setGlobal("MOST", std::to_string(most));
    ASSERT_EQ(run("P = ROOT .. 'inside.txt'"
                  " for i = 1, 3 * MOST do assert(io.open(ROOT .. 'missing.txt') == nil)"
                  " assert(io.open(P)):close() end collectgarbage()"),
              "");
    EXPECT_EQ(LUA_REGISTER::ScriptDescriptors::heldBy(L), 0u);
    const char* const standardCloses[] = {"io.close(io.stdout)", "io.stderr:close()", "io.close()",
                                          "getmetatable(io.stdin).__gc(io.stdin)"};
    for (const char* close : standardCloses)
    {
        SCOPED_TRACE(close);
        EXPECT_EQ(run(close), "");
        EXPECT_EQ(LUA_REGISTER::ScriptDescriptors::heldBy(L), 0u);
    }
    EXPECT_EQ(run("held = {} for i = 1, MOST do held[i] = assert(io.open(P)) end"), "");
    EXPECT_EQ(LUA_REGISTER::ScriptDescriptors::heldBy(L), most);
}

// A finaliser runs while the collector stops (also as the state closes): an open there at the
// bound collects nothing from within it, which would run the other finalisers inside this one,
// and is refused. The file left as garbage before it still gives its room back after.
TEST_F(GameScriptLimitsTest, AnOpenInAFinaliserAtTheBoundCollectsNothing)
{
    setGlobal("P", m_inside.path() + "inside.txt");
    // The garbage file is older than the finalised table, so the table's finaliser runs first.
    ASSERT_EQ(run("held = {} for i = 1, " + std::to_string(LUA_REGISTER::ScriptDescriptors::MostHeld - 1) +
                  " do held[i] = assert(io.open(P)) end"
                  " local garbage = assert(io.open(P)) garbage = nil"
                  " setmetatable({}, {__gc = function() opened = io.open(P) end}) collectgarbage()"),
              "");
    EXPECT_EQ(eval("opened"), "nil");
    EXPECT_EQ(LUA_REGISTER::ScriptDescriptors::heldBy(L), LUA_REGISTER::ScriptDescriptors::MostHeld - 1);
    EXPECT_EQ(eval("io.open(P) ~= nil"), "true");
}
