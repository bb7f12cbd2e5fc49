/*
 * Wraps the system's IPv4 socket calls in static functions that keep no state of their own: what
 * persists lies in the handle, which the caller must close. Dotted text passes through
 * toSocketAddress on its way in and fillPeer on its way out, and both switch between host and
 * network byte order. Results of the data calls go through countOrFailure, which folds errno into
 * WouldBlock or -1.
 */
#include "platform/net/Socket.h"

#include "platform/net/Ipv4Address.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Platform
{
namespace
{
// The text is parsed first, so address stays untouched when it is malformed. Port and address are
// stored in network order: port 8080 (0x1F90) becomes the bytes 1F 90.
bool toSocketAddress(const std::string& text, std::uint16_t port, sockaddr_in& address)
{
    std::uint32_t value = 0;
    if (!Ipv4Address::parse(text, value))
        return false;
    address = sockaddr_in{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(value);
    return true;
}

void fillPeer(const sockaddr_in& address, SocketPeer* peer)
{
    if (peer == nullptr)
        return;
    peer->address = Ipv4Address::toText(ntohl(address.sin_addr.s_addr));
    peer->port = ntohs(address.sin_port);
}

// errno is read only for a negative result and must still be the one the socket call left, so no
// other system call may come between the two.
long countOrFailure(ssize_t result)
{
    if (result >= 0)
        return static_cast<long>(result);
    return (errno == EAGAIN || errno == EWOULDBLOCK) ? Socket::WouldBlock : -1;
}
}

SocketHandle Socket::create(Kind kind)
{
    const int type = kind == Kind::Stream ? SOCK_STREAM : SOCK_DGRAM;
    const int protocol = kind == Kind::Stream ? IPPROTO_TCP : IPPROTO_UDP;
    // SOCK_CLOEXEC keeps the handle out of programs that Process::start runs, which would
    // otherwise hold the port or connection open.
    const int handle = ::socket(AF_INET, type | SOCK_CLOEXEC, protocol);
    return handle < 0 ? InvalidSocket : handle;
}

void Socket::close(SocketHandle handle)
{
    if (handle >= 0)
        ::close(handle);
}

bool Socket::setNonBlocking(SocketHandle handle, bool nonBlocking)
{
    const int flags = ::fcntl(handle, F_GETFL, 0);
    if (flags < 0)
        return false;
    const int wanted = nonBlocking ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    return ::fcntl(handle, F_SETFL, wanted) == 0;
}

// SO_REUSEADDR has to be set before ::bind to help it. Its own result is ignored, as ::bind
// decides the outcome.
bool Socket::bind(SocketHandle handle, const std::string& address, std::uint16_t port)
{
    sockaddr_in socketAddress{};
    if (!toSocketAddress(address, port, socketAddress))
        return false;
    // A restarted console must be able to take its port again at once.
    const int reuse = 1;
    ::setsockopt(handle, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
    return ::bind(handle, reinterpret_cast<const sockaddr*>(&socketAddress), sizeof(socketAddress)) == 0;
}

std::uint16_t Socket::localPort(SocketHandle handle)
{
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    if (::getsockname(handle, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 0;
    return ntohs(address.sin_port);
}

bool Socket::listen(SocketHandle handle, int backlog)
{
    return ::listen(handle, backlog) == 0;
}

SocketHandle Socket::accept(SocketHandle handle, SocketPeer* peer)
{
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    // On Linux an accepted socket inherits neither close-on-exec nor non-blocking mode from the
    // listening one, so the first is asked for here and the second is left to the caller.
    const int accepted = ::accept4(handle, reinterpret_cast<sockaddr*>(&address), &length, SOCK_CLOEXEC);
    if (accepted < 0)
        return InvalidSocket;
    fillPeer(address, peer);
    return accepted;
}

bool Socket::connect(SocketHandle handle, const std::string& address, std::uint16_t port)
{
    sockaddr_in socketAddress{};
    if (!toSocketAddress(address, port, socketAddress))
        return false;
    return ::connect(handle, reinterpret_cast<const sockaddr*>(&socketAddress), sizeof(socketAddress)) == 0;
}

Socket::ConnectStart Socket::startConnect(SocketHandle handle, const std::string& address, std::uint16_t port)
{
    sockaddr_in socketAddress{};
    if (!toSocketAddress(address, port, socketAddress))
        return ConnectStart::Failed;
    if (::connect(handle, reinterpret_cast<const sockaddr*>(&socketAddress), sizeof(socketAddress)) == 0)
        return ConnectStart::Connected;
    return errno == EINPROGRESS ? ConnectStart::InProgress : ConnectStart::Failed;
}

bool Socket::connectionMade(SocketHandle handle)
{
    // Reading SO_ERROR also clears it, so the reason for a failed attempt can be fetched only
    // once.
    int error = 0;
    socklen_t length = sizeof(error);
    sockaddr_in peer{};
    socklen_t peerLength = sizeof(peer);
    // The peer's address too: a socket still connecting has no pending error either.
    return ::getsockopt(handle, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0 &&
           ::getpeername(handle, reinterpret_cast<sockaddr*>(&peer), &peerLength) == 0;
}

long Socket::send(SocketHandle handle, const void* data, std::size_t size, bool dontWait)
{
    const int flags = MSG_NOSIGNAL | (dontWait ? MSG_DONTWAIT : 0);
    return countOrFailure(::send(handle, data, size, flags));
}

long Socket::sendTo(SocketHandle handle, const void* data, std::size_t size, const std::string& address,
                    std::uint16_t port)
{
    sockaddr_in socketAddress{};
    if (!toSocketAddress(address, port, socketAddress))
    {
        // Nothing was sent, so errno is set by hand; an old EAGAIN left there would mislead a
        // caller that looks at it.
        errno = EINVAL;
        return -1;
    }
    return countOrFailure(::sendto(handle, data, size, MSG_NOSIGNAL,
                                   reinterpret_cast<const sockaddr*>(&socketAddress), sizeof(socketAddress)));
}

long Socket::receive(SocketHandle handle, void* buffer, std::size_t capacity, bool dontWait)
{
    return countOrFailure(::recv(handle, buffer, capacity, dontWait ? MSG_DONTWAIT : 0));
}

long Socket::receiveFrom(SocketHandle handle, void* buffer, std::size_t capacity, SocketPeer* sender)
{
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    const ssize_t result = ::recvfrom(handle, buffer, capacity, 0, reinterpret_cast<sockaddr*>(&address), &length);
    if (result >= 0 && sender != nullptr)
    {
        if (length >= sizeof(sockaddr_in) && address.sin_family == AF_INET)
            fillPeer(address, sender);
        else
            *sender = SocketPeer{};
    }
    return countOrFailure(result);
}
}
