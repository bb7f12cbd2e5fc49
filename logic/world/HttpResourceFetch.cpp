#include "logic/world/HttpResourceFetch.h"

#include "engine/log/Log.h"

#include <curl/curl.h>

#include <mutex>

namespace QUADRON
{
namespace
{
std::size_t appendHttpResourceBody(char* data, std::size_t size, std::size_t count, void* target)
{
    static_cast<ZEPH::String*>(target)->append(data, size * count);
    return size * count;
}
}

ZEPH::String HttpResourceFetch::get(const ZEPH::String& url, long& status)
{
    static std::once_flag s_curlReady;
    std::call_once(s_curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    status = 0;
    ZEPH::String body;
    CURL* curl = curl_easy_init();
    if (curl == nullptr)
    {
        ZEPH_LOG_ERROR("httpGetResource: cannot start a request for %s", url.c_str());
        return body;
    }
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, ConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, TotalTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &appendHttpResourceBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    const CURLcode result = curl_easy_perform(curl);
    if (result == CURLE_OK)
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    else
        ZEPH_LOG_ERROR("httpGetResource: request for %s failed: %s", url.c_str(), curl_easy_strerror(result));
    curl_easy_cleanup(curl);
    return body;
}

ZEPH::String HttpResourceFetch::cachePathOf(const ZEPH::String& cacheFolder, const ZEPH::String& name)
{
    if (name.empty() || name.front() == '/' || name.front() == '\\' || name.find('\0') != ZEPH::String::npos)
        return ZEPH::String();
    std::size_t start = 0;
    while (start <= name.size())
    {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == ZEPH::String::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0)
            return ZEPH::String();
        start = end + 1;
    }
    return cacheFolder + name;
}
}
