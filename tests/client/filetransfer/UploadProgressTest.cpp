/*
 * Checks the callback that turns an upload's byte counts into the promise's progress and its stop
 * flag into the answer for curl. The first test calls it directly with a table of counts; the
 * second hooks it into a real PUT to the local server, once with the flag clear and once with it
 * set.
 */
#include "client/filetransfer/UploadProgress.h"

#include "tests/client/filetransfer/TransferServer.h"

#include "platform/http/HttpClient.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

namespace GameClient
{
namespace
{
// Shared and atomic, like the upload state in a job: the callback keeps one reference while the
// test changes the value through another.
std::shared_ptr<std::atomic<std::int32_t>> stopFlag(std::int32_t value)
{
    return std::make_shared<std::atomic<std::int32_t>>(value);
}

TEST(UploadProgress, ReportsFromTheBaseByBytesSentAndAnswersTheStopFlag)
{
    struct Case
    {
        const char* what;
        double base;
        std::int64_t downloadTotal, downloaded, total, sent;
        std::int32_t flag;
        double progress;
        float size;
    };
    // The sent share fills what the base leaves: 500 of 1000 bytes at base 0.2 gives 0.2 + 0.8 *
    // 0.5 = 0.6. A total of 0 leaves the progress at the base, which avoids a division by zero.
    const Case cases[] = {
        {"size not announced", 0.2, 0, 0, 0, 0, 0, 0.2, 0.0f},
        {"size not announced, base 0", 0.0, 0, 0, 0, 0, 0, 0.0, 0.0f},
        {"half sent", 0.0, 0, 0, 1000, 500, 0, 0.5, 1000.0f},
        {"half sent after packing", 0.2, 0, 0, 1000, 500, 0, 0.6, 1000.0f},
        {"all sent", 0.2, 0, 0, 1000, 1000, 0, 1.0, 1000.0f},
        {"download counters unused", 0.0, 4000, 3000, 1000, 250, 0, 0.25, 1000.0f},
        {"download counters alone", 0.2, 4000, 3000, 0, 0, 0, 0.2, 0.0f},
        {"stop asked", 0.0, 0, 0, 1000, 100, 1, 0.1, 1000.0f},
        {"gone", 0.0, 0, 0, 1000, 100, -1, 0.1, 1000.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ZEPH::HttpPromise promise;
        promise.setProgress(0.9, 7.0f); // written over
        const Platform::HttpProgress report = uploadProgress(promise, c.base, stopFlag(c.flag));
        // The flag's value is returned unchanged, -1 included. The counts are still reported when
        // it asks for a stop.
        EXPECT_EQ(c.flag, report(c.downloadTotal, c.downloaded, c.total, c.sent));
        EXPECT_DOUBLE_EQ(c.progress, promise.data()->progress);
        EXPECT_EQ(c.size, promise.data()->total);
    }
}

TEST(UploadProgress, ANonZeroStopFlagAbortsARealUpload)
{
    FileTransferTest::TransferServer server;
    const std::string body = FileTransferTest::noiseBytes(1 << 20);
    auto flag = stopFlag(0);
    ZEPH::HttpPromise promise;
    Platform::HttpRequest request;
    request.method = Platform::HttpMethod::Put;
    request.url = server.url("/up");
    request.body = body;
    request.progress = uploadProgress(promise, 0.0, flag);

    const Platform::HttpResponse sent = Platform::HttpClient::perform(request);
    EXPECT_EQ(CURLE_OK, sent.curlCode) << sent.curlMessage;
    EXPECT_EQ(200, sent.status);
    // The callback alone gets no further than 1.0; it does not mark the upload as done, for which
    // the promise would have to go above 1.
    EXPECT_DOUBLE_EQ(1.0, promise.data()->progress);

    // The request still holds the callback with this same flag, so the second run sees the change
    // without being set up again.
    flag->store(1);
    const Platform::HttpResponse stopped = Platform::HttpClient::perform(request);
    // curl ends a transfer when its progress callback returns something other than 0. No answer
    // was read, so the status stays 0.
    EXPECT_EQ(CURLE_ABORTED_BY_CALLBACK, stopped.curlCode);
    EXPECT_EQ(0, stopped.status);
    EXPECT_EQ(1u, server.received().size()); // the stopped upload never completed
}
}
}
