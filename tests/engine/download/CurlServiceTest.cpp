#define CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_LISTEN_BACKLOG 512
#include "tests/platform/http/LocalHttpServers.h"

#include "engine/download/ResourceDownloadMCurlHelper.h"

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
    std::atomic<int> calls{0};
    CURLcode result = CURLE_OK;
    long status = 0;
    std::string body;
    std::map<ZEPH::String, ZEPH::String> headers;
    std::promise<void> done;
};

void recordFinish(CURLWrapperUserData* pair, int kind, CURLcode* result)
{
    auto* finished = static_cast<Finished*>(pair->user);
    EXPECT_EQ(kind, 1);
    finished->result = *result;
    curl_easy_getinfo(pair->wrapper->easy, CURLINFO_RESPONSE_CODE, &finished->status);
    finished->body = std::string(pair->wrapper->bodyText());
    finished->headers = pair->wrapper->responseHeaders;
    if (finished->calls.fetch_add(1) == 0)
        finished->done.set_value();
}

void startGet(const std::string& url, Finished& finished)
{
    CURLWrapper* wrapper = ResourceDownloadMCurlHelper::acquireWrapper();
    ASSERT_NE(wrapper, nullptr);
    curl_easy_setopt(wrapper->easy, CURLOPT_URL, url.c_str());
    wrapper->setMemoryWrite(&recordFinish, &finished);
    wrapper->name = "transfer";
    wrapper->performGet();
}

bool waitFor(Finished& finished, std::chrono::seconds timeout = std::chrono::seconds(20))
{
    return finished.done.get_future().wait_for(timeout) == std::future_status::ready;
}

class CurlService : public ::testing::Test
{
protected:
    void TearDown() override { ResourceDownloadMCurlHelper::stopService(); }
};

// A server with room for every connection at once, counting the requests it is serving.
class CountingServer
{
public:
    CountingServer()
    {
        m_server.new_task_queue = [] { return new httplib::ThreadPool(220); };
        m_server.set_keep_alive_max_count(1);
        m_server.Get(".*", [this](const httplib::Request&, httplib::Response& response) {
            const int now = ++m_open;
            int seen = m_peak.load();
            while (now > seen && !m_peak.compare_exchange_weak(seen, now))
            {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            --m_open;
            response.set_content("body", "text/plain");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~CountingServer()
    {
        m_server.stop();
        m_thread.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
    int peak() const { return m_peak.load(); }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    std::atomic<int> m_open{0};
    std::atomic<int> m_peak{0};
};
}

TEST_F(CurlService, OneHundredAndFiftyQueuedRunAtMostOneHundredAtATime)
{
    CountingServer server;
    std::vector<std::unique_ptr<Finished>> all;
    for (int i = 0; i < 150; ++i)
    {
        all.push_back(std::make_unique<Finished>());
        startGet(server.url("/file" + std::to_string(i)), *all.back());
    }
    for (auto& finished : all)
        ASSERT_TRUE(waitFor(*finished));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    for (auto& finished : all)
    {
        EXPECT_EQ(finished->calls.load(), 1);
        EXPECT_EQ(finished->status, 200);
        EXPECT_EQ(finished->body, "body");
    }
    EXPECT_LE(server.peak(), ResourceDownloadMCurlHelper::TransferLimit);
    EXPECT_GT(server.peak(), 1); // transfers overlap; how many the server serves at once is its own affair

    // The pool kept its wrappers; a reused one starts empty.
    ResourceDownloadMCurlHelper* service = ResourceDownloadMCurlHelper::instance();
    ASSERT_NE(service, nullptr);
    EXPECT_LE(service->wrapperCount(), 150u);
    CURLWrapper* reused = ResourceDownloadMCurlHelper::acquireWrapper();
    EXPECT_EQ(service->wrapperCount(), 150u);
    EXPECT_TRUE(reused->name.empty());
    EXPECT_EQ(reused->length, 0u);
    EXPECT_TRUE(reused->body == nullptr || reused->body[0] == '\0');
    EXPECT_EQ(reused->requestHeaders, nullptr);
    EXPECT_EQ(reused->finish, nullptr);
    EXPECT_TRUE(reused->responseHeaders.empty());
    EXPECT_EQ(reused->reserved, 1);
}

TEST_F(CurlService, OnlyTheFinalResponsesHeadersRemainWithBareValues)
{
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

TEST_F(CurlService, AFailedTransferStillRunsItsCallback)
{
    Finished finished;
    startGet("http://127.0.0.1:" + std::to_string(HttpTest::closedLocalPort()) + "/x", finished);
    ASSERT_TRUE(waitFor(finished));
    EXPECT_EQ(finished.result, CURLE_COULDNT_CONNECT);
    EXPECT_EQ(finished.status, 0);
}

TEST_F(CurlService, AnUntrustedCertificateFailsVerification)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "pelorin_curl_tls";
    std::filesystem::create_directories(folder);
    const std::string key = (folder / "key.pem").string();
    const std::string cert = (folder / "cert.pem").string();
    const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                                "-addext subjectAltName=IP:127.0.0.1 -keyout " +
                                key + " -out " + cert + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    httplib::SSLServer server(cert.c_str(), key.c_str());
    ASSERT_TRUE(server.is_valid());
    server.Get(".*", [](const httplib::Request&, httplib::Response& response) { response.set_content("secret", "text/plain"); });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    Finished finished;
    startGet("https://127.0.0.1:" + std::to_string(port) + "/", finished);
    const bool done = waitFor(finished);
    server.stop();
    serving.join();
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(done);
    EXPECT_EQ(finished.result, CURLE_PEER_FAILED_VERIFICATION);
    EXPECT_TRUE(finished.body.empty());
}
