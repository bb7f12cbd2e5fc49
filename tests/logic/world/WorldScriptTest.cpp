/*
 * Runs Lua against a world whose resource paths lead into a temporary folder, and checks what
 * scripts can read, change and reach. The fixture installs its path provider once the world exists
 * and withdraws it before the world is destroyed. The tests go from property access and the word
 * filter to the limits on the entry script, the HTTP cache and the state kept after a script
 * fails. The release test does without the fixture, because it destroys the world itself and then
 * inspects the engine.
 */
#include "engine/resource/ResourceRootPaths.h"
#include "tests/engine/stream/StreamTempFolder.h"
#include "tests/logic/world/WorldTestSupport.h"

#include <filesystem>
#include <fstream>

namespace WorldTest
{
namespace
{
// The engine's folders inside a temporary folder: root "<tmp>/", cache "<tmp>/cache/".
class WorldScript : public WorldFixture
{
protected:
    // The root and cache paths end in a slash and the game path does not, so code that joins names
    // to them must allow for both forms.
    class Folders : public ZEPH::ResourceRootPaths
    {
    public:
        explicit Folders(const std::string& root)
            : m_root(root + "/")
        {
        }
        ZEPH::String getGamePath() const override { return m_root + "game"; }
        ZEPH::String getRootPath() const override { return m_root; }
        ZEPH::String getResourceCachePath() const override { return m_root + "cache/"; }

    private:
        ZEPH::String m_root;
    };

    void SetUp() override
    {
        WorldFixture::SetUp();
        ZEPH::ResourceRootPaths::setCurrent(&folders);
    }
    void TearDown() override
    {
        // The provider was registered by address and is a member of this fixture, so it is
        // withdrawn before it can be destroyed.
        ZEPH::ResourceRootPaths::setCurrent(nullptr);
        WorldFixture::TearDown();
    }

    // Must stay declared before folders, whose initialiser reads this folder's path; members are
    // initialised in the order of declaration.
    ZEPH::StreamTempFolder folder;
    Folders folders{folder.path().string()};
};

TEST_F(WorldScript, TheScriptClassReadsAndWritesTheWorld)
{
    LUA_REGISTER::LuaValue<QUADRON::World*>::push(L, world.get());
    lua_setglobal(L, "w");
    // One chunk mixes the two ways in: isEditor and opType are assigned as properties, the other
    // two go through methods. The checks below read the results back in C++.
    run("w.isEditor = true w.opType = 3 w:setWorldTimeSpeed(2.5) w:setGamePause(true)");
    EXPECT_TRUE(world->checkEditor(-1));
    EXPECT_EQ(world->getOpType(), 3);
    EXPECT_DOUBLE_EQ(world->getWorldTimeSpeed(), 2.5);
    EXPECT_TRUE(world->isGamePause());
    EXPECT_EQ(eval("w:checkEditor(-1)"), "true");
    EXPECT_EQ(eval("w:getTickCount()"), "0");
    EXPECT_EQ(eval("w:currentSyncTick()"), "0");

    // The script reads the second value as size and the fourth as max, which gives "40,30".
    world->getPacketStats()[7] = QUADRON::PacketStat{2, 40, 10, 30};
    EXPECT_EQ(eval("w:getPacketCount()[7].size .. ',' .. w:getPacketCount()[7].max"), "40,30");
    run("w:clearPacketCount()");
    EXPECT_TRUE(world->getPacketStats().empty());

    EXPECT_EQ(eval("w:loadBuffConfig(-1, {})"), "false");
    EXPECT_GE(LogCapture::countContaining("configuration id -1 refused"), 1u);
}

TEST_F(WorldScript, SensitiveWordsThroughTheWorld)
{
    LUA_REGISTER::LuaValue<QUADRON::World*>::push(L, world.get());
    lua_setglobal(L, "w");
    EXPECT_EQ(eval("w:isContainSensitiveWord('hello')"), "false");
    // Matching ignores case: the word added as 'Bad' is found in 'BAD' and in 'bad'. The
    // replacement is two asterisks, although the word has three letters.
    run("w:addSensitiveWord('Bad')");
    EXPECT_EQ(eval("w:filterWord('so BAD!')"), "so **!");
    EXPECT_EQ(eval("w:isContainSensitiveWord('bad')"), "true");
    // Called on the class and not on w, yet it affects the world's filter: the same text now
    // passes unchanged.
    run("FilterWord.unloadSetting()");
    EXPECT_EQ(eval("w:filterWord('so BAD!')"), "so BAD!");
}

// The game's scripts run with the game limits: an entry script that probes them.
TEST_F(WorldScript, InitScriptRunsTheEntryScriptUnderTheGameLimits)
{
    // A second folder beside the game's own. The file in it really exists, so a nil from io.open
    // means that access was denied and not that the file is absent.
    ZEPH::StreamTempFolder elsewhere;
    const std::string outside = elsewhere.write("outside.txt", "secret");
    // The probes store their results as text in a global table, because the checks run later as
    // separate chunks in the same Lua state. The literal is split in the middle to insert the path
    // of the outside file.
    folder.write("game/main.lua", R"(
        results = {}
        results.execute = tostring(os.execute)
        results.popen = tostring(io.popen)
        local misc = require('misc')
        results.misc = tostring(misc ~= nil)
        results.miscProcess = tostring(misc.execute) .. ',' .. tostring(misc.ShellExecute)
        results.outside = tostring(io.open(')" + outside + R"(', 'r'))
        local bytes = string.dump(function() return 1 end)
        results.binary = tostring(load(bytes))
        results.name = World.GameName .. '/' .. World.Lang
        results.world = tostring(World.CurWorld:getTickCount())
    )");
    world->initScript("game", "g1", "en", "");
    EXPECT_TRUE(world->isScriptLoaded());
    EXPECT_EQ(eval("results.execute"), "nil");
    EXPECT_EQ(eval("results.popen"), "nil");
    EXPECT_EQ(eval("results.misc"), "true");
    EXPECT_EQ(eval("results.miscProcess"), "nil,nil");
    EXPECT_EQ(eval("results.outside"), "nil");
    EXPECT_EQ(eval("results.binary"), "nil");
    EXPECT_EQ(eval("results.name"), "g1/en");
    EXPECT_EQ(eval("results.world"), "0");
    EXPECT_EQ(eval("DEBUG"), "false");
}

TEST_F(WorldScript, HttpResourcesComeFromTheCacheFolderOnly)
{
    folder.write("cache/icons/a.txt", "cached text");
    // Nothing answers at this address, so the text can only have come from the cached file.
    EXPECT_EQ(world->httpGetResource("http://127.0.0.1:9/", "icons/a.txt"), "cached text");
    // Each name must yield an empty body and a log line of its own. "icons/../../x" starts inside
    // the cache folder and leaves it with the second step up, so looking at the beginning of a
    // name is not enough.
    for (const char* name : {"../outside.txt", "icons/../../x", "/etc/passwd", ""})
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(world->httpGetResource("http://127.0.0.1:9/", name), "");
    }
    EXPECT_GE(LogCapture::countContaining("it leaves the cache folder"), 4u);
    // Nothing listens on the discard port: an empty body and nothing cached.
    EXPECT_EQ(world->httpGetResource("http://127.0.0.1:9/", "icons/b.txt"), "");
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "cache/icons/b.txt"));
}

