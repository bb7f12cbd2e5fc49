/*
 * Runs real transfers through the download service against servers on the loopback address. A test
 * starts a transfer with startGet, the service calls recordFinish on its own thread, and that
 * copies the outcome into a Finished and wakes waitFor. The copy has to be made inside the
 * callback, because the wrapper goes back to the idle ones afterwards and is cleared for its next
 * user. The service is a single shared instance, so the fixture stops it after each test to give
 * the next one a new start.
 */
#include "tests/engine/download/LocalStoreServer.h"
#include "tests/platform/http/LocalHttpServers.h"

#include "engine/download/ResourceDownloadMCurlHelper.h"
#include "tests/support/StaleTempFolders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>

using ZEPH::CURLWrapper;
using ZEPH::CURLWrapperUserData;
using ZEPH::ResourceDownloadMCurlHelper;

namespace
{
// What a finish callback saw, kept by the test.
struct Finished
{
    // Counts past one as well, so that a callback run twice shows up in the test instead of being
    // lost.
    std::atomic<int> calls{0};
    CURLcode result = CURLE_OK;
    long status = 0;
    std::string body;
    std::uint32_t capacity = 0;
    std::map<ZEPH::String, ZEPH::String> headers;
    std::promise<void> done;
};

// Runs on the service's thread. The plain fields are filled before the promise is set, and that
// order is what lets the waiting test read them without a lock.
void recordFinish(CURLWrapperUserData* pair, int kind, CURLcode* result)
{
    auto* finished = static_cast<Finished*>(pair->user);
    EXPECT_EQ(kind, 1);
    finished->result = *result;
    curl_easy_getinfo(pair->wrapper->easy, CURLINFO_RESPONSE_CODE, &finished->status);
    finished->body = std::string(pair->wrapper->bodyText());
    finished->capacity = pair->wrapper->capacity;
    finished->headers = pair->wrapper->responseHeaders;
    // A second set_value would throw on the service's thread, so the first call alone sets the
    // promise.
    if (finished->calls.fetch_add(1) == 0)
        finished->done.set_value();
}

// The finished object is handed over by address and has to outlive the transfer. Everything is set
// before performGet, since the service may work on the wrapper from then on.
void startGet(const std::string& url, Finished& finished, const std::vector<ZEPH::String>& headers = {})
{
    CURLWrapper* wrapper = ResourceDownloadMCurlHelper::acquireWrapper();
    ASSERT_NE(wrapper, nullptr);
    curl_easy_setopt(wrapper->easy, CURLOPT_URL, url.c_str());
    if (!headers.empty())
        wrapper->setHeaders(headers);
    wrapper->setMemoryWrite(&recordFinish, &finished);
    wrapper->name = "transfer";
    wrapper->performGet();
}

// A promise gives out its future once, so call this a single time for each Finished; a second call
// throws.
bool waitFor(Finished& finished, std::chrono::seconds timeout = std::chrono::seconds(20))
{
    return finished.done.get_future().wait_for(timeout) == std::future_status::ready;
}

// A folder of its own for every run, so runs in parallel never share a key.
struct CertificateFolder
{
    CertificateFolder()
    {
        path = TestSupport::makeTempFolder("pelorin-tls-").string();
    }
    ~CertificateFolder()
    {
        // The overload with an error code does not throw, which matters in a destructor. An empty
        // path means that no folder was made.
        std::error_code error;
        if (!path.empty())
            std::filesystem::remove_all(path, error);
    }
    std::string path;
};

class CurlService : public ::testing::Test
{
protected:
    // Runs after a failed assertion too, so one broken test does not leave its transfers to the
    // next.
    void TearDown() override { ResourceDownloadMCurlHelper::stopService(); }
};
}

