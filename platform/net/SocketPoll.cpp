/*
 * Hands a set of sockets to poll and copies the answer back into the same entries, starting again
 * when a signal interrupts the wait.
 */
#include "platform/net/SocketPoll.h"

#include <cerrno>
#include <poll.h>
#include <vector>

namespace Platform
{
int SocketPoll::wait(SocketPollEntry* entries, std::size_t count, int timeoutMilliseconds)
{
    std::vector<pollfd> descriptors(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        // poll skips negative descriptors, so an entry left at InvalidSocket reports nothing.
        descriptors[i].fd = entries[i].handle;
        descriptors[i].events = static_cast<short>((entries[i].wantRead ? POLLIN : 0) |
                                                   (entries[i].wantWrite ? POLLOUT : 0));
    }
    int result = 0;
    do
        result = ::poll(descriptors.data(), descriptors.size(), timeoutMilliseconds);
    while (result < 0 && errno == EINTR);
    if (result < 0)
        return -1;
    for (std::size_t i = 0; i < count; ++i)
    {
        const short events = descriptors[i].revents;
        entries[i].readable = (events & POLLIN) != 0;
        entries[i].writable = (events & POLLOUT) != 0;
        // This and the two below are reported even when neither reading nor writing was asked for.
        entries[i].error = (events & POLLERR) != 0;
        entries[i].hangUp = (events & POLLHUP) != 0;
        entries[i].invalid = (events & POLLNVAL) != 0;
    }
    return result;
}
}
