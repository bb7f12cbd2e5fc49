// 200 small GETs through ClientHttpRequest::asyncGet, answered through the main-thread queue,
// against the same transfers made with libcurl's easy interface on 200 threads, both against one
// local server. The paired runs time both in every iteration; "ratio" is our time over the
// easy interface's (target: at most 1.2).

#include "client/http/ClientHttpRequest.h"
#include "client/start/StartParameter.h"
#include "engine/http/PendingHttpFutures.h"
#include "logic/asynccall/UAsyncCall.h"
#include "platform/taskpool/TaskPool.h"

#include "bench/engine/script/PairedRuns.h"
#include "tests/platform/http/LocalHttpServers.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <thread>
#include <vector>

namespace
{
constexpr int Requests = 200;

size_t discardBenchBody(char*, size_t size, size_t count, void*)
{
    return size * count;
}

// The reference: what asyncGet does per request, with the easy interface on a thread of its own.
void easyGets(const std::string& url)
{
    std::vector<std::thread> threads;
    for (int i = 0; i < Requests; ++i)
    {
        threads.emplace_back([&url] {
            CURL* easy = curl_easy_init();
            curl_slist* headers = nullptr;
            headers = curl_slist_append(headers, "userId: 1");
            headers = curl_slist_append(headers, "language: en_US");
            headers = curl_slist_append(headers, "Access-Token: token");
            headers = curl_slist_append(headers, "Content-Type: application/json; charset=UTF-8");
            headers = curl_slist_append(headers, "Accept: application/json; charset=UTF-8");
            curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
            curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
            curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, 6000L);
            curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &discardBenchBody);
            curl_easy_perform(easy);
            curl_slist_free_all(headers);
            curl_easy_cleanup(easy);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
}

void BM_SmallGets(benchmark::State& state)
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    // Answers each connection in turn and closes it, so neither side keeps connections.
    HttpTest::RawHttpResponder server("HTTP/1.1 200 OK\r\nContent-Length: 11\r\nConnection: close\r\n\r\n{\"code\":0}\n");
    QUADRON::UAsyncCall queue;
    int answered = 0;
    auto answers = std::make_shared<QUADRON::ClientHttpAnswers>(
        queue, [&answered](std::int32_t, const ZEPH::String&) { ++answered; });
    GameClient::StartParameter start;
    start.baseUrl = server.url("").c_str();
    start.userId = 1;
    start.lang = "en_US";
    start.userToken = "token";
    QUADRON::ClientHttpRequest::install(start, answers);
    ZEPH::PendingHttpFutures futures;
    const ZEPH::String url(server.url("/small").c_str());
    ScriptBench::timePairedRuns(state, Requests, "easy", [&](bool runOurs) {
        if (!runOurs)
        {
            easyGets(server.url("/small"));
            return;
        }
        answered = 0;
        for (int i = 1; i <= Requests; ++i)
            QUADRON::ClientHttpRequest::asyncGet(i, url, {});
        while (answered < Requests)
        {
            if (!queue.realCall())
                queue.waitForCall(std::chrono::milliseconds(1));
        }
        futures.removeFinished();
    });
    QUADRON::ClientHttpRequest::shutdown();
}
BENCHMARK(BM_SmallGets)->Unit(benchmark::kMillisecond)->UseRealTime();
}
