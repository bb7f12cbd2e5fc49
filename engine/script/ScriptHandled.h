#pragma once

#include "engine/script/RestrictedHandleProxy.h"

#include <cstdint>
#include <deque>
#include <type_traits>
#include <vector>

namespace LUA_REGISTER
{
// Slots of one class's script handles, the windows' scheme for objects that need no handle until
// a script sees them: a handle is the slot's generation above its index, and freeing a slot
// raises its generation, so an old handle stops resolving; a slot whose generation is spent
// retires. Main thread only.
class ScriptHandleTable
{
public:
    static constexpr std::uint32_t InvalidHandle = InvalidScriptHandle;

    // InvalidHandle, with an error logged, once 65535 slots are held or retired.
    std::uint32_t acquire(void* object);
    void release(std::uint32_t handle);
    // Null for InvalidHandle and for a handle whose slot was freed since.
    void* resolve(std::uint32_t handle) const
    {
        const std::uint32_t index = handle & 0xFFFFu;
        if (handle == InvalidHandle || index >= m_slots.size())
            return nullptr;
        const Slot& slot = m_slots[index];
        return slot.generation == (handle >> 16) ? slot.object : nullptr;
    }

private:
    struct Slot
    {
        void* object = nullptr;
        std::uint16_t generation = 0;
    };
    std::vector<Slot> m_slots;
    // Oldest freed first, so a slot's generation wraps as late as it can.
    std::deque<std::uint16_t> m_freeSlots;
};

// Base of a class whose objects scripts hold by handle, never by pointer (Root is that class,
// deriving from ScriptHandled<Root>). An object takes its handle the first time it crosses to a
// script and frees it when destroyed, so a script that kept the proxy gets
// "access object by invalid handle" instead of freed memory; objects no script saw cost no slot.
template <typename Root>
class ScriptHandled
{
public:
    using ScriptHandleRoot = Root;

    std::uint32_t ScriptHandle() const
    {
        if (m_nScriptHandle == ScriptHandleTable::InvalidHandle)
            m_nScriptHandle = table().acquire(const_cast<Root*>(static_cast<const Root*>(this)));
        return m_nScriptHandle;
    }
    static Root* ResolveScriptHandle(std::uint32_t handle) { return static_cast<Root*>(table().resolve(handle)); }

protected:
    ScriptHandled() = default;
    // A copy is another object: it takes a handle of its own when a script sees it.
    ScriptHandled(const ScriptHandled&) {}
    ScriptHandled& operator=(const ScriptHandled&) { return *this; }
    ~ScriptHandled()
    {
        if (m_nScriptHandle != ScriptHandleTable::InvalidHandle)
            table().release(m_nScriptHandle);
    }

private:
    // Never destroyed: objects of singletons torn down at exit still free their slots.
    static ScriptHandleTable& table()
    {
        static ScriptHandleTable* handles = new ScriptHandleTable;
        return *handles;
    }

    mutable std::uint32_t m_nScriptHandle = ScriptHandleTable::InvalidHandle;
};

template <typename T>
concept ScriptHandledClass = requires { typename T::ScriptHandleRoot; } &&
                             std::is_base_of_v<ScriptHandled<typename T::ScriptHandleRoot>, T>;

template <typename T>
    requires(ScriptHandledClass<T> && std::is_same_v<T, typename T::ScriptHandleRoot>)
struct RestrictedHandleTraits<T>
{
    // A copy a script made with the class's own constructor is no handle, and safe to use as the
    // object of its members.
    static constexpr bool AcceptsOwnedSelf = true;
    static std::uint32_t handleOf(const T& object) { return object.ScriptHandle(); }
    static T* resolve(std::uint32_t handle) { return T::ResolveScriptHandle(handle); }
};

// A derived class travels as its root's handles; a live object of another class is none of T.
template <typename T>
    requires(ScriptHandledClass<T> && !std::is_same_v<T, typename T::ScriptHandleRoot>)
struct RestrictedHandleTraits<T>
{
    using HandleClass = typename T::ScriptHandleRoot;
    static T* resolve(std::uint32_t handle) { return dynamic_cast<T*>(HandleClass::ResolveScriptHandle(handle)); }
};
}
