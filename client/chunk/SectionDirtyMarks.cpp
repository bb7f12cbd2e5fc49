#include "client/chunk/SectionDirtyMarks.h"

namespace QUADRON
{
void SectionDirtyRecorder::markNewBlockDirty(const BlockPos& pos, const SectionCoord& section, unsigned borders)
{
    const int x = pos.x & 15;
    const int y = pos.y & 15;
    const int z = pos.z & 15;
    m_sections.insert(section);
    if (borders == 0)
        return;
    if (x == 0)
        m_sections.insert({section.x - 1, section.y, section.z});
    else if (x == 15)
        m_sections.insert({section.x + 1, section.y, section.z});
    if (y == 15 && section.y < 15)
        m_sections.insert({section.x, section.y + 1, section.z});
    else if (y == 0 && section.y > 0)
        m_sections.insert({section.x, section.y - 1, section.z});
    if (z == 0)
        m_sections.insert({section.x, section.y, section.z - 1});
    else if (z == 15)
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
    forgetLastBlock();
    return sections;
}
}
