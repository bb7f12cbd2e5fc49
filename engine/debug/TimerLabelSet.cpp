/*
 * Stores each distinct label once and hands out a pointer to it; set nodes do not move, so earlier
 * pointers survive later insertions.
 */
#include "engine/debug/TimerLabelSet.h"

namespace ZEPH
{
TimerLabelSet& TimerLabelSet::cpu()
{
    static TimerLabelSet labels;
    return labels;
}

TimerLabelSet& TimerLabelSet::gpu()
{
    static TimerLabelSet labels;
    return labels;
}

const char* TimerLabelSet::keep(std::string_view text)
{
    const auto found = m_labels.find(text);
    if (found != m_labels.end())
        return found->c_str();
    return m_labels.emplace(text.data(), text.size()).first->c_str();
}
}
