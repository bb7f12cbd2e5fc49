#include "engine/script/UpvalueSlots.h"

#include "engine/log/Log.h"

#include <cstring>

namespace LUA_REGISTER
{
namespace
{
// Far more than the functions the program binds; pages of slots never filled are never touched.
constexpr std::size_t ProcessSlotCount = 16384;
UpvalueSlot s_processSlots[ProcessSlotCount];
}

constinit UpvalueSlotTable UpvalueSlotTable::s_process(s_processSlots, ProcessSlotCount);

const UpvalueSlot* UpvalueSlotTable::intern(lua_CFunction closure, const void* payload, std::size_t size)
{
    if (size > UpvalueSlot::PayloadCapacity)
        return nullptr;
    Key key{reinterpret_cast<std::uintptr_t>(closure), size, {}};
    std::memcpy(std::get<2>(key).data(), payload, size);

    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_pFilled == nullptr)
        m_pFilled = std::make_unique<std::map<Key, UpvalueSlot*>>();
    if (auto found = m_pFilled->find(key); found != m_pFilled->end())
        return found->second;
    if (m_pFilled->size() == m_nCapacity)
    {
        if (!m_bReportedFull)
            ZEPH_LOG_WARNING("all %zu native function slots are taken: further functions keep their own upvalue block",
                             m_nCapacity);
        m_bReportedFull = true;
        return nullptr;
    }
    UpvalueSlot* slot = m_pSlots + m_pFilled->size();
    slot->closure = closure;
    slot->nPayloadSize = static_cast<std::uint32_t>(size);
    std::memcpy(slot->payload, payload, size);
    m_pFilled->emplace(key, slot);
    return slot;
}
}
