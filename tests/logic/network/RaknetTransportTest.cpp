/*
 * Runs the transport against a test game server over loopback and checks its connection events,
 * batching, decoding, loss recovery and shutdown. The fixture starts the server, creates a
 * transport and records what its callback delivers; connect() brings up a session, after which a
 * test sends through the transport or the server and waits for the other side. The callback can
 * run on the transport's thread while the test polls from its own, so the arrivals are shared
 * under one mutex. Time and loss settings outlive a test and are therefore put back after it.
 */
#include "logic/network/PacketCatalogue.h"
#include "logic/network/PacketRegistration.h"
#include "logic/network/RaknetInstance.h"
#include "platform/rudp/PeerTestHooks.h"
#include "platform/rudp/ReliableUdpPeer.h"
#include "tests/engine/system/LogCapture.h"
#include "tests/support/HeldLoopbackPort.h"
#include "tests/support/gameserver/TestGameServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The transport against the test game server on 127.0.0.1, its owner a recorder of what
// reaches the receive callback.
namespace
{
using QUADRON::RaknetInstance;
using ConnEvent = RaknetInstance::ConnEvent;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Every kit time-out at a fiftieth: 180 s is 3.6 s. The connect deadline of 9 s and the window
// for a new connection's hello at a fifth, 1.8 s: at a fiftieth (180 ms) a loaded machine could
// miss them before the peers' threads ran.
constexpr double TimeScale = 0.02;
constexpr double ConnectTimeScale = 0.2;

std::string guidText(std::uint64_t guid)
{
    char text[24];
    std::snprintf(text, sizeof(text), "%llu", static_cast<unsigned long long>(guid));
    return text;
}

// A client packet whose encoding (id, length, data) takes exactly bytes bytes, 4 or more.
std::shared_ptr<QUADRON::DataPacket> scriptPacketOf(std::size_t bytes)
{
    auto packet = std::make_shared<QUADRON::C2SPacketScriptPacket>();
    // One byte for the id and one or two for the length leave the rest as data: 51 is 1 + 1 + 49,
    // and 399 is 1 + 2 + 396.
    const std::size_t lengthBytes = bytes - 2 >= 130 ? 2 : 1;
    packet->data = ZEPH::String(bytes - 1 - lengthBytes, 'x');
    return packet;
}

// The flag is the last bit of the encoding, so a message cut one bit short loses just that; small
// codes make the whole packet 17 bits.
std::shared_ptr<QUADRON::DataPacket> loginResult(std::int32_t code, bool flag)
{
    auto packet = std::make_shared<QUADRON::S2CPacketLoginResult>();
    packet->resultCode = code;
    packet->needShowLuaErrorMessage = flag;
    return packet;
}

// A message built bit by bit: the batch identifier, then each part.
struct RawMessage
{
    RawMessage() { stream.WriteBits(&identifier, 8); }
    RawMessage& packet(const QUADRON::DataPacket& packet)
    {
        const TestSupport::EncodedPacket encoded = TestSupport::encodePacket(packet);
        // Writes the bit count, not whole bytes, so the next part can start in mid-byte. The false
        // says that the bits of an unfilled last byte lie at its top.
        stream.WriteBits(encoded.bytes.data(), encoded.bitCount, false);
        return *this;
    }
    RawMessage& bytes(const std::vector<std::uint8_t>& values)
    {
        for (const std::uint8_t value : values)
            stream.WriteBits(&value, 8);
        return *this;
    }
    std::vector<std::uint8_t> data() const
    {
        // Includes the padding of the last byte; bits() gives the length without it. Three login
        // results with small codes make 59 bits in 8 bytes.
        return std::vector<std::uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    }
    std::uint32_t bits() const { return stream.GetNumberOfBitsUsed(); }

