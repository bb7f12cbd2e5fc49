#pragma once

#include "engine/memory/String.h"

#include <cstdint>
#include <ostream>

namespace ZEPH
{
class Win32SoundEngine;
}

namespace GameClient
{
class ShellInterface;

// Everything the client must know before a game starts: the platform's addresses, the player's
// identity and tokens, the game server, the game's folders, the window and the shell's
// services. The shell builds it from its command line and local files, the start flow with the
// platform completes it, and the application object keeps its own copy. A plain value: the
// three pointers are not owned.
struct StartParameter
{
    ZEPH::String baseUrl;
    ZEPH::String editorUrl;
    ZEPH::String resUploadUrl;
    ZEPH::String resGenAccessUrl;
    ZEPH::String picUrl;
    ZEPH::String rootPath = "./"; // the log configuration is looked up here
    ZEPH::String cachePath;
    ZEPH::String configPath = "./logs/client/"; // the shell log and the documents
    ZEPH::String lang = "zh_CN";
    void* hwnd = nullptr;
    std::int32_t wndWidth = 1024;
    std::int32_t wndHeight = 720;
    float auxFloat1 = 1.0f; // nothing sets or reads it yet
    float halfMapScale = 1.0f;
    ZEPH::String nickName = "test";
    std::uint64_t userId = 18576;
    ZEPH::String token;
    ZEPH::String userToken;
    std::uint64_t inviter = 0;
    bool isMultiplayerGame = false;
    ZEPH::String gameNamePrefix; // the text before the first '*' of a name given as prefix*name
    ZEPH::String gameName = "sample";
    ZEPH::String reqId;
    ZEPH::String ip = "127.0.0.1";
    std::uint16_t port = 19130;
    std::uint64_t timestamp = 123456789;
    ZEPH::String mapDownloadUrl;
    std::int32_t remoteMapVersion = 0;
    ZEPH::String gameRootDir = "./game";
    ZEPH::String gameTempDir = "./gameTmp"; // downloaded packages
    ZEPH::String gameMetaDir = "./editor";
    ZEPH::String gameMapDir;
    ZEPH::Win32SoundEngine* soundEngine = nullptr;
    ShellInterface* shellInterface = nullptr;
    bool needDownloadMap = false;
    bool isDebug = false;
    bool showPlayerControlUi = true;
    bool scriptExceptionAssert = false;
    bool testServer = false;
    ZEPH::String testVersion = "80000";
    std::uint32_t platformId = 2; // 1 started by the launcher, 2 editor
    bool isMobileEditor = false;
    bool isEditor = false;
    std::uint32_t editorType = 0;
    bool isServerLib = false; // the editor environment
    bool isEditorTool = false;
    ZEPH::String memoryFile;
    ZEPH::String resourcePath;
    std::uint32_t screenOrientation = 0;
    ZEPH::String region;
    float logicTickRate = 20.0f; // fixed logic steps a second
    bool enterGameWithTeam = false;
    bool isDelayConnect = false;
    bool isLowModel = false;

    // The built-in addresses and placeholder tokens.
    StartParameter();

    // A fresh record for this process with the first free test account of "testacc.json" in
    // the current folder (see TestAccounts.h); the defaults when none is free.
    static void create(StartParameter& out);
};

// The record as the start flow logs it: "{", one line per field that the platform cares
// about, "}". Tokens are written as "***".
std::ostream& operator<<(std::ostream& out, const StartParameter& parameter);
}
