#pragma once

#include "platform/system/DatagramSocket.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace ZEPH
{
// The outcome of one ping, shared by the caller and the thread that waits for the answer.
// While pending, state holds the socket's handle and value the start time; once state is -1,
// value is the result in milliseconds, or -1 when no answer came in time.
struct PingResult
{
    std::atomic<std::int32_t> state{0};
    std::atomic<std::int32_t> value{0};

    bool isFinished() const { return state.load(std::memory_order_acquire) == -1; }
    // Meaningful once isFinished().
    std::int32_t getValue() const { return value.load(std::memory_order_relaxed); }
};

// A one-shot latency probe: an ICMP echo request, or with useUdp a DNS query to the target's
// port 53. Any datagram that comes back counts as the answer, and the result is half the time
// it took. The answer is awaited on a thread of its own, which owns the socket.
class Pinger
{
public:
    static constexpr std::uint16_t DnsPort = 53;

    // host is dotted IPv4 text; timeout in milliseconds. Empty when the probe could not be sent.
    // udpPort replaces the DNS port (for a local responder).
    static std::shared_ptr<PingResult> Ping(const char* host, int timeout, bool useUdp,
                                            std::uint16_t udpPort = DnsPort);
};

// Opens the socket, sets its receive time-out and sends the probe; answers a closed socket on
// failure (logged once per process for each kind of failure).
Platform::DatagramSocket _SendPing(const char* host, int timeout, bool useUdp, std::uint16_t udpPort = Pinger::DnsPort);
}
