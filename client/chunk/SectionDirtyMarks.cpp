#include "client/chunk/SectionDirtyMarks.h"

#include <algorithm>

namespace QUADRON
{
void SectionDirtyRecorder::markNewBlockDirty(const BlockPos& pos, const SectionCoord& section, unsigned borders)
{
    const int x = pos.x & 15;
    const int y = pos.y & 15;
    const int z = pos.z & 15;
    unsigned& done = recentMarks(section);
    // Each of the sections this block marks, once while its section stays among the recent ones.
    const auto mark = [&](unsigned bit, const SectionCoord& marked) {
        if ((done & bit) != 0)
            return;
        done |= bit;
        m_sections.insert(marked);
    };
    mark(1u << 0, section);
    if (borders == 0)
        return;
    if (x == 0)
        mark(1u << 1, {section.x - 1, section.y, section.z});
    else if (x == 15)
        mark(1u << 2, {section.x + 1, section.y, section.z});
    if (y == 15 && section.y < 15)
        mark(1u << 3, {section.x, section.y + 1, section.z});
    else if (y == 0 && section.y > 0)
        mark(1u << 4, {section.x, section.y - 1, section.z});
    if (z == 0)
        mark(1u << 5, {section.x, section.y, section.z - 1});
    else if (z == 15)
        mark(1u << 6, {section.x, section.y, section.z + 1});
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

unsigned& SectionDirtyRecorder::recentMarks(const SectionCoord& section)
{
    for (std::size_t i = 0; i < m_nRecent; ++i)
        if (m_recent[i].section == section)
            return m_recent[i].marked;
    RecentSection& replaced = m_recent[m_nNextRecent];
    m_nNextRecent = (m_nNextRecent + 1) % kRecentSections;
    m_nRecent = std::min(m_nRecent + 1, kRecentSections);
    replaced = {section, 0};
    return replaced.marked;
}

std::set<SectionCoord> SectionDirtyRecorder::take()
{
    std::set<SectionCoord> sections = std::move(m_sections);
    m_sections.clear();
    m_nRecent = 0;
    m_nNextRecent = 0;
    forgetLastBlock();
    return sections;
}
}
