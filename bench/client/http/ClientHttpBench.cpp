// 200 small GETs through ClientHttpRequest::asyncGet, answered through the main-thread queue,
// against the same transfers made at once through libcurl's multi interface on the calling
// thread (what a program making many requests at a time picks), each body kept in a string,
// both against one local server. The paired runs time both in every iteration; "ratio" is our
// time over the multi interface's (target: at most 1.2).

#include "client/http/ClientHttpRequest.h"
#include "client/start/StartParameter.h"
#include "engine/http/PendingHttpFutures.h"
#include "logic/asynccall/UAsyncCall.h"
#include "platform/taskpool/TaskPool.h"

#include "bench/engine/script/PairedRuns.h"
#include "tests/platform/http/LocalHttpServers.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <string>
#include <vector>

namespace
{
constexpr int Requests = 200;

size_t keepBenchBody(char* data, size_t size, size_t count, void* body)
{
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

// The reference: the headers asyncGet sends, every transfer added to one multi handle and run
// to its end.
void multiGets(const std::string& url)
{
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "userId: 1");
    headers = curl_slist_append(headers, "language: en_US");
    headers = curl_slist_append(headers, "Access-Token: token");
    headers = curl_slist_append(headers, "Content-Type: application/json; charset=UTF-8");
    headers = curl_slist_append(headers, "Accept: application/json; charset=UTF-8");
    CURLM* multi = curl_multi_init();
    std::vector<CURL*> easies;
    std::vector<std::string> bodies(Requests);
    for (int i = 0; i < Requests; ++i)
    {
        CURL* easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, 6000L);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &keepBenchBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &bodies[std::size_t(i)]);
        curl_multi_add_handle(multi, easy);
        easies.push_back(easy);
    }
    int running = 0;
    do
    {
        curl_multi_perform(multi, &running);
        if (running > 0)
            curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    } while (running > 0);
    for (CURL* easy : easies)
    {
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
    }
    curl_multi_cleanup(multi);
    curl_slist_free_all(headers);
    benchmark::DoNotOptimize(bodies.data());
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
    ScriptBench::timePairedRuns(state, Requests, "multi", [&](bool runOurs) {
        if (!runOurs)
        {
            multiGets(server.url("/small"));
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
