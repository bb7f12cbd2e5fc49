#pragma once

#include "engine/memory/String.h"
#include "engine/util/StringUtil.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Platform
{
struct HttpResponse;
}

namespace ZEPH
{
class ResourceDownload;

// Fetches missing resources on demand from the resource store: a name is mapped to its stored
// (remote) name, every resource asking for it waits in the loading map, one transfer runs per
// name, the body must carry the MD5 digest the remote name holds, and the outcome reaches the
// waiting resources on the main thread through processFinished. Transfers run on the
// multi-transfer service once startCurlmService was called, before that as asynchronous
// requests on the task pool.
class ResourceDownloadManager
{
public:
    struct ResourceDownloadInfo
    {
        std::set<ResourceDownload*> waiting;
        std::int64_t lastStart = 0; // wall-clock seconds
        std::uint8_t done = 0;      // the fallback path stored the file
    };
    using SecondsClock = std::function<std::int64_t()>;

    // Finished records waiting for the main thread beyond which the fallback path defers.
    static constexpr std::size_t FinishedLimit = 100;
    static constexpr std::int64_t RestartAfterSeconds = 60;
    static constexpr std::int64_t RetryAfterSeconds = 120;
    // A deferred name is dated back this far, so the next request passes the restart test.
    static constexpr std::int64_t DeferBackSeconds = 115;
    static constexpr std::size_t PrefetchWhileFewerThan = 4;

    // Base address: the prefix of every resource address. Downloads go to the engine root's
    // resource cache. Starts the multi-transfer service's thread.
    explicit ResourceDownloadManager(const String& baseAddress);
    virtual ~ResourceDownloadManager();
    ResourceDownloadManager(const ResourceDownloadManager&) = delete;
    ResourceDownloadManager& operator=(const ResourceDownloadManager&) = delete;

    static ResourceDownloadManager* instance() { return s_pInstance; }

    // From now on transfers run on the multi-transfer service.
    static void startCurlmService();

    // Any thread. True while the name's remote name is loading and not yet stored.
    virtual bool isDownloading(const String& name);
    // True when the name (or, for a name with folders, its file name) is listed and was handed
    // to downloadResource.
    virtual bool tryDownloadResource(const String& name, ResourceDownload* resource);
    // The resource goes away; no outcome may reach it any more.
    virtual void removeListener(ResourceDownload* resource) { removeWaiting(resource); }

    // True when a transfer was started or deferred.
    bool downloadResource(const String& remoteName, ResourceDownload* resource);
    // Main thread, once a world tick: tells the waiting resources, restarts stale names.
    void processFinished();
    void onDownloadResourceStatus(bool success, const String& remoteName);
    // Main thread, once a client tick: at most one prefetch start while few names load.
    void pumpPrefetchQueue();
    void queuePrefetch(const String& name) { m_prefetchQueue.push_back(name); }
    const std::deque<String>& getPrefetchQueue() const { return m_prefetchQueue; }

    void removeWaiting(ResourceDownload* resource);
    void removeWaitingForNames(ResourceDownload* resource, const StringVector& names);

    std::size_t getLoadingCount() const;
    static std::size_t getFinishedCount();
    const String& getDownloadRoot() const;

    // The clock of the restart rules; null restores the wall clock.
    static void setClock(SecondsClock clock);
    static std::int64_t nowSeconds();

    // The remote name the resource lists record for the name, else the name.
    static String getRemoteName(const String& name);

protected:
    // For stand-ins that answer the file resource code themselves: no service, no state.
    ResourceDownloadManager() = default;

    inline static ResourceDownloadManager* s_pInstance = nullptr;

private:
    bool startFallbackDownload(const String& remoteName);
    // The fallback's body is in the temporary file, checked there and put in place.
    void onFallbackDownloaded(const Platform::HttpResponse& response, const String& remoteName,
                              const std::string& temporary);

    std::map<String, std::unique_ptr<ResourceDownloadInfo>> m_loadingMap;
    // The listeners of each round of onDownloadResourceStatus not yet told (rounds nest when a
    // listener's callback finishes a name): one removed meanwhile leaves them too.
    std::vector<std::set<ResourceDownload*>*> m_untold;
    std::deque<String> m_prefetchQueue;
    bool m_bReal = false;
};
}
