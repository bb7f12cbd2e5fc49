/*
 * Gives each test a CGame in a temporary folder of its own, with hooks that record instead of
 * reaching the renderer, the network or the log service. RecordingShell turns each shell call into
 * one line of text in calls, which tests compare as strings. SetUp makes the folder current,
 * writes a minimal game and installs the hooks; TearDown ends a running game, then the singletons,
 * then the folder, in that order. The eval and run helpers let a test look into and change a Lua
 * engine while the game is up.
 */
#include "tests/client/app/CGameFixture.h"

#include "client/audio/TdAudioEngine.h"
#include "client/cinemachine/Brain.h"
#include "client/util/LanguageManager.h"
#include "client/world/GuideLineTable.h"
#include "client/worldeffect/WorldEffectManager.h"
#include "engine/exception/Exception.h"
#include "engine/gui/GUISystem.h"
#include "engine/root/Root.h"
#include "engine/sound/SoundSystem.h"
#include "logic/version/EngineVersionSetting.h"

#include <fstream>
#include <unistd.h>

namespace
{
std::string shellText(const ZEPH::String& text) { return std::string(text.c_str()); }
}

// Parts are joined by ':' without escaping, so a value that contains a colon cannot be told from
// two values. Expected strings have to follow the same order of parts.
void RecordingShell::onAppActionTrigger(std::int32_t action, const ZEPH::String& data)
{
    calls.push_back("action:" + std::to_string(action) + ":" + shellText(data));
}
void RecordingShell::dataReport(const ZEPH::String& eventName, const ZEPH::String& data)
{
    calls.push_back("report:" + shellText(eventName) + ":" + shellText(data));
}
void RecordingShell::exitGame(const ZEPH::String& reason) { calls.push_back("exit:" + shellText(reason)); }
void RecordingShell::resetGame(std::uint64_t targetUserId, const ZEPH::String& gameType, const ZEPH::String& text)
{
    calls.push_back("resetGame:" + std::to_string(targetUserId) + ":" + shellText(gameType) + ":" + shellText(text));
}
void RecordingShell::resetGameAddr(std::uint64_t targetUserId, const ZEPH::String& gameType, const ZEPH::String& mapId,
                                   const ZEPH::String& address, const ZEPH::String& attributes)
{
    calls.push_back("resetGameAddr:" + std::to_string(targetUserId) + ":" + shellText(gameType) + ":" +
                    shellText(mapId) + ":" + shellText(address) + ":" + shellText(attributes));
}
void RecordingShell::resetGameByGameId(const ZEPH::String& currentGameType, const ZEPH::String& gameId)
{
    calls.push_back("resetGameByGameId:" + shellText(currentGameType) + ":" + shellText(gameId));
}
void RecordingShell::showTipsInLoadingPage(const ZEPH::String& text, bool show)
{
    calls.push_back("tip:" + shellText(text) + ":" + (show ? "true" : "false"));
}
void RecordingShell::delayConnect() { calls.push_back("delayConnect"); }
void RecordingShell::reportError(const ZEPH::String& message) { calls.push_back("error:" + shellText(message)); }
void RecordingShell::setGetServerInfo() { calls.push_back("serverInfo"); }
void RecordingShell::onEditorDataReport(const ZEPH::String& first, const ZEPH::String& second, std::int32_t value)
{
    calls.push_back("editor:" + shellText(first) + ":" + shellText(second) + ":" + std::to_string(value));
}

