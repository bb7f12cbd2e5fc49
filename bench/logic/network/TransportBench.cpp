/*
 * Measures throughput and round-trip time on two loopback links and reports the transport's
 * figures relative to ENet's. Both throughput runs draw on one set of encoded packets, and an
 * iteration ends when the receiving side has counted them all, not when the last one is sent. On
 * the transport side the client's callback publishes each arrival through an atomic counter that
 * the benchmark thread polls or waits on. The round-trip runs put the server on a helper thread,
 * time each exchange themselves and hand the result to the benchmark library.
 */
#include "bench/platform/rudp/EnetPair.h"
#include "bench/support/RatioReporter.h"
#include "logic/network/PacketCatalogue.h"
#include "logic/network/PacketRegistration.h"
#include "logic/network/PacketWriter.h"
#include "logic/network/RaknetInstance.h"
#include "platform/rudp/BitStream.h"
#include "platform/rudp/ReliableUdpPeer.h"

#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <random>
#include <thread>
#include <vector>

// The transport against raw ENet on loopback, both ends in one process, each end on its own
// thread. Throughput: a million server packets of 20 to 60 bytes reach the client's receive
// callback; the transport's server sends them in 450-byte batch messages through the kit,
// raw ENet sends each as its own reliable packet on channel 1, and its client services its host
// in a blocking wait. Round trip: a time-sync request from the client, answered by the server at
// once, timed from the send to the callback that gets the answer.
namespace
{
using Clock = std::chrono::steady_clock;
constexpr int PacketCount = 1000000;
constexpr int RoundTrips = 20000;

// Encoded server packets (id, then fields) of 20 to 60 bytes, the same lengths every run.
std::vector<std::vector<unsigned char>> serverPackets()
{
    std::minstd_rand random(7);
    std::vector<std::vector<unsigned char>> packets;
    packets.reserve(PacketCount);
    for (int i = 0; i < PacketCount; ++i)
    {
        // The remainder is 0 to 40, so the data is 18 to 58 bytes long and the two prefix bytes
        // bring the packet to 20 to 60.
        QUADRON::S2CPacketScriptPacket packet;
        // id 1 byte, length 1 byte, then the data.
        packet.data = ZEPH::String(static_cast<std::size_t>(18 + random() % 41), 'p');
        RakNet::BitStream stream;
        QUADRON::PacketWriter::writeVarUInt(&stream, packet.getPacketId());
        packet.write(&stream);
        packets.emplace_back(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    }
    return packets;
}

const std::vector<std::vector<unsigned char>>& packetsOnce()
{
    // Built on the first call, which both throughput runs make before their timed loop, so
    // encoding is not measured and both send identical bytes.
    static const std::vector<std::vector<unsigned char>> packets = serverPackets();
    return packets;
}

// The batch messages a server fills with the packets.
std::vector<RakNet::BitStream> batchesOf(const std::vector<std::vector<unsigned char>>& packets)
{
    // Starts with one empty batch so that back() is valid for the first packet.
    std::vector<RakNet::BitStream> batches(1);
    const unsigned char identifier = 135;
    for (const auto& packet : packets)
    {
        // The limit is inclusive and counts the identifier byte: a batch at 400 bytes still takes
        // a 50-byte packet, while a 51-byte one opens the next batch.
        if (batches.back().GetNumberOfBytesUsed() + packet.size() > 450)
            batches.emplace_back();
        // Only an empty batch gets the identifier, so it stands once at the front of each filled
        // batch.
        if (batches.back().GetNumberOfBitsUsed() == 0)
            batches.back().WriteBits(&identifier, 8);
        batches.back().Write(reinterpret_cast<const char*>(packet.data()), static_cast<std::uint32_t>(packet.size()));
    }
    return batches;
}

// A kit server on 127.0.0.1 and the transport connected to it.
struct TransportPair
{
    TransportPair()
    {
        QUADRON::registerPacketTypes();
        // Port 0 lets the system pick a free port, which connect reads back below.
        const RakNet::SocketDescriptor socket(0, "127.0.0.1");
        server.Startup(1, &socket, 1, RakNet::RakPeerInterface::DefaultThreadPriority);
        server.SetMaximumIncomingConnections(1);
        // Installed before connect so that the connection event reaches it. That event supplies
        // the session and is not counted as a delivery.
        client.setPacketCallback(
            [this](const std::shared_ptr<QUADRON::DataPacket>& packet)
            {
                if (packet->isConnEvent())
                    session.store(static_cast<const QUADRON::RaknetInstance::ConnEventPacket&>(*packet).event.guid);
                else
                {
                    // This plain field is written before the release increment, so a thread that
                    // sees the new count with acquire also sees this time.
                    answeredAt = Clock::now();
                    delivered.fetch_add(1, std::memory_order_release);
                    delivered.notify_one();
                }
                return true;
            });
        client.connect("127.0.0.1", server.GetMyBoundAddress().port, nullptr);
        // One five-second deadline covers both waits below.
        const auto until = Clock::now() + std::chrono::seconds(5);
        // The server learns the client's guid only by polling here, and send needs it as the
        // destination.
        while (Clock::now() < until && toClient.rakNetGuid.g == RakNet::UNASSIGNED_RAKNET_GUID.g)
            if (RakNet::Packet* packet = server.Receive())
            {
                if (packet->data[0] == RakNet::ID_NEW_INCOMING_CONNECTION)
                    toClient.rakNetGuid = packet->guid;
                server.DeallocatePacket(packet);
            }
        // The client's side of the connection completes separately, through the callback.
        while (Clock::now() < until && session.load() == QUADRON::RaknetInstance::NoSession)
            std::this_thread::yield();
    }

    void send(const RakNet::BitStream& stream)
    {
        server.Send(&stream, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 1, toClient, false, 0);
    }
    void drainServer()
    {
        while (RakNet::Packet* packet = server.Receive())
            server.DeallocatePacket(packet);
    }

    RakNet::ReliableUdpPeer server;
    QUADRON::RaknetInstance client{"", 0, 0};
    RakNet::AddressOrGUID toClient;
    std::atomic<std::uint64_t> session{QUADRON::RaknetInstance::NoSession};
    std::atomic<int> delivered{0};
    Clock::time_point answeredAt;
};


void transportThroughput(benchmark::State& state)
{
    const std::vector<RakNet::BitStream> batches = batchesOf(packetsOnce());
    TransportPair pair;
    for (auto _ : state)
    {
        pair.delivered.store(0);
        std::size_t next = 0;
        // Once every batch is sent the inner loop does nothing, and the server is only drained
        // until the callback has counted the last packet.
        while (pair.delivered.load(std::memory_order_acquire) < PacketCount)
        {
            // The kit's window decides the pace: a server sends while it has to, then services.
            for (int i = 0; i < 64 && next < batches.size(); ++i)
                pair.send(batches[next++]);
            pair.drainServer();
        }
    }
    state.SetItemsProcessed(state.iterations() * PacketCount);
}

void enetThroughput(benchmark::State& state)
{
    const auto& packets = packetsOnce();
    Bench::EnetPair pair(2);
    for (auto _ : state)
    {
        std::atomic<int> delivered{0};
        // An ENet host has no locking of its own, so the client host is serviced only on this
        // thread and the server host only on the benchmark's.
        std::thread client(
            [&]
            {
                // Relaxed order is enough because the counter carries no other data between the
                // threads.
                while (delivered.load(std::memory_order_relaxed) < PacketCount)
                    delivered.fetch_add(Bench::EnetPair::serviceHost(pair.client, 1), std::memory_order_relaxed);
            });
        std::size_t next = 0;
        while (delivered.load(std::memory_order_relaxed) < PacketCount)
        {
            // Packets average 40 bytes, so a 450-byte batch holds about 11 and the transport's 64
            // batches carry roughly 700, close to the 640 queued per turn here.
            for (int i = 0; i < 640 && next < packets.size(); ++i, ++next)
                enet_peer_send(pair.toClient, 1,
                               enet_packet_create(packets[next].data(), packets[next].size(), ENET_PACKET_FLAG_RELIABLE));
            Bench::EnetPair::serviceHost(pair.server, 0);
        }
        // The thread refers to the local counter, so it must end before the iteration's scope
        // does.
        client.join();
    }
    state.SetItemsProcessed(state.iterations() * PacketCount);
}

void setPercentiles(benchmark::State& state, std::vector<double>& microseconds)
{
    // Without samples there is no element to index, so no counters are set.
    if (microseconds.empty())
        return;
    std::sort(microseconds.begin(), microseconds.end());
    // Indices are zero-based: 20,000 samples give element 10,000 for p50 and 19,800 for p99.
    state.counters["p50_us"] = microseconds[microseconds.size() / 2];
    state.counters["p99_us"] = microseconds[std::min(microseconds.size() - 1, microseconds.size() * 99 / 100)];
}

void transportRoundTrip(benchmark::State& state)
{
    TransportPair pair;
    // The server's answer, encoded once.
    RakNet::BitStream answer;
    const unsigned char identifier = 135;
    // Same layout as a batch holding one packet: identifier, packet id, fields.
    answer.WriteBits(&identifier, 8);
    const QUADRON::S2CPacketSntp sntp;
    QUADRON::PacketWriter::writeVarUInt(&answer, sntp.getPacketId());
    sntp.write(&answer);
    std::atomic<bool> serving{true};
    std::thread server(
        [&]
        {
            while (serving.load(std::memory_order_relaxed))
            {
                pair.server.WaitForIncoming(5);
                while (RakNet::Packet* packet = pair.server.Receive())
                {
                    // Other messages, such as connection notices, are released without an answer.
                    if (packet->data[0] == 135)
                        pair.send(answer);
                    pair.server.DeallocatePacket(packet);
                }
            }
        });
    std::vector<double> trips;
    trips.reserve(RoundTrips);
    const std::uint64_t session = pair.session.load();
    for (auto _ : state)
    {
        // Read before sending: if the answer arrived before a later read, the wait would compare
        // against the already raised count and block with no further answer due.
        const int before = pair.delivered.load(std::memory_order_acquire);
        const auto start = Clock::now();
        pair.client.sendPacket(std::make_shared<QUADRON::C2SPacketSntp>(), session);
        // Blocks, as raw ENet's client blocks in its service: a spinning caller would take the
        // core from the transport's thread.
        pair.delivered.wait(before, std::memory_order_acquire);
        // The end time comes from the callback, so waking this thread is not part of the trip.
        const double microseconds = std::chrono::duration<double, std::micro>(pair.answeredAt - start).count();
        trips.push_back(microseconds);
        // Manual time is given in seconds: 50 microseconds become 0.00005.
        state.SetIterationTime(microseconds / 1e6);
    }
    // The server thread uses pair, answer and this flag by reference, so it is stopped and joined
    // before they are destroyed.
    serving.store(false);
    server.join();
    setPercentiles(state, trips);
}

void enetRoundTrip(benchmark::State& state)
{
    Bench::EnetPair pair(2);
    const std::vector<unsigned char> request{0x87, 0x08, 0x00};
    const std::vector<unsigned char> reply{0x87, 0x0B, 0x00, 0x00};
    std::atomic<bool> serving{true};
    std::thread server(
        [&]
        {
            ENetEvent event;
            while (serving.load(std::memory_order_relaxed))
                while (enet_host_service(pair.server, &event, 5) > 0)
                    if (event.type == ENET_EVENT_TYPE_RECEIVE)
                    {
                        // A received packet belongs to the receiver and must be destroyed here,
                        // while ENet frees the reply once it has been sent.
                        enet_packet_destroy(event.packet);
                        enet_peer_send(pair.toClient, 1,
                                       enet_packet_create(reply.data(), reply.size(), ENET_PACKET_FLAG_RELIABLE));
                        // enet_peer_send only queues; without the flush the reply would wait for
                        // the next service call.
                        enet_host_flush(pair.server);
                    }
        });
    std::vector<double> trips;
    trips.reserve(RoundTrips);
    for (auto _ : state)
    {
        const auto start = Clock::now();
        enet_peer_send(pair.toServer, 1, enet_packet_create(request.data(), request.size(), ENET_PACKET_FLAG_RELIABLE));
        // Flushed for the same reason, so the request leaves at once.
        enet_host_flush(pair.client);
        while (Bench::EnetPair::serviceHost(pair.client, 5) == 0)
        {
        }
        const double microseconds = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        trips.push_back(microseconds);
        state.SetIterationTime(microseconds / 1e6);
    }
    serving.store(false);
    server.join();
    setPercentiles(state, trips);
}

// Wall time is used because much of the work runs on other threads, which this thread's CPU time
// would miss. One iteration already covers a million packets.
BENCHMARK(enetThroughput)->Name("Million20To60BytePackets/enet")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(transportThroughput)->Name("Million20To60BytePackets/transport")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
// Manual time takes the values from SetIterationTime, and the fixed iteration count yields the
// 20,000 samples reserved for the percentiles.
BENCHMARK(enetRoundTrip)->Name("TimeSyncRoundTrip/enet")->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(RoundTrips);
BENCHMARK(transportRoundTrip)->Name("TimeSyncRoundTrip/transport")->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(RoundTrips);
}

int main(int argc, char** argv)
{
    // The two labels match the name endings after the slash in the registrations above.
    Bench::RatioReporter reporter("transport / raw ENet time: a million packets (at most 0.67), a time-sync round trip "
                                  "(p50 and p99 at most 2)",
                                  "transport", "enet");
    return Bench::runBenchmarks(argc, argv, reporter);
}
