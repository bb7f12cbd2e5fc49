/*
 * Collects the sections whose blocks changed until the pipeline takes them. passOn drops marks
 * already sent for a section, and the recorder turns the remaining bits into coordinates in a set,
 * which absorbs duplicates.
 */
#include "client/chunk/SectionDirtyMarks.h"

namespace QUADRON
{
void SectionDirtyMarks::passOn(const SectionCoord& section, unsigned marks)
{
    MarkedSection& known = m_marked[slotOf(section)];
    // Another section may hold the slot; it is evicted with its marks. If it comes back it is
    // passed on again, which costs a repeat but loses nothing.
    if (known.section != section)
        known = {section, 0};
    // With known marks 0b0000001 and marks 0b0000011, fresh is 0b0000010, so only the x - 1
    // neighbour goes on.
    const unsigned fresh = marks & ~known.marks;
    known.marks |= marks;
    if (fresh != 0)
        markSectionsDirty(section, fresh);
}

void SectionDirtyRecorder::markSectionsDirty(const SectionCoord& section, unsigned marks)
{
    // The order must match the bits of marksOfLocal, y + 1 before y - 1.
    const SectionCoord marked[7] = {section,
                                    {section.x - 1, section.y, section.z},
                                    {section.x + 1, section.y, section.z},
                                    {section.x, section.y + 1, section.z},
                                    {section.x, section.y - 1, section.z},
                                    {section.x, section.y, section.z - 1},
                                    {section.x, section.y, section.z + 1}};
    for (int bit = 0; bit < 7; ++bit)
        if ((marks >> bit & 1) != 0)
            m_sections.insert(marked[bit]);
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
    // A moved-from set has unspecified contents, so it is emptied explicitly.
    m_sections.clear();
    // Without this, the filter would swallow new changes to the sections just handed over.
    forgetMarkedSections();
    return sections;
}
}
