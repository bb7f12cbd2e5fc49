// What a telnet peer sends, through the server's socket: the server thread takes the
// negotiation out and answers it while this thread reads the input as the script does, until
// the peer has closed its side. The input handed out never holds more than was sent.
#include "logic/scriptlib/telnet/TelnetServer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int sockets[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, sockets) != 0)
        return 0;
    const int peer = sockets[1];
    std::size_t received = 0;
    {
        QUADRON::TelnetServer server(sockets[0]);
        if (server.start() != QUADRON::TelnetServer::StartResult::Started)
        {
            ::close(sockets[0]);
            ::close(peer);
            return 0;
        }
        for (std::size_t sent = 0; sent < size;)
        {
            const long count = ::send(peer, data + sent, size - sent, MSG_NOSIGNAL);
            if (count <= 0)
                break;
            sent += static_cast<std::size_t>(count);
        }
        ::shutdown(peer, SHUT_WR);
        std::string piece;
        while (server.isRunning())
        {
            if (server.readBuffered(piece))
                received += piece.size();
            else
                std::this_thread::yield();
        }
        server.stop();
        while (server.readBuffered(piece))
            received += piece.size();
    }
    ::close(peer);
    if (received > size)
        __builtin_trap();
    return 0;
}
