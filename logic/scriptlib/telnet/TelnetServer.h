#pragma once

#include "logic/scriptlib/telnet/ByteBuffer.h"
#include "logic/scriptlib/telnet/TelnetOptionTable.h"
#include "platform/net/Socket.h"
#include "platform/thread/Thread.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace QUADRON
{
// Serves one connected socket on a thread of its own: received bytes go to the input buffer with
// the telnet negotiation taken out and answered, the output buffer is sent as the socket takes
// it. The script thread polls the input and appends output without ever waiting on the socket.
//
// A command whose bytes have not all arrived stays at the end of the input, out of readBuffered's
// reach, until its last byte comes; the server thread never holds the input lock while it waits
// for a peer, so a peer that stops in the middle of a command blocks nobody.
class TelnetServer
{
public:
    static constexpr std::int32_t BufferCapacity = 1024;
    // The most bytes either direction holds: a script's write past it is refused, and the peer's
    // bytes wait in the system (which then holds the peer back) until the script reads.
    static constexpr std::int32_t MaxBufferedBytes = 16 << 20;
    // readBuffered gives up after this many busy tries in a row and waits for the lock.
    static constexpr int BusyTriesBeforeWaiting = 100;

    explicit TelnetServer(Platform::SocketHandle socket);
    // Stops and joins the thread.
    ~TelnetServer();
    TelnetServer(const TelnetServer&) = delete;
    TelnetServer& operator=(const TelnetServer&) = delete;

    enum class StartResult
    {
        Started,
        AlreadyStarted,
        Failed
    };
    StartResult start();
    // Clears running and waits for the thread, which closes the socket; a server never started
    // closes it here.
    void stop();

    bool isRunning() const { return m_bRunning.load(); }
    // Takes all interpreted input into data; false (data untouched) when there is none or the
    // input was busy.
    bool readBuffered(std::string& data);
    // Appends to the output while running; false, appending nothing, when not running or when
    // the output still waiting for the peer would pass MaxBufferedBytes.
    bool write(const void* data, std::size_t size);

    void setOption(std::uint8_t code, bool remote, bool open, bool openable);
    bool getOption(std::uint8_t code, bool remote) const;

private:
    void run();
    void receiveAvailable();
    void interpretReceived();
    void sendPending();
    bool hasRoomForInput();
    bool hasPendingOutput();
    void sendCommand(std::uint8_t command, std::uint8_t code);

    Platform::SocketHandle m_socket;
    std::atomic<bool> m_bRunning{true};
    std::mutex m_inputLock;
    ByteBuffer m_input{BufferCapacity, MaxBufferedBytes};
    // Unread input bytes already interpreted: what readBuffered may hand out.
    std::int32_t m_nInterpreted = 0;
    std::mutex m_outputLock;
    ByteBuffer m_output{BufferCapacity, MaxBufferedBytes};
    // Touched by the script thread only.
    int m_nBusyCount = 0;
    TelnetOptionTable m_options;
    Platform::Thread m_thread;
    bool m_bStarted = false;
};
}
