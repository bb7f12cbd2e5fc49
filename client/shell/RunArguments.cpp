#include "client/shell/RunArguments.h"

#include "client/shell/LauncherArguments.h"
#include "client/shell/RunParam.h"
#include "client/shell/ShellConfigFiles.h"
#include "client/shell/ShellGlobals.h"
#include "client/shell/ShellLog.h"
#include "client/start/CombinePath.h"
#include "engine/log/LogConfig.h"
#include "engine/util/PathUtil.h"

namespace Pelorin
{
std::string commandLineText(const std::vector<std::string>& arguments)
{
    std::string text;
    for (std::size_t i = 1; i < arguments.size(); ++i)
    {
        if (i > 1)
            text += ' ';
        text += arguments[i];
    }
    return text;
}

bool parseRunArguments(const std::vector<std::string>& arguments, std::string* failure)
{
    readSimulatorConfig();

    GameClient::StartParameter parameter;
    GameClient::StartParameter::create(parameter);
    parameter.gameName = "sample";

    const ZEPH::String logFileName = parameter.configPath + "korvex_pc.log";
    const ZEPH::String logConfigName = GameClient::combinePath(parameter.rootPath, "ZephLog.cfg");
    const bool append =
        ZEPH::PathUtil::IsFileExist(logConfigName) && ZEPH::LogConfig::parseFile(logConfigName).append;
    openShellLog(std::string(logFileName.data(), logFileName.size()), append);
    writeShellLogLine(std::string(logFileName.data(), logFileName.size()) + " opened");
    writeShellLogLine("lpCmdLine:" + maskTokens(commandLineText(arguments)));

    RunParam options;
    options.parse(arguments);
    const std::string editor = options.get("--editor");
    std::string launcherText = options.get("--pc");
    if (launcherText.empty())
        launcherText = options.get("-p");
    const std::string root = options.get("--root");
    const std::string game = options.get("--game");
    const std::string lang = options.get("--lang");

    if (editor == "editor")
    {
        parameter.platformId = 2;
        g_isEditor = true;
    }
    else
    {
        parameter.platformId = 1;
        g_isEditor = false;
        setPcStartParam(launcherText, pcArgs);
    }
    parameter.lang = ZEPH::String(lang.data(), lang.size());

    std::string configFailure;
    const bool configFromFile = readGameConfig("gameconfig.json", parameter, &configFailure);
    writeShellLogLine("[INFO] startParam.platformId=" + std::to_string(parameter.platformId) +
                      ", configFromFile=" + (configFromFile ? "1" : "0"));
    if (!configFailure.empty())
        writeShellLogLine("[ERROR] " + configFailure);
    g_logStream.flush();
    if (configFromFile)
        g_configFromFile = true;

    if (g_isEditor)
    {
        parameter.testServer = false;
        parameter.gameRootDir = ZEPH::String(root.data(), root.size());
        // The arguments are UTF-8 already here: no code page to convert from.
        parameter.gameName = ZEPH::String(game.data(), game.size());
    }

    g_startParam = parameter;
    if (configFailure.empty())
        return true;
    if (failure != nullptr)
        *failure = configFailure;
    return false;
}
}
