/*
 * Maps queue names to list positions through a hash table that is rebuilt when the list's stamp
 * differs from the one last read. A lookup first goes through reading(), which rebuilds if needed,
 * then probes from the name's hash to a match or an empty slot. The remembering find searches
 * again only when the reading number has moved on.
 */
#include "engine/scenerender/RenderQueueIndex.h"

#include "engine/rendercore/RenderQueue.h"

#include <cstring>

namespace ZEPH
{
namespace
{
std::string_view nameOf(const RenderQueue& queue) { return queue.getName(); }
}

// The length and the first and last eight bytes (overlapping in a shorter name): queue names
// differ there, and a name costs two loads instead of a pass over each byte. A collision costs a
// probe, never a wrong answer.
std::uint32_t RenderQueueIndex::hashOf(std::string_view name)
{
    const std::size_t length = name.size();
    std::uint64_t head = 0;
    std::uint64_t tail = 0;
    if (length >= 8)
    {
        std::memcpy(&head, name.data(), 8);
        std::memcpy(&tail, name.data() + length - 8, 8);
    }
    else
    {
        // A short name is packed into head byte by byte, so "Ab" gives 0x4162, and tail stays 0.
        for (std::size_t i = 0; i < length; ++i)
            head = head << 8 | static_cast<unsigned char>(name[i]);
    }
    const std::uint64_t mixed = (head * 0x9E3779B97F4A7C15ull) ^ (tail * 0xC2B2AE3D27D4EB4Full) ^ length;
    return static_cast<std::uint32_t>((mixed ^ (mixed >> 29)) * 0xBF58476D1CE4E5B9ull >> 32);
}

const RenderQueueIndex::Slot* RenderQueueIndex::slotOf(std::string_view name) const
{
    if (m_slots.empty())
        return nullptr;
    const std::uint32_t hash = hashOf(name);
    const std::size_t mask = m_slots.size() - 1;
    // rebuild() leaves at least half the slots empty, so the probe of an absent name ends.
    for (std::size_t at = hash & mask;; at = (at + 1) & mask)
    {
        const Slot& slot = m_slots[at];
        if (slot.queue == nullptr)
            return nullptr;
        if (slot.hash == hash && nameOf(*slot.queue) == name)
            return &slot;
    }
}

std::size_t RenderQueueIndex::positionOf(std::string_view name) const
{
    const Slot* slot = slotOf(name);
    return slot != nullptr ? slot->position : npos;
}

std::size_t RenderQueueIndex::find(const RenderQueueList& queues, std::string_view name)
{
    reading(queues);
    return positionOf(name);
}

void RenderQueueIndex::remember(std::string_view name, Remembered& remembered) const
{
    remembered = Remembered{m_nReading, positionOf(name)};
}

void RenderQueueIndex::rebuild(const RenderQueueList& queues)
{
    static std::uint64_t s_nReadings = 0;
    m_nStampRead = queues.stamp();
    std::size_t size = 8;
    // Four queues fit in 8 slots and five take 16; a power of two lets the mask stand in for a
    // modulo.
    while (size < queues.size() * 2)
        size *= 2;
    m_slots.assign(size, Slot{});
    const std::size_t mask = size - 1;
    for (std::size_t i = 0; i < queues.size(); ++i)
    {
        // A later queue of a name already in the table is skipped, which keeps the first position.
        if (queues[i] == nullptr || slotOf(nameOf(*queues[i])) != nullptr)
            continue;
        const std::uint32_t hash = hashOf(nameOf(*queues[i]));
        std::size_t at = hash & mask;
        while (m_slots[at].queue != nullptr)
            at = (at + 1) & mask;
        m_slots[at] = Slot{queues[i], static_cast<std::uint32_t>(i), hash};
    }
    // Counting starts at 1, because 0 means that no list was read yet.
    m_nReading = ++s_nReadings;
}
}
