// The platform services' answers as the start flow reads them, their masked log form, and the
// dispatch body made from launcher values.
#include "client/shell/AnswerSecrets.h"
#include "client/shell/DispatchBody.h"
#include "client/shell/StartFlowRequests.h"

#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace
{
bool parses(std::string_view text)
{
    rapidjson::Document document;
    document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    return !document.HasParseError();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Pelorin::GameAuthResult auth;
    std::int32_t code = 0;
    const Pelorin::StartFlowVerdict verdict = Pelorin::readGameAuthAnswer(text, auth, code);
    Pelorin::GameResources resources;
    Pelorin::readGameResourceAnswer(text, resources);
    Pelorin::GameServerAddress server;
    Pelorin::readDispatchAnswer(text, server);
    Pelorin::splitGameAddress(text, server);

    // Masking keeps an answer JSON, and a read token is gone from it.
    const std::string masked = Pelorin::maskAnswerSecrets(text);
    if (parses(text) && !parses(masked))
        __builtin_trap();
    if (verdict == Pelorin::StartFlowVerdict::Success)
    {
        Pelorin::GameAuthResult again;
        if (Pelorin::readGameAuthAnswer(masked, again, code) != Pelorin::StartFlowVerdict::Success ||
            again.token != "***" || again.signature != "***")
            __builtin_trap();
    }

    // Whatever the launcher gives, the body stays one JSON object.
    const std::size_t quarter = size / 4;
    const std::string part[4] = {std::string(text.substr(0, quarter)), std::string(text.substr(quarter, quarter)),
                                 std::string(text.substr(2 * quarter, quarter)), std::string(text.substr(3 * quarter))};
    const std::string body = Pelorin::buildDispatchBody({part[0], part[1], 7, part[2], 5, part[3]});
    if (!parses(body))
        __builtin_trap();
    return 0;
}
