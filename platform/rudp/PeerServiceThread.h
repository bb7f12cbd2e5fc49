#pragma once

#include <chrono>

namespace RakNet
{
// A host that must be serviced at least every few milliseconds while it is started.
class ServicedHost
{
public:
    // Services the host if nobody has for its interval; answers when it is next due.
    virtual std::chrono::steady_clock::time_point serviceIfDue(std::chrono::steady_clock::time_point now) = 0;

protected:
    ~ServicedHost() = default;
};

// One thread for the process that keeps every started host serviced, so that several peers in
// one process (a test's client and server) wake it once, not once each.
class PeerServiceThread
{
public:
    static void add(ServicedHost* host);
    // When it returns, the thread no longer calls the host.
    static void remove(ServicedHost* host);
};
}
