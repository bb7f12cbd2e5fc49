#pragma once

#include <array>
#include <cstdint>

namespace ZEPH
{
struct FrameEntry
{
    std::int64_t start = 0;    // ns stamp at which the frame began
    std::int64_t duration = 0; // ns
    std::int32_t cpuRecordCount = 0;
    std::int32_t gpuRecordCount = 0;
};

// What a run of the newest frames adds up to.
struct FrameWindow
{
    std::uint64_t frames = 0;
    std::int64_t span = 0; // from the start of the oldest frame to the end of the newest, ns
    std::int64_t shortest = 0;
    std::int64_t longest = 0;

    // Frames per second over the span; 0 for an empty window.
    float getFps() const;
};

// A record-count summary over a run of the newest frames.
struct RecordCountSummary
{
    float average = 0.0f;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
};

// The ring of the last Capacity frames; distance 0 is the newest frame.
class FrameHistory
{
public:
    static constexpr std::uint32_t Capacity = 5000;

    void push(std::int64_t start, std::int64_t duration);
    std::uint64_t getFilled() const { return m_nFilled; }
    void resetFilled() { m_nFilled = 0; }

    FrameEntry& newest() { return at(0); }
    const FrameEntry& at(std::uint64_t distance) const
    {
        return m_entries[(m_nHead + 2 * Capacity - 1 - distance % Capacity) % Capacity];
    }
    FrameEntry& at(std::uint64_t distance)
    {
        return m_entries[(m_nHead + 2 * Capacity - 1 - distance % Capacity) % Capacity];
    }

    // The newest min(frames, filled) frames.
    FrameWindow window(std::uint64_t frames) const;
    RecordCountSummary cpuRecordCounts(std::uint64_t frames) const;
    RecordCountSummary gpuRecordCounts(std::uint64_t frames) const;

private:
    RecordCountSummary recordCounts(std::uint64_t frames, std::int32_t FrameEntry::*field) const;

    std::array<FrameEntry, Capacity> m_entries{};
    std::uint64_t m_nHead = 0;
    std::uint64_t m_nFilled = 0;
};
}