    static constexpr unsigned char identifier = 135;
    RakNet::BitStream stream;
};

class RaknetTransport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogCapture::install();
        RakNet::PeerTestHooks::setTimeScale(TimeScale);
        RakNet::PeerTestHooks::setConnectTimeScale(ConnectTimeScale);
        QUADRON::registerPacketTypes();
        ASSERT_TRUE(server.start());
        {
            // One test runs SetUp again for each of its cases, so what the last connection
            // delivered is cleared.
            const std::lock_guard<std::mutex> lock(mutex);
            arrivals.clear();
        }
        transport = std::make_unique<RaknetInstance>("", 0, 0);
        transport->setPacketCallback(
            [this](const std::shared_ptr<QUADRON::DataPacket>& packet)
            {
                const std::lock_guard<std::mutex> lock(mutex);
                arrivals.push_back(packet);
                arrived.notify_all();
                return true;
            });
    }
    void TearDown() override
    {
        // Goes first, while the server still runs, so that the closing can reach it. No callback
        // may come after this, since it uses the mutex and the list of this fixture.
        transport.reset();
        server.stop();
        RakNet::PeerTestHooks::setTimeScale(1.0);
        RakNet::PeerTestHooks::setConnectTimeScale(0.0);
        RakNet::PeerTestHooks::setLossRate(0.0);
    }

    std::vector<ConnEvent> events()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        std::vector<ConnEvent> found;
        for (const auto& packet : arrivals)
            if (packet->isConnEvent())
                found.push_back(static_cast<const RaknetInstance::ConnEventPacket&>(*packet).event);
        return found;
    }
    // Whether the test server holds a logout within five seconds.
    bool serverReceivesALogout()
    {
        return server.waitUntil(
            [&]
            {
                for (const auto& packet : server.packets())
                    if (packet.packet->getPacketId() == QUADRON::C2SPacketLogout().getPacketId())
                        return true;
                return false;
            },
            5s);
    }
    std::vector<std::shared_ptr<QUADRON::DataPacket>> packets()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        std::vector<std::shared_ptr<QUADRON::DataPacket>> found;
        for (const auto& packet : arrivals)
            if (!packet->isConnEvent())
                found.push_back(packet);
        return found;
    }
    template <typename Condition>
    bool waitFor(Condition condition, Clock::duration timeout = 5s)
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The condition runs with the mutex held and gets the list as its argument. It must not
        // call events() or packets(), which lock the same mutex.
        return arrived.wait_for(lock, timeout, [&] { return condition(arrivals); });
    }
    bool waitForEvents(std::size_t count, Clock::duration timeout = 5s)
    {
        return waitFor(
            [count](const auto& all)
            {
                // Events and packets share one list, so events are counted on their own; the wait
                // ends at once if enough are in already.
                std::size_t events = 0;
                for (const auto& packet : all)
                    events += packet->isConnEvent() ? 1 : 0;
                return events >= count;
            },
            timeout);
    }
    bool waitForPackets(std::size_t count, Clock::duration timeout = 5s)
    {
        // The one extra is the success event of the connection. A second event would be counted as
        // a packet, so this suits a session that is still up.
        return waitFor([count](const auto& all) { return all.size() >= count + 1; }, timeout);
    }
    // As above for a long stream, whose pace is the machine's: false only once nothing more has
    // come for stall.
    bool waitForStream(std::size_t count, Clock::duration stall)
    {
        std::size_t seen = 0;
        while (true)
        {
            // Wakes on growth as well as at the goal, so new arrivals start the stall time afresh;
            // there is no limit on the whole.
            const bool moved = waitFor([&](const auto& all) { return all.size() >= count + 1 || all.size() != seen; },
                                       stall);
            const std::lock_guard<std::mutex> lock(mutex);
            // Checked before moved, as the last packets may come between the end of the wait and
            // this lock.
            if (arrivals.size() >= count + 1)
                return true;
            if (!moved)
                return false;
            seen = arrivals.size();
        }
    }

    // Connected, with the server knowing the client; answers the session's GUID.
    std::uint64_t connect()
    {
        transport->connect("127.0.0.1", server.port(), nullptr);
        EXPECT_TRUE(waitForEvents(1));
        // The server lists its client in its own time, which may be after the client's event;
        // clientGuid() depends on it.
        EXPECT_TRUE(server.waitUntil([this] { return !server.clients().empty(); }, 5s));
        const std::vector<ConnEvent> seen = events();
        const std::uint64_t session = seen.empty() ? RaknetInstance::NoSession : seen[0].guid;
        // Logged right after the event.
        const std::string accepted = "ID_CONNECTION_REQUEST_ACCEPTED, sessionId=" + guidText(session);
        // Tests that compare log counts start after connect(), so this line must be in by then.
        const auto until = Clock::now() + 5s;
        while (LogCapture::countContaining(accepted) == 0 && Clock::now() < until)
            std::this_thread::sleep_for(1ms);
        return session;
    }
    // The GUID by which the server addresses the client; a session, in contrast, is the server's
    // own GUID as the client sees it. 0 when no client is known.
    std::uint64_t clientGuid() { return server.clients().empty() ? 0 : server.clients()[0]; }

    // Sends script packets of these encoded sizes and waits until the thread has taken them all
    // into the streams (or dropped them).
    void sendAppended(const std::vector<std::size_t>& sizes, std::uint64_t session)
    {
        std::vector<std::weak_ptr<QUADRON::DataPacket>> held;
        for (const std::size_t size : sizes)
        {
            std::shared_ptr<QUADRON::DataPacket> packet = scriptPacketOf(size);
            // Expires when the last reference is dropped. The test gives its own away in
            // sendPacket, so it does not prolong the packet's life.
            held.push_back(packet);
            transport->sendPacket(std::move(packet), session);
        }
        // One deadline for all the packets together. When it passes, the method returns without a
        // failure, and the caller's checks on the messages decide.
        const auto until = Clock::now() + 5s;
        for (const auto& packet : held)
            while (!packet.expired() && Clock::now() < until)
                std::this_thread::sleep_for(1ms);
    }
    std::vector<std::size_t> messageSizes()
    {
        std::vector<std::size_t> sizes;
        for (const auto& message : server.messages())
            sizes.push_back(message.bytes.size());
        return sizes;
    }

    TestSupport::TestGameServer server;
    // Reset by TearDown, not left to the destructor: the members below are destroyed before it,
    // and its callback uses them.
    std::unique_ptr<RaknetInstance> transport;
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::shared_ptr<QUADRON::DataPacket>> arrivals;
};

