#include "engine/download/ResourceDownloadMCurlHelper.h"

#include "engine/log/Log.h"
#include "engine/thread/SafeWorkerThread.h"
#include "platform/http/CurlGlobal.h"
#include "platform/http/HttpTransfer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace ZEPH
{
namespace
{
std::atomic<ResourceDownloadMCurlHelper*> g_pCurlService{nullptr};
SafeWorkerThread* g_pCurlServiceThread = nullptr;
// Serialises creating the service and its thread and handing out wrappers.
std::recursive_mutex g_curlServiceLock;

String trimHeaderValue(const String& value)
{
    const std::size_t first = value.find_first_not_of(" \t");
    const std::size_t last = value.find_last_not_of(" \t\r\n");
    if (first == String::npos || last == String::npos || last < first)
        return String();
    return value.substr(first, last - first + 1);
}
}

ResourceDownloadMCurlHelper::ResourceDownloadMCurlHelper()
{
    Platform::CurlGlobal::ensure();
}

ResourceDownloadMCurlHelper::~ResourceDownloadMCurlHelper()
{
    removeAllWrappers();
    if (m_pMulti)
        curl_multi_cleanup(m_pMulti);
}

ResourceDownloadMCurlHelper* ResourceDownloadMCurlHelper::instance()
{
    return g_pCurlService.load(std::memory_order_acquire);
}

void ResourceDownloadMCurlHelper::startService()
{
    std::lock_guard<std::recursive_mutex> guard(g_curlServiceLock);
    ResourceDownloadMCurlHelper* service = instance();
    if (service == nullptr)
    {
        service = new ResourceDownloadMCurlHelper();
        g_pCurlService.store(service, std::memory_order_release);
    }
    if (g_pCurlServiceThread != nullptr)
        return;
    g_pCurlServiceThread = new SafeWorkerThread("CURLM_DOWNLOAD");
    g_pCurlServiceThread->setWaitStep(1000);
    g_pCurlServiceThread->start();
    g_pCurlServiceThread->postJob([service] {
        service->run();
        std::lock_guard<std::recursive_mutex> loopEnd(g_curlServiceLock);
        g_pCurlService.store(nullptr, std::memory_order_release);
        delete service;
    });
}

void ResourceDownloadMCurlHelper::stopService()
{
    SafeWorkerThread* thread = nullptr;
    {
        std::lock_guard<std::recursive_mutex> guard(g_curlServiceLock);
        if (ResourceDownloadMCurlHelper* service = instance())
        {
            service->m_bStop.store(1, std::memory_order_release);
            service->m_queued.notify_all();
        }
        thread = g_pCurlServiceThread;
        g_pCurlServiceThread = nullptr;
    }
    if (thread == nullptr)
        return;
    thread->stop();
    delete thread;
    // A service whose thread never ran its loop still goes.
    std::lock_guard<std::recursive_mutex> guard(g_curlServiceLock);
    delete g_pCurlService.exchange(nullptr, std::memory_order_acq_rel);
}

CURLWrapper* ResourceDownloadMCurlHelper::acquireWrapper()
{
    std::lock_guard<std::recursive_mutex> guard(g_curlServiceLock);
    startService();
    ResourceDownloadMCurlHelper* service = instance();
    CURLWrapper* chosen = nullptr;
    for (const auto& [easy, wrapper] : service->m_handles)
    {
        if (!wrapper->busy && !wrapper->reserved)
        {
            chosen = wrapper;
            break;
        }
    }
    if (chosen == nullptr)
        chosen = service->createWrapper();
    if (chosen)
        chosen->reserved = 1;
    return chosen;
}

void ResourceDownloadMCurlHelper::enqueueOnService(CURLWrapper* wrapper)
{
    std::lock_guard<std::recursive_mutex> guard(g_curlServiceLock);
    startService();
    instance()->enqueue(wrapper);
}

CURLWrapper* ResourceDownloadMCurlHelper::createWrapper()
{
    CURL* easy = curl_easy_init();
    if (easy == nullptr)
    {
        ZEPH_LOG_ERROR("CURLM_DOWNLOAD: no easy handle for a new transfer");
        return nullptr;
    }
    auto* wrapper = new CURLWrapper();
    wrapper->easy = easy;
    wrapper->applyDefaults();
    m_handles[easy] = wrapper;
    return wrapper;
}

CURLWrapper* ResourceDownloadMCurlHelper::findWrapper(CURL* easy) const
{
    std::lock_guard<std::recursive_mutex> guard(g_curlServiceLock);
    const auto found = m_handles.find(easy);
    return found == m_handles.end() ? nullptr : found->second;
}

std::size_t ResourceDownloadMCurlHelper::wrapperCount() const
{
    std::lock_guard<std::recursive_mutex> guard(g_curlServiceLock);
    return m_handles.size();
}

void ResourceDownloadMCurlHelper::removeAllWrappers()
{
    std::lock_guard<std::recursive_mutex> guard(g_curlServiceLock);
    for (auto& [easy, wrapper] : m_handles)
        destroyWrapper(wrapper);
    m_handles.clear();
}

void ResourceDownloadMCurlHelper::destroyWrapper(CURLWrapper* wrapper)
{
    if (m_pMulti)
        curl_multi_remove_handle(m_pMulti, wrapper->easy);
    std::free(wrapper->body);
    curl_easy_cleanup(wrapper->easy);
    curl_slist_free_all(wrapper->requestHeaders);
    delete wrapper;
}

void ResourceDownloadMCurlHelper::enqueue(CURLWrapper* wrapper)
{
    {
        std::lock_guard<std::mutex> guard(m_pendingLock);
        m_pending.push_back(wrapper);
    }
    m_queued.notify_one();
}

void ResourceDownloadMCurlHelper::releaseWrapper(CURL* easy)
{
    {
        std::lock_guard<std::recursive_mutex> guard(g_curlServiceLock);
        const auto found = m_handles.find(easy);
        if (found != m_handles.end())
        {
            CURLWrapper* wrapper = found->second;
            wrapper->name.clear();
            wrapper->busy = 0;
            if (wrapper->body)
                std::memset(wrapper->body, 0, std::size_t(wrapper->capacity) + 1);
            wrapper->length = 0;
            curl_slist_free_all(wrapper->requestHeaders);
            wrapper->requestHeaders = nullptr;
            wrapper->finish = nullptr;
            wrapper->userData = CURLWrapperUserData{};
            wrapper->responseHeaders.clear();
            wrapper->responseHeaderText.clear();
            wrapper->bodyFile.reset();
            // The next transfer runs on a new handle (see Platform::freshHttpHandle); connections
            // stay with the multi handle.
            m_handles.erase(found);
            CURL* fresh = Platform::freshHttpHandle().release();
            if (fresh == nullptr)
            {
                ZEPH_LOG_ERROR("CURLM_DOWNLOAD: no easy handle for the next transfer");
                destroyWrapper(wrapper);
            }
            else
            {
                curl_multi_remove_handle(m_pMulti, easy);
                curl_easy_cleanup(easy);
                wrapper->easy = fresh;
                m_handles[fresh] = wrapper;
                wrapper->applyDefaults();
                wrapper->reserved = 0;
            }
        }
        else
            curl_multi_remove_handle(m_pMulti, easy);
    }
    --m_nActive;
}

std::map<String, String> ResourceDownloadMCurlHelper::parseResponseHeaders(const String& text)
{
    std::map<String, String> headers;
    std::size_t start = 0;
    while (start <= text.size())
    {
        std::size_t end = text.find('\n', start);
        if (end == String::npos)
            end = text.size();
        const String line = text.substr(start, end - start);
        if (line.compare(0, 5, "HTTP/") == 0)
            headers.clear();
        const std::size_t colon = line.find(':');
        if (colon != String::npos)
            headers[line.substr(0, colon)] = trimHeaderValue(line.substr(colon + 1));
        start = end + 1;
    }
    return headers;
}

int ResourceDownloadMCurlHelper::poll_cb(CURL* easy, curl_socket_t socket, int what, void* user, void*)
{
    auto* service = static_cast<ResourceDownloadMCurlHelper*>(user);
    if (what == CURL_POLL_REMOVE)
    {
        service->m_pollTable.remove(socket);
        return 0;
    }
    if (!service->m_pollTable.update(socket, what))
    {
        ZEPH_LOG_ERROR("poll_cb index: %d/%d, transfer refused", static_cast<int>(service->m_pollTable.size()),
                       TransferLimit);
        service->m_refused.push_back(easy);
    }
    return 0;
}

int ResourceDownloadMCurlHelper::timer_cb(CURLM*, long timeoutMilliseconds, void* user)
{
    auto* service = static_cast<ResourceDownloadMCurlHelper*>(user);
    service->m_bTimerSet = timeoutMilliseconds >= 0;
    if (service->m_bTimerSet)
        service->m_timerDue = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    return 0;
}

void ResourceDownloadMCurlHelper::socketAction(curl_socket_t socket, int bits)
{
    curl_multi_socket_action(m_pMulti, socket, bits, &m_nRunning);
    failRefused();
}

void ResourceDownloadMCurlHelper::failRefused()
{
    std::vector<CURL*> refused;
    refused.swap(m_refused);
    std::sort(refused.begin(), refused.end());
    refused.erase(std::unique(refused.begin(), refused.end()), refused.end());
    for (CURL* easy : refused)
    {
        CURLcode result = CURLE_COULDNT_CONNECT;
        CURLWrapper* wrapper = findWrapper(easy);
        if (wrapper)
        {
            std::snprintf(wrapper->errorText, sizeof(wrapper->errorText), "too many sockets");
            if (wrapper->finish)
                wrapper->finish(&wrapper->userData, 1, &result);
        }
        releaseWrapper(easy);
    }
}

void ResourceDownloadMCurlHelper::startPending()
{
    while (m_nActive < TransferLimit)
    {
        CURLWrapper* wrapper = nullptr;
        {
            std::lock_guard<std::mutex> guard(m_pendingLock);
            if (m_pending.empty())
                return;
            wrapper = m_pending.front();
            m_pending.pop_front();
        }
        // Waiting for a connection to multiplex on only pays where HTTP/2 can be negotiated;
        // over plain HTTP it holds every transfer to a host behind the first answer.
        const char* url = nullptr;
        curl_easy_getinfo(wrapper->easy, CURLINFO_EFFECTIVE_URL, &url);
        const bool secure = url != nullptr && curl_strnequal(url, "https:", 6);
        curl_easy_setopt(wrapper->easy, CURLOPT_PIPEWAIT, secure ? 1L : 0L);
        curl_multi_add_handle(m_pMulti, wrapper->easy);
        ++m_nActive;
    }
}

int ResourceDownloadMCurlHelper::processDone()
{
    if (m_nRunning > TransferLimit)
        return 0;
    int handled = 0;
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(m_pMulti, &left))
    {
        if (message->msg != CURLMSG_DONE)
            continue;
        CURL* easy = message->easy_handle;
        CURLcode result = message->data.result;
        if (CURLWrapper* wrapper = findWrapper(easy))
        {
            if (!wrapper->responseHeaderText.empty())
                wrapper->responseHeaders = parseResponseHeaders(wrapper->responseHeaderText);
            if (wrapper->finish)
                wrapper->finish(&wrapper->userData, 1, &result);
        }
        releaseWrapper(easy);
        ++handled;
    }
    return handled;
}

