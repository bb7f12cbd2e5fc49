#pragma once

#include "client/shell/LauncherArguments.h"
#include "client/start/StartParameter.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Pelorin
{
// The three blocking requests of the platform start flow, on the calling thread. Each makes at
// most three attempts (connect time-out 10 s, whole request 18 s, TLS peers verified), logs
// every failed attempt to the shell log and, when it gives up, shows the failure in "Friendly
// Tips" and, outside the editor, sends it as a critical analytics error event. The outputs are
// written only on success.
//
// Answers are JSON objects {"code": int, "data": object or null, "message": any}; the data
// members each request reads are listed at its reader below. A member of another type than
// listed counts as missing.

struct GameAuthResult
{
    std::string token;       // "token": the dispatch's "x-tivok-token"
    std::string dispatchUrl; // "dispUrl": base of the game-resource and dispatch requests
    std::uint64_t regionId = 0;  // "region"
    std::uint64_t timestamp = 0; // "timestamp"
    std::string signature;   // "signature": the record's token
};

struct GameResources
{
    std::int32_t remoteMapVersion = 0; // "resVersion"
    std::string mapUrl;                // "durl"
};

struct GameServerAddress
{
    std::string host;
    std::uint16_t port = 0;
};

// GET <baseUrl>/game/api/v2/game/auth. Of the record only baseUrl is read.
bool requestGameAuth(const PcArgs& args, const GameClient::StartParameter& record, const std::string& engineVersion,
                     GameAuthResult& result);
// GET <dispatchUrl>/v1/game-res.
bool requestRemoteMapVersion(const PcArgs& args, const std::string& dispatchUrl, const std::string& engineVersion,
                             std::int32_t localMapVersion, GameResources& result);
// POST <dispatchUrl>/v1/dispatch with the body as it stands; pauses between attempts go
// through the start flow's sleeper.
bool requestDispatch(const PcArgs& args, const std::string& dispatchUrl, const std::string& body,
                     const std::string& authToken, GameServerAddress& result);

// What one answer body says, in the order the requests judge it.
enum class StartFlowVerdict
{
    NotJson,
    LacksField,     // "code" (an integer, where read), "data" or "message"
    LowerVersion,   // authentication code 2009
    BadCode,        // a code other than 1, where read
    DataNull,
    DataLacksField,
    Success,
};

// "data": "token", "signature", "dispUrl" (strings), "timestamp", "region" (integers, 64-bit).
StartFlowVerdict readGameAuthAnswer(std::string_view body, GameAuthResult& result, std::int32_t& code);
// "code" is not read. "data": "resVersion" (32-bit integer), "durl" (string).
StartFlowVerdict readGameResourceAnswer(std::string_view body, GameResources& result);
// "data": "mname", "downurl" (any), "gaddr" (string "host:port"), split at its last ':' with a
// port of 1 to 65535 in decimal; another address counts as a missing member.
StartFlowVerdict readDispatchAnswer(std::string_view body, GameServerAddress& result);
bool splitGameAddress(std::string_view address, GameServerAddress& result);
}
