#pragma once

#include "engine/memory/String.h"
#include "platform/http/HttpRequest.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace ZEPH
{
// The handle that a background HTTP job shares with the main thread. The job writes progress,
// success or failure from any thread; the main thread's tickAll, once a frame, fires the one
// callback that matches each live promise's state and forgets the finished ones. Copies share
// one state.
//
// Progress: 0 at creation, 0..1 while running, above 1 (2.0) succeeded, below 0 (-1.0) or not a
// number failed.
class HttpPromise
{
public:
    using ProgressCallback = std::function<void(double progress, float total)>;
    using SuccessCallback = std::function<void()>;
    using FailureCallback = std::function<void(const String& message)>;

    struct Data
    {
        std::mutex mutex;
        double progress = 0.0;
        float total = 0.0f;
        String message;
        ProgressCallback onProgress;
        // tickAll calls the progress callback in place, outside the lock: a callback set while it
        // runs (by itself, or by another thread) waits here and takes its place at the next visit.
        std::atomic<bool> progressRunning{false};
        bool hasPendingProgress = false;
        ProgressCallback pendingProgress;
        SuccessCallback onSuccess;
        FailureCallback onFailure;
    };

    // Main thread: a new state, appended to the list that tickAll walks.
    HttpPromise();

    // Any thread.
    void setProgress(double progress, float total);
    void resolve();
    void reject(const String& message);

    // Each replaces the callback set before.
    void setProgressCallback(ProgressCallback callback);
    void setSuccessCallback(SuccessCallback callback);
    void setFailureCallback(FailureCallback callback);

    // The progress reporter of a transfer: downloaded over total while the total is known, else
    // 0 and 0. It never aborts the transfer.
    Platform::HttpProgress progressReporter() const;

    // Main thread, once a frame. Callbacks run outside the state's lock, so they may use the
    // promise; a promise made by a callback is visited in the same pass.
    static void tickAll();
    // The promises tickAll still visits.
    static std::size_t liveCount();

    const std::shared_ptr<Data>& data() const { return m_pData; }

private:
    std::shared_ptr<Data> m_pData;
};
}
