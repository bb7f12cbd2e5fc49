// A server's raw answer, bytes as they come off the socket, through a script GET and a script
// download: libcurl's parsing, this layer's redirects and the answer handed to the scripts.
#include "client/http/ClientHttpAnswers.h"
#include "client/http/ClientHttpRequest.h"
#include "client/start/StartParameter.h"
#include "engine/http/PendingHttpFutures.h"
#include "fuzz/support/FuzzInputFile.h"
#include "logic/asynccall/UAsyncCall.h"
#include "platform/http/HttpTransferThread.h"
#include "tests/platform/http/LocalHttpServers.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

namespace
{
// One responder for the run, its answer replaced per input.
class FuzzAnswerServer
{
public:
    static FuzzAnswerServer& get()
    {
        static FuzzAnswerServer server;
        return server;
    }

    void run(std::string answer)
    {
        HttpTest::RawHttpResponder responder(std::move(answer));
        m_answers = 0;
        const ZEPH::String url(responder.url("/fuzz").c_str());
        QUADRON::ClientHttpRequest::asyncGet(1, url, {});
        QUADRON::ClientHttpRequest::asyncDownload(2, url, m_downloadPath.c_str(), {});
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (m_answers < 2 && std::chrono::steady_clock::now() < end)
        {
            if (!m_queue.realCall())
                m_queue.waitForCall(std::chrono::milliseconds(5));
        }
        if (m_answers < 2)
            __builtin_trap();
        m_futures.removeFinished();
        std::remove(m_downloadPath.c_str());
    }

private:
    FuzzAnswerServer() : m_downloadPath((FuzzInputFolder::get().path() / "http-answer.bin").string())
    {
        GameClient::StartParameter start;
        start.baseUrl = "http://127.0.0.1";
        m_answers = 0;
        QUADRON::ClientHttpRequest::install(
            start, std::make_shared<QUADRON::ClientHttpAnswers>(
                       m_queue, [this](std::int32_t, const ZEPH::String& answer) {
                           if (answer.find('\0') != ZEPH::String::npos)
                               __builtin_trap();
                           ++m_answers;
                       }));
        QUADRON::ClientHttpRequest::setTransferThread(&m_transfers);
    }

    std::string m_downloadPath;
    QUADRON::UAsyncCall m_queue;
    int m_answers = 0;
    ZEPH::PendingHttpFutures m_futures;
    Platform::HttpTransferThread m_transfers;
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A responder that says nothing holds the request until its time-out: not what is fuzzed.
    if (size == 0)
        return 0;
    FuzzAnswerServer::get().run(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
