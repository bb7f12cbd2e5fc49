#pragma once

#include "client/http/ClientHttpAnswers.h"
#include "client/http/ClientHttpRequest.h"
#include "client/start/StartParameter.h"
#include "engine/http/PendingHttpFutures.h"
#include "logic/asynccall/UAsyncCall.h"
#include "platform/http/HttpTransferThread.h"
#include "tests/client/start/ScratchFolder.h"
#include "tests/engine/log/MessageRecorder.h"
#include "tests/platform/http/LocalHttpServers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace QUADRON
{
// A client identity aimed at a local server, a queue and receiver of the test's own, the engine's
// pending list and a transfer thread; requests' answers are drained by the test.
class ClientHttpFixture : public ::testing::Test
{
protected:
    using Answer = std::pair<std::int32_t, std::string>;

    ClientHttpFixture()
    {
        ClientHttpRequest::setTransferThread(&transfers);
        installFor(server.url(""));
    }
    ~ClientHttpFixture() override
    {
        ClientHttpRequest::shutdown();
        ClientHttpRequest::setTransferThread(nullptr);
    }

    // Answers go to the receiver, or into received when none is given.
    void installFor(const std::string& baseUrl, ClientHttpAnswers::Receiver receiver = {})
    {
        GameClient::StartParameter start;
        start.baseUrl = baseUrl.c_str();
        start.lang = "en_US";
        start.userId = 1234567;
        start.userToken = "user-token-1";
        if (!receiver)
            receiver = [this](std::int32_t id, const ZEPH::String& answer) {
                received.emplace_back(id, std::string(answer.data(), answer.size()));
            };
        answersChannel = std::make_shared<ClientHttpAnswers>(queue, std::move(receiver));
        ClientHttpRequest::install(start, answersChannel);
    }

    // Runs the queue until every started request has finished and its answer was handed over.
    void settle()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < end)
        {
            futures.removeFinished();
            while (queue.realCall())
            {
            }
            if (futures.size() == 0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        while (queue.realCall())
        {
        }
        EXPECT_EQ(futures.size(), 0u);
    }

    std::vector<std::string> errorLines()
    {
        std::vector<std::string> lines;
        for (const auto& message : recorder.messages())
            if (message.level == Platform::LogLevels::Error)
                lines.push_back(message.text);
        return lines;
    }

    ScratchFolder folder;
    ZEPH::MessageRecorder recorder;
    HttpTest::RecordingHttpServer server;
    UAsyncCall queue;
    std::shared_ptr<ClientHttpAnswers> answersChannel;
    std::vector<Answer> received;
    ZEPH::PendingHttpFutures futures;
    Platform::HttpTransferThread transfers;
};

// What a raw responder sends: the status line's text after the version, and the body.
inline std::string rawAnswer(const std::string& status, const std::string& body)
{
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

inline ZEPH::String zs(const std::string& text)
{
    return ZEPH::String(text.data(), text.size());
}
}
