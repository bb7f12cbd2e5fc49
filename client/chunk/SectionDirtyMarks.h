#pragma once

#include "logic/mapstorage/BlockPos.h"

#include <cstdint>
#include <set>
#include <tuple>

namespace QUADRON
{
// A section by chunk x, section index (y >> 4) and chunk z.
struct SectionCoord
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;

    friend constexpr bool operator==(const SectionCoord&, const SectionCoord&) = default;
    friend constexpr bool operator<(const SectionCoord& a, const SectionCoord& b)
    {
        return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z);
    }
};

// Where chunk changes ask for sections to be tessellated again.
class SectionDirtyMarks
{
public:
    virtual ~SectionDirtyMarks() = default;

    // A block's look changed (its light or, in full-light mode, its id).
    virtual void markBlockDirty(const BlockPos& pos) = 0;
    virtual void markSectionDirty(const SectionCoord& section) = 0;
    // The section and its six neighbours, whose border blocks read its light.
    virtual void markSectionAndNeighboursDirty(const SectionCoord& section) = 0;
};

// Keeps the sections marked, as the section pipeline will mark them, until it takes them.
// One thread at a time, as the chunks it serves.
class SectionDirtyRecorder : public SectionDirtyMarks
{
public:
    // The block's section, and the neighbour section beside a block on its border.
    void markBlockDirty(const BlockPos& pos) override;
    void markSectionDirty(const SectionCoord& section) override;
    // The section, its four horizontal neighbours, and the one below (above for section 0).
    void markSectionAndNeighboursDirty(const SectionCoord& section) override;

    // The sections marked since the last take.
    std::set<SectionCoord> take();

private:
    std::set<SectionCoord> m_sections;
    // A light spread marks block after block of one section: those that mark the same sections
    // as the one before cost nothing.
    SectionCoord m_lastSection;
    unsigned m_nLastBorders = 0;
    bool m_bHasLast = false;
};
}
