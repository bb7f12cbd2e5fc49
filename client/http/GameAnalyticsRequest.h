#pragma once

#include "engine/memory/String.h"

#include <cstdint>

struct lua_State;

namespace QUADRON
{
// What the scripts' postGameAnalyticsRequest does: sends the signed analytics request and hands
// its answer back for every id, 0 and below included, unlike the other script requests. It counts
// among ScriptRequestSlots and is charged to chargedTo's state (ScriptRequestCharge) as they are.
class GameAnalyticsRequest
{
public:
    // Main thread. The future joins the engine's pending list; the answer (the body on status
    // 200, else {"status_code":N}) goes to the answers installed for the client's requests.
    static void post(std::int32_t id, const ZEPH::String& url, const ZEPH::String& body, bool gzip,
                     const ZEPH::String& forwardedFor, lua_State* chargedTo = nullptr);
};
}
