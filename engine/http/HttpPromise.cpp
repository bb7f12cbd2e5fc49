/*
 * Carries a background job's outcome to the main thread by polling. Writers store a progress
 * number, and for a failure a message, under the state's mutex; tickAll later picks the callback
 * from that number's range alone. The list holds a handle to each new state, so a job's result is
 * still delivered after its creator has dropped the promise.
 */
#include "engine/http/HttpPromise.h"

#include "engine/debug/SwitchableProfiler.h"

#include <list>
#include <utility>

namespace ZEPH
{
namespace
{
// Main thread only: the constructor appends, tickAll walks and removes.
std::list<HttpPromise>& livePromises()
{
    // A list, because callbacks may append promises during tickAll's walk and its iterators stay
    // valid then.
    static std::list<HttpPromise> promises;
    return promises;
}
}

HttpPromise::HttpPromise() : m_pData(std::make_shared<Data>())
{
    // Stores a copy that shares m_pData; the implicit copy constructor does not append again.
    livePromises().push_back(*this);
}

void HttpPromise::setProgress(double progress, float total)
{
    std::lock_guard<std::mutex> guard(m_pData->mutex);
    m_pData->progress = progress;
    m_pData->total = total;
}

void HttpPromise::resolve()
{
    std::lock_guard<std::mutex> guard(m_pData->mutex);
    // Has to be the job's last write: a progress report arriving before the next tick would
    // replace the final value. The same holds for reject.
    m_pData->progress = 2.0;
}

void HttpPromise::reject(const String& message)
{
    std::lock_guard<std::mutex> guard(m_pData->mutex);
    m_pData->message = message;
    m_pData->progress = -1.0;
}

void HttpPromise::setProgressCallback(ProgressCallback callback)
{
    std::lock_guard<std::mutex> guard(m_pData->mutex);
    // Assigning onProgress during its own call would destroy the function being run. The acquire
    // pairs with tickAll's release, so reading false means the call is over.
    if (m_pData->progressRunning.load(std::memory_order_acquire))
    {
        m_pData->pendingProgress = std::move(callback);
        // A separate flag, since an empty pending callback is meaningful: it removes the current
        // one.
        m_pData->hasPendingProgress = true;
        return;
    }
    m_pData->onProgress = std::move(callback);
}

void HttpPromise::setSuccessCallback(SuccessCallback callback)
{
    std::lock_guard<std::mutex> guard(m_pData->mutex);
    m_pData->onSuccess = std::move(callback);
}

void HttpPromise::setFailureCallback(FailureCallback callback)
{
    std::lock_guard<std::mutex> guard(m_pData->mutex);
    m_pData->onFailure = std::move(callback);
}

Platform::HttpProgress HttpPromise::progressReporter() const
{
    // Captures the state rather than this, so the reporter may outlive the handle.
    return [data = m_pData](std::int64_t downloadTotal, std::int64_t downloaded, std::int64_t, std::int64_t) {
        std::lock_guard<std::mutex> guard(data->mutex);
        if (downloadTotal > 0)
        {
            // 250 of 1000 bytes gives 0.25. A complete download gives 1.0, which tickAll still
            // counts as running until resolve is called.
            data->progress = static_cast<double>(downloaded) / static_cast<double>(downloadTotal);
            data->total = static_cast<float>(downloadTotal);
        }
        else
        {
            data->progress = 0.0;
            data->total = 0.0f;
        }
        return 0;
    };
}

void HttpPromise::tickAll()
{
    ZEPH_PROFILE_NAMED("ZEPH::HttpPromise::tickAll");
    std::list<HttpPromise>& promises = livePromises();
    for (auto it = promises.begin(); it != promises.end();)
    {
        // The list's own share keeps the state alive until the erase below: only this walk
        // removes entries, so no further share is taken. The progress callback runs in place
        // (it fires every frame); the final ones, fired once, are copied under the lock.
        Data& data = *it->m_pData;
        std::unique_lock<std::mutex> guard(data.mutex);
        if (data.hasPendingProgress)
        {
            data.onProgress = std::move(data.pendingProgress);
            // A moved-from std::function has an unspecified value, so it is emptied explicitly.
            data.pendingProgress = nullptr;
            data.hasPendingProgress = false;
        }
        const double progress = data.progress;
        const float total = data.total;
        bool finished = true;
        if (progress > 1.0)
        {
            SuccessCallback onSuccess = data.onSuccess;
            guard.unlock();
            if (onSuccess)
                onSuccess();
        }
        else if (progress >= 0.0)
        {
            finished = false;
            if (data.onProgress)
            {
                data.progressRunning.store(true, std::memory_order_relaxed);
                guard.unlock();
                data.onProgress(progress, total);
                data.progressRunning.store(false, std::memory_order_release);
            }
        }
        else // below 0, or not a number
        {
            FailureCallback onFailure = data.onFailure;
            const String message = onFailure ? data.message : String();
            guard.unlock();
            if (onFailure)
                onFailure(message);
        }
        // Taken only after the callbacks: had the last promise's callback appended one, an earlier
        // next would already be end() and skip it.
        auto next = std::next(it);
        // The erase may destroy the state and its mutex; both finishing branches have unlocked by
        // now.
        if (finished)
            promises.erase(it);
        it = next;
    }
}

std::size_t HttpPromise::liveCount()
{
    return livePromises().size();
}
}
