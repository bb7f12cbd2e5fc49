#include "platform/system/DatagramSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <utility>

namespace Platform
{
namespace
{
bool toAddress(const std::string& text, std::uint16_t port, sockaddr_in& address)
{
    address = sockaddr_in{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    return inet_pton(AF_INET, text.c_str(), &address.sin_addr) == 1;
}
}

DatagramSocket::~DatagramSocket()
{
    close();
}

DatagramSocket::DatagramSocket(DatagramSocket&& other) noexcept
    : m_handle(std::exchange(other.m_handle, -1))
    , m_nLastError(other.m_nLastError)
{
}

DatagramSocket& DatagramSocket::operator=(DatagramSocket&& other) noexcept
{
    if (this != &other)
    {
        close();
        m_handle = std::exchange(other.m_handle, -1);
        m_nLastError = other.m_nLastError;
    }
    return *this;
}

bool DatagramSocket::open(Protocol protocol)
{
    close();
    m_handle = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, protocol == Protocol::Udp ? IPPROTO_UDP : IPPROTO_ICMP);
    if (m_handle < 0)
    {
        m_nLastError = errno;
        return false;
    }
    return true;
}

void DatagramSocket::close()
{
    if (m_handle >= 0)
    {
        ::close(m_handle);
        m_handle = -1;
    }
}

bool DatagramSocket::setReceiveTimeout(std::uint32_t milliseconds)
{
    timeval timeout{};
    timeout.tv_sec = static_cast<time_t>(milliseconds / 1000);
    timeout.tv_usec = static_cast<suseconds_t>((milliseconds % 1000) * 1000);
    if (::setsockopt(m_handle, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout)) != 0)
    {
        m_nLastError = errno;
        return false;
    }
    return true;
}

bool DatagramSocket::bind(const std::string& address, std::uint16_t port)
{
    sockaddr_in local{};
    if (!toAddress(address, port, local))
    {
        m_nLastError = EINVAL;
        return false;
    }
    if (::bind(m_handle, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) != 0)
    {
        m_nLastError = errno;
        return false;
    }
    return true;
}

std::uint16_t DatagramSocket::localPort() const
{
    sockaddr_in local{};
    socklen_t length = sizeof(local);
    if (::getsockname(m_handle, reinterpret_cast<sockaddr*>(&local), &length) != 0)
        return 0;
    return ntohs(local.sin_port);
}

bool DatagramSocket::sendTo(const std::string& address, std::uint16_t port, const void* data, std::size_t size)
{
    sockaddr_in target{};
    if (!toAddress(address, port, target))
    {
        m_nLastError = EINVAL;
        return false;
    }
    const ssize_t sent =
        ::sendto(m_handle, data, size, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&target), sizeof(target));
    if (sent < 0)
    {
        m_nLastError = errno;
        return false;
    }
    return true;
}

long DatagramSocket::receiveFrom(void* buffer, std::size_t capacity, std::string* senderAddress,
                                 std::uint16_t* senderPort)
{
    sockaddr_in sender{};
    socklen_t length = sizeof(sender);
    ssize_t received;
    do
        received = ::recvfrom(m_handle, buffer, capacity, 0, reinterpret_cast<sockaddr*>(&sender), &length);
    while (received < 0 && errno == EINTR);
    if (received < 0)
    {
        m_nLastError = errno;
        return -1;
    }
    if (senderAddress != nullptr)
    {
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &sender.sin_addr, text, sizeof(text));
        *senderAddress = text;
    }
    if (senderPort != nullptr)
        *senderPort = ntohs(sender.sin_port);
    return static_cast<long>(received);
}
}
