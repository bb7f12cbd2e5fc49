#include "platform/http/HttpClient.h"

#include "platform/http/CurlGlobal.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <string_view>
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
struct CurlEasyDeleter
{
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct CurlListDeleter
{
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct CurlMimeDeleter
{
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};

using HttpClock = std::chrono::steady_clock;
using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;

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

// What one hop of a transfer needs to outlive curl_easy_perform.
struct HttpHopState
{
    std::string* body = nullptr;
    HttpHeaders* headers = nullptr;
    const HttpProgress* progress = nullptr;
    const TaskPool* pool = nullptr;
};

size_t appendHttpBody(char* data, size_t size, size_t count, void* user)
{
    auto* state = static_cast<HttpHopState*>(user);
    state->body->append(data, size * count);
    return size * count;
}

// A status line starts the headers of a new answer; header lines without a colon are ignored.
size_t collectHttpHeader(char* data, size_t size, size_t count, void* user)
{
    auto* state = static_cast<HttpHopState*>(user);
    const std::string_view line(data, size * count);
    if (line.rfind("HTTP/", 0) == 0)
    {
        *state->headers = HttpHeaders();
        return size * count;
    }
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return size * count;
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' ' || value.back() == '\t'))
        value.remove_suffix(1);
    state->headers->set(line.substr(0, colon), value);
    return size * count;
}

int reportHttpProgress(void* user, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t uploadTotal,
                       curl_off_t uploaded)
{
    auto* state = static_cast<HttpHopState*>(user);
    if (state->pool != nullptr && state->pool->isStopping())
        return 1;
    if (state->progress != nullptr && *state->progress)
        return (*state->progress)(downloadTotal, downloaded, uploadTotal, uploaded);
    return 0;
}

// libcurl's header syntax: "Name: value", and "Name;" for an empty value ("Name:" alone would
// only suppress a header of libcurl's own).
std::unique_ptr<curl_slist, CurlListDeleter> makeHttpHeaderList(const HttpRequest& request, bool atOrigin)
{
    curl_slist* list = nullptr;
    for (const auto& [name, value] : request.headers)
    {
        bool bound = false;
        const HttpHeaderNameLess less;
        for (const std::string& boundName : request.originBoundHeaders)
            bound = bound || (!less(boundName, name) && !less(name, boundName));
        if (bound && !atOrigin)
            continue;
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        curl_slist* grown = curl_slist_append(list, line.c_str());
        if (grown == nullptr)
            break;
        list = grown;
    }
    return std::unique_ptr<curl_slist, CurlListDeleter>(list);
}

std::unique_ptr<curl_mime, CurlMimeDeleter> makeHttpForm(CURL* handle, const std::vector<HttpFormPart>& parts)
{
    std::unique_ptr<curl_mime, CurlMimeDeleter> mime(curl_mime_init(handle));
    for (const HttpFormPart& part : parts)
    {
        curl_mimepart* field = curl_mime_addpart(mime.get());
        curl_mime_name(field, part.name.c_str());
        switch (part.kind)
        {
        case HttpFormPart::Kind::Text:
            curl_mime_data(field, part.content.data(), part.content.size());
            break;
        case HttpFormPart::Kind::File:
            curl_mime_filedata(field, part.content.c_str());
            break;
        case HttpFormPart::Kind::Memory:
            curl_mime_data(field, part.content.data(), part.content.size());
            curl_mime_filename(field, part.fileName.c_str());
            break;
        }
        if (!part.contentType.empty())
            curl_mime_type(field, part.contentType.c_str());
    }
    return mime;
}

