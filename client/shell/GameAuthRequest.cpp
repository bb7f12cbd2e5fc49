#include "client/shell/AnswerSecrets.h"
#include "client/shell/ShellLog.h"
#include "client/shell/StartFlowAttempt.h"
#include "client/shell/StartFlowRequests.h"
#include "platform/http/HttpClient.h"

namespace Pelorin
{
namespace
{
constexpr std::int32_t kLowerVersionCode = 2009;

bool readString(const rapidjson::Value& data, const char* name, std::string& out)
{
    const auto member = data.FindMember(name);
    if (member == data.MemberEnd() || !member->value.IsString())
        return false;
    out.assign(member->value.GetString(), member->value.GetStringLength());
    return true;
}

bool readUint64(const rapidjson::Value& data, const char* name, std::uint64_t& out)
{
    const auto member = data.FindMember(name);
    if (member == data.MemberEnd())
        return false;
    if (member->value.IsUint64())
        out = member->value.GetUint64();
    else if (member->value.IsInt64())
        out = static_cast<std::uint64_t>(member->value.GetInt64());
    else
        return false;
    return true;
}
}

StartFlowVerdict readGameAuthAnswer(std::string_view body, GameAuthResult& result, std::int32_t& code)
{
    StartFlowAttempt::Frame frame;
    bool notJson = false;
    if (!StartFlowAttempt::readFrame(body, frame, notJson) || (!notJson && !frame.codeIsInt))
        return notJson ? StartFlowVerdict::NotJson : StartFlowVerdict::LacksField;
    code = frame.code;
    if (code == kLowerVersionCode)
        return StartFlowVerdict::LowerVersion;
    if (code != 1)
        return StartFlowVerdict::BadCode;
    if (frame.data->IsNull())
        return StartFlowVerdict::DataNull;
    GameAuthResult read;
    if (!frame.data->IsObject() || !readString(*frame.data, "token", read.token) ||
        !readUint64(*frame.data, "timestamp", read.timestamp) ||
        !readString(*frame.data, "signature", read.signature) ||
        !readString(*frame.data, "dispUrl", read.dispatchUrl) || !readUint64(*frame.data, "region", read.regionId))
        return StartFlowVerdict::DataLacksField;
    result = std::move(read);
    return StartFlowVerdict::Success;
}

bool requestGameAuth(const PcArgs& args, const GameClient::StartParameter& record, const std::string& engineVersion,
                     GameAuthResult& result)
{
    const std::string url = std::string(record.baseUrl.data(), record.baseUrl.size()) + "/game/api/v2/game/auth";
    std::string failure;
    for (int attempt = 0; attempt < StartFlowAttempt::MaxAttempts; ++attempt)
    {
        Platform::HttpRequest request = StartFlowAttempt::makeRequest(Platform::HttpMethod::Get, url);
        request.headers.set("userId", args.userId);
        request.headers.set("language", args.lang);
        StartFlowAttempt::markCredential(request, "Access-Token", args.token);
        request.parameters = {{"typeId", args.gameType}, {"targetId", args.targetId}, {"gameVersion", engineVersion}};
        const Platform::HttpResponse response = Platform::HttpClient::perform(request);
        if (response.curlCode != 0)
        {
            writeShellLogLine("[ERROR] setPcStartParam::game_auth request failed, authUrl=" + url +
                              ",error code=" + std::to_string(response.curlCode));
            failure = "auth http error, code: " + std::to_string(response.curlCode);
            continue;
        }
        const std::string body = maskAnswerSecrets(response.body);
        if (response.status < 200 || response.status > 299)
        {
            writeShellLogLine("[ERROR] setPcStartParam::game_auth request failed,please check network,res=" + body);
            failure = "auth http failed, status_code: " + std::to_string(response.status);
            continue;
        }
        writeShellLogLine("[INFO] game auth request succ, url=" + url + ", res=" + body);
        std::int32_t code = 0;
        switch (readGameAuthAnswer(response.body, result, code))
        {
        case StartFlowVerdict::NotJson:
            writeShellLogLine("[ERROR] setPcStartParam::game_auth error, parse json fail,text=" + body);
            failure = "game auth response format error";
            break;
        case StartFlowVerdict::LacksField:
            writeShellLogLine("[ERROR] setPcStartParam::game_auth error,lack of field,text=" + body);
            failure = "game auth response lack field";
            break;
        case StartFlowVerdict::LowerVersion:
            writeShellLogLine("[ERROR] setPcStartParam::game_auth failed, text=" + body);
            failure = "not allowed to enter lower version for protecting your data";
            attempt = StartFlowAttempt::MaxAttempts;
            break;
        case StartFlowVerdict::BadCode:
            writeShellLogLine("[ERROR] setPcStartParam::game_auth failed, text=" + body);
            failure = "auth http respone code: " + std::to_string(code);
            break;
        case StartFlowVerdict::DataNull:
            writeShellLogLine("[ERROR] setPcStartParam::game_auth error, data is null");
            failure = "game auth response data null";
            break;
        case StartFlowVerdict::DataLacksField:
            writeShellLogLine("[ERROR] setPcStartParam::game_auth error,data error,text=" + body);
            failure = "game auth response data lack field";
            break;
        case StartFlowVerdict::Success:
            return true;
        }
    }
    StartFlowAttempt::giveUp(failure, "korvex:requestGameAuth:" + failure);
    return false;
}
}
