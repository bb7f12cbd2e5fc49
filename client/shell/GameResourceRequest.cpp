#include "client/shell/AnswerSecrets.h"
#include "client/shell/ShellLog.h"
#include "client/shell/StartFlowAttempt.h"
#include "client/shell/StartFlowRequests.h"
#include "platform/http/HttpClient.h"

namespace Pelorin
{
StartFlowVerdict readGameResourceAnswer(std::string_view body, GameResources& result)
{
    StartFlowAttempt::Frame frame;
    bool notJson = false;
    if (!StartFlowAttempt::readFrame(body, frame, notJson))
        return notJson ? StartFlowVerdict::NotJson : StartFlowVerdict::LacksField;
    if (frame.data->IsNull())
        return StartFlowVerdict::DataNull;
    if (!frame.data->IsObject())
        return StartFlowVerdict::DataLacksField;
    const auto version = frame.data->FindMember("resVersion");
    const auto url = frame.data->FindMember("durl");
    if (version == frame.data->MemberEnd() || !version->value.IsInt() || url == frame.data->MemberEnd() ||
        !url->value.IsString())
        return StartFlowVerdict::DataLacksField;
    result.remoteMapVersion = version->value.GetInt();
    result.mapUrl.assign(url->value.GetString(), url->value.GetStringLength());
    return StartFlowVerdict::Success;
}

bool requestRemoteMapVersion(const PcArgs& args, const std::string& dispatchUrl, const std::string& engineVersion,
                             std::int32_t localMapVersion, GameResources& result)
{
    const std::string url = dispatchUrl + "/v1/game-res";
    std::string failure;
    for (int attempt = 0; attempt < StartFlowAttempt::MaxAttempts; ++attempt)
    {
        Platform::HttpRequest request = StartFlowAttempt::makeRequest(Platform::HttpMethod::Get, url);
        request.headers.set("userId", args.userId);
        StartFlowAttempt::markCredential(request, "Access-Token", args.token);
        request.parameters = {{"gameType", args.gameType},
                              {"resVersion", std::to_string(localMapVersion)},
                              {"engineVersion", engineVersion}};
        const Platform::HttpResponse response = Platform::HttpClient::perform(request);
        if (response.curlCode != 0)
        {
            writeShellLogLine("[ERROR] setPcStartParam::v1/game-res request failed, please check network, "
                              "gameResResponse.error.code=" + std::to_string(response.curlCode));
            failure = "game resource http error, code: " + std::to_string(response.curlCode);
            continue;
        }
        if (response.status < 200 || response.status > 299)
        {
            writeShellLogLine("[ERROR] setPcStartParam::v1/game-res request failed,please check network,status_code=" +
                              std::to_string(response.status));
            failure = "game resource http failed, http code: " + std::to_string(response.status);
            continue;
        }
        const std::string body = maskAnswerSecrets(response.body);
        writeShellLogLine("[INFO] game resource request succ, url = " + url + ", res=" + body);
        switch (readGameResourceAnswer(response.body, result))
        {
        case StartFlowVerdict::NotJson:
            writeShellLogLine("[ERROR] setPcStartParam::v1/game-res error,parse json fail,text=" + body);
            failure = "game resource response format error";
            break;
        case StartFlowVerdict::LacksField:
            writeShellLogLine("[ERROR] setPcStartParam::v1/game-res,lack of field,text=" + body);
            failure = "game resource response error, lack field";
            break;
        case StartFlowVerdict::DataNull:
            writeShellLogLine("[ERROR] setPcStartParam::v1/game-res request failed,data is null");
            failure = "game resource response error, data is null";
            break;
        case StartFlowVerdict::DataLacksField:
        case StartFlowVerdict::LowerVersion:
        case StartFlowVerdict::BadCode:
            writeShellLogLine("[ERROR] setPcStartParam::v1/game-res data error,lack of field");
            failure = "game resource response, lack field of resVersion or durl";
            break;
        case StartFlowVerdict::Success:
            return true;
        }
    }
    StartFlowAttempt::giveUp(failure, "korvex:requestRemoteMapVersion:" + failure);
    return false;
}
}