bool isHttpRedirect(long status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

void refuseHttpRequest(HttpResponse& response, CURLcode code, const char* message)
{
    response.curlCode = code;
    response.curlMessage = message;
}

HttpResponse performHttpRequest(const HttpRequest& request, const TaskPool* pool)
{
    CurlGlobal::ensure();
    HttpResponse response;
    if (request.headers.firstUnsafe() != nullptr)
    {
        refuseHttpRequest(response, CURLE_BAD_FUNCTION_ARGUMENT, "a header has a line break or an invalid name");
        return response;
    }
    const CurlEasyLease handle(request.easyOptions.empty());
    if (handle.get() == nullptr)
    {
        refuseHttpRequest(response, CURLE_FAILED_INIT, "no libcurl handle");
        return response;
    }
    const std::string firstUrl = HttpUrl::withQuery(request.url, request.parameters);
    HttpUrl::Origin firstOrigin;
    const bool firstHasOrigin = HttpUrl::originOf(firstUrl, firstOrigin);
    const HttpClock::time_point deadline = HttpClock::now() + request.timeout;

    std::string url = firstUrl;
    HttpMethod method = request.method;
    bool dropBody = false;
    char errorText[CURL_ERROR_SIZE];
    for (int hop = 0;; ++hop)
    {
        HttpUrl::Origin origin;
        if (!HttpUrl::originOf(url, origin))
        {
            // Also what an empty or schemeless address gives: libcurl would guess http.
            refuseHttpRequest(response, CURLE_UNSUPPORTED_PROTOCOL, "only http and https addresses are allowed");
            return response;
        }
        CURL* easy = handle.get();
        curl_easy_reset(easy);
        errorText[0] = '\0';
        response.body.clear();
        response.headers = HttpHeaders();
        HttpHopState state{&response.body, &response.headers, &request.progress, pool};
        for (const HttpEasyOption& option : request.easyOptions)
        {
            if (option)
                option(easy);
        }
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        // Each transfer still closes its connection: servers see no idle connections that a
        // thread's handle would otherwise keep until the thread ends.
        curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &appendHttpBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &state);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &collectHttpHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, &state);
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &reportHttpProgress);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &state);
        if (request.timeout.count() > 0)
        {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - HttpClock::now());
            if (left.count() <= 0)
            {
                refuseHttpRequest(response, CURLE_OPERATION_TIMEDOUT, "time-out while following redirects");
                response.status = 0;
                return response;
            }
            curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
        }
        if (request.connectTimeout.count() > 0)
            curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeout.count()));

        const bool atOrigin = firstHasOrigin && origin == firstOrigin;
        auto headers = makeHttpHeaderList(request, atOrigin);
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers.get());

        std::unique_ptr<curl_mime, CurlMimeDeleter> form;
        switch (method)
        {
        case HttpMethod::Get:
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
            break;
        case HttpMethod::Delete:
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "DELETE");
            break;
        case HttpMethod::Post:
            if ((request.multipartForm || !request.form.empty()) && !dropBody)
            {
                form = makeHttpForm(easy, request.form);
                curl_easy_setopt(easy, CURLOPT_MIMEPOST, form.get());
            }
            else
            {
                curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
                curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
            }
            break;
        case HttpMethod::Put:
            if (request.uploadFile != nullptr)
            {
                std::rewind(request.uploadFile);
                curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
                curl_easy_setopt(easy, CURLOPT_READDATA, request.uploadFile);
                curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(request.uploadFileSize));
            }
            else
            {
                curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "PUT");
                curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
                curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
            }
            break;
        }

        const CURLcode code = curl_easy_perform(easy);
        response.curlCode = code;
        response.curlMessage = code == CURLE_OK ? std::string() : errorText[0] ? errorText : curl_easy_strerror(code);
        response.status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
        response.finalUrl = url;
        if (code != CURLE_OK)
        {
            // A transfer cut short is no answer; what its status line said is kept apart, for
            // callers that resume what arrived.
            response.brokenOffStatus = response.status;
            response.status = 0;
            return response;
        }
        char* location = nullptr;
        if (!isHttpRedirect(response.status) || hop >= request.maxRedirects ||
            curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &location) != CURLE_OK || location == nullptr)
            return response;
        const bool becomesGet = response.status == 303 || (method == HttpMethod::Post && response.status != 307 &&
                                                           response.status != 308);
        if (becomesGet && method != HttpMethod::Get)
        {
            method = HttpMethod::Get;
            dropBody = true;
        }
        url = location;
    }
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
