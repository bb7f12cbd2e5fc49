#pragma once

#include "platform/http/HttpClient.h"

#include <memory>

namespace Platform
{
// One thread that runs many HTTP transfers at once on one libcurl multi handle: every transfer
// starts when it is given and none waits behind another, however slow; the connections of ended
// transfers stay open for later ones to the same host (at most MaxIdleConnections, closed when
// the thread ends). Requests are checked, redirected and timed as HttpClient::perform does them.
//
// Completions run on the thread and hold back every transfer while they run: they should only
// hand the response on. Destroying the thread aborts the transfers still running
// (CURLE_ABORTED_BY_CALLBACK, status 0), calls their completions there and joins it.
class HttpTransferThread
{
public:
    static constexpr long MaxIdleConnections = 16;

    HttpTransferThread();
    ~HttpTransferThread();
    HttpTransferThread(const HttpTransferThread&) = delete;
    HttpTransferThread& operator=(const HttpTransferThread&) = delete;

    // The thread of the process's asynchronous requests, made on first use and stopped at exit.
    static HttpTransferThread& shared();

    // Any thread, a completion included. The future turns ready once the completion has
    // returned. A thread that stops, or that the system refused, calls the completion at once on
    // the calling thread: CURLE_ABORTED_BY_CALLBACK, or CURLE_FAILED_INIT.
    TaskFuture start(HttpRequest request, HttpClient::Completion completion);

private:
    class Loop;
    std::unique_ptr<Loop> m_pLoop;
};
}
