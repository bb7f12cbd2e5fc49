/*
 * Posts a real error report to a local HTTPS server with a self-signed certificate and expects the
 * transfer to fail before any request arrives. The server runs on its own thread, the report on
 * the request pool, and the test learns the outcome from the log.
 */
#include "tests/client/app/CGameFixture.h"
#include "tests/engine/log/MessageRecorder.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

using namespace std::chrono_literals;

// The error report goes over TLS with the peer verified: a log service on 127.0.0.1 whose
// certificate nobody trusts never sees the report.
TEST_F(CGameFixture, TheErrorReportIsNotPostedToAnUntrustedLogService)
{
    const std::string key = (m_folder / "key.pem").string(), cert = (m_folder / "cert.pem").string();
    const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                                "-addext subjectAltName=IP:127.0.0.1 -keyout " + key + " -out " + cert + " 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    httplib::SSLServer server(cert.c_str(), key.c_str());
    // Atomic because the handler runs on a server thread while the test reads the count.
    std::atomic<int> received{0};
    server.Post(".*", [&received](const httplib::Request&, httplib::Response& response) {
        ++received;
        response.set_content("{}", "application/json");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread listener([&server] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::sleep_for(1ms);

    const ZEPH::String before = GameClient::CGame::getLogServiceHost();
    ASSERT_TRUE(GameClient::CGame::setLogServiceHost(("https://127.0.0.1:" + std::to_string(port)).c_str()));
    ZEPH::MessageRecorder recorder;
    game->setShellInterface(&shell);
    // Removes the fixture's recorder so that the report takes the real way out.
    game->getScriptHooks().postErrorReport = nullptr;
    game->reportErrorInternal("fault for the log service", "attached", 8, "dump.txt");

    // The post runs on the request pool; its failure is logged when it ends.
    std::string failure;
    // Waits at most 1000 times 10 ms, about ten seconds, and leaves at the first failure logged.
    for (int i = 0; i < 1000 && failure.empty(); ++i)
    {
        for (const Platform::LogMessage& message : recorder.messages())
            if (message.text.find("http report error(") != std::string::npos)
                failure = message.text;
        if (failure.empty())
            std::this_thread::sleep_for(10ms);
    }
    EXPECT_NE(failure.find("/clientlogs/api/logs/eventv2"), std::string::npos) << failure;
    // Curl's code 60 means the peer's certificate could not be verified.
    EXPECT_NE(failure.find("curl code : 60"), std::string::npos) << failure;
    EXPECT_EQ(received.load(), 0);

    // The host is static and would otherwise carry over into later tests.
    EXPECT_TRUE(GameClient::CGame::setLogServiceHost(before));
    // The listener returns only once the server stops, so the join has to come second.
    server.stop();
    listener.join();
}