// Runs before each test and leaves a created but not started game; a test calls start itself.
void CGameFixture::SetUp()
{
    static int counter = 0;
    m_previousFolder = std::filesystem::current_path();
    const char* base = std::getenv("TEST_TMPDIR");
    // Process id and counter together keep apart test processes running side by side and the tests
    // within one process.
    m_folder = std::filesystem::path(base != nullptr ? base : std::filesystem::temp_directory_path().string()) /
               ("pelorin_cgame_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
    // A folder left by an earlier process with the same id would bring in old files.
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
    // Relative paths in the tests and the game resolve inside the test's folder from here on.
    std::filesystem::current_path(m_folder);
    write("resource.cfg", "");
    for (const char* entry : {"lua/client/main.lua", "lua/client/we.lua"})
        write(entry, "-- a game that sets nothing up\n");
    makeGameFolder("games/g1");
    // The version is global state, so a value set by an earlier test is put back to the default.
    QUADRON::EngineVersionSetting::setEngineVersion(QUADRON::EngineVersionSetting::DefaultEngineVersion);

    game = makeGame();
    GameClient::CGameHooks hooks;
    hooks.initRenderer = [this](const GameClient::StartParameter&) {
        events.push_back("renderer");
        // Lets a test make the renderer fail as a shader link error would; the event is recorded
        // before the throw.
        if (rendererThrowsShaderError)
            throw ZEPH::Exception("ShaderProgramManager: program link failed", "GLES2ShaderProgram.cpp");
        return driverVersion;
    };
    hooks.failureWait = [this] {
        // Notes how many shell calls had been made when the wait began, which shows what was told
        // to the shell before it.
        events.push_back("failureWait:" + std::to_string(shell.calls.size()));
    };
    hooks.audioDevice = Platform::AudioSystem::Device::Loopback;
    hooks.destroyObserver = [this](const char* step) { destroySteps.emplace_back(step); };
    hooks.startFailed = [this](const ZEPH::String& reason) { startFailures.emplace_back(reason.c_str()); };
    // No network object by default; a test that needs one replaces this hook.
    hooks.network.recreate = [] { return static_cast<QUADRON::ClientNetwork*>(nullptr); };
    // Read at each call, so a test can change networkState while the game runs.
    hooks.network.connectionState = [this] { return networkState; };
    hooks.network.logout = [this] { ++logouts; };
    game->setHooks(hooks);
    // Error reports go nowhere but here: tests never reach the log service.
    game->getScriptHooks().postErrorReport = [this](const ZEPH::String& url, const ZEPH::String&, const char*,
                                                    std::int32_t, const ZEPH::String&) {
        errorPosts.push_back(url.c_str());
    };
}

GameClient::CGame* CGameFixture::makeGame() { return ZEPH::Singleton<GameClient::CGame>::create(); }

// Covers both a started game and one that stopped before it was initialised.
void CGameFixture::TearDown()
{
    if (game->isInited())
        game->DestroyGame();
    // Needs the game still alive, because it clears the game's queue of async calls.
    destroyPreInitEngine();
    ZEPH::Singleton<GameClient::CGame>::destroy();
    game = nullptr;
    // Leaves the folder before deleting it, so the process does not keep a current folder that is
    // gone.
    std::filesystem::current_path(m_previousFolder);
    std::error_code ignored;
    // The error code form does not throw on a file system error, so a leftover folder cannot fail
    // the test.
    std::filesystem::remove_all(m_folder, ignored);
}

// Ends the engine objects that exist even without a started game. Sound and Root are looked up
// first because DestroyGame, or a start that failed early, may have left none.
void CGameFixture::destroyPreInitEngine()
{
    if (ZEPH::SoundSystem* sound = ZEPH::SoundSystem::Instance())
        sound->destroySoundEngine();
    ZEPH::Singleton<QUADRON::TdAudioEngine>::destroy();
    game->getAsyncCall().clear();
    ZEPH::Singleton<Cinemachine::Brain>::destroy();
    ZEPH::Singleton<QUADRON::LanguageManager>::destroy();
    ZEPH::Singleton<QUADRON::GuideLineTable>::destroy();
    ZEPH::Singleton<QUADRON::WorldEffectManager>::destroy();
    if (ZEPH::Root* root = ZEPH::Root::Instance())
    {
        // Root is shut down before its singleton is deleted, and the GUI system goes only after
        // it.
        root->destroy();
        ZEPH::Singleton<ZEPH::Root>::destroy();
    }
    ZEPH::Singleton<ZEPH::GUISystem>::destroy();
}

GameClient::StartParameter CGameFixture::startParameter() const
{
    GameClient::StartParameter start;
    const std::string folder = m_folder.string();
    start.rootPath = (folder + "/").c_str();
    start.configPath = (folder + "/logs/").c_str();
    start.gameRootDir = (folder + "/games").c_str();
    start.gameTempDir = (folder + "/tmp").c_str();
    start.gameName = "g1";
    // The method is const but the shell has to record, so the constness is cast away. The shell
    // belongs to the fixture and outlives the game.
    start.shellInterface = const_cast<RecordingShell*>(&shell);
    start.wndWidth = 1024;
    start.wndHeight = 720;
    return start;
}

void CGameFixture::write(const std::string& relativePath, const std::string& text) const
{
    // Missing parent folders are created, so tests can write nested paths directly.
    const std::filesystem::path path = m_folder / relativePath;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

void CGameFixture::makeGameFolder(const std::string& relativePath) const
{
    std::filesystem::create_directories(m_folder / relativePath);
}

// Wraps the expression in tostring, so a number, nil or boolean comes back as text: ticks gives
// "1". A Lua error is returned as "error: ..." and shows up in the comparison instead of ending
// the test.
std::string CGameFixture::eval(LUA_REGISTER::LuaEngine& engine, const std::string& expression)
{
    lua_State* L = engine.getState();
    const std::string code = "return tostring(" + expression + ")";
    if (luaL_dostring(L, code.c_str()) != LUA_OK)
    {
        std::string error = "error: " + std::string(lua_tostring(L, -1));
        lua_settop(L, 0);
        return error;
    }
    // Copied before the stack is cleared, because Lua owns the text only as long as the value
    // stays there. Clearing to 0 also drops whatever else was on the stack.
    std::string result = lua_tostring(L, -1);
    lua_settop(L, 0);
    return result;
}

void CGameFixture::run(LUA_REGISTER::LuaEngine& engine, const std::string& code)
{
    lua_State* L = engine.getState();
    // On failure the assertion leaves only this function; the calling test goes on with the
    // failure recorded.
    ASSERT_EQ(luaL_dostring(L, code.c_str()), LUA_OK) << lua_tostring(L, -1);
}
