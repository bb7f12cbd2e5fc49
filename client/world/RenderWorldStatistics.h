#pragma once

#include <cstdint>

namespace QUADRON
{
// What the render world counts for the developer overlay's render text, in the text's order.
// Sizes are in megabytes.
struct RenderWorldStatistics
{
    std::uint64_t renders[2] = {0, 0};
    std::uint64_t updates[2] = {0, 0};
    // The data statistics: "c" count, its size, "ms" count, its size, "hs" and "r" counts and
    // their size.
    std::uint64_t dataCount = 0;
    float dataMegabytes = 0.0f;
    std::uint64_t meshCount = 0;
    float meshMegabytes = 0.0f;
    std::uint64_t heightCount = 0;
    std::uint64_t rasterCount = 0;
    float rasterMegabytes = 0.0f;
    std::uint64_t rasterised = 0;
    std::int32_t currentRangeInChunks = 0;
};

// The render world's side of the render text. The client world object holds its render world
// through the frame interface below it; the render world that keeps statistics implements this
// too, and a render world without it shows zeros.
class RenderWorldStatisticsSource
{
public:
    virtual ~RenderWorldStatisticsSource() = default;
    // The data statistics again, from what the render world holds now.
    virtual void updateDataStatistics() = 0;
    virtual const RenderWorldStatistics& getStatistics() const = 0;

protected:
    RenderWorldStatisticsSource() = default;
    RenderWorldStatisticsSource(const RenderWorldStatisticsSource&) = default;
    RenderWorldStatisticsSource& operator=(const RenderWorldStatisticsSource&) = default;
};
}
