#pragma once

// A UDP relay on 127.0.0.1 between one client and one server of the kit that can hold back the
// datagrams of a close. It reads ENet's datagram layout (enet/protocol.h, big-endian fields):
//   header   uint16  peer ID; bit 15 a sent time follows, bit 14 compressed (not read here)
//            uint16  sent time, when bit 15 is set
//   then commands, each: uint8 command (low 4 bits the kind), uint8 channel, uint16 reliable
//   sequence number, the rest of the kind's fixed size, then for the send kinds their data length
//   in bytes. A notice of closing is kind 4 on channel 0xFF; its acknowledgement is kind 1 on
//   channel 0xFF naming the notice's sequence number.

#include <enet/enet.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>

namespace TestSupport
{
class CloseDroppingRelay
{
public:
    enum class Hold
    {
        Nothing,
        // The client's datagrams that carry a notice of closing.
        CloseNotices,
        // The server's datagrams that acknowledge a notice of closing the client sent.
        CloseAcknowledgements,
        // The client's datagrams that carry a message on a game channel (0 to 5).
        ClientMessages,
    };

    explicit CloseDroppingRelay(std::uint16_t serverPort)
        : m_front(bindLoopback())
        , m_back(bindLoopback())
    {
        m_server.sin_family = AF_INET;
        m_server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_server.sin_port = htons(serverPort);
        sockaddr_in address{};
        socklen_t length = sizeof(address);
        if (m_front >= 0 && m_back >= 0 &&
            ::getsockname(m_front, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_nPort = ntohs(address.sin_port);
        m_thread = std::thread(&CloseDroppingRelay::run, this);
    }

    ~CloseDroppingRelay()
    {
        m_bRunning.store(false);
        m_thread.join();
        if (m_front >= 0)
            ::close(m_front);
        if (m_back >= 0)
            ::close(m_back);
    }

    CloseDroppingRelay(const CloseDroppingRelay&) = delete;
    CloseDroppingRelay& operator=(const CloseDroppingRelay&) = delete;

    // Where the client connects; 0 when no socket could be bound.
    std::uint16_t port() const { return m_nPort; }
    void hold(Hold what) { m_hold.store(what); }
    // Datagrams held back so far.
    std::uint64_t dropped() const { return m_nDropped.load(); }
    // Notices of closing the client has sent, held back or not.
    std::uint64_t closeNoticesSeen() const { return m_nNotices.load(); }

private:
    static int bindLoopback()
    {
        const int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (socket >= 0 && ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
        {
            ::close(socket);
            return -1;
        }
        return socket;
    }

    static std::uint16_t read16(const std::uint8_t* bytes)
    {
        return static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
    }

    // Calls visit(kind, channel, command bytes) for each whole command; a compressed datagram
    // has none that can be read.
    template <typename Visit>
    static void forEachCommand(const std::uint8_t* data, std::size_t size, Visit visit)
    {
        static constexpr std::array<std::size_t, ENET_PROTOCOL_COMMAND_COUNT> sizes{
            0,
            sizeof(ENetProtocolAcknowledge),
            sizeof(ENetProtocolConnect),
            sizeof(ENetProtocolVerifyConnect),
            sizeof(ENetProtocolDisconnect),
            sizeof(ENetProtocolPing),
            sizeof(ENetProtocolSendReliable),
            sizeof(ENetProtocolSendUnreliable),
            sizeof(ENetProtocolSendFragment),
            sizeof(ENetProtocolSendUnsequenced),
            sizeof(ENetProtocolBandwidthLimit),
            sizeof(ENetProtocolThrottleConfigure),
            sizeof(ENetProtocolSendFragment),
        };
        if (size < 2)
            return;
        const std::uint16_t peerWord = read16(data);
        if ((peerWord & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) != 0)
            return;
        std::size_t offset = (peerWord & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) != 0 ? 4 : 2;
        while (offset + sizeof(ENetProtocolCommandHeader) <= size)
        {
            const std::uint8_t kind = data[offset] & ENET_PROTOCOL_COMMAND_MASK;
            const std::size_t fixed = kind < sizes.size() ? sizes[kind] : 0;
            if (fixed == 0 || offset + fixed > size)
                return;
            visit(kind, data[offset + 1], data + offset);
            std::size_t length = 0;
            if (kind == ENET_PROTOCOL_COMMAND_SEND_RELIABLE)
                length = read16(data + offset + 4);
            else if (kind == ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE || kind == ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED ||
                     kind == ENET_PROTOCOL_COMMAND_SEND_FRAGMENT ||
                     kind == ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT)
                length = read16(data + offset + 6);
            offset += fixed + length;
        }
    }

    bool holdFromClient(const std::uint8_t* data, std::size_t size)
    {
        const Hold what = m_hold.load();
        bool notice = false;
        bool message = false;
        forEachCommand(data, size,
                       [&](std::uint8_t kind, std::uint8_t channel, const std::uint8_t* command)
                       {
                           if (kind == ENET_PROTOCOL_COMMAND_DISCONNECT)
                           {
                               notice = true;
                               ++m_nNotices;
                               m_noticeSequences.insert(read16(command + 2));
                           }
                           message = message || (kind >= ENET_PROTOCOL_COMMAND_SEND_RELIABLE && channel < 6);
                       });
        return (what == Hold::CloseNotices && notice) || (what == Hold::ClientMessages && message);
    }

    bool holdFromServer(const std::uint8_t* data, std::size_t size) const
    {
        if (m_hold.load() != Hold::CloseAcknowledgements)
            return false;
        bool acknowledgesNotice = false;
        forEachCommand(data, size,
                       [&](std::uint8_t kind, std::uint8_t channel, const std::uint8_t* command)
                       {
                           acknowledgesNotice = acknowledgesNotice ||
                                                (kind == ENET_PROTOCOL_COMMAND_ACKNOWLEDGE && channel == 0xFF &&
                                                 m_noticeSequences.count(read16(command + 4)) != 0);
                       });
        return acknowledgesNotice;
    }

    void run()
    {
        std::array<std::uint8_t, 65536> buffer{};
        sockaddr_in client{};
        bool knowClient = false;
        while (m_bRunning.load())
        {
            pollfd sockets[2] = {{m_front, POLLIN, 0}, {m_back, POLLIN, 0}};
            if (m_nPort == 0 || ::poll(sockets, 2, 2) <= 0)
                continue;
            if ((sockets[0].revents & POLLIN) != 0)
            {
                sockaddr_in from{};
                socklen_t length = sizeof(from);
                const ssize_t size = ::recvfrom(m_front, buffer.data(), buffer.size(), 0,
                                                reinterpret_cast<sockaddr*>(&from), &length);
                if (size > 0)
                {
                    client = from;
                    knowClient = true;
                    if (holdFromClient(buffer.data(), static_cast<std::size_t>(size)))
                        ++m_nDropped;
                    else
                        ::sendto(m_back, buffer.data(), static_cast<std::size_t>(size), 0,
                                 reinterpret_cast<const sockaddr*>(&m_server), sizeof(m_server));
                }
            }
            if ((sockets[1].revents & POLLIN) != 0)
            {
                const ssize_t size = ::recv(m_back, buffer.data(), buffer.size(), 0);
                if (size > 0 && knowClient)
                {
                    if (holdFromServer(buffer.data(), static_cast<std::size_t>(size)))
                        ++m_nDropped;
                    else
                        ::sendto(m_front, buffer.data(), static_cast<std::size_t>(size), 0,
                                 reinterpret_cast<const sockaddr*>(&client), sizeof(client));
                }
            }
        }
    }

    int m_front;
    int m_back;
    sockaddr_in m_server{};
    std::uint16_t m_nPort = 0;
    std::atomic<Hold> m_hold{Hold::Nothing};
    std::atomic<std::uint64_t> m_nDropped{0};
    std::atomic<std::uint64_t> m_nNotices{0};
    // Read and written by the relay's thread only.
    std::set<std::uint16_t> m_noticeSequences;
    std::atomic<bool> m_bRunning{true};
    std::thread m_thread;
};
}
