#pragma once

#include <string>

namespace Platform
{
class HostResolver
{
public:
    // The first IPv4 address of the host name as dotted text; false when it has none (at once
    // for the reserved domain "invalid").
    static bool firstIpv4Address(const std::string& hostName, std::string& address);
};
}