TEST_F(RaknetTransport, TheSuccessCarriesTheServersGuidAndThePingFollowsTheSession)
{
    EXPECT_EQ(transport->getPing(), 0) << "before the thread runs";
    // A server that does not answer keeps the attempt pending, which makes the -1 between thread
    // start and session visible.
    server.setSilent(true);
    transport->connect("127.0.0.1", server.port(), nullptr);
    const auto until = Clock::now() + 2s;
    while (transport->getPing() != -1 && Clock::now() < until)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(transport->getPing(), -1) << "no session yet";
    server.setSilent(false);
    ASSERT_TRUE(waitForEvents(1));
    const std::vector<ConnEvent> seen = events();
    EXPECT_EQ(seen[0].type, ConnEvent::emConnectSuc);
    EXPECT_EQ(seen[0].guid, server.guid());
    EXPECT_EQ(seen[0].address, RakNet::UNASSIGNED_SYSTEM_ADDRESS);
    EXPECT_GE(transport->getPing(), 0);
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(events().size(), 1u);
}

TEST_F(RaknetTransport, AClosedPortFailsOnceAfterTheDeadline)
{
    const TestSupport::SilentUdpPort silent;
    const std::uint16_t closedPort = silent.port();
    ASSERT_NE(closedPort, 0);
    const auto start = Clock::now();
    transport->connect("127.0.0.1", closedPort, nullptr);
    ASSERT_TRUE(waitForEvents(1));
    // start is read before the connect call, so a full wait cannot measure short: 30 * 300 = 9000
    // ms, which at 0.2 is 1800 ms.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(RakNet::PeerTestHooks::scaledConnect(30 * 300)));
    const std::vector<ConnEvent> seen = events();
    EXPECT_EQ(seen[0].type, ConnEvent::emConnectFailed);
    EXPECT_EQ(seen[0].guid, RaknetInstance::NoSession);
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(events().size(), 1u);
}

