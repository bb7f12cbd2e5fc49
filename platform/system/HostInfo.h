#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Platform
{
// The machine's own description: its host name, its IPv4 addresses and its operating system.
class HostInfo
{
public:
    // Empty when the name cannot be read.
    static std::string hostName();
    // The dotted IPv4 addresses that the name resolves to; empty when the look-up fails.
    static std::vector<std::string> ipv4Addresses(const std::string& name);
    // A value of an os-release file ("NAME", "VERSION", ...) unquoted; empty when the file or
    // the key is missing. The path defaults to the system's file.
    static std::string osReleaseValue(const std::string& key, const std::string& path = "/etc/os-release");
    // The bytes of main memory the machine has; zero when the system does not tell.
    static std::uint64_t physicalMemoryBytes();
};
}
