#pragma once

#include "logic/mapstorage/BlockPos.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <set>
#include <utility>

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
    // the few sections its front crosses: a block whose sections were all passed on since the
    // last forgetMarkedSections is not passed on again.
    void markBlockDirty(const BlockPos& pos)
    {
        const SectionCoord section{pos.x >> 4, pos.y >> 4, pos.z >> 4};
        const MarkedSection& known = m_marked[slotOf(section)];
        // Most blocks of a section lie off its borders and mark only the section itself.
        if (known.section == section && (known.marks & 1) != 0 &&
            (!onSectionBorder(pos) || (known.marks & marksOf(pos, section.y)) == marksOf(pos, section.y)))
            return;
        passOn(section, marksOf(pos, section.y));
    }
    // Blocks of one section changed at once, their marks (marksOfCell) joined: as markBlockDirty
    // for each of them.
    void markSectionCellsDirty(const SectionCoord& section, unsigned marks) { passOn(section, marks); }
    virtual void markSectionDirty(const SectionCoord& section) = 0;
    // The section and its six neighbours, whose border blocks read its light.
    virtual void markSectionAndNeighboursDirty(const SectionCoord& section) = 0;
    // The section takes part in an edit of many blocks at once: its rebuild may wait for the
    // edit's end rather than follow each block.
    virtual void markSectionBulkEdit(const SectionCoord& section) = 0;

    // The sections a block marks, a bit each: 0 its own, 1 x - 1, 2 x + 1, 3 y + 1, 4 y - 1,
    // 5 z - 1, 6 z + 1; none below section 0 or above section 15.
    static unsigned marksOf(const BlockPos& pos, int sectionY)
    {
        return marksOfLocal(pos.x & 15, pos.y & 15, pos.z & 15, sectionY);
    }
    // The same for a cell of a section's arrays, (y * 16 + z) * 16 + x.
    static unsigned marksOfCell(int cell, int sectionY)
    {
        return marksOfLocal(cell & 15, cell >> 8 & 15, cell >> 4 & 15, sectionY);
    }
    static unsigned marksOfLocal(int x, int y, int z, int sectionY)
    {
        return 1u | unsigned(x == 0) << 1 | unsigned(x == 15) << 2 | unsigned(y == 15 && sectionY < 15) << 3 |
               unsigned(y == 0 && sectionY > 0) << 4 | unsigned(z == 0) << 5 | unsigned(z == 15) << 6;
    }

    // x, y or z is 0 or 15 within the section.
    static bool onSectionBorder(const BlockPos& pos)
    {
        return ((pos.x + 1) & 14) == 0 || ((pos.y + 1) & 14) == 0 || ((pos.z + 1) & 14) == 0;
    }

protected:
    // The sections of the bits of marksOf, beside SECTION, that are not passed on yet.
    virtual void markSectionsDirty(const SectionCoord& section, unsigned marks) = 0;
    // The marks passed on are forgotten: every block is passed on again.
    void forgetMarkedSections() { m_marked = {}; }

private:
    static std::size_t slotOf(const SectionCoord& section)
    {
        return static_cast<std::size_t>((section.x & 3) << 6 | (section.z & 3) << 4 | (section.y & 15));
    }
    // The marks not passed on yet go on, and are remembered.
    void passOn(const SectionCoord& section, unsigned marks);

    // Sections by the low two bits of their chunk coordinates and their height, so that those
    // of 4 x 4 whole chunk columns never take each other's place, with the marks passed on for
    // them.
    struct MarkedSection
    {
        SectionCoord section;
        unsigned marks = 0;
    };
    std::array<MarkedSection, 256> m_marked{};
};

// Keeps the sections marked, as the section pipeline will mark them, until it takes them.
// One thread at a time, as the chunks it serves.
class SectionDirtyRecorder : public SectionDirtyMarks
{
public:
    void markSectionDirty(const SectionCoord& section) override;
    // The section, its four horizontal neighbours, and the one below (above for section 0).
    void markSectionAndNeighboursDirty(const SectionCoord& section) override;
    void markSectionBulkEdit(const SectionCoord& section) override { m_bulkEdits.insert(section); }

    // The sections marked since the last take.
    std::set<SectionCoord> take();
    // The sections of bulk edits since the last take of them.
    std::set<SectionCoord> takeBulkEdits() { return std::exchange(m_bulkEdits, {}); }

protected:
    void markSectionsDirty(const SectionCoord& section, unsigned marks) override;

private:
    std::set<SectionCoord> m_sections;
    std::set<SectionCoord> m_bulkEdits;
};
}
