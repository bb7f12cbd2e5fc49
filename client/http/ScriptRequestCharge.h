#pragma once

#include "engine/script/NativeCharge.h"
#include "platform/http/HttpRequest.h"

#include <memory>
#include <string_view>

struct lua_State;

namespace QUADRON
{
// What a game's script's request holds natively, charged to the state that made it: the request
// itself while it runs, the block its answer's body grows into as it arrives (up to
// HttpRequest::DefaultMaxBodyBytes each), then the answer on its way to the script. Without it
// the requests a game may have under way (ScriptRequestSlots) held gigabytes outside its memory
// limit. The charge goes with the last holder: the delivered or dropped answer, the cancelled
// transfer; one that outlives its state changes a count nobody reads.
class ScriptRequestCharge
{
public:
    using Held = std::shared_ptr<LUA_REGISTER::NativeCharge>;

    // On L's thread, during the script's call: request's bytes charged to L's state, and request
    // made to ask the charge before its answer's body takes a larger block (a block past the
    // limit aborts the transfer, logged). Null, with the refusal logged, past the limit. A null L,
    // the program's own request, is charged nothing. The logs show url redacted.
    static Held attach(lua_State* L, Platform::HttpRequest& request, std::string_view url);
};
}
