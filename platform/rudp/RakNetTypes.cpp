/*
 * Fills in a socket descriptor from a port and an optional host.
 */
#include "platform/rudp/RakNetTypes.h"

#include <cstring>

namespace RakNet
{
SocketDescriptor::SocketDescriptor(std::uint16_t localPort, const char* localHost)
    : port(localPort)
{
    // At most 31 characters are copied, so the zeroed last byte still ends the string.
    if (localHost != nullptr)
        std::strncpy(hostAddress, localHost, sizeof(hostAddress) - 1);
}
}
