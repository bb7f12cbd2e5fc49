/*
 * Builds query strings and takes addresses apart for comparison and for logs. Comparing goes
 * through libcurl's URL parser, so an address that does not parse has no origin; redacting only
 * searches the text, so it also gives a result for such an address. Nothing is shared between
 * calls except libcurl's global set-up, which encoding and parsing ensure first.
 */
#include "platform/http/HttpUrl.h"

#include "platform/http/CurlGlobal.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>

namespace Platform
{
namespace
{
std::string escapeForQuery(const std::string& text)
{
    // libcurl takes a length of 0 as a request to measure the text itself.
    if (text.empty())
        return std::string();
    char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
    if (escaped == nullptr)
        return std::string();
    std::string result(escaped);
    curl_free(escaped);
    return result;
}

// Changes A to Z only, whatever the locale; other bytes stay as they are.
std::string lowerAsciiText(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

struct CurlUrlDeleter
{
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// Copies the part and frees libcurl's string; out is untouched on failure.
bool readUrlPart(CURLU* url, CURLUPart part, unsigned flags, std::string& out)
{
    char* text = nullptr;
    if (curl_url_get(url, part, &text, flags) != CURLUE_OK || text == nullptr)
        return false;
    out = text;
    curl_free(text);
    return true;
}
}

std::string HttpUrl::encodeQuery(const std::vector<HttpParameter>& parameters)
{
    CurlGlobal::ensure();
    std::string query;
    for (const HttpParameter& parameter : parameters)
    {
        if (!query.empty())
            query += '&';
        query += escapeForQuery(parameter.name);
        if (!parameter.value.empty())
        {
            query += '=';
            query += escapeForQuery(parameter.value);
        }
    }
    return query;
}

std::string HttpUrl::withQuery(std::string_view url, const std::vector<HttpParameter>& parameters)
{
    const std::string query = encodeQuery(parameters);
    std::string result(url);
    if (query.empty())
        return result;
    result += result.find('?') == std::string::npos ? '?' : '&';
    result += query;
    return result;
}

bool HttpUrl::originOf(std::string_view text, Origin& origin)
{
    CurlGlobal::ensure();
    // c_str() would end at the first NUL, and only the part before it would be judged.
    if (text.find('\0') != std::string_view::npos)
        return false;
    std::unique_ptr<CURLU, CurlUrlDeleter> url(curl_url());
    if (!url || curl_url_set(url.get(), CURLUPART_URL, std::string(text).c_str(), 0) != CURLUE_OK)
        return false;
    Origin parsed;
    if (!readUrlPart(url.get(), CURLUPART_SCHEME, 0, parsed.scheme) ||
        !readUrlPart(url.get(), CURLUPART_HOST, 0, parsed.host) ||
        !readUrlPart(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT, parsed.port))
        return false;
    parsed.scheme = lowerAsciiText(std::move(parsed.scheme));
    if (parsed.scheme != "http" && parsed.scheme != "https")
        return false;
    parsed.host = lowerAsciiText(std::move(parsed.host));
    // Written only on success: a false return leaves the caller's origin as it was.
    origin = std::move(parsed);
    return true;
}

bool HttpUrl::sameOrigin(std::string_view a, std::string_view b)
{
    Origin first, second;
    // Two identical texts that do not parse are not the same origin.
    return originOf(a, first) && originOf(b, second) && first == second;
}

std::string HttpUrl::redacted(std::string_view url)
{
    const std::size_t tail = std::min(url.find_first_of("?#"), url.size());
    const std::size_t schemeEnd = url.substr(0, tail).find("://");
    const std::size_t authority = schemeEnd == std::string_view::npos ? 0 : schemeEnd + 3;
    const std::size_t authorityEnd = std::min(url.find('/', authority), tail);
    // The last @ before the path counts, so a password holding one is dropped whole.
    const std::size_t userEnd = url.substr(authority, authorityEnd - authority).rfind('@');
    const std::size_t host = userEnd == std::string_view::npos ? authority : authority + userEnd + 1;
    std::string shown(url.substr(0, authority));
    shown += url.substr(host, tail - host);
    if (tail < url.size())
        shown += "?***";
    return shown;
}
}
