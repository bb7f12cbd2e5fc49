/*
 * Keeps the events in one of two stores at a time: once the vector holds anything, it holds them
 * all and the inline array is ignored until the vector drains.
 */
#include "engine/actor/ActorThreadEventSet.h"

#include "engine/actor/ActorThreadEvent.h"

namespace ZEPH
{
bool ActorThreadEventSet::insert(ActorThreadEvent* event)
{
    if (count(event) != 0)
        return false;
    m_nScriptKeptBytes += event->ScriptKeptBytes();
    if (m_spilled.empty() && m_nInline < InlineCount)
    {
        m_inline[m_nInline++] = event;
        return true;
    }
    if (m_spilled.empty())
    {
        // The fifth event moves the four inline ones over first; zeroing the inline count makes
        // the set read as empty once the vector has drained.
        m_spilled.assign(m_inline.begin(), m_inline.end());
        m_nInline = 0;
    }
    m_spilled.push_back(event);
    return true;
}

std::size_t ActorThreadEventSet::erase(ActorThreadEvent* event)
{
    ActorThreadEvent** first = data();
    ActorThreadEvent** last = first + size();
    ActorThreadEvent** found = std::find(first, last, event);
    if (found == last)
        return 0;
    m_nScriptKeptBytes -= event->ScriptKeptBytes();
    *found = *(last - 1);
    removeLast();
    return 1;
}

ActorThreadEvent* ActorThreadEventSet::takeAny()
{
    if (empty())
        return nullptr;
    // The last event leaves no gap to fill.
    ActorThreadEvent* event = data()[size() - 1];
    m_nScriptKeptBytes -= event->ScriptKeptBytes();
    removeLast();
    return event;
}
}
