#include "platform/net/Ipv4Address.h"

#include <arpa/inet.h>

namespace Platform
{
bool Ipv4Address::parse(const std::string& text, std::uint32_t& address)
{
    in_addr parsed{};
    if (inet_pton(AF_INET, text.c_str(), &parsed) != 1)
        return false;
    address = ntohl(parsed.s_addr);
    return true;
}

std::string Ipv4Address::toText(std::uint32_t address)
{
    in_addr value{};
    value.s_addr = htonl(address);
    char text[INET_ADDRSTRLEN] = {};
    if (inet_ntop(AF_INET, &value, text, sizeof(text)) == nullptr)
        return {};
    return text;
}
}
