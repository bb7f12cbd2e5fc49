#include "logic/scriptlib/telnet/TelnetServer.h"

#include "logic/scriptlib/telnet/ScriptSockets.h"
#include "platform/net/SocketPoll.h"

#include <cstdio>
#include <utility>

namespace QUADRON
{
namespace
{
constexpr int PollMilliseconds = 1;
}

TelnetServer::TelnetServer(Platform::SocketHandle socket)
    : m_socket(socket)
{
}

TelnetServer::~TelnetServer()
{
    stop();
}

TelnetServer::StartResult TelnetServer::start()
{
    if (m_bStarted)
    {
        std::fputs("[telnet] already started!\r\n", stdout);
        std::fflush(stdout);
        return StartResult::AlreadyStarted;
    }
    if (!m_thread.start("TelnetServer", [this] { run(); }))
        return StartResult::Failed;
    m_bStarted = true;
    return StartResult::Started;
}

void TelnetServer::stop()
{
    m_bRunning = false;
    if (m_thread.joinable())
        m_thread.join();
    else if (!m_bStarted)
        ScriptSockets::closeReleased(std::exchange(m_socket, Platform::InvalidSocket));
}

bool TelnetServer::readBuffered(std::string& data)
{
    std::unique_lock<std::mutex> guard(m_inputLock, std::try_to_lock);
    if (!guard.owns_lock())
    {
        if (++m_nBusyCount < BusyTriesBeforeWaiting)
            return false;
        guard.lock();
    }
    m_nBusyCount = 0;
    if (m_nInterpreted == 0)
        return false;
    data.assign(reinterpret_cast<const char*>(m_input.unread()), static_cast<std::size_t>(m_nInterpreted));
    m_input.markRead(m_nInterpreted);
    m_nInterpreted = 0;
    return true;
}

bool TelnetServer::write(const void* data, std::size_t size)
{
    if (!m_bRunning)
        return false;
    std::lock_guard<std::mutex> guard(m_outputLock);
    return size <= static_cast<std::size_t>(m_output.roomLeft()) &&
           m_output.append(data, static_cast<std::int32_t>(size));
}

void TelnetServer::setOption(std::uint8_t code, bool remote, bool open, bool openable)
{
    sendCommand(m_options.request(code, remote, open, openable), code);
}

bool TelnetServer::getOption(std::uint8_t code, bool remote) const
{
    return m_options.entry(code, remote).open;
}

void TelnetServer::run()
{
    while (m_bRunning)
    {
        Platform::SocketPollEntry entry;
        entry.handle = m_socket;
        entry.wantRead = hasRoomForInput();
        entry.wantWrite = hasPendingOutput();
        if (Platform::SocketPoll::wait(&entry, 1, PollMilliseconds) < 0)
        {
            m_bRunning = false;
            break;
        }
        if (entry.readable)
            receiveAvailable();
        if (entry.writable && m_bRunning)
            sendPending();
        if (entry.error || entry.hangUp || entry.invalid)
            m_bRunning = false;
    }
    ScriptSockets::closeReleased(m_socket);
}

void TelnetServer::receiveAvailable()
{
    std::lock_guard<std::mutex> guard(m_inputLock);
    m_input.makeRoomToReceive();
    // Asked for no byte, the system answers 0, which reads as the peer's end.
    if (m_input.freeSpace() == 0)
        return;
    const long received =
        Platform::Socket::receive(m_socket, m_input.writeEnd(), static_cast<std::size_t>(m_input.freeSpace()), true);
    if (received == Platform::Socket::WouldBlock)
        return;
    if (received <= 0)
    {
        m_bRunning = false;
        return;
    }
    m_input.commit(static_cast<std::int32_t>(received));
    interpretReceived();
}

// Scans from the first byte not yet interpreted; stops before a command that is still missing
// bytes, so that the next receive completes it.
void TelnetServer::interpretReceived()
{
    std::int32_t position = m_nInterpreted;
    const auto available = [this](std::int32_t at) { return at < m_input.unreadCount(); };
    while (available(position))
    {
        if (m_input.unreadAt(position) != TelnetIac)
        {
            ++position;
            continue;
        }
        if (!available(position + 1))
            break;
        const std::uint8_t command = m_input.unreadAt(position + 1);
        if (command == TelnetNop)
        {
            m_input.eraseUnread(position, 2);
            continue;
        }
        if (command < TelnetWill || command > TelnetDont)
        {
            position += 2;
            continue;
        }
        if (!available(position + 2))
            break;
        const std::uint8_t code = m_input.unreadAt(position + 2);
        m_input.eraseUnread(position, 3);
        const bool remote = TelnetOptionTable::concernsRemote(command);
        const bool open = command == TelnetWill || command == TelnetDo;
        std::printf("[telnet] code:%d remote:%d open:%d openable:%d\r\n", code, remote ? 1 : 0, open ? 1 : 0,
                    m_options.entry(code, remote).openable ? 1 : 0);
        std::fflush(stdout);
        if (const auto answer = m_options.receive(command, code))
            sendCommand(*answer, code);
    }
    m_nInterpreted = position;
}

void TelnetServer::sendPending()
{
    std::lock_guard<std::mutex> guard(m_outputLock);
    if (m_output.unreadCount() == 0)
        return;
    const long sent = Platform::Socket::send(m_socket, m_output.unread(),
                                             static_cast<std::size_t>(m_output.unreadCount()), true);
    if (sent == Platform::Socket::WouldBlock)
        return;
    if (sent < 0)
    {
        m_bRunning = false;
        return;
    }
    m_output.markRead(static_cast<std::int32_t>(sent));
}

bool TelnetServer::hasRoomForInput()
{
    std::lock_guard<std::mutex> guard(m_inputLock);
    return m_input.roomLeft() > 0;
}

bool TelnetServer::hasPendingOutput()
{
    std::lock_guard<std::mutex> guard(m_outputLock);
    return m_output.unreadCount() > 0;
}

void TelnetServer::sendCommand(std::uint8_t command, std::uint8_t code)
{
    const std::uint8_t bytes[3] = {TelnetIac, command, code};
    // A peer that takes none of its answers loses those past the bound.
    std::lock_guard<std::mutex> guard(m_outputLock);
    m_output.append(bytes, 3);
}
}
