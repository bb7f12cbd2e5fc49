#include "client/shell/PcStartFlow.h"

#include "client/mappackage/MapManager.h"
#include "client/shell/DispatchBody.h"
#include "client/shell/LauncherArguments.h"
#include "client/shell/PlatformServices.h"
#include "client/shell/ShellGameCalls.h"
#include "client/shell/ShellLog.h"
#include "client/shell/StartFlowAttempt.h"
#include "client/shell/StartFlowRequests.h"
#include "client/start/CombinePath.h"
#include "platform/http/HttpUrl.h"

#include <charconv>
#include <filesystem>
#include <sstream>
#include <system_error>

namespace Pelorin
{
namespace
{
ZEPH::String toZeph(const std::string& text)
{
    return ZEPH::String(text.data(), text.size());
}

std::string toStd(const ZEPH::String& text)
{
    return std::string(text.data(), text.size());
}

bool isIdentifier(const std::string& text)
{
    if (text.empty())
        return false;
    for (const char c : text)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    return true;
}

bool holdsLineBreak(const std::string& text)
{
    return text.find_first_of("\r\n") != std::string::npos;
}

// The launcher's values that become folder names or header lines; false (with the reason
// shown) for one that would change a path or add a header.
bool launcherValuesAreSafe(const PcArgs& args)
{
    const char* failure = nullptr;
    if (!isIdentifier(args.gameType))
        failure = "launcher game type is not an identifier";
    else if (holdsLineBreak(args.userId) || holdsLineBreak(args.lang) || holdsLineBreak(args.token))
        failure = "launcher arguments hold a line break";
    if (failure == nullptr)
        return true;
    writeShellLogLine(std::string("[ERROR] setPcStartParam::") + failure);
    StartFlowAttempt::giveUp(failure, std::string("korvex:setPcStartParam:") + failure);
    return false;
}

// The decimal reading of the text; 0 when it does not start with a number.
std::uint64_t readUserId(const std::string& text)
{
    std::uint64_t value = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc())
        return 0;
    return value;
}

void deleteOldMapPackage(const GameClient::StartParameter& record)
{
    const ZEPH::String path =
        GameClient::combinePath(record.gameTempDir, record.gameName, record.gameName + ZEPH::String(".zip"));
    std::error_code error;
    const bool deleted = std::filesystem::remove(toStd(path), error);
    writeShellLogLine(std::string(deleted ? "[INFO] " : "[ERROR] ") + "delete old map package: " + toStd(path));
}
}

bool runPcStartFlow(GameClient::StartParameter& record)
{
    const PcArgs& args = pcArgs;
    if (!launcherValuesAreSafe(args))
        return false;
    record.isMultiplayerGame = true;
    record.isDebug = false;
    record.configPath = "./document/";
    record.testServer = args.testEnv;
    record.nickName = toZeph(args.nickName);
    record.userId = readUserId(args.userId);
    record.lang = toZeph(args.lang);
    record.gameName = toZeph(args.gameType);

    const PlatformService service = choosePlatformService(args, record.testVersion);
    record.baseUrl = toZeph(service.baseUrl);
    writeShellLogLine(std::string(args.isNilo ? "[INFO] from NILO! baseUrl is:" : "[INFO] not NILO! baseUrl is:") +
                      service.baseUrl);

    record.userToken = toZeph(args.token);
    record.inviter = 0;
    if (gameCalls().setUserInfo)
        gameCalls().setUserInfo(record.userToken, record.baseUrl, 0);
    writeShellLogLine("[INFO] engine version = " + service.engineVersion);

    GameAuthResult auth;
    if (!requestGameAuth(args, record, service.engineVersion, auth))
        return false;
    record.timestamp = auth.timestamp;
    record.token = toZeph(auth.signature);
    writeShellLogLine("[INFO] regionId = " + std::to_string(auth.regionId));

    record.gameRootDir = "./game";
    record.gameTempDir = "./gameTmp";
    GameClient::MapManager* maps = GameClient::MapManager::create(record.gameRootDir, record.gameTempDir, record.gameName);
    const std::int32_t localMapVersion = maps != nullptr ? maps->readVersion() : 0;
    writeShellLogLine("[INFO] localMapVersion = " + std::to_string(localMapVersion));

    GameResources resources;
    if (!requestRemoteMapVersion(args, auth.dispatchUrl, service.engineVersion, localMapVersion, resources))
        return false;
    record.mapDownloadUrl = toZeph(resources.mapUrl);
    record.remoteMapVersion = resources.remoteMapVersion;
    record.needDownloadMap = localMapVersion < resources.remoteMapVersion;
    if (record.needDownloadMap)
        deleteOldMapPackage(record);
    if (maps != nullptr)
    {
        maps->mapVersion = resources.remoteMapVersion;
        maps->mapUrl = record.mapDownloadUrl;
    }
    writeShellLogLine("[INFO] remoteMapVersion = " + std::to_string(resources.remoteMapVersion) +
                      ", mapUrl = " + Platform::HttpUrl::redacted(resources.mapUrl));

    const std::string body = buildDispatchBody({args.nickName, service.engineVersion, auth.regionId, args.targetId,
                                                resources.remoteMapVersion, args.gameAttr});
    writeShellLogLine("[INFO] dispatch body = [" + body + "]");

    GameServerAddress server;
    if (!requestDispatch(args, auth.dispatchUrl, body, auth.token, server))
        return false;
    record.ip = toZeph(server.host);
    record.port = server.port;
    writeShellLogLine("[INFO] game ip = " + server.host + ", game port = " + std::to_string(server.port));
    std::ostringstream dump;
    dump << record;
    writeShellLogLine("[INFO] pc startParam = " + dump.str());
    return true;
}
}
