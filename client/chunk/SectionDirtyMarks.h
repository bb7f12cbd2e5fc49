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

    // A block's look changed (its light or, in full-light mode, its id): its section, and the
    // neighbour section beside a block on its border. A light spread marks block after block of
    // one section: one that marks the same sections as the block before is not passed on.
    void markBlockDirty(const BlockPos& pos)
    {
        const SectionCoord section{pos.x >> 4, pos.y >> 4, pos.z >> 4};
        const unsigned borders = bordersOf(pos);
        if (m_bHasLast && section == m_lastSection && borders == m_nLastBorders)
            return;
        m_lastSection = section;
        m_nLastBorders = borders;
        m_bHasLast = true;
        markNewBlockDirty(pos, section, borders);
    }
    virtual void markSectionDirty(const SectionCoord& section) = 0;
    // The section and its six neighbours, whose border blocks read its light.
    virtual void markSectionAndNeighboursDirty(const SectionCoord& section) = 0;

    // Which borders of its section a block lies on: bit 0 x 0, 1 x 15, 2 y 0, 3 y 15, 4 z 0, 5 z 15.
    static unsigned bordersOf(const BlockPos& pos)
    {
        const int x = pos.x & 15;
        const int y = pos.y & 15;
        const int z = pos.z & 15;
        return unsigned(x == 0) | unsigned(x == 15) << 1 | unsigned(y == 0) << 2 | unsigned(y == 15) << 3 |
               unsigned(z == 0) << 4 | unsigned(z == 15) << 5;
    }

protected:
    // A block that marks other sections than the block before it.
    virtual void markNewBlockDirty(const BlockPos& pos, const SectionCoord& section, unsigned borders) = 0;
    // The next block is passed on whatever the last one marked.
    void forgetLastBlock() { m_bHasLast = false; }

private:
    SectionCoord m_lastSection;
    unsigned m_nLastBorders = 0;
    bool m_bHasLast = false;
};

// Keeps the sections marked, as the section pipeline will mark them, until it takes them.
// One thread at a time, as the chunks it serves.
class SectionDirtyRecorder : public SectionDirtyMarks
{
public:
    void markSectionDirty(const SectionCoord& section) override;
    // The section, its four horizontal neighbours, and the one below (above for section 0).
    void markSectionAndNeighboursDirty(const SectionCoord& section) override;

    // The sections marked since the last take.
    std::set<SectionCoord> take();

protected:
    void markNewBlockDirty(const BlockPos& pos, const SectionCoord& section, unsigned borders) override;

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
