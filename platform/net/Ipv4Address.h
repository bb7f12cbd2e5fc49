#pragma once

#include <cstdint>
#include <string>

namespace Platform
{
// Dotted IPv4 text ("127.0.0.1") and the 32-bit address it names, in host byte order.
class Ipv4Address
{
public:
    // False for anything but four dotted decimal bytes.
    static bool parse(const std::string& text, std::uint32_t& address);
    static std::string toText(std::uint32_t address);
    // 127.0.0.0/8.
    static bool isLoopback(std::uint32_t address) { return (address >> 24) == 127; }
};
}
