/*
 * Passes single libcurl options through HttpRequest::easyOptions and checks their effect on a real
 * transfer to a local recording server, in the answer or in the request the server received.
 */
#include "platform/http/HttpClient.h"
#include "platform/http/HttpEasyOption.h"

#include "tests/platform/http/LocalHttpServers.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

namespace Platform
{
namespace
{
const char kAgent[] = "pelorin-options";

TEST(HttpEasyOption, WideAndNarrowValuesReachTheHandleBeforeTheTransfer)
{
    HttpTest::RecordingHttpServer server;
    struct Case
    {
        const char* what;
        HttpEasyOption option;
        int curlCode;
        const char* bodyStart;
        const char* agent;
    };
    // Each option has a visible effect: a limit of 1 byte rejects the two-byte "ok", and
    // CURLOPT_HEADER puts the header lines in front of the body.
    const Case cases[] = {
        {"wide pointer", wideHttpOption(CURLOPT_USERAGENT, reinterpret_cast<std::intptr_t>(kAgent)), CURLE_OK, "ok",
         kAgent},
        {"wide large integer", wideHttpOption(CURLOPT_MAXFILESIZE_LARGE, 1), CURLE_FILESIZE_EXCEEDED, "", nullptr},
        {"narrow", narrowHttpOption(CURLOPT_HEADER, 1), CURLE_OK, "HTTP/1.1 200", nullptr},
        // The client's own address stands over an option's.
        {"client's own", wideHttpOption(CURLOPT_URL, reinterpret_cast<std::intptr_t>("http://127.0.0.1:1/x")),
         CURLE_OK, "ok", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        HttpRequest request;
        request.url = server.url("/m");
        request.easyOptions = {c.option};
        const HttpResponse response = HttpClient::perform(request);
        EXPECT_EQ(c.curlCode, response.curlCode) << response.curlMessage;
        // Matching only at position 0 makes this a prefix test, so an empty bodyStart accepts any
        // body.
        EXPECT_EQ(0u, response.body.rfind(c.bodyStart, 0)) << response.body;
        // A transfer stopped by its option is not checked against the server's record.
        if (c.curlCode == CURLE_OK)
        {
            EXPECT_EQ("/m", server.last().path);
        }
        if (c.agent != nullptr)
        {
            EXPECT_EQ(c.agent, server.last().header("User-Agent"));
        }
    }
}
}
}
