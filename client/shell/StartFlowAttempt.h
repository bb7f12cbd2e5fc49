#pragma once

#include "platform/http/HttpRequest.h"

#include <rapidjson/document.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Pelorin
{
// What the three start-flow requests share: how an attempt is made, how an answer's frame is
// read, how a request gives up, and the pauses between attempts.
namespace StartFlowAttempt
{
constexpr int MaxAttempts = 3;
constexpr std::chrono::milliseconds ConnectTimeout{10000};
constexpr std::chrono::milliseconds RequestTimeout{18000};

// A request with the time-outs; the named credential headers stay with the address's origin.
Platform::HttpRequest makeRequest(Platform::HttpMethod method, std::string url);
void markCredential(Platform::HttpRequest& request, const char* header, const std::string& value);

// The top-level object with "code", "data" and "message"; false when the body is no JSON or
// the frame is incomplete (notJson says which). code is read when it is a 32-bit integer.
struct Frame
{
    rapidjson::Document document;
    const rapidjson::Value* data = nullptr;
    bool codeIsInt = false;
    std::int32_t code = 0;
};
bool readFrame(std::string_view body, Frame& frame, bool& notJson);

// "Friendly Tips" with the failure text, then (outside the editor) the critical error event.
void giveUp(const std::string& failureText, const std::string& eventText);
}

// The start flow's pauses; tests install one that records instead of sleeping. An empty one
// restores the real sleep.
using StartFlowSleeper = std::function<void(std::chrono::milliseconds)>;
void setStartFlowSleeper(StartFlowSleeper sleeper);
void pauseStartFlow(std::chrono::milliseconds pause);
}
