#include "client/http/GameAnalyticsRequest.h"

#include "client/http/ClientHttpRequest.h"
#include "client/http/ScriptRequestSlots.h"
#include "engine/http/AnalyticsRequest.h"
#include "engine/http/PendingHttpFutures.h"
#include "engine/log/Log.h"
#include "platform/http/HttpUrl.h"

#include <cstdio>
#include <utility>

namespace QUADRON
{
void GameAnalyticsRequest::post(std::int32_t id, const ZEPH::String& url, const ZEPH::String& body, bool gzip,
                                const ZEPH::String& forwardedFor)
{
    std::shared_ptr<ClientHttpAnswers> answers = ClientHttpRequest::installedAnswers();
    post(id, url, body, gzip, forwardedFor, [answers](std::int32_t replyId, ZEPH::String answer) {
        if (answers)
            answers->post(replyId, std::move(answer));
    });
}

void GameAnalyticsRequest::post(std::int32_t id, const ZEPH::String& url, const ZEPH::String& body, bool gzip,
                                const ZEPH::String& forwardedFor, Reply reply)
{
    ScriptRequestSlots::Slot slot =
        ScriptRequestSlots::take(Platform::HttpUrl::redacted(std::string_view(url.data(), url.size())));
    if (!slot)
    {
        if (reply)
            reply(id, "{\"status_code\":0}");
        return;
    }
    auto callback = [reply = std::move(reply), url, id, slot = std::move(slot)](int status,
                                                                                 const std::string& responseBody) mutable {
        slot.reset();
        ZEPH::String answer;
        if (status != 200)
        {
            ZEPH_LOG_ERROR("post GameAnalytics request(%s) error, status code: %d",
                           Platform::HttpUrl::redacted(std::string_view(url.data(), url.size())).c_str(), status);
            char text[48];
            std::snprintf(text, sizeof(text), "{\"status_code\":%d}", status);
            answer = text;
        }
        else
            answer = responseBody.c_str();
        if (reply)
            reply(id, std::move(answer));
    };
    ZEPH::PendingHttpFutures::addToCurrent(
        ZEPH::AnalyticsRequest::send(std::move(callback), url, body, gzip, forwardedFor, ClientHttpRequest::transferThread()));
}
}
