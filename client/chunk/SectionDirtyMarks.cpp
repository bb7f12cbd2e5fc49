#include "client/chunk/SectionDirtyMarks.h"

namespace QUADRON
{
namespace
{
// The neighbour directions a block on its section's border marks.
enum NeighbourBit : unsigned
{
    MinusX = 1,
    PlusX = 2,
    PlusY = 4,
    MinusY = 8,
    MinusZ = 16,
    PlusZ = 32,
};
}

SectionDirtyRecorder::MarkedSection& SectionDirtyRecorder::markedEntryOf(const SectionCoord& section)
{
    for (unsigned i = 0; i < m_nRecent; ++i)
        if (m_recent[i].section == section)
            return m_recent[i];
    m_sections.insert(section);
    MarkedSection& entry = m_recent[m_nNextRecent];
    m_nNextRecent = (m_nNextRecent + 1) % kRecentSections;
    if (m_nRecent < kRecentSections)
        ++m_nRecent;
    entry = {section, 0};
    return entry;
}

void SectionDirtyRecorder::markBlockDirty(const BlockPos& pos)
{
    const SectionCoord section{pos.x >> 4, pos.y >> 4, pos.z >> 4};
    const int x = pos.x & 15;
    const int y = pos.y & 15;
    const int z = pos.z & 15;
    const unsigned wanted = (x == 0 ? MinusX : x == 15 ? PlusX : 0u) |
                            (y == 15 && section.y < 15 ? PlusY : y == 0 && section.y > 0 ? MinusY : 0u) |
                            (z == 0 ? MinusZ : z == 15 ? PlusZ : 0u);
    MarkedSection& entry = markedEntryOf(section);
    const unsigned missing = wanted & ~entry.neighbours;
    if (missing == 0)
        return;
    entry.neighbours |= missing;
    if (missing & MinusX)
        m_sections.insert({section.x - 1, section.y, section.z});
    if (missing & PlusX)
        m_sections.insert({section.x + 1, section.y, section.z});
    if (missing & PlusY)
        m_sections.insert({section.x, section.y + 1, section.z});
    if (missing & MinusY)
        m_sections.insert({section.x, section.y - 1, section.z});
    if (missing & MinusZ)
        m_sections.insert({section.x, section.y, section.z - 1});
    if (missing & PlusZ)
        m_sections.insert({section.x, section.y, section.z + 1});
}

void SectionDirtyRecorder::markSectionDirty(const SectionCoord& section) { m_sections.insert(section); }

void SectionDirtyRecorder::markSectionAndNeighboursDirty(const SectionCoord& section)
{
    m_sections.insert(section);
    m_sections.insert({section.x - 1, section.y, section.z});
    m_sections.insert({section.x + 1, section.y, section.z});
    m_sections.insert({section.x, section.y, section.z - 1});
    m_sections.insert({section.x, section.y, section.z + 1});
    m_sections.insert({section.x, section.y > 0 ? section.y - 1 : section.y + 1, section.z});
}

std::set<SectionCoord> SectionDirtyRecorder::take()
{
    std::set<SectionCoord> sections = std::move(m_sections);
    m_sections.clear();
    m_nRecent = 0;
    m_nNextRecent = 0;
    return sections;
}
}
