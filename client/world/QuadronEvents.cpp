/*
 * Passes client events and HTTP answers to the script engine as calls to its "client_event"
 * function, whose first argument names the event. Without a world there is no script engine to
 * reach, so such events are dropped, not queued. Analytics requests and their key go straight on
 * to the request classes.
 */
#include "client/world/Quadron.h"

#include "client/http/GameAnalyticsRequest.h"
#include "client/world/WorldClient.h"
#include "engine/debug/SwitchableProfiler.h"
#include "engine/http/AnalyticsRequest.h"
#include "engine/script/LuaEngine.h"

namespace QUADRON
{
void Quadron::emitLuaEvent(const ZEPH::String& name, const ZEPH::String& data)
{
    ZEPH_PROFILE_NAMED("QUADRON::Quadron::emitLuaEvent");
    if (world != nullptr)
        world->getScriptEngine()->callFunction("client_event", ZEPH::String("emit_event"), name, data);
}

// The id is the one the script gave with its request, which lets it match the answer to the
// request.
void Quadron::onHttpResponse(std::int32_t id, const ZEPH::String& body)
{
    if (world != nullptr)
        world->getScriptEngine()->callFunction("client_event", ZEPH::String("http_response"),
                                               id, body);
}

// Here the caller's name is the event name itself, while emitLuaEvent always sends "emit_event"
// and passes the name as an argument.
void Quadron::emitNumberEvent(const char* name, float value)
{
    if (world != nullptr)
        world->getScriptEngine()->callFunction("client_event", ZEPH::String(name), static_cast<double>(value));
}

std::function<void(std::int32_t id, const ZEPH::String& body)> Quadron::httpResponseReceiver() const
{
    // The receiver finds the object through its cell when it runs: a game restarted meanwhile
    // has another object, of another generation.
    const std::uint64_t generation = m_nGeneration;
    // Captures the generation by value and not this, so the function may be kept after the object
    // is gone. If generation 3 asked and generation 4 is current when the answer comes, the answer
    // is dropped.
    return [generation](std::int32_t id, const ZEPH::String& body) {
        Quadron* quadron = Quadron::Instance();
        if (quadron != nullptr && quadron->getGeneration() == generation)
            quadron->onHttpResponse(id, body);
    };
}

void Quadron::postGameAnalyticsRequest(lua_State* L, std::int32_t id, const ZEPH::String& address,
                                       const ZEPH::String& body, bool compress, const ZEPH::String& forwardedFor)
{
    GameAnalyticsRequest::post(id, address, body, compress, forwardedFor, L);
}

void Quadron::initGameAnalyticsSecretKey(const ZEPH::String& key) { ZEPH::AnalyticsRequest::setSecretKey(key); }
}
