#pragma once

#include "platform/net/SocketPoll.h"

#include <array>
#include <cstddef>
#include <functional>

namespace ZEPH
{
// The sockets libcurl asks the multi-transfer service to watch, in one fixed table of twice the
// transfer limit. A removal moves the last entry into the freed place, so a walk from the last
// entry to the first stays valid while libcurl removes sockets from inside the walk.
class CurlPollTable
{
public:
    static constexpr std::size_t Capacity = 200;

    // What libcurl is told about a socket (its CURL_CSELECT_* bits, named here so that the
    // poll's own result flags are never read as them).
    enum EventBits : int
    {
        EventIn = 1,
        EventOut = 2,
        EventError = 4,
    };
    // What libcurl asks to watch (its CURL_POLL_* values).
    enum Interest : int
    {
        WatchNone = 0,
        WatchIn = 1,
        WatchOut = 2,
        WatchInOut = 3,
        WatchRemove = 4,
    };

    // Enters or updates the socket; false when it is new and the table is full.
    bool update(Platform::SocketHandle socket, int interest);
    void remove(Platform::SocketHandle socket);

    std::size_t size() const { return m_nUsed; }
    const Platform::SocketPollEntry& entry(std::size_t index) const { return m_entries[index]; }
    Platform::SocketPollEntry& entry(std::size_t index) { return m_entries[index]; }

    // Waits for activity on the used entries: > 0 entries reported, 0 time-out, < 0 failure.
    int wait(int timeoutMilliseconds);
    // For each entry with something reported, last to first: the socket and the bits for
    // libcurl. The action may add and remove sockets.
    void dispatch(const std::function<void(Platform::SocketHandle, int)>& action);

    static int eventBits(const Platform::SocketPollEntry& entry);
    static bool hasReport(const Platform::SocketPollEntry& entry);

private:
    std::size_t find(Platform::SocketHandle socket) const;

    std::array<Platform::SocketPollEntry, Capacity> m_entries{};
    std::size_t m_nUsed = 0;
};
}
