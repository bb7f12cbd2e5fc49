#pragma once

#include "logic/mapstorage/BlockPos.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <set>

namespace QUADRON
{
// A section by chunk x, section index (y >> 4) and chunk z.
struct SectionCoord
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;

    friend constexpr bool operator==(const SectionCoord&, const SectionCoord&) = default;
    // Written out rather than through std::tie: every light change of a spread compares with it.
    friend constexpr bool operator<(const SectionCoord& a, const SectionCoord& b)
    {
        if (a.x != b.x)
            return a.x < b.x;
        if (a.y != b.y)
            return a.y < b.y;
        return a.z < b.z;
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
    // A light spread marks block after block of the few sections its front crosses: for each of
    // the last of those, which of the sections a block there marks (a bit each: itself, then its
    // neighbours) are marked already, so that marking them again costs nothing.
    struct RecentSection
    {
        SectionCoord section;
        unsigned marked = 0;
    };
    static constexpr std::size_t kRecentSections = 8;
    // The bits of SECTION, which becomes a recent one if it is not.
    unsigned& recentMarks(const SectionCoord& section);

    std::array<RecentSection, kRecentSections> m_recent;
    std::size_t m_nRecent = 0;
    std::size_t m_nNextRecent = 0;
};
}
