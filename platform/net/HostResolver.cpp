#include "platform/net/HostResolver.h"

#include "platform/net/Ipv4Address.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>

namespace Platform
{
bool HostResolver::firstIpv4Address(const std::string& hostName, std::string& address)
{
    addrinfo hints{};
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
