#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Platform
{
// The system's socket handle; scripts hold it as an integer.
using SocketHandle = int;
constexpr SocketHandle InvalidSocket = -1;

// An IPv4 address and port as dotted text and number.
struct SocketPeer
{
    std::string address;
    std::uint16_t port = 0;
};

// IPv4 stream and datagram sockets over plain handles. Sends never raise SIGPIPE: a peer that
// went away is an ordinary failure (-1). Addresses are dotted IPv4 text; a malformed one fails.
class Socket
{
public:
    enum class Kind
    {
        Stream,
        Datagram
    };
    // A send or receive that would have had to wait.
    static constexpr long WouldBlock = -2;

    static SocketHandle create(Kind kind);
    static void close(SocketHandle handle);
    static bool setNonBlocking(SocketHandle handle, bool nonBlocking);

    // Port 0 lets the system choose one (read it back with localPort).
    static bool bind(SocketHandle handle, const std::string& address, std::uint16_t port);
    static std::uint16_t localPort(SocketHandle handle);
    static bool listen(SocketHandle handle, int backlog);
    // InvalidSocket when none could be accepted; peer is filled when given.
    static SocketHandle accept(SocketHandle handle, SocketPeer* peer);
    // True only when the connection is established (a non-blocking one still in progress is
    // false).
    static bool connect(SocketHandle handle, const std::string& address, std::uint16_t port);
    enum class ConnectStart
    {
        Connected,
        InProgress,
        Failed
    };
    // On a non-blocking socket, so that the caller bounds the wait: InProgress until the socket
    // polls writable, then connectionMade tells how it ended.
    static ConnectStart startConnect(SocketHandle handle, const std::string& address, std::uint16_t port);
    static bool connectionMade(SocketHandle handle);

    // Byte count sent, WouldBlock, or -1. dontWait makes this one call non-blocking whatever the
    // socket's mode.
    static long send(SocketHandle handle, const void* data, std::size_t size, bool dontWait = false);
    static long sendTo(SocketHandle handle, const void* data, std::size_t size, const std::string& address,
                       std::uint16_t port);
    // Byte count received (0: the peer closed the stream), WouldBlock, or -1.
    static long receive(SocketHandle handle, void* buffer, std::size_t capacity, bool dontWait = false);
    static long receiveFrom(SocketHandle handle, void* buffer, std::size_t capacity, SocketPeer* sender);
};
}