TEST_F(CurlService, OneHundredAndFiftyQueuedRunAtMostOneHundredAtATime)
{
    DownloadTest::LocalStoreServer server;
    server.serveEveryPath("body");
    server.hold();
    // The callbacks hold each object's address, so the objects stay on the heap while the vector
    // grows. The atomic inside also makes Finished impossible to move.
    std::vector<std::unique_ptr<Finished>> all;
    for (int i = 0; i < 150; ++i)
    {
        all.push_back(std::make_unique<Finished>());
        startGet(server.url("/file" + std::to_string(i)), *all.back(), {ZEPH::String("X-Transfer: ") + std::to_string(i).c_str()});
    }
    // Nothing is answered until the service has its limit in flight; the rest must wait.
    ASSERT_TRUE(server.waitForOpenRequests(ResourceDownloadMCurlHelper::TransferLimit));
    // The wait above ends at the limit or more. The pause gives a transfer beyond the limit time
    // to reach the server and be counted.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(server.openRequests(), ResourceDownloadMCurlHelper::TransferLimit);
    server.release();
    for (auto& finished : all)
        ASSERT_TRUE(waitFor(*finished));
    // The peak also covers the time after the release, when ended transfers make way for the 50
    // that waited.
    EXPECT_EQ(server.peakOpenRequests(), ResourceDownloadMCurlHelper::TransferLimit);

    // Callbacks run in order on the service thread and each release follows its callback, so
    // every wrapper but perhaps the last one is idle again: a new request reuses one of them.
    ResourceDownloadMCurlHelper* service = ResourceDownloadMCurlHelper::instance();
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service->wrapperCount(), 150u);
    CURLWrapper* reused = ResourceDownloadMCurlHelper::acquireWrapper();
    EXPECT_EQ(service->wrapperCount(), 150u);
    EXPECT_TRUE(reused->name.empty());
    EXPECT_EQ(reused->length, 0u);
    // The whole capacity is compared, not just the used length, so no byte of an earlier response
    // may be left behind in a kept buffer.
    EXPECT_TRUE(reused->body == nullptr || std::string(reused->body, reused->capacity) == std::string(reused->capacity, '\0'));
    EXPECT_EQ(reused->requestHeaders, nullptr);
    EXPECT_EQ(reused->finish, nullptr);
    EXPECT_TRUE(reused->responseHeaders.empty());
    EXPECT_EQ(reused->reserved, 1);

    // With the thread joined no callback can still come.
    ResourceDownloadMCurlHelper::stopService();
    for (auto& finished : all)
    {
        EXPECT_EQ(finished->calls.load(), 1);
        EXPECT_EQ(finished->status, 200);
        EXPECT_EQ(finished->body, "body");
    }
}

TEST_F(CurlService, OnlyTheFinalResponsesHeadersRemainWithBareValues)
{
    // Both responses come from one request, so the headers of the first have to be dropped while
    // the same transfer goes on.
    HttpTest::RawHttpResponder responder(
        "HTTP/1.1 100 Continue\r\nX-Interim: yes\r\n\r\n"
        "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nX-Pad:   padded value  \r\nConnection: close\r\n\r\nok");
    Finished finished;
    startGet(responder.url("/h"), finished);
    ASSERT_TRUE(waitFor(finished));
    EXPECT_EQ(finished.result, CURLE_OK);
    EXPECT_EQ(finished.body, "ok");
    EXPECT_EQ(finished.headers.count("X-Interim"), 0u);
    EXPECT_EQ(finished.headers["X-Pad"], "padded value");
    EXPECT_EQ(finished.headers["Content-Length"], "2");
}