TEST_F(RaknetTransport, EachEndOfTheConnectionGivesOneEvent)
{
    struct Case
    {
        const char* name;
        std::int32_t type;
    };
    const Case cases[] = {{"the server closes", ConnEvent::emDisconnect},
                          {"the server falls silent", ConnEvent::emConnectTimeout},
                          {"an unknown identifier", ConnEvent::emDisconnect}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case ends its connection, so the next needs a restarted server and a new transport.
        // The first turn discards what the framework has just set up.
        TearDown();
        SetUp();
        const std::uint64_t session = connect();
        const std::uint64_t client = clientGuid();
        const std::size_t warnings =
            LogCapture::countContaining("recv raknet message unknown, type=48, sessionId=" + guidText(session));
        // The type picks out the silent case only; the two others both expect emDisconnect and are
        // told apart by name. 0x30 is the 48 of the log line.
        if (c.type == ConnEvent::emConnectTimeout)
            server.setSilent(true);
        else if (std::string(c.name) == "the server closes")
            server.closeWithNotice(client);
        else
            server.sendRaw(client, {0x30}, 8);
        // The first event is the success. Ten seconds leave room for a scaled time-out of 3.6 s on
        // a slow machine.
        ASSERT_TRUE(waitForEvents(2, 10s));
        const std::vector<ConnEvent> seen = events();
        EXPECT_EQ(seen[1].type, c.type);
        EXPECT_EQ(seen[1].guid, session);
        if (std::string(c.name) == "an unknown identifier")
        {
            EXPECT_EQ(
                LogCapture::countContaining("recv raknet message unknown, type=48, sessionId=" + guidText(session)),
                warnings + 1);
            EXPECT_TRUE(server.waitUntil(
                [&]
                {
                    for (const auto& event : server.connectionEvents())
                        if (event.guid == client && event.identifier == RakNet::ID_DISCONNECTION_NOTIFICATION)
                            return true;
                    return false;
                },
                5s))
                << "the server sees the connection closed";
        }
        std::this_thread::sleep_for(50ms);
        EXPECT_EQ(events().size(), 2u);
        EXPECT_EQ(transport->getPing(), -1);
    }
}

TEST_F(RaknetTransport, WhatTheServerSentBehindAnUnknownIdentifierIsDropped)
{
    const std::uint64_t session = connect();
    const std::uint64_t client = clientGuid();
    const std::string dropped = "a message from session " + guidText(session) + ", which has ended, is dropped";
    const std::size_t before = LogCapture::countContaining(dropped);
    // Held back until both are queued, so that they leave in one datagram and the client's peer
    // holds the second when the first ends the session.
    server.setSilent(true);
    server.sendRaw(client, {0x30}, 8);
    server.sendPackets(client, {loginResult(7, false)});
    server.setSilent(false);
    ASSERT_TRUE(waitForEvents(2));
    EXPECT_EQ(events()[1].type, ConnEvent::emDisconnect);
    // The event can be seen before the second message is dealt with, so the log line may still be
    // on its way.
    const auto until = Clock::now() + 5s;
    while (LogCapture::countContaining(dropped) == before && Clock::now() < until)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(LogCapture::countContaining(dropped), before + 1);
    EXPECT_TRUE(packets().empty());
}

