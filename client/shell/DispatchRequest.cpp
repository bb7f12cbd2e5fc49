#include "client/shell/AnswerSecrets.h"
#include "client/shell/ShellLog.h"
#include "client/shell/StartFlowAttempt.h"
#include "client/shell/StartFlowRequests.h"
#include "platform/http/HttpClient.h"

#include <charconv>

namespace Pelorin
{
namespace
{
constexpr std::chrono::milliseconds kNetworkPause{1000};
constexpr std::chrono::milliseconds kBusyPause{5000};
}

bool splitGameAddress(std::string_view address, GameServerAddress& result)
{
    const std::size_t colon = address.rfind(':');
    if (colon == std::string_view::npos || colon == 0)
        return false;
    const std::string_view portText = address.substr(colon + 1);
    unsigned port = 0;
    const auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    if (portText.empty() || error != std::errc() || end != portText.data() + portText.size() || port < 1 ||
        port > 65535)
        return false;
    result.host.assign(address.substr(0, colon));
    result.port = static_cast<std::uint16_t>(port);
    return true;
}

StartFlowVerdict readDispatchAnswer(std::string_view body, GameServerAddress& result)
{
    StartFlowAttempt::Frame frame;
    bool notJson = false;
    if (!StartFlowAttempt::readFrame(body, frame, notJson) || (!notJson && !frame.codeIsInt))
        return notJson ? StartFlowVerdict::NotJson : StartFlowVerdict::LacksField;
    if (frame.code != 1)
        return StartFlowVerdict::BadCode;
    if (frame.data->IsNull())
        return StartFlowVerdict::DataNull;
    if (!frame.data->IsObject() || !frame.data->HasMember("mname") || !frame.data->HasMember("downurl"))
        return StartFlowVerdict::DataLacksField;
    const auto address = frame.data->FindMember("gaddr");
    if (address == frame.data->MemberEnd() || !address->value.IsString() ||
        !splitGameAddress(std::string_view(address->value.GetString(), address->value.GetStringLength()), result))
        return StartFlowVerdict::DataLacksField;
    return StartFlowVerdict::Success;
}

bool requestDispatch(const PcArgs& args, const std::string& dispatchUrl, const std::string& body,
                     const std::string& authToken, GameServerAddress& result)
{
    const std::string url = dispatchUrl + "/v1/dispatch";
    for (int attempt = 0; attempt < StartFlowAttempt::MaxAttempts; ++attempt)
    {
        Platform::HttpRequest request = StartFlowAttempt::makeRequest(Platform::HttpMethod::Post, url);
        request.headers.set("x-tivok-uid", args.userId);
        StartFlowAttempt::markCredential(request, "x-tivok-token", authToken);
        request.headers.set("userId", args.userId);
        request.headers.set("language", args.lang);
        StartFlowAttempt::markCredential(request, "Access-Token", args.token);
        request.body = body;
        const Platform::HttpResponse response = Platform::HttpClient::perform(request);
        if (response.curlCode != 0)
        {
            writeShellLogLine("[ERROR] setPcStartParam::v1/dispatch request failed, please check network, "
                              "dispRes.error.code=" + std::to_string(response.curlCode));
            pauseStartFlow(kNetworkPause);
            continue;
        }
        if (response.status < 200 || response.status > 299)
        {
            writeShellLogLine("[ERROR] setPcStartParam::v1/dispatch request failed, dispRes.status_code=" +
                              std::to_string(response.status));
            pauseStartFlow(kNetworkPause);
            continue;
        }
        const std::string answer = maskAnswerSecrets(response.body);
        const StartFlowVerdict verdict = readDispatchAnswer(response.body, result);
        switch (verdict)
        {
        case StartFlowVerdict::NotJson:
            writeShellLogLine("[ERROR] setPcStartParam::dispatch error,parse json fail,text=" + answer);
            continue;
        case StartFlowVerdict::LacksField:
            writeShellLogLine("[ERROR] setPcStartParam::dispatch error,lack of field,text=" + answer);
            continue;
        case StartFlowVerdict::BadCode:
        case StartFlowVerdict::LowerVersion:
            pauseStartFlow(kBusyPause);
            continue;
        case StartFlowVerdict::DataNull:
        case StartFlowVerdict::DataLacksField:
        case StartFlowVerdict::Success:
            break;
        }
        writeShellLogLine("[INFO] disp request succ, url=" + url + ", res=" + answer);
        if (verdict == StartFlowVerdict::DataNull)
        {
            writeShellLogLine("[ERROR] setPcStartParam::dispatch request failed,data is null");
            StartFlowAttempt::giveUp("dispatch response data null", "korvex:requestDispatch:null response");
            return false;
        }
        if (verdict == StartFlowVerdict::DataLacksField)
        {
            writeShellLogLine("[ERROR] setPcStartParam::dispatch data error,lack of field");
            StartFlowAttempt::giveUp("dispatch response data lack field", "korvex:requestDispatch:field not found");
            return false;
        }
        return true;
    }
    writeShellLogLine("[ERROR] setPcStartParam::v1/dispatch request failed, have tried ncount=" +
                      std::to_string(StartFlowAttempt::MaxAttempts));
    StartFlowAttempt::giveUp("dispatch request has tried its best", "korvex:requestDispatch:maximum trying");
    return false;
}
}
