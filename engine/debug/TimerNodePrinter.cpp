#include "engine/debug/TimerNodePrinter.h"

#include <algorithm>
#include <limits>

namespace ZEPH
{
void TimerNodePrinter::printSummary(std::ostream& stream, const TimerNode& node, std::uint32_t frames)
{
    std::uint64_t sumCount = 0;
    std::uint64_t totalTime = 0;
    std::uint64_t maxTime = 0;
    std::int32_t maxCount = 0;
    std::uint32_t minCount = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t counted = 0;
    for (std::uint32_t i = 0; i < frames; ++i)
    {
        if (!node.hasData(i))
        {
            ++counted;
            minCount = 0;
            continue;
        }
        const TimerFrame& frame = node.frame(i);
        if (!frame.isValid())
            continue;
        ++counted;
        sumCount += static_cast<std::uint64_t>(frame.count);
        totalTime += frame.time;
        maxCount = std::max(maxCount, frame.count);
        minCount = std::min(minCount, static_cast<std::uint32_t>(frame.count));
        maxTime = std::max(maxTime, frame.time);
    }

    const float callsPerFrame = counted != 0 ? static_cast<float>(sumCount) / static_cast<float>(counted) : 0.0f;
    const float timePerCall = sumCount != 0 ? toMilliseconds(totalTime) / static_cast<float>(sumCount) : 0.0f;
    const float timePerFrame = counted != 0 ? toMilliseconds(totalTime) / static_cast<float>(counted) : 0.0f;
    stream << callsPerFrame << ", " << maxCount << ", " << (counted != 0 ? minCount : 0u) << ", " << timePerCall
           << ", " << timePerFrame << ", " << toMilliseconds(maxTime);
}

void TimerNodePrinter::printSeries(std::ostream& stream, const TimerNode& node, std::uint32_t frames)
{
    for (std::uint32_t i = 0; i < frames; ++i)
    {
        if (!node.hasData(i))
            stream << "no data, ";
        else if (!node.frame(i).isValid())
            stream << "invalid, ";
        else
            stream << toMilliseconds(node.frame(i).time) << ", ";
    }
}

void TimerNodePrinter::printComparison(std::ostream& stream, const TimerNode& node, std::uint32_t frames)
{
    struct Half
    {
        std::uint64_t total = 0;
        std::uint64_t longest = 0;
        std::uint32_t valid = 0;
    } halves[2];

    for (std::uint32_t i = 0; i < frames && node.hasData(i); ++i)
    {
        const TimerFrame& frame = node.frame(i);
        if (!frame.isValid())
            continue;
        Half& half = halves[i % 2];
        half.total += frame.time;
        half.longest = std::max(half.longest, frame.time);
        ++half.valid;
    }

    const Half& even = halves[0];
    const Half& odd = halves[1];
    if (even.valid == 0 || odd.valid == 0)
    {
        stream << "invalid (may occurred disjoint event in all frames)";
        return;
    }
    const float averageEven = toMilliseconds(even.total) / static_cast<float>(even.valid);
    const float averageOdd = toMilliseconds(odd.total) / static_cast<float>(odd.valid);
    stream << averageEven / averageOdd << ", " << toMilliseconds(even.longest) / toMilliseconds(odd.longest);
}
}