int ResourceDownloadMCurlHelper::pollTimeout() const
{
    if (m_nActive == 0)
        return IdlePollMilliseconds;
    if (!m_bTimerSet)
        return IdleWaitMilliseconds;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_timerDue - std::chrono::steady_clock::now());
    return static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, IdleWaitMilliseconds));
}

void ResourceDownloadMCurlHelper::runCycle()
{
    if (m_nActive == 0)
    {
        std::unique_lock<std::mutex> guard(m_pendingLock);
        m_queued.wait_for(guard, std::chrono::milliseconds(IdleWaitMilliseconds),
                          [this] { return !m_pending.empty() || m_bStop.load(std::memory_order_acquire); });
    }
    startPending();
    processDone();
    const int ready = m_pollTable.wait(pollTimeout());
    if (ready <= 0)
    {
        socketAction(CURL_SOCKET_TIMEOUT, 0);
        return;
    }
    m_pollTable.dispatch([this](Platform::SocketHandle socket, int bits) { socketAction(socket, bits); });
    if (m_bTimerSet && std::chrono::steady_clock::now() >= m_timerDue)
        socketAction(CURL_SOCKET_TIMEOUT, 0);
}

bool ResourceDownloadMCurlHelper::run()
{
    if (m_pMulti)
        curl_multi_cleanup(m_pMulti);
    m_pMulti = curl_multi_init();
    curl_multi_setopt(m_pMulti, CURLMOPT_SOCKETFUNCTION, &ResourceDownloadMCurlHelper::poll_cb);
    curl_multi_setopt(m_pMulti, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(m_pMulti, CURLMOPT_TIMERFUNCTION, &ResourceDownloadMCurlHelper::timer_cb);
    curl_multi_setopt(m_pMulti, CURLMOPT_TIMERDATA, this);
    while (!m_bStop.load(std::memory_order_acquire))
        runCycle();
    return true;
}
}
