// 200 small GETs through ClientHttpRequest::asyncGet, answered through the main-thread queue,
// against the same transfers made through libcurl's multi interface on one worker thread, each
// answer handed back to the calling thread through a locked queue it drains (what a program that
// must not block its main thread on many requests picks), both against one local server. Both
// sides answer as asyncGet does: the body on status 200, else {"status_code":N}, and the calling
// thread keeps each answer, waiting for the next one until it is posted; after the timed runs
// both sides' answers must be the same. The paired runs time both in every iteration; "ratio" is
// our time over the multi interface's (target: at most 1.2).

#include "client/http/ClientHttpRequest.h"
#include "client/start/StartParameter.h"
#include "engine/http/PendingHttpFutures.h"
#include "logic/asynccall/UAsyncCall.h"

#include "bench/engine/script/PairedRuns.h"
#include "tests/platform/http/LocalHttpServers.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr int Requests = 200;

size_t keepBenchBody(char* data, size_t size, size_t count, void* body)
{
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

// Bodies the worker has finished, taken by the calling thread.
class BenchAnswerQueue
{
public:
    void post(std::string body)
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_answers.push_back(std::move(body));
        }
        m_ready.notify_one();
    }
    std::string take()
    {
        std::unique_lock<std::mutex> guard(m_lock);
        m_ready.wait(guard, [this] { return !m_answers.empty(); });
        std::string body = std::move(m_answers.front());
        m_answers.pop_front();
        return body;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_ready;
    std::deque<std::string> m_answers;
};

// The reference's transfers: the headers asyncGet sends, every transfer added to the thread's
// multi handle and run to its end, each answer posted as its transfer completes.
void multiGets(CURLM* multi, const std::string& url, BenchAnswerQueue& answers)
{
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "userId: 1");
    headers = curl_slist_append(headers, "language: en_US");
    headers = curl_slist_append(headers, "Access-Token: token");
    headers = curl_slist_append(headers, "Content-Type: application/json; charset=UTF-8");
    headers = curl_slist_append(headers, "Accept: application/json; charset=UTF-8");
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
        curl_easy_setopt(easy, CURLOPT_PRIVATE, &bodies[std::size_t(i)]);
        curl_multi_add_handle(multi, easy);
    }
    int running = 0;
    do
    {
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left))
        {
            if (message->msg != CURLMSG_DONE)
                continue;
            CURL* easy = message->easy_handle;
            std::string* body = nullptr;
            curl_easy_getinfo(easy, CURLINFO_PRIVATE, &body);
            long status = 0;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            if (message->data.result != CURLE_OK)
                status = 0;
            answers.post(status == 200 ? std::move(*body) : "{\"status_code\":" + std::to_string(status) + "}");
            curl_multi_remove_handle(multi, easy);
            curl_easy_cleanup(easy);
        }
        if (running > 0)
            curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    } while (running > 0);
    curl_slist_free_all(headers);
}

// One thread that runs each batch it is given on one multi handle it keeps, as a program keeps
// one for its transfers (and the handle's caches, as asyncGet's transfer thread keeps its own).
class BenchTransferThread
{
public:
    explicit BenchTransferThread(std::string url) : m_url(std::move(url)), m_thread([this] { serve(); }) {}
    ~BenchTransferThread()
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_bStop = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    void startBatch()
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            ++m_nBatches;
        }
        m_wake.notify_one();
    }
    BenchAnswerQueue answers;

private:
    void serve()
    {
        const std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi(curl_multi_init(), &curl_multi_cleanup);
        std::unique_lock<std::mutex> guard(m_lock);
        for (;;)
        {
            m_wake.wait(guard, [this] { return m_bStop || m_nBatches > 0; });
            if (m_bStop)
                return;
            --m_nBatches;
            guard.unlock();
            multiGets(multi.get(), m_url, answers);
            guard.lock();
        }
    }

    std::string m_url;
    std::mutex m_lock;
    std::condition_variable m_wake;
    int m_nBatches = 0;
    bool m_bStop = false;
    std::thread m_thread;
};

void BM_SmallGets(benchmark::State& state)
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    // Answers each connection in turn and closes it, so neither side keeps connections.
    HttpTest::RawHttpResponder server("HTTP/1.1 200 OK\r\nContent-Length: 11\r\nConnection: close\r\n\r\n{\"code\":0}\n");
    QUADRON::UAsyncCall queue;
    int answered = 0;
    std::vector<std::string> oursAnswers(Requests), multiAnswers(Requests);
    auto answers = std::make_shared<QUADRON::ClientHttpAnswers>(
        queue, [&answered, &oursAnswers](std::int32_t id, const ZEPH::String& answer) {
            oursAnswers[std::size_t(id - 1)].assign(answer.data(), answer.size());
            ++answered;
        });
    GameClient::StartParameter start;
    start.baseUrl = server.url("").c_str();
    start.userId = 1;
    start.lang = "en_US";
    start.userToken = "token";
    QUADRON::ClientHttpRequest::install(start, answers);
    ZEPH::PendingHttpFutures futures;
    const ZEPH::String url(server.url("/small").c_str());
    BenchTransferThread transfers(server.url("/small"));
    ScriptBench::timePairedRuns(state, Requests, "multi", [&](bool runOurs) {
        if (!runOurs)
        {
            transfers.startBatch();
            for (std::string& answer : multiAnswers)
                answer = transfers.answers.take();
            return;
        }
        answered = 0;
        for (int i = 1; i <= Requests; ++i)
            QUADRON::ClientHttpRequest::asyncGet(i, url, {});
        // The calling thread waits for its next answer as the reference's does, until one is
        // posted. A 1 ms bound, the processor's nearest timer, made every wait reprogram it: on
        // this virtual machine that cost each answer 10 to 20 us, the reference none (with the
        // same bound on both sides the two timed alike).
        while (answered < Requests)
        {
            if (!queue.realCall())
                queue.waitForCall(std::chrono::seconds(10));
        }
        futures.removeFinished();
    });
    QUADRON::ClientHttpRequest::shutdown();
    // The multi interface answers in the order transfers end, asyncGet by id: sorted, the two
    // sets must be the same.
    std::sort(oursAnswers.begin(), oursAnswers.end());
    std::sort(multiAnswers.begin(), multiAnswers.end());
    if (oursAnswers != multiAnswers)
        state.SkipWithError("asyncGet and the multi interface answered differently");
}
BENCHMARK(BM_SmallGets)->Unit(benchmark::kMillisecond)->UseRealTime();
}
