/*
 * Holds the test switches in process-wide atomics, so tests can change them while peers read them
 * on other threads. Setters replace unusable values before storing, so readers need no checks.
 * Durations go through one helper that applies a scale.
 */
#include "platform/rudp/PeerTestHooks.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace RakNet
{
namespace
{
std::atomic<double> g_timeScale{1.0};
// 0 means no scale of its own: scaledConnect then falls back to the time scale.
std::atomic<double> g_connectTimeScale{0.0};

std::uint32_t scaledBy(std::uint32_t milliseconds, double scale)
{
    const double value = std::round(static_cast<double>(milliseconds) * scale);
    // 30 ms at a scale of 0.01 rounds to 0 and becomes 1; the upper bound keeps the conversion to
    // 32 bits defined.
    return static_cast<std::uint32_t>(std::clamp(value, 1.0, 4294967295.0));
}
std::atomic<double> g_lossRate{0.0};
std::atomic<std::uint64_t> g_dropped{0};
}

void PeerTestHooks::setTimeScale(double scale)
{
    // NaN fails the comparison and infinity the finite test; both become 1.
    g_timeScale.store(scale > 0.0 && std::isfinite(scale) ? scale : 1.0, std::memory_order_relaxed);
}

double PeerTestHooks::timeScale()
{
    return g_timeScale.load(std::memory_order_relaxed);
}

std::uint32_t PeerTestHooks::scaled(std::uint32_t milliseconds)
{
    return scaledBy(milliseconds, timeScale());
}

void PeerTestHooks::setConnectTimeScale(double scale)
{
    g_connectTimeScale.store(scale > 0.0 && std::isfinite(scale) ? scale : 0.0, std::memory_order_relaxed);
}

std::uint32_t PeerTestHooks::scaledConnect(std::uint32_t milliseconds)
{
    // Loaded once, so a concurrent change cannot slip in between the test and the use.
    const double own = g_connectTimeScale.load(std::memory_order_relaxed);
    return scaledBy(milliseconds, own > 0.0 ? own : timeScale());
}

void PeerTestHooks::setLossRate(double rate)
{
    // Tested first because clamp would let NaN through.
    g_lossRate.store(std::isfinite(rate) ? std::clamp(rate, 0.0, 1.0) : 0.0, std::memory_order_relaxed);
}

double PeerTestHooks::lossRate()
{
    return g_lossRate.load(std::memory_order_relaxed);
}

std::uint64_t PeerTestHooks::droppedDatagrams()
{
    return g_dropped.load(std::memory_order_relaxed);
}

void PeerTestHooks::countDroppedDatagram()
{
    g_dropped.fetch_add(1, std::memory_order_relaxed);
}
}
