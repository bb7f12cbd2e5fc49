#include "logic/scriptlib/telnet/SocketRelay.h"

#include "logic/scriptlib/telnet/ScriptSockets.h"
#include "platform/net/SocketPoll.h"
#include "platform/thread/Thread.h"

#include <cstdio>

namespace QUADRON
{
namespace
{
constexpr int ConnectTimeoutMilliseconds = 5000;
constexpr long RelayBlockSize = 10240;

void report(const char* message)
{
    std::fputs(message, stdout);
    std::fflush(stdout);
}
}

bool SocketRelay::start(Platform::SocketHandle first, Platform::SocketHandle second)
{
    Platform::Thread thread;
    if (!thread.start("SocketRelay", [first, second] { run(first, second); }))
        return false;
    thread.detach();
    return true;
}

void SocketRelay::run(Platform::SocketHandle first, Platform::SocketHandle second)
{
    if (waitUntilConnected(first, second))
        relay(first, second);
    ScriptSockets::closeReleased(first);
    ScriptSockets::closeReleased(second);
}

bool SocketRelay::waitUntilConnected(Platform::SocketHandle first, Platform::SocketHandle second)
{
    Platform::SocketPollEntry waiting[2];
    waiting[0].handle = first;
    waiting[1].handle = second;
    std::size_t count = 2;
    while (count > 0)
    {
        for (std::size_t i = 0; i < count; ++i)
            waiting[i].wantWrite = true;
        if (Platform::SocketPoll::wait(waiting, count, ConnectTimeoutMilliseconds) <= 0)
        {
            report("[transfer] connect timeout.\n");
            return false;
        }
        std::size_t kept = 0;
        for (std::size_t i = 0; i < count; ++i)
        {
            if (waiting[i].error || waiting[i].hangUp || waiting[i].invalid)
            {
                report("[transfer] connect error.\n");
                return false;
            }
            if (!waiting[i].writable)
                waiting[kept++] = waiting[i];
        }
        count = kept;
    }
    return true;
}

void SocketRelay::relay(Platform::SocketHandle first, Platform::SocketHandle second)
{
    Platform::Socket::setNonBlocking(first, false);
    Platform::Socket::setNonBlocking(second, false);
    char block[RelayBlockSize];
    for (;;)
    {
        Platform::SocketPollEntry sides[2];
        sides[0].handle = first;
        sides[1].handle = second;
        sides[0].wantRead = sides[1].wantRead = true;
        if (Platform::SocketPoll::wait(sides, 2, -1) < 0)
        {
            report("[transfer] poll error.\n");
            return;
        }
        for (int i = 0; i < 2; ++i)
        {
            if (sides[i].hangUp)
            {
                report("[transfer] socket close.\n");
                return;
            }
            if (sides[i].error || sides[i].invalid)
            {
                report("[transfer] socket error.\n");
                return;
            }
            if (!sides[i].readable)
                continue;
            const long received = Platform::Socket::receive(sides[i].handle, block, sizeof(block));
            if (received <= 0)
            {
                report("[transfer] socket disconnet.\n");
                return;
            }
            if (!sendAll(sides[1 - i].handle, block, received))
            {
                report("[transfer] send error.\n");
                return;
            }
        }
    }
}

bool SocketRelay::sendAll(Platform::SocketHandle to, const char* data, long size)
{
    while (size > 0)
    {
        const long sent = Platform::Socket::send(to, data, static_cast<std::size_t>(size));
        if (sent <= 0)
            return false;
        data += sent;
        size -= sent;
    }
    return true;
}
}
