#pragma once

#include "client/app/CGame.h"
#include "client/shellinterface/ShellInterface.h"
#include "client/start/StartParameter.h"
#include "engine/script/LuaEngine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The shell as the application object's tests watch it: every call it gets, in order, as text.
class RecordingShell : public GameClient::ShellInterface
{
public:
    void onAppActionTrigger(std::int32_t action, const ZEPH::String& data) override;
    void dataReport(const ZEPH::String& eventName, const ZEPH::String& data) override;
    void exitGame(const ZEPH::String& reason) override;
    void resetGame(std::uint64_t targetUserId, const ZEPH::String& gameType, const ZEPH::String& text) override;
    void resetGameAddr(std::uint64_t targetUserId, const ZEPH::String& gameType, const ZEPH::String& mapId,
                       const ZEPH::String& address, const ZEPH::String& attributes) override;
    void resetGameByGameId(const ZEPH::String& currentGameType, const ZEPH::String& gameId) override;
    void showTipsInLoadingPage(const ZEPH::String& text, bool show) override;
    void delayConnect() override;
    void reportError(const ZEPH::String& message) override;
    void setGetServerInfo() override;
    void onEditorDataReport(const ZEPH::String& first, const ZEPH::String& second, std::int32_t value) override;
    ZEPH::String getClientInfo() override { return clientInfo; }

    ZEPH::String clientInfo = "{}";
    std::vector<std::string> calls;
};

// A fresh application object in a fresh working folder that holds an engine root folder (with
// its resource configuration and the world's entry scripts, which define nothing) and a games
// folder. The renderer, the failure wait and the audio output are the tests' own; DestroyGame's
// steps and the failed starts are recorded.
class CGameFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // A fresh application object unless a suite drives the program's own.
    virtual GameClient::CGame* makeGame();

    // The start record of a game "g1" in this folder, with the recording shell.
    GameClient::StartParameter startParameter() const;
    void write(const std::string& relativePath, const std::string& text) const;
    void makeGameFolder(const std::string& relativePath) const;
    // Tears down what PreInit alone made (InitGame's teardown is DestroyGame's).
    void destroyPreInitEngine();
    // The value of a Lua expression in the state, through tostring.
    static std::string eval(LUA_REGISTER::LuaEngine& engine, const std::string& expression);
    static void run(LUA_REGISTER::LuaEngine& engine, const std::string& code);

    std::filesystem::path m_folder;
    std::filesystem::path m_previousFolder;
    GameClient::CGame* game = nullptr;
    RecordingShell shell;
    ZEPH::String driverVersion;
    bool rendererThrowsShaderError = false;
    std::vector<std::string> events; // failure waits and renderer starts, with the shell's calls
    std::vector<std::string> destroySteps;
    std::vector<std::string> startFailures; // the reasons CGameHooks::startFailed was told
    std::vector<std::string> errorPosts; // the addresses error reports were posted to
    std::int32_t networkState = -1;
    int logouts = 0;
};
