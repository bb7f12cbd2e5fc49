// Probes sent by the pinger.
//
// ICMP echo request (40 bytes, to port 0 of the target):
//   byte 0      type 8 (echo request)
//   byte 1      code 0
//   bytes 2-3   Internet checksum (RFC 1071) of bytes 0 to 7: F5 FF
//   bytes 4-5   identifier 01 00
//   bytes 6-7   sequence number 01 00
//   bytes 8-39  zero
// On Linux the system replaces the identifier of a datagram ICMP socket by its own and fixes
// the checksum; the answer is matched to the socket by the system.
//
// DNS query (RFC 1035, to UDP port 53 of the target), 16-bit fields big-endian:
//   identifier 4, flags 0 (standard query, no recursion), question count 1, answer, authority
//   and additional counts 0, then the question: the encoded name of PingDomain, type 1 (A),
//   class 1 (IN). With "a.cn" the query is 22 bytes long.
#include "engine/system/Pinger.h"

#include "engine/debug/Timer.h"
#include "engine/log/Log.h"
#include "engine/memory/StlAllocator.h"
#include "platform/thread/Thread.h"

#include <array>

namespace ZEPH
{
namespace
{
constexpr std::size_t IcmpProbeSize = 40;
constexpr std::size_t ReceiveBufferSize = 1024;
constexpr const char PingDomain[] = "a.cn";

constexpr std::uint16_t internetChecksum(const std::uint8_t* bytes, std::size_t count)
{
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 1 < count; i += 2)
        sum += static_cast<std::uint32_t>(bytes[i] << 8 | bytes[i + 1]);
    if (count % 2 != 0)
        sum += static_cast<std::uint32_t>(bytes[count - 1] << 8);
    while (sum >> 16 != 0)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<std::uint16_t>(~sum);
}

constexpr std::array<std::uint8_t, IcmpProbeSize> makeIcmpProbe()
{
    std::array<std::uint8_t, IcmpProbeSize> probe{};
    probe[0] = 8;
    probe[4] = 1;
    probe[6] = 1;
    const std::uint16_t checksum = internetChecksum(probe.data(), 8);
    probe[2] = static_cast<std::uint8_t>(checksum >> 8);
    probe[3] = static_cast<std::uint8_t>(checksum);
    return probe;
}

constexpr std::size_t DnsProbeSize = 12 + (sizeof(PingDomain) + 1) + 4;

constexpr std::array<std::uint8_t, DnsProbeSize> makeDnsProbe()
{
    std::array<std::uint8_t, DnsProbeSize> probe{};
    probe[1] = 4; // identifier
    probe[5] = 1; // question count
    std::size_t position = 12;
    std::size_t labelStart = 0;
    for (std::size_t i = 0; i <= sizeof(PingDomain) - 1; ++i)
    {
        if (PingDomain[i] == '.' || PingDomain[i] == '\0')
        {
            probe[position++] = static_cast<std::uint8_t>(i - labelStart);
            for (std::size_t j = labelStart; j < i; ++j)
                probe[position++] = static_cast<std::uint8_t>(PingDomain[j]);
            labelStart = i + 1;
        }
    }
    probe[position++] = 0; // root label
    probe[position + 1] = 1; // type A
    probe[position + 3] = 1; // class IN
    return probe;
}

constexpr auto IcmpProbe = makeIcmpProbe();
constexpr auto DnsProbe = makeDnsProbe();
static_assert(IcmpProbe[2] == 0xF5 && IcmpProbe[3] == 0xFF);
static_assert(DnsProbe.size() == 22);

std::atomic<bool> s_socketErrorLogged{false};
std::atomic<bool> s_sendErrorLogged{false};

std::int32_t engineMilliseconds()
{
    const Timer* timer = Timer::Instance();
    return timer != nullptr ? static_cast<std::int32_t>(timer->getMilliseconds()) : 0;
}
}

Platform::DatagramSocket _SendPing(const char* host, int timeout, bool useUdp, std::uint16_t udpPort)
{
    using Platform::DatagramSocket;
    DatagramSocket socket;
    if (!socket.open(useUdp ? DatagramSocket::Protocol::Udp : DatagramSocket::Protocol::Icmp))
    {
        if (!s_socketErrorLogged.exchange(true))
            ZEPH_LOG_ERROR("_SendPing create socket error %d", socket.lastError());
        return socket;
    }
    socket.setReceiveTimeout(static_cast<std::uint32_t>(timeout > 0 ? timeout : 0));

    const bool sent = useUdp ? socket.sendTo(host != nullptr ? host : "", udpPort, DnsProbe.data(), DnsProbe.size())
                             : socket.sendTo(host != nullptr ? host : "", 0, IcmpProbe.data(), IcmpProbe.size());
    if (!sent)
    {
        const int error = socket.lastError();
        socket.close();
        if (!s_sendErrorLogged.exchange(true))
            ZEPH_LOG_ERROR("_SendPing sendto target error %d", error);
    }
    return socket;
}

std::shared_ptr<PingResult> Pinger::Ping(const char* host, int timeout, bool useUdp, std::uint16_t udpPort)
{
    const std::int32_t start = engineMilliseconds();
    auto socket = std::make_shared<Platform::DatagramSocket>(_SendPing(host, timeout, useUdp, udpPort));
    if (!socket->isOpen())
        return {};

    auto result = std::allocate_shared<PingResult>(SA<PingResult>());
    result->state.store(socket->handle(), std::memory_order_relaxed);
    result->value.store(start, std::memory_order_relaxed);

    Platform::Thread waiter;
    const bool started = waiter.start("Pinger", [result, socket, start] {
        std::array<std::uint8_t, ReceiveBufferSize> answer;
        const long received = socket->receiveFrom(answer.data(), answer.size());
        socket->close();
        const bool answered = received >= 1 && Timer::Instance() != nullptr;
        result->value.store(answered ? (engineMilliseconds() - start) / 2 : -1, std::memory_order_relaxed);
        result->state.store(-1, std::memory_order_release);
    });
    if (!started)
        return {};
    waiter.detach();
    return result;
}
}
