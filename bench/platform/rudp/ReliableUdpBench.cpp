/*
 * Runs the same two loops over each library, once through KitPair and once through EnetPair. A
 * pair connects its two ends before the timed loop starts. The throughput loops send a fixed
 * burst, draining both ends as they go, and finish when the server has counted every message. The
 * ping-pong loops keep each round trip's time in a list, which setPercentiles turns into counters
 * after the last iteration.
 */
#include "platform/rudp/BitStream.h"
#include "platform/rudp/ReliableUdpPeer.h"

#include "bench/platform/rudp/EnetPair.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

// The kit against raw ENet on loopback, both ends in one process and one thread that sends and
// polls both: one-way 450-byte messages (throughput) and a 10-byte ping-pong (round trip, with
// its p50 and p99). Raw ENet sends each payload as one reliable packet on channel 1 and flushes
// at once, as the kit does; its payloads are one byte longer, as the kit's padding byte makes
// them on the wire.
namespace
{
using Clock = std::chrono::steady_clock;
constexpr int MessagesPerIteration = 2000;
constexpr std::size_t ThroughputBytes = 450;
constexpr std::size_t PingBytes = 10;

// Two kit peers on 127.0.0.1, connected.
struct KitPair
{
    KitPair()
    {
        // Port 0 leaves the choice to the system; the client asks the server for the bound port
        // below.
        const RakNet::SocketDescriptor serverSocket(0, "127.0.0.1");
        server.Startup(1, &serverSocket, 1, RakNet::RakPeerInterface::DefaultThreadPriority);
        server.SetMaximumIncomingConnections(1);
        const RakNet::SocketDescriptor clientSocket;
        client.Startup(1, &clientSocket, 1, RakNet::RakPeerInterface::DefaultThreadPriority);
        client.Connect("127.0.0.1", server.GetMyBoundAddress().port, nullptr, 0, nullptr, 0, 30, 300, 0);
        // Each wait reads one peer's queue. The server's notice stays in its own queue while the
        // client's is awaited.
        toServer = awaitConnection(client, RakNet::ID_CONNECTION_REQUEST_ACCEPTED);
        toClient = awaitConnection(server, RakNet::ID_NEW_INCOMING_CONNECTION);
    }

    // Polls without sleeping until the wanted identifier arrives, dropping other messages on the
    // way. After five seconds it answers a default address.
    static RakNet::AddressOrGUID awaitConnection(RakNet::ReliableUdpPeer& peer, unsigned char identifier)
    {
        const auto until = Clock::now() + std::chrono::seconds(5);
        while (Clock::now() < until)
            if (RakNet::Packet* packet = peer.Receive())
            {
                const bool connected = packet->data[0] == identifier;
                // Copied before the packet goes back to the peer, as its memory may not be read
                // afterwards.
                const RakNet::RakNetGUID guid = packet->guid;
                peer.DeallocatePacket(packet);
                if (connected)
                    return RakNet::AddressOrGUID{guid, RakNet::UNASSIGNED_SYSTEM_ADDRESS};
            }
        return RakNet::AddressOrGUID{};
    }

    // Takes every waiting message; answers how many came.
    static int drain(RakNet::ReliableUdpPeer& peer)
    {
        int count = 0;
        while (RakNet::Packet* packet = peer.Receive())
        {
            ++count;
            peer.DeallocatePacket(packet);
        }
        return count;
    }

    // Reliable, ordered and on channel 1, like the reliable packets of EnetPair::send.
    static void send(RakNet::ReliableUdpPeer& peer, const RakNet::AddressOrGUID& to, const RakNet::BitStream& stream)
    {
        peer.Send(&stream, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 1, to, false, 0);
    }

