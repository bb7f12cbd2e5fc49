#pragma once

#include "engine/scenerender/RenderQueueList.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ZEPH
{
// The positions of a queue list's names, so that a name the list holds costs a few loads and one
// comparison, and no walk of the list. It follows the list it is asked about: it keeps the list's
// stamp when it read it, and reads the list again when the stamp is another (the list counts
// every change of its own). An index that matches its list answers exactly, an absent name
// included. The first queue of a name wins, as a walk from the front finds it. Main thread only.
class RenderQueueIndex
{
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // One caller's answer for one name, kept with the reading of the list it came from: asked
    // again of a list that has not changed, it is given without a search.
    struct Remembered
    {
        std::uint64_t reading = 0;
        std::size_t position = npos;
    };

    // The position of the first non-null queue of that name, or npos.
    std::size_t find(const RenderQueueList& queues, std::string_view name);
    // The same, remembered for a name that is always the same at that caller. Inline, so that an
    // answer given again costs two loads and a comparison.
    std::size_t find(const RenderQueueList& queues, std::string_view name, Remembered& remembered)
    {
        if (remembered.reading != reading(queues))
            remember(name, remembered);
        return remembered.position;
    }
    // The number of the index's reading of that list, read again first if the list changed: two
    // answers are equal only while the list is unchanged. Inline, so that a caller's check of an
    // unchanged list costs one comparison.
    std::uint64_t reading(const RenderQueueList& queues)
    {
        if (m_nReading == 0 || m_nStampRead != queues.stamp())
            rebuild(queues);
        return m_nReading;
    }

private:
    // An open-addressed table of a power of two slots, at most half of them used; its keys are
    // the queues' own names.
    struct Slot
    {
        const RenderQueue* queue = nullptr;
        std::uint32_t position = 0;
        std::uint32_t hash = 0;
    };
    static std::uint32_t hashOf(std::string_view name);
    const Slot* slotOf(std::string_view name) const;
    std::size_t positionOf(std::string_view name) const;
    void remember(std::string_view name, Remembered& remembered) const;
    void rebuild(const RenderQueueList& queues);

    std::vector<Slot> m_slots;
    std::uint64_t m_nStampRead = 0;
    // Unique over every index, so that a remembered answer never passes for another list's.
    std::uint64_t m_nReading = 0;
};
}
