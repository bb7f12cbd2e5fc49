#pragma once

#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"

#include <cstddef>
#include <functional>
#include <set>
#include <string_view>

namespace ZEPH
{
// Label texts made at run time for the timers, which keep the pointers they are given: each
// distinct text is stored once for the life of the process. One set for the CPU timer, one for
// the GPU timer. Main thread.
class TimerLabelSet
{
public:
    static TimerLabelSet& cpu();
    static TimerLabelSet& gpu();

    // The stored copy of the text; allocates only the first time a text is seen.
    const char* keep(std::string_view text);
    std::size_t size() const { return m_labels.size(); }
    bool contains(std::string_view text) const { return m_labels.find(text) != m_labels.end(); }

private:
    std::set<String, std::less<>, SA<String>> m_labels;
};
}
