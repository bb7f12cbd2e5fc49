#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace ZEPH
{
class ActorThreadEvent;

// The stream-thread events an actor has in flight. An actor has a few at a time (its preparation
// and an attach or two), so they stand in a short array inside the actor, with no allocation per
// event; only more than fit there at once move to the heap. Main thread only. The order is not
// kept: an erase moves the last event into the gap. Every way out of the set goes through erase
// or takeAny, so what the events keep for scripts is given back whichever way they end.
class ActorThreadEventSet
{
public:
    static constexpr std::size_t InlineCount = 4;

    ActorThreadEventSet() = default;
    ActorThreadEventSet(const ActorThreadEventSet&) = delete;
    ActorThreadEventSet& operator=(const ActorThreadEventSet&) = delete;

    // False when the event is already there.
    bool insert(ActorThreadEvent* event);
    std::size_t erase(ActorThreadEvent* event);
    // Takes one event out, null once empty: whatever the caller does with it may erase or insert
    // other events meanwhile.
    ActorThreadEvent* takeAny();

    std::size_t count(const ActorThreadEvent* event) const { return std::count(begin(), end(), event); }
    bool empty() const { return size() == 0; }
    std::size_t size() const { return m_spilled.empty() ? m_nInline : m_spilled.size(); }
    ActorThreadEvent* const* begin() const { return m_spilled.empty() ? m_inline.data() : m_spilled.data(); }
    ActorThreadEvent* const* end() const { return begin() + size(); }
    // What the events in the set keep for scripts (ActorThreadEvent::ScriptKeptBytes), kept as
    // they come and go, for ActorObject::ScriptKeptBytes.
    std::size_t scriptKeptBytes() const { return m_nScriptKeptBytes; }

private:
    ActorThreadEvent** data() { return m_spilled.empty() ? m_inline.data() : m_spilled.data(); }
    // Once the heap holds none, the array takes the events again.
    void removeLast()
    {
        if (m_spilled.empty())
            --m_nInline;
        else
            m_spilled.pop_back();
    }

    std::array<ActorThreadEvent*, InlineCount> m_inline{};
    std::size_t m_nInline = 0;
    std::vector<ActorThreadEvent*> m_spilled;
    std::size_t m_nScriptKeptBytes = 0;
};
}
