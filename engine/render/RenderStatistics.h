#pragma once

#include <cstdint>

namespace ZEPH
{
// The renderer's counters of the frame statistics, added to while enabled; the engine resets
// the per-frame ones each frame.
struct RenderStatistics
{
    bool enabled = true;
    std::uint64_t gpuBufferBytes = 0;
    std::uint32_t lockTimes = 0;
    std::uint32_t drawCalls = 0;
    std::uint32_t vertexNum = 0;
    std::uint32_t triangleNum = 0;
    std::uint64_t textureBytes = 0;

    static RenderStatistics& get()
    {
        static RenderStatistics statistics;
        return statistics;
    }

    void addGpuBufferBytes(std::uint64_t bytes)
    {
        if (enabled)
            gpuBufferBytes += bytes;
    }
    // Clamped at 0.
    void subtractGpuBufferBytes(std::uint64_t bytes)
    {
        if (enabled)
            gpuBufferBytes = bytes < gpuBufferBytes ? gpuBufferBytes - bytes : 0;
    }
    void countUpload()
    {
        if (enabled)
            ++lockTimes;
    }
};
}
