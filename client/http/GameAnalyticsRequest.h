#pragma once

#include "client/http/ClientHttpAnswers.h"
#include "engine/memory/String.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace QUADRON
{
// What the scripts' postGameAnalyticsRequest does: sends the signed analytics request and hands
// its answer back for every id, 0 and below included, unlike the other script requests. It counts
// among ScriptRequestSlots as they do.
class GameAnalyticsRequest
{
public:
    // Runs on the transfer thread with the id and the answer: the body on status 200, else
    // {"status_code":N}.
    using Reply = std::function<void(std::int32_t id, ZEPH::String answer)>;

    // Main thread. The future joins the engine's pending list; answers go to the answers
    // installed for the client's requests.
    static void post(std::int32_t id, const ZEPH::String& url, const ZEPH::String& body, bool gzip,
                     const ZEPH::String& forwardedFor);
    // The same with the answer handed to reply instead.
    static void post(std::int32_t id, const ZEPH::String& url, const ZEPH::String& body, bool gzip,
                     const ZEPH::String& forwardedFor, Reply reply);
};
}
