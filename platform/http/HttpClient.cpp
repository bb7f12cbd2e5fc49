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
// The handle a thread's last transfer left: libcurl keeps its transfer machinery and resolved
// names with the handle, so a thread that makes many requests (a pool worker) sets none of them
// up again. Empty while a transfer of the thread holds it.
thread_local CurlEasy t_idleCurlEasy;

// The thread's idle handle for one transfer, handed back when the transfer ends. A request with
// libcurl settings of its own gets a handle of its own: what those settings start (cookies, a
// cookie jar written at clean-up) must not reach later requests. A transfer started inside
// another one's callback finds the slot empty and also gets its own.
class CurlEasyLease
{
public:
    explicit CurlEasyLease(bool reusable) : m_bReusable(reusable)
    {
        if (reusable && t_idleCurlEasy)
            m_handle = std::move(t_idleCurlEasy);
        else
            m_handle.reset(curl_easy_init());
    }
    ~CurlEasyLease()
    {
        if (!m_bReusable || !m_handle || t_idleCurlEasy)
            return;
        // The settings point at the ended transfer's lists, form and error buffer.
        curl_easy_reset(m_handle.get());
        t_idleCurlEasy = std::move(m_handle);
    }
    CurlEasyLease(const CurlEasyLease&) = delete;
    CurlEasyLease& operator=(const CurlEasyLease&) = delete;

    CURL* get() const { return m_handle.get(); }

private:
    CurlEasy m_handle;
    bool m_bReusable;
};

HttpResponse performHttpRequest(const HttpRequest& request, const TaskPool* pool)
{
    CurlGlobal::ensure();
    const CurlEasyLease handle(request.easyOptions.empty());
    HttpTransfer transfer(request, pool, false);
    while (transfer.startHop(handle.get()) && transfer.finishHop(curl_easy_perform(handle.get())))
    {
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
