#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Platform
{
// An IPv4 datagram socket: UDP, or ICMP echo where the system lets unprivileged programs send
// it (on Linux only for the groups of net.ipv4.ping_group_range). Failures answer false or -1
// and leave the system's error number in lastError().
class DatagramSocket
{
public:
    enum class Protocol
    {
        Udp,
        Icmp
    };

    DatagramSocket() = default;
    ~DatagramSocket();
    DatagramSocket(DatagramSocket&& other) noexcept;
    DatagramSocket& operator=(DatagramSocket&& other) noexcept;
    DatagramSocket(const DatagramSocket&) = delete;
    DatagramSocket& operator=(const DatagramSocket&) = delete;

    bool open(Protocol protocol);
    bool isOpen() const { return m_handle >= 0; }
    // The system's handle, -1 when closed.
    int handle() const { return m_handle; }
    void close();

    // Receives block for at most this long (0: for ever).
    bool setReceiveTimeout(std::uint32_t milliseconds);
    // Binds to the dotted address and port (0: any free port).
    bool bind(const std::string& address, std::uint16_t port);
    // The bound port; 0 when not bound.
    std::uint16_t localPort() const;

    // address is dotted IPv4 text; a malformed one fails with EINVAL.
    bool sendTo(const std::string& address, std::uint16_t port, const void* data, std::size_t size);
    // Answers the byte count, or -1 on a time-out or failure; fills the sender when asked.
    long receiveFrom(void* buffer, std::size_t capacity, std::string* senderAddress = nullptr,
                     std::uint16_t* senderPort = nullptr);

    int lastError() const { return m_nLastError; }

private:
    int m_handle = -1;
    int m_nLastError = 0;
};
}
