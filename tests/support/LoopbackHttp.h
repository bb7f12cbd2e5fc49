#pragma once

// The socket work the tests' small HTTP servers share: a listener on 127.0.0.1 at a port the
// kernel picks, reading one request head, and sending a whole text.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace TestSupport
{
// A listening socket on 127.0.0.1; port receives the port the kernel picked.
inline int listenOnLoopback(int backlog, int& port)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int yes = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    ::listen(listener, backlog);
    return listener;
}

// The request line and headers up to the blank line; empty when the client went away first.
inline std::string readRequestHead(int connection)
{
    std::string head;
    char buffer[2048];
    while (head.find("\r\n\r\n") == std::string::npos)
    {
        const ssize_t n = ::recv(connection, buffer, sizeof(buffer), 0);
        if (n <= 0)
            return std::string();
        head.append(buffer, static_cast<std::size_t>(n));
    }
    return head;
}

// Stops early when the client has gone.
inline void sendAll(int connection, const std::string& data)
{
    std::size_t sent = 0;
    while (sent < data.size())
    {
        const ssize_t n = ::send(connection, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += static_cast<std::size_t>(n);
    }
}
}