TEST_F(RaknetTransport, ChannelStreamsGoOutBeforeAPacketWouldTakeThemPast450Bytes)
{
    // Keeps timed sending out of the test, leaving the size limit and requestFlush to decide what
    // goes.
    transport->setSendInterval(10000);
    const std::uint64_t session = connect();
    const auto flushAndWait = [&](std::size_t messages)
    {
        transport->requestFlush();
        EXPECT_TRUE(server.waitUntil([&] { return server.messages().size() >= messages; }, 5s));
    };
    // 1 + 399 bytes in the stream, then 51: two messages; then 50: one of exactly 450.
    sendAppended({399, 51}, session);
    // sendAppended has waited until both packets are in the stream; a flush asked for sooner could
    // miss the second.
    flushAndWait(2);
    sendAppended({399, 50}, session);
    flushAndWait(3);
    // A packet of 450 bytes or more goes alone, one byte longer.
    sendAppended({10, 450, 600}, session);
    flushAndWait(6);
    // 1 + 399 + 51 = 451 is over, so 400 leaves first and 52 follows; 1 + 399 + 50 = 450 just
    // fits. The 10-byte packet goes ahead of the large ones as 11, keeping the order.
    EXPECT_EQ(messageSizes(), (std::vector<std::size_t>{400, 52, 450, 11, 451, 601}));
    for (const auto& message : server.messages())
        EXPECT_EQ(message.error, "");
    EXPECT_EQ(server.packets().size(), 7u);
}

TEST_F(RaknetTransport, WithASendIntervalPacketsWaitForTheFlushRequest)
{
    transport->setSendInterval(10000);
    const std::uint64_t session = connect();
    for (int i = 0; i < 10; ++i)
        transport->sendPacket(scriptPacketOf(20), session);
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(server.messages().empty());
    transport->requestFlush();
    ASSERT_TRUE(server.waitUntil([&] { return !server.messages().empty(); }, 5s));
    std::this_thread::sleep_for(50ms);
    ASSERT_EQ(server.messages().size(), 1u);
    // 1 + 10 * 20: the packets share one identifier byte.
    EXPECT_EQ(server.messages()[0].bytes.size(), 201u);
    EXPECT_EQ(server.packets().size(), 10u);
}

TEST_F(RaknetTransport, APacketForNoSessionIsDroppedWithoutALogLine)
{
    const std::uint64_t session = connect();
    const std::size_t lines = LogCapture::texts().size();
    // session + 1 belongs to no connection. The call returns once the packet is released, so the
    // log is compared after the drop.
    sendAppended({20}, session + 1);
    EXPECT_EQ(LogCapture::texts().size(), lines);
    sendAppended({30}, session);
    ASSERT_TRUE(server.waitUntil([&] { return !server.messages().empty(); }, 5s));
    EXPECT_EQ(messageSizes(), (std::vector<std::size_t>{31}));
}