TEST_F(WorldScript, AFailedEntryScriptLeavesTheWorldRunning)
{
    world->initScript("/nonexistent-folder", "g1", "en", "start.lua");
    EXPECT_FALSE(world->isScriptLoaded());
    world->tick();
    // The tick is still counted, so a world without its script keeps running.
    EXPECT_EQ(world->getTickCount(), 1);
}

// The world keeps why its entry script did not run, for the message that ends the start; a
// later script that runs clears it.
TEST_F(WorldScript, TheEntryScriptsErrorIsKept)
{
    struct Case
    {
        const char* name;
        const char* script; // null: no file
        bool compileError;
        const char* error; // what the error holds after its file's name; empty: no error
    };
    // A missing file leaves the script not loaded but produces no error text. A compile error and
    // a runtime error both keep their text, and just the first sets the compile flag.
    const Case cases[] = {
        {"missing", nullptr, false, ""},
        {"does not compile", "local x = = 1\n", true, ":1: unexpected symbol near '='"},
        {"stops on an error", "local ok = true\nerror('no map')\n", false, ":2: no map\nstack traceback:"},
        {"runs", "ran = true\n", false, ""},
    };
    // The cases share one world. "runs" comes after the failures, so its empty error shows that
    // the earlier text was cleared.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Takes away the script of the previous case. On a path that does not exist, remove() just
        // returns false.
        std::filesystem::remove(folder.path() / "game/start.lua");
        if (c.script != nullptr)
            folder.write("game/start.lua", c.script);
        world->initScript("game", "g1", "en", "start.lua");
        EXPECT_EQ(std::string(world->getScriptEntryPath().c_str()), (folder.path() / "game/start.lua").string());
        // The error text alone cannot tell success from a missing file, since both leave it empty;
        // the script pointer separates them.
        EXPECT_EQ(world->isScriptLoaded(), c.script != nullptr && c.error[0] == '\0');
        EXPECT_EQ(world->isScriptCompileError(), c.compileError);
        const std::string error = world->getScriptError().c_str();
        if (c.error[0] == '\0')
            EXPECT_EQ(error, "");
        else
            EXPECT_NE(error.find(std::string("start.lua") + c.error), std::string::npos) << error;
    }
}

TEST(WorldRelease, ReleaseGameIsRaisedOnTheWorldsOwnEngine)
{
    LogCapture::install();
    auto world = std::make_unique<QUADRON::World>("g2");
    // This shared pointer keeps the engine and its Lua state alive past world.reset(), so the
    // counter can still be read.
    const std::shared_ptr<LUA_REGISTER::LuaEngine> engine = world->getLuaEngine();
    ASSERT_EQ(luaL_dostring(engine->getState(), "released = 0 function release_game() released = released + 1 end"),
              LUA_OK);
    world.reset();
    lua_getglobal(engine->getState(), "released");
    // A counter instead of a flag, so a second call of release_game() would be noticed as well.
    EXPECT_EQ(lua_tointeger(engine->getState(), -1), 1);
    lua_pop(engine->getState(), 1);
    EXPECT_EQ(QUADRON::World::get(), nullptr);
}
}
}
