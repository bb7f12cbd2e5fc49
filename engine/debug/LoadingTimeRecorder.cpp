/*
 * Collects names with caller-supplied times while recording is on and turns them into text.
 * Sections form one sequence in which neighbouring marks are subtracted; areas keep separate start
 * and stop lists per name, paired by index. Each report empties its own container, so marks are
 * reported once.
 */
#include "engine/debug/LoadingTimeRecorder.h"

#include <algorithm>
#include <cstdio>

namespace ZEPH
{
namespace
{
void appendFormatted(String& text, const char* format, auto... values)
{
    // snprintf returns the length the full text would have had, so the appended length is capped
    // at the 255 characters that fit; a longer line loses its end, newline included.
    char line[256];
    const int length = std::snprintf(line, sizeof(line), format, values...);
    if (length > 0)
        text.append(line, std::min<std::size_t>(static_cast<std::size_t>(length), sizeof(line) - 1));
}
}

void LoadingTimeRecorder::recordSection(const std::string& name, std::int64_t milliseconds)
{
    if (m_bRecording)
        m_sections.push_back({String(name.c_str(), name.size()), milliseconds});
}

void LoadingTimeRecorder::startArea(const std::string& name, std::int64_t milliseconds)
{
    if (m_bRecording)
        m_areas[String(name.c_str(), name.size())].starts.push_back(milliseconds);
}

void LoadingTimeRecorder::stopArea(const std::string& name, std::int64_t milliseconds)
{
    if (!m_bRecording)
        return;
    // Uses find, not operator[], so that a stray stop does not create an area.
    auto found = m_areas.find(std::string_view(name));
    if (found != m_areas.end())
        found->second.stops.push_back(milliseconds);
}

String LoadingTimeRecorder::takeSectionReport()
{
    String text;
    if (m_sections.empty())
        return text;
    const Section& first = m_sections.front();
    const Section& last = m_sections.back();
    const auto total = static_cast<unsigned long long>(last.time - first.time);
    // A single mark skips this loop and leaves just the total line, naming that mark twice with
    // time 0.
    for (std::size_t i = 0; i + 1 < m_sections.size(); ++i)
    {
        const auto difference = static_cast<unsigned long long>(m_sections[i + 1].time - m_sections[i].time);
        // Marks at 100, 150 and 300 give a total of 200; the first pair's 50 is 25 percent.
        const float share = 1.0f / static_cast<float>(total) * static_cast<float>(difference) * 100.0f;
        appendFormatted(text, "%32s \t%32s\t time:%5llu \t %2.4f%%\n", m_sections[i].name.c_str(),
                        m_sections[i + 1].name.c_str(), difference, static_cast<double>(share));
    }
    appendFormatted(text, "%32s \t%32s\t time:%5llu\n", first.name.c_str(), last.name.c_str(), total);
    m_sections.clear();
    return text;
}

String LoadingTimeRecorder::takeAreaReport()
{
    String text;
    for (const auto& [name, area] : m_areas)
    {
        if (area.starts.size() != area.stops.size())
        {
            text += name.c_str();
            text += "area number exception\n";
            continue;
        }
        // Starts 10, 40 with stops 25, 70 add up to 15 + 30 = 45, count 2.
        unsigned long long total = 0;
        for (std::size_t i = 0; i < area.starts.size(); ++i)
            total += static_cast<unsigned long long>(area.stops[i] - area.starts[i]);
        appendFormatted(text, "%32s \tcount%5u\t time:%5llu\n", name.c_str(),
                        static_cast<unsigned>(area.starts.size()), total);
    }
    m_areas.clear();
    return text;
}
}
