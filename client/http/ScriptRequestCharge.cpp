/*
 * Counts a request's bytes against the limit of a script's state and lets the same count grow with
 * the answer's body. The caller owns the returned charge; the request refers to it only weakly,
 * through the callback that decides whether a larger block may be taken.
 */
#include "client/http/ScriptRequestCharge.h"

#include "engine/log/Log.h"
#include "platform/http/HttpUrl.h"

#include <string>
#include <utility>

namespace QUADRON
{
namespace
{
// What the transfer keeps of the request beside its own record.
std::size_t requestBytes(const Platform::HttpRequest& request)
{
    std::size_t bytes = sizeof(request) + request.url.size() + request.body.size();
    for (const auto& [name, value] : request.parameters)
        bytes += name.size() + value.size();
    for (const auto& [name, value] : request.headers)
        bytes += name.size() + value.size();
    for (const auto& part : request.form)
        bytes += part.name.size() + part.content.size() + part.fileName.size() + part.contentType.size();
    return bytes;
}
}

ScriptRequestCharge::Held ScriptRequestCharge::attach(lua_State* L, Platform::HttpRequest& request,
                                                      std::string_view url)
{
    // Made even for a null state, so that a null result means a refusal and nothing else.
    auto held = std::make_shared<LUA_REGISTER::NativeCharge>();
    if (L == nullptr)
        return held;
    std::string loggedAddress = Platform::HttpUrl::redacted(url);
    const std::size_t ownBytes = requestBytes(request);
    if (!held->resize(L, ownBytes, LUA_REGISTER::NativeCharge::EndedBy::Owner))
    {
        ZEPH_LOG_ERROR("http request(%s) refused: it would take the script's state past its memory limit",
                       loggedAddress.c_str());
        return nullptr;
    }
    // Weak: the answer's holders decide when the charge goes, not the request the transfer keeps.
    request.admitBodyBlock = [weak = std::weak_ptr<LUA_REGISTER::NativeCharge>(held), ownBytes,
                              loggedAddress = std::move(loggedAddress)](std::uint64_t blockBytes) {
        const Held charge = weak.lock();
        // The sum is the whole new size, not an addition: with 1000 own bytes, blocks of 4096 and
        // then 8192 ask for 5096 and then 9192. Once the charge is gone, the block is admitted
        // uncounted.
        if (charge == nullptr || charge->growElsewhere(ownBytes + blockBytes))
            return true;
        ZEPH_LOG_ERROR("http answer(%s) refused: its %llu bytes would take the script's state past its memory limit",
                       loggedAddress.c_str(), static_cast<unsigned long long>(blockBytes));
        return false;
    };
    return held;
}
}