// A wrapper handed out again meets a line folded onto the status line clean (see
// HttpClientTest). Each release follows its callback, so when the second transfer has ended the
// first one's wrapper is idle: the third runs on a wrapper that stored a redirect's headers.
TEST_F(CurlService, ALineFoldedOntoTheStatusLineReachesNoEarlierTransfer)
{
    HttpTest::RawHttpResponder responder(
        std::vector<std::string>{HttpTest::kRedirectAgain, HttpTest::kRedirectAgain, HttpTest::kFoldedOntoStatusLine});
    for (const CURLcode expected : {CURLE_OK, CURLE_OK, CURLE_BAD_FUNCTION_ARGUMENT})
    {
        Finished finished;
        startGet(responder.url("/first"), finished);
        ASSERT_TRUE(waitFor(finished));
        // Compared as success or failure alone: the third code stands for any error.
        EXPECT_EQ(finished.result == CURLE_OK, expected == CURLE_OK) << curl_easy_strerror(finished.result);
    }
}

TEST_F(CurlService, ADeclaredLengthIsReservedOnlyWithinItsBound)
{
    struct Case
    {
        std::uint64_t declared;
        std::uint32_t capacity;
        CURLcode result;
    };
    // A declared 100000 is reserved at once, although two bytes arrive before the connection
    // closes. One byte over the bound reserves nothing, so the capacity follows the two bytes
    // received. 4000000000 still fits an unsigned 32-bit number and must be turned down for its
    // size.
    const Case cases[] = {
        {100000, 100000, CURLE_PARTIAL_FILE},
        {std::uint64_t(CURLWrapper::MaxReservedLength) + 1, 2, CURLE_PARTIAL_FILE},
        {4000000000ull, 2, CURLE_PARTIAL_FILE},
        {2, 2, CURLE_OK},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.declared);
        HttpTest::RawHttpResponder responder("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(c.declared) +
                                             "\r\nConnection: close\r\n\r\nok");
        Finished finished;
        startGet(responder.url("/"), finished);
        ASSERT_TRUE(waitFor(finished));
        EXPECT_EQ(finished.result, c.result);
        EXPECT_EQ(finished.body, "ok");
        EXPECT_EQ(finished.capacity, c.capacity);
        // A reused wrapper could bring along the 100000 bytes of the first case and hide the 2
        // expected next.
        ResourceDownloadMCurlHelper::stopService(); // a fresh wrapper for the next case
    }
}

TEST_F(CurlService, AFailedTransferStillRunsItsCallback)
{
    Finished finished;
    // Declared before the transfer starts and kept in scope until it has ended, so that the port
    // goes on refusing.
    const HttpTest::RefusingLocalPort refusing;
    startGet(refusing.url("/x"), finished);
    ASSERT_TRUE(waitFor(finished));
    EXPECT_EQ(finished.result, CURLE_COULDNT_CONNECT);
    // No response arrived, and libcurl reports that as status 0.
    EXPECT_EQ(finished.status, 0);
}

TEST_F(CurlService, AnUntrustedCertificateFailsVerification)
{
    const CertificateFolder folder;
    ASSERT_FALSE(folder.path.empty());
    const std::string key = folder.path + "/key.pem";
    const std::string cert = folder.path + "/cert.pem";
    // The certificate is self-signed but names the address that is contacted. The host name check
    // would therefore pass, and what fails is the missing chain to a known authority. The test
    // needs the openssl command on the path.
    const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                                "-addext subjectAltName=IP:127.0.0.1 -keyout " +
                                key + " -out " + cert + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    httplib::SSLServer server(cert.c_str(), key.c_str());
    ASSERT_TRUE(server.is_valid());
    server.Get(".*", [](const httplib::Request&, httplib::Response& response) { response.set_content("secret", "text/plain"); });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    // The loop has to be running before the test goes on, so that the stop below ends it and the
    // join returns.
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    Finished finished;
    startGet("https://127.0.0.1:" + std::to_string(port) + "/", finished);
    // Kept rather than asserted here: a fatal assertion would leave the function with the thread
    // still joinable, and destroying such a thread ends the program.
    const bool done = waitFor(finished);
    server.stop();
    serving.join();
    ASSERT_TRUE(done);
    EXPECT_EQ(finished.result, CURLE_PEER_FAILED_VERIFICATION);
    EXPECT_TRUE(finished.body.empty());
}
