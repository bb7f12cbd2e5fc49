#pragma once

#include <cstdint>

namespace RakNet
{
// Process-wide switches for tests, read by every peer as it runs: a scale applied to each
// time-out, ping interval and connect deadline (1 in production), and the share of received
// datagrams a peer drops as if the network lost them (0 in production).
class PeerTestHooks
{
public:
    // Scales below 1 make tests of time-outs fast; a scale of 0 or less is taken as 1.
    static void setTimeScale(double scale);
    static double timeScale();
    // A duration in milliseconds after the scale, at least 1.
    static std::uint32_t scaled(std::uint32_t milliseconds);
    // The connect deadline and the window for a new connection's hello on their own scale, so
    // that tests of short time-outs on a loaded machine still connect; 0 or less: the time scale.
    static void setConnectTimeScale(double scale);
    static std::uint32_t scaledConnect(std::uint32_t milliseconds);

    // 0 to 1; outside values are clamped.
    static void setLossRate(double rate);
    static double lossRate();
    // How many datagrams the peers of the process have dropped for a loss rate so far.
    static std::uint64_t droppedDatagrams();
    static void countDroppedDatagram();
};
}