    RakNet::ReliableUdpPeer server;
    RakNet::ReliableUdpPeer client;
    RakNet::AddressOrGUID toServer;
    RakNet::AddressOrGUID toClient;
};


// Built once before the timed loop and sent again each time, so filling the payload costs the
// measurement nothing.
RakNet::BitStream streamOf(std::size_t bytes)
{
    RakNet::BitStream stream;
    const std::vector<char> payload(bytes, 0x5A);
    stream.Write(payload.data(), static_cast<std::uint32_t>(payload.size()));
    return stream;
}

// Sorts the caller's list in place and picks by position: of 20000 trips, p50 is entry 10000 and
// p99 entry 19800. An empty list sets no counters, since there would be no entry to read.
void setPercentiles(benchmark::State& state, std::vector<double>& microseconds)
{
    if (microseconds.empty())
        return;
    std::sort(microseconds.begin(), microseconds.end());
    state.counters["p50_us"] = microseconds[microseconds.size() / 2];
    state.counters["p99_us"] = microseconds[std::min(microseconds.size() - 1, microseconds.size() * 99 / 100)];
}

void kitThroughput(benchmark::State& state)
{
    KitPair pair;
    const RakNet::BitStream stream = streamOf(ThroughputBytes);
    for (auto _ : state)
    {
        int received = 0;
        for (int i = 0; i < MessagesPerIteration; ++i)
        {
            KitPair::send(pair.client, pair.toServer, stream);
            // Messages are taken in while the burst is still going out, so they do not all pile up
            // at the server.
            received += KitPair::drain(pair.server);
            KitPair::drain(pair.client);
        }
        // The iteration ends with the last arrival, so its time covers delivery and not just the
        // sending calls.
        while (received < MessagesPerIteration)
        {
            received += KitPair::drain(pair.server);
            KitPair::drain(pair.client);
        }
    }
    // One iteration counts 2000 * 450 = 900000 bytes.
    state.SetBytesProcessed(state.iterations() * MessagesPerIteration * static_cast<std::int64_t>(ThroughputBytes));
}

void enetThroughput(benchmark::State& state)
{
    Bench::EnetPair pair(7);
    const std::vector<unsigned char> payload(ThroughputBytes + 1, 0x5A);
    for (auto _ : state)
    {
        int received = 0;
        for (int i = 0; i < MessagesPerIteration; ++i)
        {
            Bench::EnetPair::send(pair.toServer, payload);
            received += Bench::EnetPair::serviceHost(pair.server, 0);
            // The client receives no messages here, but ENet handles acknowledgements only when a
            // host is serviced, and reliable packets stay outstanding until then.
            Bench::EnetPair::serviceHost(pair.client, 0);
        }
        while (received < MessagesPerIteration)
        {
            received += Bench::EnetPair::serviceHost(pair.server, 0);
            Bench::EnetPair::serviceHost(pair.client, 0);
        }
    }
    // Counts 450 bytes a message although 451 are sent, so that both sides report the same amount
    // of work.
    state.SetBytesProcessed(state.iterations() * MessagesPerIteration * static_cast<std::int64_t>(ThroughputBytes));
}

void kitPingPong(benchmark::State& state)
{
    KitPair pair;
    const RakNet::BitStream stream = streamOf(PingBytes);
    std::vector<double> trips;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        KitPair::send(pair.client, pair.toServer, stream);
        // Spins instead of sleeping, as a sleep would add the scheduler's delay to the trip.
        while (KitPair::drain(pair.server) == 0)
        {
        }
        KitPair::send(pair.server, pair.toClient, stream);
        while (KitPair::drain(pair.client) == 0)
        {
        }
        trips.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    setPercentiles(state, trips);
}

void enetPingPong(benchmark::State& state)
{
    Bench::EnetPair pair(7);
    const std::vector<unsigned char> payload(PingBytes + 1, 0x5A);
    std::vector<double> trips;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        Bench::EnetPair::send(pair.toServer, payload);
        // Servicing the server alone is enough, because send has already flushed the client's
        // packet to the socket.
        while (Bench::EnetPair::serviceHost(pair.server, 0) == 0)
        {
        }
        Bench::EnetPair::send(pair.toClient, payload);
        while (Bench::EnetPair::serviceHost(pair.client, 0) == 0)
        {
        }
        trips.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    setPercentiles(state, trips);
}

// Wall-clock time is what counts, as the thread's processor time would leave out any waiting. The
// ping-pongs have a fixed count, which gives both sides equally many trips to take percentiles
// from.
BENCHMARK(enetThroughput)->Name("OneWay450Bytes/enet")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(kitThroughput)->Name("OneWay450Bytes/kit")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(enetPingPong)->Name("PingPong10Bytes/enet")->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(20000);
BENCHMARK(kitPingPong)->Name("PingPong10Bytes/kit")->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(20000);
}

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("kit / raw ENet time", "kit", "enet");
    return Bench::runBenchmarks(argc, argv, reporter);
}
