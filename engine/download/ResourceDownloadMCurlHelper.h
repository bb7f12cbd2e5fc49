#pragma once

#include "engine/download/CURLWrapper.h"
#include "engine/download/CurlPollTable.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

namespace ZEPH
{
// The multi-transfer service: one libcurl multi handle driven by the "CURLM_DOWNLOAD" thread.
// Callers take pooled wrappers with acquireWrapper and queue them; the thread keeps at most
// TransferLimit of them in the multi handle, runs each finish callback on itself and returns
// the wrapper to the pool. One instance a process.
class ResourceDownloadMCurlHelper
{
public:
    static constexpr int TransferLimit = 100;
    // Without transfers the loop waits this long for work between two runs of libcurl's timers.
    static constexpr int IdleWaitMilliseconds = 100;
    static constexpr int IdlePollMilliseconds = 1;

    ResourceDownloadMCurlHelper();
    virtual ~ResourceDownloadMCurlHelper();
    ResourceDownloadMCurlHelper(const ResourceDownloadMCurlHelper&) = delete;
    ResourceDownloadMCurlHelper& operator=(const ResourceDownloadMCurlHelper&) = delete;

    // Any thread: creates the service and its thread when missing, then an idle wrapper,
    // marked reserved.
    static CURLWrapper* acquireWrapper();
    // Creates the service and starts its thread when either is missing.
    static void startService();
    // Sets the stop flag, then stops, joins and deletes the thread; its loop destroys the
    // service and every transfer with it.
    static void stopService();
    // Null until the service exists and again after its loop ended.
    static ResourceDownloadMCurlHelper* instance();
    // Queues on the running service, starting it when needed.
    static void enqueueOnService(CURLWrapper* wrapper);

    void enqueue(CURLWrapper* wrapper);
    // The thread loop; true when it ends.
    bool run();
    // Hands the finished transfers to their callbacks; the number handled.
    int processDone();
    void releaseWrapper(CURL* easy);

    // Raw response header bytes to name → value; a status line starts a new response, so only
    // the last response's headers remain.
    static std::map<String, String> parseResponseHeaders(const String& text);

    static int poll_cb(CURL* easy, curl_socket_t socket, int what, void* user, void* socketData);
    static int timer_cb(CURLM* multi, long timeoutMilliseconds, void* user);

    std::size_t wrapperCount() const;

private:
    CURLWrapper* createWrapper();
    CURLWrapper* findWrapper(CURL* easy) const;
    void removeAllWrappers();
    // Takes the wrapper's transfer off the multi handle and frees it with its handle.
    void destroyWrapper(CURLWrapper* wrapper);
    void startPending();
    void socketAction(curl_socket_t socket, int bits);
    // Transfers whose socket did not fit the poll table fail here, outside libcurl's calls.
    void failRefused();
    int pollTimeout() const;
    void runCycle();

    CURLM* m_pMulti = nullptr;
    std::map<CURL*, CURLWrapper*> m_handles;
    std::mutex m_pendingLock;
    std::deque<CURLWrapper*> m_pending;
    std::condition_variable m_queued;
    std::atomic<std::uint8_t> m_bStop{0};

    // Touched by the service thread only.
    CurlPollTable m_pollTable;
    int m_nActive = 0;
    int m_nRunning = -1;
    std::vector<CURL*> m_refused;
    bool m_bTimerSet = false;
    std::chrono::steady_clock::time_point m_timerDue;
};
}
