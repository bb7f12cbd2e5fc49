#pragma once

#include "logic/chunk/SectionData.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace QUADRON
{
// How many of each 12-bit block id the sections added hold, air (id 0) included. A section is
// walked as runs of equal byte triples (two ids each): stored terrain repeats a triple for long
// stretches, so a run is counted once where it ends rather than id by id.
class SectionIdCounts
{
public:
    static constexpr std::size_t IdCount = 4096;

    void clear();
    void addSection(const SectionData& section);
    std::int64_t count(std::size_t id) const;

private:
    // Eight counters an id, side by side in one cache line: a run's even and odd id take
    // counters of their own, and runs that end one after another take four such pairs in turn,
    // so that a row of short runs of the same ids does not wait on one counter.
    static constexpr int CounterPairs = 4;
    static constexpr int CountersPerId = 2 * CounterPairs;
    alignas(64) std::array<std::int64_t, IdCount * CountersPerId> m_counters{};
};
}
