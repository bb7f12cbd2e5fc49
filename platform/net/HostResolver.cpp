/*
 * Looks up a host name with a blocking getaddrinfo call and gives its first IPv4 address as text;
 * a failed lookup leaves the output untouched.
 */
#include "platform/net/HostResolver.h"

#include "platform/net/Ipv4Address.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>

#include <string_view>

namespace Platform
{
bool HostResolver::firstIpv4Address(const std::string& hostName, std::string& address)
{
    // Names under "invalid." never resolve (RFC 6761): answered without asking the network.
    const std::string_view name(hostName);
    constexpr std::string_view invalidDomain = "invalid";
    // Drops the root dot, so "a.invalid." is treated like "a.invalid". The check for a preceding
    // dot below lets "notinvalid" through to the lookup.
    const std::string_view bare = !name.empty() && name.back() == '.' ? name.substr(0, name.size() - 1) : name;
    if (bare == invalidDomain ||
        (bare.size() > invalidDomain.size() && bare.ends_with(invalidDomain) &&
         bare[bare.size() - invalidDomain.size() - 1] == '.'))
        return false;
    addrinfo hints{};
    // Asking for IPv4 only is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (::getaddrinfo(hostName.c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
        return false;
    const auto* first = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    address = Ipv4Address::toText(ntohl(first->sin_addr.s_addr));
    ::freeaddrinfo(found);
    return !address.empty();
}
}
