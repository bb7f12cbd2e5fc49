/*
 * Stores heap-allocated records in a vector of slots and hands out handles made of slot index and
 * generation. add() and remove() both step the slot's generation and find() compares it with the
 * handle's: a first handle {0, 1} stops matching once removal moves the slot to 2, and the next
 * object there gets {0, 3}.
 */
#pragma once

#include "platform/audio/AudioTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Platform
{
// Objects of the audio layer by handle. Freed slots are reused, each time under a new
// generation, so a stale handle never reaches the object that took its slot.
template <typename Handle, typename Record>
class AudioSlotTable
{
public:
    Handle add(std::unique_ptr<Record> record)
    {
        std::uint32_t index;
        if (!m_freeSlots.empty())
        {
            index = m_freeSlots.back();
            m_freeSlots.pop_back();
        }
        else
        {
            index = static_cast<std::uint32_t>(m_slots.size());
            m_slots.push_back({});
        }
        Slot& slot = m_slots[index];
        slot.record = std::move(record);
        // Zero is skipped when the counter wraps, so a handle of generation 0 finds nothing.
        if (++slot.generation == 0)
            slot.generation = 1;
        return Handle{index, slot.generation};
    }

    Record* find(Handle handle) const
    {
        if (handle.index >= m_slots.size())
            return nullptr;
        const Slot& slot = m_slots[handle.index];
        return slot.generation == handle.generation ? slot.record.get() : nullptr;
    }

    void remove(Handle handle)
    {
        if (find(handle) == nullptr)
            return;
        Slot& slot = m_slots[handle.index];
        slot.record.reset();
        if (++slot.generation == 0)
            slot.generation = 1;
        m_freeSlots.push_back(handle.index);
    }

    // Calls visit(handle, record) for every live object.
    template <typename Visit>
    void forEach(Visit&& visit) const
    {
        // visit must not remove the object it is given and go on using the reference: remove()
        // destroys the record.
        for (std::uint32_t index = 0; index < m_slots.size(); ++index)
        {
            const Slot& slot = m_slots[index];
            if (slot.record)
                visit(Handle{index, slot.generation}, *slot.record);
        }
    }

    // Generations go with the slots, so handles from before the call must not be used on objects
    // added later.
    void clear()
    {
        m_slots.clear();
        m_freeSlots.clear();
    }

private:
    struct Slot
    {
        std::unique_ptr<Record> record;
        std::uint32_t generation = 0;
    };
    std::vector<Slot> m_slots;
    std::vector<std::uint32_t> m_freeSlots;
};
}
