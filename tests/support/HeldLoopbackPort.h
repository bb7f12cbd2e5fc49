#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>

namespace TestSupport
{
// A loopback port held bound while the object lives and never served. A port bound and freed
// again could be taken by a test running beside this one, whose server would then answer.
class HeldLoopbackPort
{
public:
    // SOCK_DGRAM or SOCK_STREAM.
    explicit HeldLoopbackPort(int socketType) : m_socket(::socket(AF_INET, socketType, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (m_socket >= 0 && ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~HeldLoopbackPort()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    HeldLoopbackPort(const HeldLoopbackPort&) = delete;
    HeldLoopbackPort& operator=(const HeldLoopbackPort&) = delete;

    // 0 when no port could be bound.
    std::uint16_t port() const { return m_port; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
    int handle() const { return m_socket; }

private:
    int m_socket;
    std::uint16_t m_port = 0;
};

// A UDP port that never answers, so a connection attempt to it fails at its deadline.
class SilentUdpPort : public HeldLoopbackPort
{
public:
    SilentUdpPort() : HeldLoopbackPort(SOCK_DGRAM) {}
};

// A TCP port that never listens, so every connection to it is refused.
class RefusingLocalPort : public HeldLoopbackPort
{
public:
    RefusingLocalPort() : HeldLoopbackPort(SOCK_STREAM) {}
};

// A loopback listener whose backlog one waiting connection fills, so that a connection attempt to
// it is never answered: the system drops the handshake.
class UnansweringLoopbackHost
{
public:
    UnansweringLoopbackHost() : m_listener(SOCK_STREAM), m_filler(::socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(m_listener.port());
        if (m_listener.port() == 0 || ::listen(m_listener.handle(), 0) != 0 ||
            ::connect(m_filler, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
            m_nPort = 0;
        else
            m_nPort = m_listener.port();
    }
    ~UnansweringLoopbackHost()
    {
        if (m_filler >= 0)
            ::close(m_filler);
    }
    UnansweringLoopbackHost(const UnansweringLoopbackHost&) = delete;
    UnansweringLoopbackHost& operator=(const UnansweringLoopbackHost&) = delete;

    // 0 when the host could not be set up.
    std::uint16_t port() const { return m_nPort; }

private:
    HeldLoopbackPort m_listener;
    int m_filler;
    std::uint16_t m_nPort = 0;
};
}
