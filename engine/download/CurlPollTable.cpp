#include "engine/download/CurlPollTable.h"

#include <cstdio>

namespace ZEPH
{
std::size_t CurlPollTable::find(Platform::SocketHandle socket) const
{
    for (std::size_t i = 0; i < m_nUsed; ++i)
    {
        if (m_entries[i].handle == socket)
            return i;
    }
    return Capacity;
}

bool CurlPollTable::update(Platform::SocketHandle socket, int interest)
{
    std::size_t index = find(socket);
    if (index == Capacity)
    {
        if (m_nUsed == Capacity)
            return false;
        index = m_nUsed++;
        m_entries[index] = Platform::SocketPollEntry{};
        m_entries[index].handle = socket;
    }
    Platform::SocketPollEntry& entry = m_entries[index];
    entry.wantRead = interest == WatchIn || interest == WatchInOut;
    entry.wantWrite = interest == WatchOut || interest == WatchInOut;
    return true;
}

void CurlPollTable::remove(Platform::SocketHandle socket)
{
    const std::size_t index = find(socket);
    if (index == Capacity)
        return;
    const std::size_t last = m_nUsed - 1;
    if (index != last)
    {
        const Platform::SocketPollEntry moved = m_entries[last];
        m_entries[index] = Platform::SocketPollEntry{};
        m_entries[index].handle = moved.handle;
        m_entries[index].wantRead = moved.wantRead;
        m_entries[index].wantWrite = moved.wantWrite;
    }
    m_entries[last] = Platform::SocketPollEntry{};
    m_nUsed = last;
}

int CurlPollTable::wait(int timeoutMilliseconds)
{
    return Platform::SocketPoll::wait(m_entries.data(), m_nUsed, timeoutMilliseconds);
}

bool CurlPollTable::hasReport(const Platform::SocketPollEntry& entry)
{
    return entry.readable || entry.writable || entry.error || entry.hangUp || entry.invalid;
}

int CurlPollTable::eventBits(const Platform::SocketPollEntry& entry)
{
    int bits = 0;
    if (entry.error || entry.hangUp || entry.invalid)
        bits |= EventError;
    if (entry.readable)
        bits |= EventIn;
    if (entry.writable)
        bits |= EventOut;
    return bits;
}

void CurlPollTable::dispatch(const std::function<void(Platform::SocketHandle, int)>& action)
{
    for (std::size_t i = m_nUsed; i-- > 0;)
    {
        if (i >= m_nUsed)
            continue;
        const Platform::SocketPollEntry& entry = m_entries[i];
        if (!hasReport(entry))
            continue;
        int bits = eventBits(entry);
        if (bits & EventError)
            std::printf("sock error:%xd fd:%d event:%d\n", static_cast<unsigned>(bits), entry.handle,
                        (entry.wantRead ? WatchIn : 0) | (entry.wantWrite ? WatchOut : 0));
        action(entry.handle, bits);
    }
}
}
