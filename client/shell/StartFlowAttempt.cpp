/*
 * Holds the steps the start-flow requests have in common: building a request, checking the outer
 * frame of an answer, reporting a final failure and pausing between attempts. The pause goes
 * through one replaceable function shared by the whole process.
 */
#include "client/shell/StartFlowAttempt.h"

#include "client/shell/ShellGlobals.h"
#include "client/shell/ShellMessageBox.h"
#include "platform/analytics/Analytics.h"

#include <thread>
#include <utility>

namespace Pelorin
{
namespace
{
constexpr std::int32_t kCriticalSeverity = 5;

// Created on first use, so it can be set even while other static objects are still being built.
StartFlowSleeper& installedSleeper()
{
    static StartFlowSleeper sleeper;
    return sleeper;
}
}

namespace StartFlowAttempt
{
Platform::HttpRequest makeRequest(Platform::HttpMethod method, std::string url)
{
    Platform::HttpRequest request;
    request.method = method;
    request.url = std::move(url);
    request.connectTimeout = ConnectTimeout;
    request.timeout = RequestTimeout;
    return request;
}

void markCredential(Platform::HttpRequest& request, const char* header, const std::string& value)
{
    request.headers.set(header, value);
    request.originBoundHeaders.emplace_back(header);
}

// frame.data points into frame.document, so it is valid only after a true result and while that
// document lives unchanged. The body itself may go, as parsing copies its strings.
bool readFrame(std::string_view body, Frame& frame, bool& notJson)
{
    // A service's answer: the iterative parser keeps deep nesting off the native stack.
    frame.document.Parse<rapidjson::kParseIterativeFlag>(body.data(), body.size());
    notJson = frame.document.HasParseError();
    // A body such as [1] is refused with notJson false, as valid JSON of the wrong shape.
    if (notJson || !frame.document.IsObject())
        return false;
    // Const: C++20 finds rapidjson's mixed const/non-const iterator comparison ambiguous.
    const rapidjson::Value& root = frame.document;
    const auto code = root.FindMember("code");
    const auto data = root.FindMember("data");
    if (code == root.MemberEnd() || data == root.MemberEnd() || !root.HasMember("message"))
        return false;
    // A code of 3000000000 does not fit: codeIsInt is false and code 0, yet the frame is accepted
    // and the caller judges it.
    frame.codeIsInt = code->value.IsInt();
    frame.code = frame.codeIsInt ? code->value.GetInt() : 0;
    frame.data = &data->value;
    return true;
}

void giveUp(const std::string& failureText, const std::string& eventText)
{
    showOrLogMessageBox(kFriendlyTipsTitle, failureText.c_str(), Platform::Desktop::MessageBoxIcon::Warning);
    if (!g_isEditor)
        Platform::Analytics::addErrorEvent(kCriticalSeverity, eventText);
}
}

void setStartFlowSleeper(StartFlowSleeper sleeper)
{
    installedSleeper() = std::move(sleeper);
}

void pauseStartFlow(std::chrono::milliseconds pause)
{
    if (installedSleeper())
        installedSleeper()(pause);
    else
        std::this_thread::sleep_for(pause);
}
}