TEST_F(RaknetTransport, BatchesAreReadUpToTheirPadding)
{
    const std::uint64_t session = connect();
    const std::uint64_t client = clientGuid();
    const std::string rakid = "rakid: " + guidText(session);
    struct Case
    {
        const char* name;
        RawMessage message;
        // Bits of the message to send; 0 for all.
        std::uint32_t bits;
        std::vector<unsigned short> delivered;
        std::vector<std::string> logged;
    };
    const QUADRON::S2CPacketGotoOtherGame gotoOtherGame;
    std::vector<Case> cases;
    // 8 + 3 * 17 bits: 5 padding bits.
    cases.push_back({"three packets ending 3 bits into the last byte",
                     std::move(RawMessage().packet(*loginResult(1, true)).packet(*loginResult(2, false)).packet(
                         *loginResult(3, true))),
                     0,
                     {2, 2, 2},
                     {}});
    // The second packet's flag is cut: it would be read from the padding.
    cases.push_back({"a packet reading into the padding", std::move(RawMessage().packet(*loginResult(1, true)).packet(*loginResult(2, true))),
                     8 + 17 + 16, {2}, {"reached end of stream"}});
    // 0xA0 has its top bit set, which promises another group, but the data ends there.
    cases.push_back({"a packet reading past the last byte", std::move(RawMessage().bytes({0x04, 0xA0})), 0, {},
                     {"packet decode error, " + rakid + ", error: Failed to read Integer: reached end of stream ",
                      "packet data=[ 04 a0]"}});
    // An unknown id gives no length to skip, so the packet behind it is given up too.
    cases.push_back({"an unknown id in the middle",
                     std::move(RawMessage().packet(*loginResult(1, true)).bytes({50}).packet(*loginResult(2, true))), 0,
                     {2}, {"unknown packet id: 50"}});
    // Seven bits to a group: 203 = 1 * 128 + 75.
    cases.push_back({"an id of two groups", std::move(RawMessage().packet(gotoOtherGame)), 0, {203}, {}});
    // Two empty groups, then a 1 in the third: 1 << 14 = 16384.
    cases.push_back({"an id of three groups", std::move(RawMessage().bytes({0x80, 0x80, 0x01})), 0, {},
                     {"unknown packet id: 16384"}});
    // An id has at most three groups; a third that asks for a fourth is an overflow, whatever
    // follows.
    cases.push_back({"a third group with its top bit set", std::move(RawMessage().bytes({0x80, 0x80, 0x81, 0x00})), 0,
                     {},
                     {"packet decode error, " + rakid + ", error: Failed to read Integer: integer overflow "}});
    cases.push_back({"a message of one byte", RawMessage(), 0, {}, {"received empty packet, " + rakid}});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::size_t> before;
        for (const std::string& line : c.logged)
            before.push_back(LogCapture::countContaining(line));
        const std::size_t packetsBefore = packets().size();
        server.sendRaw(client, c.message.data(), c.bits != 0 ? c.bits : c.message.bits());
        // A marker behind it: once it is in, the case's message has been handled.
        server.sendPackets(client, {loginResult(99, false)});
        // Counts the marker too; a case that delivers too little fails here by time-out.
        ASSERT_TRUE(waitForPackets(packetsBefore + c.delivered.size() + 1));
        const std::vector<std::shared_ptr<QUADRON::DataPacket>> now = packets();
        std::vector<unsigned short> delivered;
        for (std::size_t i = packetsBefore; i + 1 < now.size(); ++i)
        {
            delivered.push_back(now[i]->getPacketId());
            EXPECT_EQ(now[i]->senderGuid, session);
        }
        EXPECT_EQ(delivered, c.delivered);
        EXPECT_EQ(static_cast<const QUADRON::S2CPacketLoginResult&>(*now.back()).resultCode, 99);
        for (std::size_t i = 0; i < c.logged.size(); ++i)
            EXPECT_EQ(LogCapture::countContaining(c.logged[i]), before[i] + 1) << c.logged[i];
    }
    const std::vector<std::shared_ptr<QUADRON::DataPacket>> all = packets();
    // Entries 0 to 2 are those of the first case. Flags of true, false and true at differing bit
    // offsets show that each packet is read from where the last one ended.
    EXPECT_EQ(static_cast<const QUADRON::S2CPacketLoginResult&>(*all[1]).resultCode, 2);
    EXPECT_FALSE(static_cast<const QUADRON::S2CPacketLoginResult&>(*all[1]).needShowLuaErrorMessage);
    EXPECT_TRUE(static_cast<const QUADRON::S2CPacketLoginResult&>(*all[2]).needShowLuaErrorMessage);
    EXPECT_EQ(events().size(), 1u) << "the session stays";
}

