#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Platform
{
struct HttpParameter
{
    std::string name;
    std::string value;
};

class HttpUrl
{
public:
    // The query text of the parameters in order: names and values percent-encoded, "name=value"
    // joined by "&", a parameter with an empty value written as its name alone.
    static std::string encodeQuery(const std::vector<HttpParameter>& parameters);
    // The address with the query appended ("?" or, when the address has a query, "&").
    static std::string withQuery(std::string_view url, const std::vector<HttpParameter>& parameters);

    // Scheme, host and port of an absolute http or https address, as libcurl reads it: scheme
    // and host in lower case, the scheme's port when none is written. False for anything else.
    struct Origin
    {
        std::string scheme;
        std::string host;
        std::string port;
        bool operator==(const Origin&) const = default;
    };
    static bool originOf(std::string_view url, Origin& origin);
    // True when both are http or https addresses of the same origin.
    static bool sameOrigin(std::string_view a, std::string_view b);

    // The address as a log may show it: scheme, host, port and path. User information before
    // the host is dropped, a query or fragment is written as "?***": either may hold a signed
    // token or a password.
    static std::string redacted(std::string_view url);
};
}
