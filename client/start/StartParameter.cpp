#include "client/start/StartParameter.h"

#include "client/start/StartSettings.h"
#include "client/start/TestAccounts.h"
#include "engine/log/Log.h"

namespace GameClient
{
StartParameter::StartParameter()
    : baseUrl(StartSettings::webServiceBaseUrl)
    , editorUrl(StartSettings::editorProxyUrl)
    , resUploadUrl(StartSettings::resourceUploadUrl)
    , resGenAccessUrl(StartSettings::resourceSignUrl)
    , token(StartSettings::placeholderToken)
    , userToken(StartSettings::placeholderToken)
{
}

void StartParameter::create(StartParameter& out)
{
    const std::vector<TestAccount> accounts = TestAccounts::read("testacc.json");
    out = StartParameter();
    if (const TestAccount* account = TestAccounts::take(accounts))
    {
        out.userId = static_cast<std::uint64_t>(static_cast<std::int64_t>(account->userId));
        out.nickName = account->name;
        out.token = account->token;
        return;
    }
    // Without test accounts the client starts as the default player: nothing is refused.
    if (accounts.empty())
        return;
    const unsigned long long count = accounts.size();
    ZEPH_LOG_ERROR("There cannot be more than %llu clients started at the same time. If there're less than %llu "
                   "clients, please delete <id>.lock files to free up the available ids. ",
                   count, count);
}

namespace
{
void writeStartParameterLine(std::ostream& out, const char* label, const ZEPH::String& value)
{
    out << "    " << label << ": ";
    out.write(value.data(), static_cast<std::streamsize>(value.size()));
    out << '\n';
}

template <typename Number>
void writeStartParameterLine(std::ostream& out, const char* label, Number value)
{
    out << "    " << label << ": " << +value << '\n';
}
}

std::ostream& operator<<(std::ostream& out, const StartParameter& parameter)
{
    const ZEPH::String hidden = "***";
    out << "{\n";
    writeStartParameterLine(out, "baseUrl", parameter.baseUrl);
    writeStartParameterLine(out, "editorUrl", parameter.editorUrl);
    writeStartParameterLine(out, "picUrl", parameter.picUrl);
    writeStartParameterLine(out, "rootPath", parameter.rootPath);
    writeStartParameterLine(out, "configPath", parameter.configPath);
    writeStartParameterLine(out, "lang", parameter.lang);
    writeStartParameterLine(out, "nickName", parameter.nickName);
    writeStartParameterLine(out, "userId", parameter.userId);
    writeStartParameterLine(out, "token", hidden);
    writeStartParameterLine(out, "userToken", hidden);
    writeStartParameterLine(out, "inviter", parameter.inviter);
    writeStartParameterLine(out, "isMultiplayerGame", parameter.isMultiplayerGame);
    writeStartParameterLine(out, "ip", parameter.ip);
    writeStartParameterLine(out, "port", parameter.port);
    writeStartParameterLine(out, "gameRootDir", parameter.gameRootDir);
    writeStartParameterLine(out, "gameTempDir", parameter.gameTempDir);
    writeStartParameterLine(out, "gameMetaDir", parameter.gameMetaDir);
    writeStartParameterLine(out, "gameMapDir", parameter.gameMapDir);
    writeStartParameterLine(out, "gameName", parameter.gameName);
    writeStartParameterLine(out, "needDownloadMap", parameter.needDownloadMap);
    writeStartParameterLine(out, "platformId", parameter.platformId);
    writeStartParameterLine(out, "isDebug", parameter.isDebug);
    writeStartParameterLine(out, "isEditor", parameter.isEditor);
    writeStartParameterLine(out, "isMobileEditor", parameter.isMobileEditor);
    writeStartParameterLine(out, "isServerLib", parameter.isServerLib);
    writeStartParameterLine(out, "editorType", parameter.editorType);
    writeStartParameterLine(out, "resUploadUrl", parameter.resUploadUrl);
    writeStartParameterLine(out, "isDelayConnect", parameter.isDelayConnect);
    writeStartParameterLine(out, "reqId", parameter.reqId);
    writeStartParameterLine(out, "isLowModel", parameter.isLowModel);
    out << "}\n";
    return out;
}
}