TEST_F(RaknetTransport, TenThousandPacketsArriveOnceEachAndInOrderUnderLoss)
{
    // Time-outs at their own length: at a fiftieth the server drops a client whose
    // acknowledgements lapse for 200 ms, as a loaded machine's may, and the stream stops there.
    RakNet::PeerTestHooks::setTimeScale(1.0);
    const std::uint64_t session = connect();
    const std::uint64_t client = clientGuid();
    // Set after connect(), so the handshake is not subject to the loss.
    RakNet::PeerTestHooks::setLossRate(0.1);
    constexpr std::int32_t count = 10000;
    for (std::int32_t first = 0; first < count; first += 500)
    {
        std::vector<std::shared_ptr<QUADRON::DataPacket>> batch;
        // The code is a serial number and the flag its lowest bit, so a lost, doubled or swapped
        // packet shows as a mismatch.
        for (std::int32_t i = first; i < first + 500; ++i)
            batch.push_back(loginResult(i, (i & 1) != 0));
        server.sendPackets(client, batch);
    }
    // Limits the pause between arrivals to 20 s, not the whole run; it looks for 10001 entries,
    // the success event included.
    ASSERT_TRUE(waitForStream(count, 20s)) << packets().size() << " of " << count << " came, "
                                           << events().size() << " connection events";
    RakNet::PeerTestHooks::setLossRate(0.0);
    // Late duplicates get time to arrive; they would push the size past count.
    std::this_thread::sleep_for(50ms);
    const std::vector<std::shared_ptr<QUADRON::DataPacket>> all = packets();
    ASSERT_EQ(all.size(), static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i)
    {
        const auto& packet = static_cast<const QUADRON::S2CPacketLoginResult&>(*all[i]);
        ASSERT_EQ(packet.resultCode, i);
        ASSERT_EQ(packet.needShowLuaErrorMessage, (i & 1) != 0);
        ASSERT_EQ(packet.senderGuid, session);
    }
    // Without a dropped datagram the test would have shown nothing about loss.
    EXPECT_GT(RakNet::PeerTestHooks::droppedDatagrams(), 0u);
}

TEST_F(RaknetTransport, ATransportWhoseConnectFailedLogsTheThreadNeverStartedAndStopsThePeer)
{
    // The name cannot be resolved, so connect fails before its thread is started, and shutdown
    // then finds nothing to stop.
    transport->connect("gameserver.invalid", 19130, nullptr);
    const std::size_t logged = LogCapture::countContaining("Failed to stop UThread: UThread is not started");
    transport->shutdown();
    EXPECT_TRUE(transport->isStopped());
    EXPECT_EQ(LogCapture::countContaining("Failed to stop UThread: UThread is not started"), logged + 1);
}

TEST_F(RaknetTransport, ATransportNeverAskedToConnectShutsDownWithoutAnError)
{
    // A game played alone makes a transport and never connects it: its exit logs nothing.
    const std::size_t logged = LogCapture::countContaining("Failed to stop UThread");
    // Unlike after a failed connect, there must be no complaint; the shorter text counted here
    // matches whatever reason follows it.
    transport->shutdown();
    EXPECT_TRUE(transport->isStopped());
    EXPECT_EQ(LogCapture::countContaining("Failed to stop UThread"), logged);
}

TEST_F(RaknetTransport, ALogoutRightBeforeTheShutdownReachesTheServer)
{
    const std::uint64_t session = connect();
    transport->sendPacket(std::make_shared<QUADRON::C2SPacketLogout>(), session);
    // Nothing waits for the logout to leave: the destructor itself has to get out what is queued
    // before it closes.
    transport.reset();
    EXPECT_TRUE(serverReceivesALogout());
}

// The server loses all that reaches it for a while: the logout goes again until it is through,
// and the server sees the client close rather than be lost at its time-out.
TEST_F(RaknetTransport, ALogoutWhoseFirstSendingIsLostStillReachesTheServerBeforeTheClose)
{
    const std::uint64_t session = connect();
    const std::uint64_t client = clientGuid();
    server.setLossRate(1.0);
    transport->sendPacket(std::make_shared<QUADRON::C2SPacketLogout>(), session);
    // A thread of its own, because reset() below holds the test thread while the transport tries
    // to get the logout through.
    std::thread lift(
        [this]
        {
            std::this_thread::sleep_for(100ms);
            server.setLossRate(0.0);
        });
    transport.reset();
    // The thread uses the fixture's server, so it must have ended before the test does.
    lift.join();
    EXPECT_TRUE(serverReceivesALogout());
    // A notice means that the client closed the connection itself; a client gone silent would show
    // as a lost connection instead.
    EXPECT_TRUE(server.waitUntil(
        [&]
        {
            for (const auto& event : server.connectionEvents())
                if (event.guid == client && event.identifier == RakNet::ID_DISCONNECTION_NOTIFICATION)
                    return true;
            return false;
        },
        5s)) << "closed, not lost";
}
}
