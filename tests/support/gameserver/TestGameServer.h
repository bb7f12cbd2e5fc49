#pragma once

#include "tests/support/gameserver/TestBatchCodec.h"
#include "tests/support/gameserver/TestScenario.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace RakNet
{
class ReliableUdpPeer;
}

namespace TestSupport
{
// The game server every network test talks to, on 127.0.0.1 only, over the reliable-UDP kit.
// It reads client batches with its own reader, answers a login and a time-sync request, runs a
// scenario for each client, takes faults on demand and records everything that arrives. With
// the scenario's shared game it plays that game between its clients (TestSharedGame.h). Its
// own thread does the work; every call is safe from any thread. Login tokens never reach its log.
class TestGameServer
{
public:
    using Clock = std::chrono::steady_clock;

    struct ReceivedMessage
    {
        std::uint64_t guid = 0;
        Clock::time_point arrival;
        std::vector<std::uint8_t> bytes;
        std::uint32_t bitSize = 0;
        // What the reader could not read; empty for a whole batch.
        std::string error;
    };
    struct ReceivedPacket
    {
        std::uint64_t guid = 0;
        Clock::time_point arrival;
        // Index into messages().
        std::size_t message = 0;
        std::shared_ptr<QUADRON::DataPacket> packet;
    };
    // A message of the kit about a client: 19, 21 or 22.
    struct ConnectionEvent
    {
        std::uint64_t guid = 0;
        unsigned char identifier = 0;
        Clock::time_point time;
    };

    TestGameServer();
    ~TestGameServer();
    TestGameServer(const TestGameServer&) = delete;
    TestGameServer& operator=(const TestGameServer&) = delete;

    // Binds 127.0.0.1 at the port (0: any); false when it cannot.
    bool start(std::uint16_t port = 0);
    std::uint16_t port() const { return m_nPort; }
    // The GUID its clients see; the unassigned one while it is not started.
    std::uint64_t guid() const;
    void stop();

    // Rules; the scenario's login answer and clock start come with it.
    void setScenario(const TestScenario& scenario);
    // The clock a time-sync answer reads, in milliseconds; by default the scenario's start plus
    // the time since start.
    void setClock(std::function<std::uint32_t()> clock);
    void setLog(std::function<void(const std::string&)> log);

    // Faults and packets toward one client. The packets share batch messages in order and leave
    // together.
    void sendPackets(std::uint64_t guid, const std::vector<std::shared_ptr<QUADRON::DataPacket>>& packets);
    void sendEncoded(std::uint64_t guid, const std::vector<EncodedPacket>& packets);
    void sendRaw(std::uint64_t guid, const std::vector<std::uint8_t>& bytes, std::uint32_t bitCount);
    void closeWithNotice(std::uint64_t guid);
    void setSilent(bool silent);
    void setLossRate(double rate);

    std::vector<std::uint64_t> clients() const;
    std::vector<ReceivedMessage> messages() const;
    std::vector<ReceivedPacket> packets() const;
    std::vector<ConnectionEvent> connectionEvents() const;
    // Waits until the condition holds (checked after each change) or the time is up.
    bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) const;

private:
    struct Client
    {
        std::unique_ptr<TestBatchWriter> writer;
        std::size_t nextStep = 0;
        bool running = false;
        Clock::time_point resumeAt;
    };

    void run();
    void handleMessage(const std::uint64_t guid, const std::uint8_t* data, std::uint32_t length, std::uint32_t bits);
    void handlePacket(std::uint64_t guid, const QUADRON::DataPacket& packet);
    void advanceScenarios();
    // The lock is held for these.
    void playLocked(std::uint64_t guid, const QUADRON::DataPacket& packet);
    void leaveLocked(std::uint64_t guid, const char* how);
    void deliverLocked(const std::vector<TestSharedGame::Outgoing>& out);
    // The lock is held for these.
    Client* clientLocked(std::uint64_t guid);
    void sendLocked(std::uint64_t guid, const std::vector<EncodedPacket>& packets);
    void sendStreamLocked(std::uint64_t guid, const RakNet::BitStream& stream);
    void logLocked(const std::string& line);
    void changed();

    std::shared_ptr<RakNet::ReliableUdpPeer> m_pPeer;
    std::thread m_thread;
    std::atomic<bool> m_bRunning{false};
    std::uint16_t m_nPort = 0;
    Clock::time_point m_started;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    TestScenario m_scenario;
    std::unique_ptr<TestSharedGame> m_pGame;
    std::function<std::uint32_t()> m_clock;
    std::function<void(const std::string&)> m_log;
    std::map<std::uint64_t, Client> m_clients;
    std::vector<ReceivedMessage> m_messages;
    std::vector<ReceivedPacket> m_packets;
    std::vector<ConnectionEvent> m_events;
};
}
