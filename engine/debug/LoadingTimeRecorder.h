#pragma once

#include "engine/debug/Fnv1aHash.h"
#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace ZEPH
{
// Wall-clock marks of loading phases ("sections") and named start/stop intervals ("areas"),
// in wall-clock milliseconds, kept while recording is on and printed once.
class LoadingTimeRecorder
{
public:
    void setRecording(bool on) { m_bRecording = on; }
    bool isRecording() const { return m_bRecording; }

    void recordSection(const std::string& name, std::int64_t milliseconds);
    void startArea(const std::string& name, std::int64_t milliseconds);
    // A stop of an area that never started is ignored.
    void stopArea(const std::string& name, std::int64_t milliseconds);

    // The section report: one line per pair of consecutive marks and a total line; empty
    // without marks. Empties the marks.
    String takeSectionReport();
    // The area report: one line per area, "area number exception" where starts and stops do
    // not pair up; empty without areas. Empties the areas.
    String takeAreaReport();

    std::size_t getSectionCount() const { return m_sections.size(); }

private:
    struct Section
    {
        String name;
        std::int64_t time;
    };
    struct Area
    {
        std::vector<std::int64_t, SA<std::int64_t>> starts;
        std::vector<std::int64_t, SA<std::int64_t>> stops;
    };

    bool m_bRecording = false;
    std::vector<Section, SA<Section>> m_sections;
    std::unordered_map<String, Area, Fnv1aHash, std::equal_to<>, SA<std::pair<const String, Area>>> m_areas;
};
}
