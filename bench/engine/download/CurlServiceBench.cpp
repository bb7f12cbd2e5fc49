// Downloads from a local server through the multi-transfer service against the same transfers
// run by a plain loop over libcurl's multi interface (curl_multi_poll), both keeping at most 100
// transfers at a time: 150 files of 16 KiB, and one file of 64 MiB. The paired runs time both
// in every iteration; "ratio" is our time over the plain loop's (target: throughput at least
// 0.8x, so a ratio of at most 1.25).

#include "tests/engine/download/LocalStoreServer.h"

#include "engine/download/ResourceDownloadMCurlHelper.h"

#include "bench/engine/script/PairedRuns.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace
{
std::atomic<int> g_benchFinished{0};
// Transfers that failed on either side: a fast failure must not pass for a fast download.
std::atomic<int> g_benchFailures{0};

void countFinish(ZEPH::CURLWrapperUserData* pair, int, CURLcode* result)
{
    if (*result != CURLE_OK || pair->wrapper->length == 0)
        ++g_benchFailures;
    ++g_benchFinished;
}

void runThroughService(const std::vector<std::string>& urls)
{
    g_benchFinished = 0;
    for (const std::string& url : urls)
    {
        ZEPH::CURLWrapper* wrapper = ZEPH::ResourceDownloadMCurlHelper::acquireWrapper();
        curl_easy_setopt(wrapper->easy, CURLOPT_URL, url.c_str());
        wrapper->setMemoryWrite(&countFinish, nullptr);
        wrapper->performGet();
    }
    while (g_benchFinished.load() < static_cast<int>(urls.size()))
        std::this_thread::sleep_for(std::chrono::microseconds(200));
}

std::size_t appendPlain(char* data, std::size_t size, std::size_t count, void* target)
{
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// The reference: one thread, curl_multi_poll, at most 100 transfers added at a time.
void runPlainMulti(CURLM* multi, std::vector<CURL*>& handles, const std::vector<std::string>& urls)
{
    std::vector<std::string> bodies(urls.size());
    std::size_t next = 0;
    int active = 0;
    const auto addNext = [&] {
        CURL* easy = handles[next];
        curl_easy_reset(easy);
        curl_easy_setopt(easy, CURLOPT_URL, urls[next].c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &appendPlain);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &bodies[next]);
        curl_multi_add_handle(multi, easy);
        ++next;
        ++active;
    };
    while (next < urls.size() && active < 100)
        addNext();
    int running = 0;
    while (active > 0)
    {
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left))
        {
            if (message->msg != CURLMSG_DONE)
                continue;
            if (message->data.result != CURLE_OK)
                ++g_benchFailures;
            curl_multi_remove_handle(multi, message->easy_handle);
            --active;
            if (next < urls.size())
                addNext();
        }
        if (active > 0)
            curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }
}

void benchDownloads(benchmark::State& state, const std::vector<std::string>& urls)
{
    CURLM* multi = curl_multi_init();
    std::vector<CURL*> handles;
    for (std::size_t i = 0; i < urls.size(); ++i)
        handles.push_back(curl_easy_init());
    ScriptBench::timePairedRuns(state, static_cast<int>(urls.size()), "plain_multi", [&](bool runOurs) {
        if (runOurs)
            runThroughService(urls);
        else
            runPlainMulti(multi, handles, urls);
    });
    for (CURL* easy : handles)
        curl_easy_cleanup(easy);
    curl_multi_cleanup(multi);
    ZEPH::ResourceDownloadMCurlHelper::stopService();
    if (g_benchFailures.exchange(0) != 0)
        state.SkipWithError("a transfer failed");
}

void BM_SmallFiles(benchmark::State& state)
{
    DownloadTest::LocalStoreServer server;
    server.serveEveryPath(std::string(16 * 1024, 'f'));
    std::vector<std::string> urls;
    for (int i = 0; i < 150; ++i)
        urls.push_back(server.url("/small/" + std::to_string(i)));
    benchDownloads(state, urls);
}
BENCHMARK(BM_SmallFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);

void BM_OneLargeFile(benchmark::State& state)
{
    DownloadTest::LocalStoreServer server;
    server.serve("big", std::string(64u * 1024 * 1024, 'f'));
    benchDownloads(state, {server.url("/big")});
}
BENCHMARK(BM_OneLargeFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);
}
