#pragma once

#include "platform/net/Socket.h"

namespace QUADRON
{
// Relays bytes both ways between two sockets on a detached thread until either side ends, then
// closes both. Shares nothing with scripts; it reports only to the standard output.
class SocketRelay
{
public:
    // False when no thread could be started (the sockets are then left alone).
    static bool start(Platform::SocketHandle first, Platform::SocketHandle second);

private:
    static void run(Platform::SocketHandle first, Platform::SocketHandle second);
    static bool waitUntilConnected(Platform::SocketHandle first, Platform::SocketHandle second);
    static void relay(Platform::SocketHandle first, Platform::SocketHandle second);
    static bool sendAll(Platform::SocketHandle to, const char* data, long size);
};
}
