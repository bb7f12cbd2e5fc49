#include "platform/http/HttpClient.h"

#include "platform/http/CurlGlobal.h"
#include "platform/http/HttpTransfer.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <utility>

namespace Platform
{
void CurlGlobal::ensure()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

namespace
{
struct CurlShareDeleter
{
    void operator()(CURLSH* share) const { curl_share_cleanup(share); }
};

// The names a thread's transfers resolved, kept for its later ones (a pool worker makes many
// requests to few hosts) although every hop runs on a handle of its own. One thread uses it, so
// it needs no locks. Null when libcurl cannot make one.
CURLSH* threadResolvedNames()
{
    thread_local const std::unique_ptr<CURLSH, CurlShareDeleter> share = [] {
        std::unique_ptr<CURLSH, CurlShareDeleter> made(curl_share_init());
        if (made)
            curl_share_setopt(made.get(), CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
        return made;
    }();
    return share.get();
}

HttpResponse performHttpRequest(const HttpRequest& request, const TaskPool* pool)
{
    CurlGlobal::ensure();
    HttpTransfer transfer(request, pool, false);
    for (;;)
    {
        const CurlEasy handle = freshHttpHandle();
        if (!transfer.startHop(handle.get()))
            break;
        // A request's own libcurl settings could put names of their own in the cache
        // (CURLOPT_RESOLVE): those stay with its handle.
        if (request.easyOptions.empty())
            curl_easy_setopt(handle.get(), CURLOPT_SHARE, threadResolvedNames());
        if (!transfer.finishHop(curl_easy_perform(handle.get())))
            break;
    }
    return std::move(transfer.response());
}
}

HttpResponse HttpClient::perform(const HttpRequest& request)
{
    return performHttpRequest(request, nullptr);
}

TaskFuture HttpClient::performAsync(HttpRequest request, Completion completion, TaskPool& pool)
{
    return pool.start([request = std::move(request), completion = std::move(completion), &pool]() mutable {
        HttpResponse response = performHttpRequest(request, &pool);
        if (completion)
            completion(std::move(response));
    });
}
}
