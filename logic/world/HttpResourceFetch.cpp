/*
 * Fetches a resource text over HTTP while the caller waits, and separately turns a resource name
 * into a path below the cache folder.
 */
#include "logic/world/HttpResourceFetch.h"

#include "engine/log/Log.h"
#include "platform/http/HttpClient.h"

namespace QUADRON
{
ZEPH::String HttpResourceFetch::get(const ZEPH::String& url, long& status)
{
    Platform::HttpRequest request;
    request.url = url.c_str();
    request.connectTimeout = ConnectTimeout;
    request.timeout = TotalTimeout;
    Platform::HttpResponse response = Platform::HttpClient::perform(request);
    status = response.status;
    // Logs failures of the transfer itself; an error answered by the server has to be read from
    // status.
    if (response.curlCode != 0)
        ZEPH_LOG_ERROR("httpGetResource: request for %s failed: %s", Platform::HttpUrl::redacted(request.url).c_str(),
                       response.curlMessage.c_str());
    return ZEPH::String(response.body.data(), response.body.size());
}

ZEPH::String HttpResourceFetch::cachePathOf(const ZEPH::String& cacheFolder, const ZEPH::String& name)
{
    // A zero byte is refused because C file functions would end the path there.
    if (name.empty() || name.front() == '/' || name.front() == '\\' || name.find('\0') != ZEPH::String::npos)
        return ZEPH::String();
    std::size_t start = 0;
    while (start <= name.size())
    {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == ZEPH::String::npos)
            end = name.size();
        // Whole components are compared, so "a/../b" is refused while "a..b" passes.
        if (name.compare(start, end - start, "..") == 0)
            return ZEPH::String();
        start = end + 1;
    }
    // Joined without a separator, so cacheFolder must bring its own at the end.
    return cacheFolder + name;
}
}
