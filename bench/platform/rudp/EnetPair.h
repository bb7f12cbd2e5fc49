/*
 * Sets up and tears down two ENet hosts that share the caller's thread, so nothing moves unless
 * somebody services them. The constructor pumps both until the handshake is through; afterwards
 * callers send on a peer and service the hosts in turn. The object owns both hosts, hence no
 * copies.
 */
#pragma once

#include <enet/enet.h>

#include <chrono>
#include <cstddef>
#include <vector>

namespace Bench
{
// Two raw ENet hosts on 127.0.0.1, connected: the reference peers of the network benchmarks.
struct EnetPair
{
    explicit EnetPair(std::size_t channels)
    {
        enet_initialize();
        ENetAddress serverAddress{};
        enet_address_set_host_ip(&serverAddress, "127.0.0.1");
        server = enet_host_create(&serverAddress, 1, channels, 0, 0);
        client = enet_host_create(nullptr, 1, channels, 0, 0);
        // The server was bound to port 0, which lets the system choose; the chosen port is read
        // back for the client.
        ENetAddress bound{};
        enet_socket_get_address(server->socket, &bound);
        enet_address_set_host_ip(&bound, "127.0.0.1");
        toServer = enet_host_connect(client, &bound, channels, 0);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Each end learns of the connection from the other's packets, so both are serviced in
        // every round.
        while ((toClient == nullptr || toServer->state != ENET_PEER_STATE_CONNECTED) &&
               std::chrono::steady_clock::now() < until)
        {
            ENetEvent event;
            while (enet_host_service(server, &event, 0) > 0)
                if (event.type == ENET_EVENT_TYPE_CONNECT)
                    toClient = event.peer;
            while (enet_host_service(client, &event, 0) > 0)
            {
            }
        }
    }
    ~EnetPair()
    {
        enet_host_destroy(client);
        enet_host_destroy(server);
    }
    EnetPair(const EnetPair&) = delete;
    EnetPair& operator=(const EnetPair&) = delete;

    // Services the host, waiting up to the time for a first event; answers the messages.
    static int serviceHost(ENetHost* host, enet_uint32 milliseconds)
    {
        int count = 0;
        ENetEvent event;
        while (enet_host_service(host, &event, milliseconds) > 0)
        {
            // After the first event the loop polls, and ends once nothing is waiting.
            milliseconds = 0;
            if (event.type == ENET_EVENT_TYPE_RECEIVE)
            {
                ++count;
                enet_packet_destroy(event.packet);
            }
        }
        return count;
    }

    static void send(ENetPeer* peer, const std::vector<unsigned char>& payload)
    {
        // Channel 1 exists only if the pair was made with at least two channels. The flush sends
        // the packet now instead of at the next service call.
        enet_peer_send(peer, 1, enet_packet_create(payload.data(), payload.size(), ENET_PACKET_FLAG_RELIABLE));
        enet_host_flush(peer->host);
    }

    ENetHost* server = nullptr;
    ENetHost* client = nullptr;
    ENetPeer* toServer = nullptr;
    ENetPeer* toClient = nullptr;
};
}
