#pragma once

#include "platform/net/Socket.h"

#include <cstddef>

namespace Platform
{
// One socket of a poll: what is asked, then what the system reported.
struct SocketPollEntry
{
    SocketHandle handle = InvalidSocket;
    bool wantRead = false;
    bool wantWrite = false;

    bool readable = false;
    bool writable = false;
    bool error = false;
    bool hangUp = false;
    bool invalid = false;
};

class SocketPoll
{
public:
    // Waits up to timeoutMilliseconds (-1: for ever, 0: not at all) for any entry to be ready.
    // Answers the number of entries with something reported, 0 on a time-out, -1 on failure.
    static int wait(SocketPollEntry* entries, std::size_t count, int timeoutMilliseconds);
};
}
