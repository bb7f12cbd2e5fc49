#include "platform/http/HttpTransferThread.h"

#include "tests/platform/http/LocalHttpServers.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Platform
{
namespace
{
using namespace std::chrono_literals;

// What completions on the transfer thread saw.
struct Seen
{
    // Held while the transfer thread may still push; once that thread is destroyed the tests read
    // responses without it.
    std::mutex lock;
    std::vector<HttpResponse> responses;
    void keep(HttpResponse&& response)
    {
        std::lock_guard<std::mutex> guard(lock);
        responses.push_back(std::move(response));
    }
};

HttpRequest getOf(const std::string& url, std::chrono::milliseconds timeout = 0ms)
{
    HttpRequest request;
    request.url = url;
    request.timeout = timeout;
    return request;
}

// Turns the asynchronous start into a blocking call. The completion refers to the local promise,
// so this must not return before it has run: when the 10 s pass, the expectation only records a
// failure and get() goes on waiting. A second call of the completion would throw, as a promise
// takes one value.
HttpResponse performOn(HttpTransferThread& transfers, const HttpRequest& request)
{
    std::promise<HttpResponse> done;
    transfers.start(request, [&done](HttpResponse&& response) { done.set_value(std::move(response)); });
    // The completion may already have run here; the promise keeps its value until the future asks
    // for it.
    auto answer = done.get_future();
    EXPECT_EQ(answer.wait_for(10s), std::future_status::ready);
    return answer.get();
}

// The thread answers every kind of request as the blocking perform does.
TEST(HttpTransferThread, AnswersAsThePerformOnTheCallingThreadDoes)
{
    HttpTest::RecordingHttpServer server;
    // Reads each request and never answers, so a transfer to it ends only by its time-out, its
    // progress callback or a stop.
    HttpTest::RawHttpResponder silent("");
    // Announces ten body bytes, sends three and closes, which breaks the transfer off after its
    // status has arrived.
    HttpTest::RawHttpResponder cut("HTTP/1.1 206 Partial Content\r\nContent-Length: 10\r\n\r\nabc");
    const HttpTest::RefusingLocalPort refusing;
    HttpTransferThread transfers;
    // The server answers 303 with a Location of /landed on its own port, and a 303 turns the POST
    // into a GET there.
    auto post = getOf(server.url("/redirect/" + std::to_string(server.port()) + "/303/landed"));
    post.method = HttpMethod::Post;
    post.body = "payload";
    auto unsafe = getOf(server.url("/never"));
    unsafe.headers.set("X-Evil", "a\r\nInjected: 1");
    auto aborted = getOf(silent.url("/"), 5s);
    // A non-zero return asks for the transfer to be aborted; the 5 s time-out only bounds the case
    // should that not happen.
    aborted.progress = [](std::int64_t, std::int64_t, std::int64_t, std::int64_t) { return 1; };
    // Two hops: the first 302 leads to /redirect/PORT/302/end, whose own 302 leads to /end. With
    // one redirect allowed, the second is one too many.
    auto tooMany = getOf(server.url("/redirect/" + std::to_string(server.port()) + "/302/redirect/" +
                                    std::to_string(server.port()) + "/302/end"));
    tooMany.maxRedirects = 1;
    auto pastBound = getOf(server.url("/ok"));
    // The answer "ok" has two bytes, one more than this allows.
    pastBound.maxBodyBytes = 1;
    struct Case
    {
        const char* name;
        HttpRequest request;
    };
    const Case cases[] = {
        {"ok", getOf(server.url("/ok?x=1"))},
        {"status", getOf(server.url("/status/404"))},
        {"post redirected into a get", post},
        {"too many redirects", tooMany},
        {"broken off", getOf(cut.url("/cut"))},
        {"timed out", getOf(silent.url("/"), 200ms)},
        {"aborted by progress", aborted},
        {"closed port", getOf(refusing.url("/"))},
        {"not http", getOf("ftp://127.0.0.1/file")},
        {"unsafe header", unsafe},
        {"past its bound", pastBound},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The blocking client supplies the expected values, so each server sees every case twice
        // and has to answer both times alike.
        const HttpResponse expected = HttpClient::perform(c.request);
        const HttpResponse got = performOn(transfers, c.request);
        EXPECT_EQ(got.status, expected.status);
        EXPECT_EQ(got.brokenOffStatus, expected.brokenOffStatus);
        EXPECT_EQ(got.body, expected.body);
        EXPECT_EQ(got.curlCode, expected.curlCode) << got.curlMessage;
        EXPECT_EQ(got.finalUrl, expected.finalUrl);
        EXPECT_EQ(got.headers.has("Content-Length"), expected.headers.has("Content-Length"));
    }
    // Comparing the two ways would also pass if both ignored the bound, so this one names the
    // code.
    EXPECT_EQ(performOn(transfers, pastBound).curlCode, CURLE_FILESIZE_EXCEEDED);
}

TEST(HttpTransferThread, ASlowTransferDoesNotHoldBackOneStartedAfterIt)
{
    HttpTest::RecordingHttpServer server;
    HttpTest::RawHttpResponder silent("");
    // Declared outside the block, because the transfer thread's destructor still runs the slow
    // completion, which writes here.
    Seen slow;
    std::promise<HttpResponse> fast;
    {
        HttpTransferThread transfers;
        transfers.start(getOf(silent.url("/slow"), 20s), [&slow](HttpResponse&& response) { slow.keep(std::move(response)); });
        // Makes sure that the slow transfer is in flight before the fast one starts.
        ASSERT_TRUE(silent.waitForRequests(1));
        const auto started = std::chrono::steady_clock::now();
        transfers.start(getOf(server.url("/fast")), [&fast](HttpResponse&& response) { fast.set_value(std::move(response)); });
        auto answer = fast.get_future();
        ASSERT_EQ(answer.wait_for(10s), std::future_status::ready);
        // If transfers ran one by one, the fast answer would come only after the slow one's 20 s
        // time-out.
        EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
        EXPECT_EQ(answer.get().body, "ok");
        // Declared after the transfer thread, so it is released before that thread's destructor
        // runs; the slow completion takes the same lock.
        std::lock_guard<std::mutex> guard(slow.lock);
        EXPECT_TRUE(slow.responses.empty());
    }
    ASSERT_EQ(slow.responses.size(), 1u);
    EXPECT_EQ(slow.responses[0].curlCode, CURLE_ABORTED_BY_CALLBACK);
}

// Every transfer in flight is answered once, aborted, when the thread goes; a completion that
// starts another request then is answered at once on the same thread.
TEST(HttpTransferThread, StoppingAnswersEveryTransferInFlightOnceAndPromptly)
{
    HttpTest::RawHttpResponder silent("");
    constexpr std::size_t Count = 8;
    Seen seen;
    std::vector<HttpResponse> followUps;
    std::vector<TaskFuture> futures;
    auto transfers = std::make_unique<HttpTransferThread>();
    // The completions run inside reset(), which empties the unique_ptr before it deletes the
    // object, so they need this plain pointer to call start().
    HttpTransferThread* thread = transfers.get();
    for (std::size_t i = 0; i < Count; ++i)
        futures.push_back(thread->start(getOf(silent.url("/held"), 60s), [&seen, &followUps, thread, &silent](HttpResponse&& response) {
            seen.keep(std::move(response));
            // followUps has no lock: one thread pushes to it, and the test reads it after reset()
            // has returned.
            thread->start(getOf(silent.url("/after")), [&followUps](HttpResponse&& late) { followUps.push_back(std::move(late)); });
        }));
    // All eight must have reached the server before the stop, or the request count at the end
    // would not be exact.
    ASSERT_TRUE(silent.waitForRequests(Count));
    for (const TaskFuture& future : futures)
        EXPECT_FALSE(future.isReady());
    const auto start = std::chrono::steady_clock::now();
    transfers.reset();
    const auto stopping = std::chrono::steady_clock::now() - start;
    // Far below the 60 s time-outs, so the stop cannot have waited for them.
    EXPECT_LT(stopping, 2s);
    ASSERT_EQ(seen.responses.size(), Count);
    for (const HttpResponse& response : seen.responses)
    {
        EXPECT_EQ(response.curlCode, CURLE_ABORTED_BY_CALLBACK);
        EXPECT_EQ(response.status, 0);
    }
    for (const TaskFuture& future : futures)
        EXPECT_TRUE(future.isReady());
    ASSERT_EQ(followUps.size(), Count);
    EXPECT_EQ(followUps[0].curlCode, CURLE_ABORTED_BY_CALLBACK);
    // Still 8 and not 16: none of the "/after" requests was sent.
    EXPECT_EQ(silent.requests().size(), Count);
}

// The thread's handles meet a line folded onto the status line clean: on a redirect's next hop
// and on the transfer after another (see HttpClientTest).
TEST(HttpTransferThread, ALineFoldedOntoTheStatusLineReachesNoEarlierTransfer)
{
    HttpTransferThread transfers;
    // With 1 the same transfer follows the redirect and meets the folded line on its second hop.
    // With 0 it ends at the redirect, and a second transfer meets the line. Both rounds make two
    // requests.
    for (const int maxRedirects : {1, 0})
    {
        SCOPED_TRACE(maxRedirects);
        // New for each round, since the n-th connection gets the n-th answer, while the transfer
        // thread and its handles carry over.
        HttpTest::RawHttpResponder responder(std::vector<std::string>{HttpTest::kRedirectAgain, HttpTest::kFoldedOntoStatusLine});
        HttpRequest request = getOf(responder.url("/first"));
        request.maxRedirects = maxRedirects;
        HttpResponse response = performOn(transfers, request);
        if (maxRedirects == 0)
            response = performOn(transfers, request);
        EXPECT_EQ(responder.requests().size(), 2u);
        // The folded answer says 200 OK, yet it must count as a failed transfer without a status.
        EXPECT_EQ(response.status, 0);
        EXPECT_NE(response.curlCode, CURLE_OK);
    }
}

// Transfers one after the other to a server that keeps connections use one connection.
TEST(HttpTransferThread, LaterTransfersToAHostReuseItsConnection)
{
    // RecordingHttpServer would not do here: it closes each connection after one answer.
    httplib::Server server;
    std::mutex lock;
    std::vector<int> clientPorts;
    server.Get("/", [&](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard<std::mutex> guard(lock);
        // The client's port tells connections apart: requests on one connection show the same
        // port.
        clientPorts.push_back(request.remote_port);
        response.set_content("ok", "text/plain");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread listener([&server] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::sleep_for(1ms);
    {
        HttpTransferThread transfers;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(performOn(transfers, getOf("http://127.0.0.1:" + std::to_string(port) + "/")).body, "ok");
    } // closes the kept connection, so the server's stop does not wait for it
    server.stop();
    listener.join();
    ASSERT_EQ(clientPorts.size(), 3u);
    EXPECT_EQ(clientPorts[1], clientPorts[0]);
    EXPECT_EQ(clientPorts[2], clientPorts[0]);
}
}
}
