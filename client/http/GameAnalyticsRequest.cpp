/*
 * Posts one analytics request on the transfer thread, after two admissions that can each end it
 * early with status code 0: the slot first, then the memory charge. Both move into the completion,
 * which gives up the slot before it replies and passes the charge on with a good answer. The
 * answers object is captured when the request is made, so a later install does not redirect this
 * reply.
 */
#include "client/http/GameAnalyticsRequest.h"

#include "client/http/ClientHttpAnswers.h"
#include "client/http/ClientHttpRequest.h"
#include "client/http/ScriptRequestCharge.h"
#include "client/http/ScriptRequestSlots.h"
#include "engine/http/AnalyticsRequest.h"
#include "engine/http/PendingHttpFutures.h"
#include "engine/log/Log.h"
#include "platform/http/HttpUrl.h"

#include <cstdio>
#include <memory>
#include <utility>

namespace QUADRON
{
void GameAnalyticsRequest::post(std::int32_t id, const ZEPH::String& url, const ZEPH::String& body, bool gzip,
                                const ZEPH::String& forwardedFor, lua_State* chargedTo)
{
    std::shared_ptr<ClientHttpAnswers> answers = ClientHttpRequest::installedAnswers();
    const std::string_view target(url.data(), url.size());
    const std::string address = Platform::HttpUrl::redacted(target);
    auto reply = [answers, id](ZEPH::String answer, ScriptRequestCharge::Held charge) {
        if (answers)
            answers->post(id, std::move(answer), std::move(charge));
    };
    ScriptRequestSlots::Slot slot = ScriptRequestSlots::take(target);
    if (!slot)
    {
        reply("{\"status_code\":0}", nullptr);
        return;
    }
    Platform::HttpRequest request = ZEPH::AnalyticsRequest::build(url, body, gzip, forwardedFor);
    // Comes after the build, since it measures the finished request and adds the body check to it,
    // and before the request is moved into the transfer. On refusal the slot goes back when this
    // function returns.
    ScriptRequestCharge::Held held = ScriptRequestCharge::attach(chargedTo, request, target);
    if (!held)
    {
        reply("{\"status_code\":0}", nullptr);
        return;
    }
    auto completion = [reply, address, slot = std::move(slot),
                       held = std::move(held)](Platform::HttpResponse&& response) mutable {
        slot.reset();
        // The answer's holders take the charge on; the transfer keeps none of it.
        ScriptRequestCharge::Held charge = std::move(held);
        // Only 200 passes the body on: a 204 is answered {"status_code":204}, and the charge ends
        // with this call.
        if (response.status != 200)
        {
            ZEPH_LOG_ERROR("post GameAnalytics request(%s) error, status code: %d", address.c_str(),
                           static_cast<int>(response.status));
            char text[48];
            std::snprintf(text, sizeof(text), "{\"status_code\":%d}", static_cast<int>(response.status));
            reply(text, nullptr);
            return;
        }
        reply(response.body.c_str(), std::move(charge));
    };
    ZEPH::PendingHttpFutures::addToCurrent(
        ClientHttpRequest::transferThread().start(std::move(request), std::move(completion)));
}
}
