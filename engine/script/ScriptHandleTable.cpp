#include "engine/script/ScriptHandled.h"

#include "engine/log/Log.h"

namespace LUA_REGISTER
{
std::uint32_t ScriptHandleTable::acquire(void* object)
{
    std::uint16_t index;
    if (!m_freeSlots.empty())
    {
        index = m_freeSlots.front();
        m_freeSlots.pop_front();
    }
    else
    {
        // Index 0xFFFF with generation 0xFFFF would read as InvalidHandle.
        if (m_slots.size() >= 0xFFFFu)
        {
            ZEPH_LOG_ERROR("exceeded the max handle num");
            return InvalidHandle;
        }
        index = static_cast<std::uint16_t>(m_slots.size());
        m_slots.emplace_back();
    }
    Slot& slot = m_slots[index];
    slot.object = object;
    return std::uint32_t(slot.generation) << 16 | index;
}

void ScriptHandleTable::release(std::uint32_t handle)
{
    if (handle == InvalidHandle)
        return;
    // Only a live handle frees its slot: a stale one would free the newer object's, and put the
    // slot on the free list twice.
    if (resolve(handle) == nullptr)
    {
        ZEPH_LOG_ERROR("release of a stale script handle %08x refused", handle);
        return;
    }
    const std::uint32_t index = handle & 0xFFFFu;
    Slot& slot = m_slots[index];
    slot.object = nullptr;
    if (raiseHandleGeneration(slot.generation))
        m_freeSlots.push_back(static_cast<std::uint16_t>(index));
}
}
