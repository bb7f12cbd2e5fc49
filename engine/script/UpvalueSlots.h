#pragma once

#include "engine/script/UpvalueBlock.h"

#include <lua.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <tuple>
#include <type_traits>

namespace LUA_REGISTER
{
// What a call wrapper calls, kept for the life of the process: the wrapper's closure function
// and a code address (a function or member-function pointer). The set of those is bounded by
// the program, so one slot serves every closure of every state that calls the same function.
struct alignas(32) UpvalueSlot
{
    static constexpr std::size_t PayloadCapacity = 16;

    lua_CFunction closure;
    std::uint32_t nPayloadSize;
    alignas(8) unsigned char payload[PayloadCapacity];
};

// A fixed array of slots that are filled once and never change afterwards. A closure's upvalue
// is then a light userdata of its slot: scripts cannot make a light userdata of an address of
// their choosing, and one they move in from elsewhere (debug.setupvalue) is told apart by its
// address, which is no slot's, or by the slot's closure, which is another function's. So a
// call reads one upvalue and compares two words, and reads no memory that is not a slot.
class UpvalueSlotTable
{
public:
    constexpr UpvalueSlotTable(UpvalueSlot* slots, std::size_t capacity) : m_pSlots(slots), m_nCapacity(capacity) {}
    UpvalueSlotTable(const UpvalueSlotTable&) = delete;
    UpvalueSlotTable& operator=(const UpvalueSlotTable&) = delete;

    // The slot of (closure, the payload's bytes), filled on first use; null when the table is
    // full. Safe from any thread.
    const UpvalueSlot* intern(lua_CFunction closure, const void* payload, std::size_t size);

    // The slot that starts at address, else null (for any other address, null included).
    const UpvalueSlot* find(const void* address) const
    {
        const std::uintptr_t offset = reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(m_pSlots);
        if (offset >= m_nCapacity * sizeof(UpvalueSlot) || offset % sizeof(UpvalueSlot) != 0)
            return nullptr;
        return m_pSlots + offset / sizeof(UpvalueSlot);
    }

    // The table that the call wrappers use, set up before any code runs.
    static UpvalueSlotTable& process() { return s_process; }

private:
    using Key = std::tuple<std::uintptr_t, std::size_t, std::array<unsigned char, UpvalueSlot::PayloadCapacity>>;

    static UpvalueSlotTable s_process;

    UpvalueSlot* const m_pSlots;
    const std::size_t m_nCapacity;
    std::mutex m_mutex;
    // Made on first use, so that the process's table needs no constructor run.
    std::unique_ptr<std::map<Key, UpvalueSlot*>> m_pFilled;
    bool m_bReportedFull = false;
};

template <typename Payload>
constexpr bool FitsUpvalueSlot = std::is_trivially_copyable_v<Payload> && sizeof(Payload) <= UpvalueSlot::PayloadCapacity &&
                                 alignof(Payload) <= alignof(std::max_align_t) && alignof(Payload) <= 8;

// Pushes the upvalue of a closure of the closure function that calls payload: a light userdata
// of the process's slot, or an upvalue block (UpvalueBlock.h) when the slots are full.
template <typename Payload>
void pushSlotUpvalue(lua_State* L, lua_CFunction closure, const Payload& payload)
{
    static_assert(FitsUpvalueSlot<Payload>, "a slot holds a small trivially copyable payload");
    if (const UpvalueSlot* slot = UpvalueSlotTable::process().intern(closure, &payload, sizeof(Payload)))
        lua_pushlightuserdata(L, const_cast<UpvalueSlot*>(slot));
    else
        pushUpvalueBlock(L, closure, payload);
}

// readSlotUpvalue's way for a closure whose upvalue is no slot, kept out of the wrappers.
template <typename Payload>
[[gnu::noinline, gnu::cold]] const Payload& readBlockUpvalue(lua_State* L, lua_CFunction closure)
{
    return readUpvalueBlock<Payload>(L, closure);
}

// The payload of the running closure's first upvalue, pushed by pushSlotUpvalue for closure;
// raises a Lua error when the upvalue is neither that slot nor a block made for closure. Call
// it before anything with a destructor is on the C++ stack.
template <typename Payload>
[[gnu::always_inline]] inline const Payload& readSlotUpvalue(lua_State* L, lua_CFunction closure)
{
    const UpvalueSlot* slot = UpvalueSlotTable::process().find(lua_touserdata(L, lua_upvalueindex(1)));
    if (slot != nullptr && slot->closure == closure) [[likely]]
        return *std::launder(reinterpret_cast<const Payload*>(slot->payload));
    return readBlockUpvalue<Payload>(L, closure);
}
}
