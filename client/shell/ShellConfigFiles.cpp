#include "client/shell/ShellConfigFiles.h"

#include "client/shell/ShellGlobals.h"
#include "client/start/LocalJsonFile.h"
#include "client/start/StartSettings.h"
#include "engine/log/Log.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/util/PathUtil.h"
#include "engine/util/StringUtil.h"

namespace Pelorin
{
using GameClient::LocalJsonFile;

namespace
{
// The window and every frame buffer are made this size.
constexpr std::int32_t kLargestWindowSide = 16384;
// The half-size scene map is this many times the window at most.
constexpr double kLargestHalfMapScale = 4.0;

bool isWindowSide(std::int32_t side) { return side >= 1 && side <= kLargestWindowSide; }

ZEPH::String& korvexVersionRead()
{
    static ZEPH::String s_version;
    return s_version;
}

void readGameConfigText(const rapidjson::Value& config, const char* key, ZEPH::String& field)
{
    if (const rapidjson::Value* value = LocalJsonFile::findString(config, key))
        field = LocalJsonFile::stringOf(*value);
}

void readGameConfigBool(const rapidjson::Value& config, const char* key, bool& field)
{
    if (const rapidjson::Value* value = LocalJsonFile::findBool(config, key))
        field = value->GetBool();
}

void readGameConfigWindowSide(const rapidjson::Value& config, const char* key, std::int32_t& side)
{
    const rapidjson::Value* value = LocalJsonFile::findInt(config, key);
    if (value == nullptr)
        return;
    if (!isWindowSide(value->GetInt()))
    {
        ZEPH_LOG_ERROR("gameconfig %s %d is no window side (1 to %d), it stays %d", key, value->GetInt(),
                       kLargestWindowSide, side);
        return;
    }
    side = value->GetInt();
}

void readGameConfigPort(const rapidjson::Value& config, std::uint16_t& port)
{
    const rapidjson::Value* value = LocalJsonFile::findInt(config, "port");
    if (value == nullptr)
        return;
    const std::int32_t number = value->GetInt();
    if (number < 1 || number > 65535)
    {
        ZEPH_LOG_ERROR("gameconfig port %d is out of range, port stays %u", number, static_cast<unsigned>(port));
        return;
    }
    port = static_cast<std::uint16_t>(number);
}

void readGameConfigScale(const rapidjson::Value& config, float& scale)
{
    const rapidjson::Value* value = LocalJsonFile::findNumber(config, "halfMapScale");
    if (value == nullptr)
        return;
    const double number = value->GetDouble();
    // Every side of the map is the window's side times the scale.
    if (!(number > 0.0 && number <= kLargestHalfMapScale))
    {
        ZEPH_LOG_ERROR("gameconfig halfMapScale %g is not above 0 and at most %g, it stays %g", number,
                       kLargestHalfMapScale, scale);
        return;
    }
    scale = static_cast<float>(number);
}

void applyGameConfig(const rapidjson::Value& config, GameClient::StartParameter& parameter)
{
    readGameConfigText(config, "dataDir", parameter.gameRootDir);
    readGameConfigText(config, "dataZipDir", parameter.gameTempDir);
    readGameConfigText(config, "gtype", parameter.gameName);
    readGameConfigBool(config, "multiPlayer", parameter.isMultiplayerGame);
    readGameConfigText(config, "serverIp", parameter.ip);
    readGameConfigPort(config, parameter.port);
    readGameConfigWindowSide(config, "wndWidth", parameter.wndWidth);
    readGameConfigWindowSide(config, "wndHeight", parameter.wndHeight);
    readGameConfigText(config, "lang", parameter.lang);
    readGameConfigBool(config, "scriptExceptionAssert", parameter.scriptExceptionAssert);
    readGameConfigScale(config, parameter.halfMapScale);
    readGameConfigBool(config, "debug", parameter.isDebug);
    if (const rapidjson::Value* show = LocalJsonFile::findBool(config, "ShowPlayerControlUi"))
        parameter.showPlayerControlUi = show->GetBool();
    else
        readGameConfigBool(config, "isEditorTool", parameter.isEditorTool);
    readGameConfigBool(config, "testServer", parameter.testServer);
    readGameConfigText(config, "testVersion", parameter.testVersion);
    parameter.resUploadUrl = GameClient::StartSettings::localResourceUploadUrl;
    readGameConfigText(config, "resUploadUrl", parameter.resUploadUrl);
    parameter.resGenAccessUrl = GameClient::StartSettings::localResourceSignUrl;
    readGameConfigText(config, "resGenAccessUrl", parameter.resGenAccessUrl);
    readGameConfigBool(config, "isLowModel", parameter.isLowModel);
}
}

void readSimulatorConfig(const ZEPH::String& fileName)
{
    ZEPH::String text;
    if (!LocalJsonFile::readText(fileName, text))
        return;
    rapidjson::Document document;
    LocalJsonFile::parse(text, document); // a text that does not parse has no members
    if (document.HasParseError())
        return;
    const rapidjson::Value* width = LocalJsonFile::findInt(document, "screenWidth");
    const rapidjson::Value* height = LocalJsonFile::findInt(document, "screenHeight");
    if (width == nullptr || height == nullptr)
        return;
    if (!isWindowSide(width->GetInt()) || !isWindowSide(height->GetInt()))
    {
        ZEPH_LOG_ERROR("%s: screenWidth %d x screenHeight %d is no window size (1 to %d each); the size stays %d x %d",
                       fileName.c_str(), width->GetInt(), height->GetInt(), kLargestWindowSide, g_windowWidth,
                       g_windowHeight);
        return;
    }
    g_windowWidth = width->GetInt();
    g_windowHeight = height->GetInt();
}

bool readGameConfig(const ZEPH::String& fileName, GameClient::StartParameter& parameter, std::string* failure)
{
    parameter.isMultiplayerGame = false;
    parameter.ip = "127.0.0.1";
    parameter.port = 19130;
    parameter.wndWidth = g_windowWidth;
    parameter.wndHeight = g_windowHeight;
    parameter.hwnd = g_hwnd;
    parameter.soundEngine = g_soundEngine;
    parameter.shellInterface = g_shellInterface;
    parameter.needDownloadMap = false;
    parameter.isDebug = false;
    parameter.showPlayerControlUi = true;
    parameter.testServer = false;
    parameter.isEditor = false;
    parameter.isServerLib = false;

    const auto refuse = [&](const ZEPH::String& reason) {
        ZEPH_LOG_ERROR("Invalid engine config file. %s", reason.c_str());
        if (failure != nullptr)
            failure->assign(reason.data(), reason.size());
        return false;
    };
    ZEPH::String text;
    if (!LocalJsonFile::readText(fileName, text))
    {
        // Absent is a launcher start; present but unreadable is a broken local start.
        if (!ZEPH::PathUtil::IsFileExist(fileName))
            return false;
        return refuse(fileName + ": the file cannot be read");
    }
    rapidjson::Document document;
    if (!LocalJsonFile::parse(text, document))
        return refuse(LocalJsonFile::describeParseError(fileName, text, document));
    if (!document.IsObject())
        return refuse(fileName + ": the text is no JSON object");
    applyGameConfig(document, parameter);
    return true;
}

ZEPH::String ReadLocalVersion(const ZEPH::String& path, const ZEPH::String& key)
{
    ZEPH::String text;
    if (!LocalJsonFile::readText(path, text) || text.empty())
        return ZEPH::String();
    rapidjson::Document document;
    if (!LocalJsonFile::parse(text, document))
    {
        ZEPH_LOG_ERROR("Invalid engineVersion config file.");
        return ZEPH::String();
    }
    const rapidjson::Value* value = LocalJsonFile::findInt(document, key.c_str());
    return value ? ZEPH::StringUtil::ToStringInt(value->GetInt()) : ZEPH::String();
}

ZEPH::String readKorvexVersion()
{
    ZEPH::String& cached = korvexVersionRead();
    if (cached.empty())
        cached = ReadLocalVersion("./korvexVersion.json", "korvexVersion");
    return cached;
}

void forgetKorvexVersion() { korvexVersionRead().clear(); }

ZEPH::String readEngineVersion()
{
    return ReadLocalVersion("Media/engineVersion.json", "engineVersion");
}
}
