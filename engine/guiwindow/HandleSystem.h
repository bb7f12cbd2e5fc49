#pragma once

#include <cstdint>

namespace ZEPH
{
class GUIWindow;

// The one table behind the windows' script handles: a handle is the slot's generation above its
// index, and freeing a slot raises its generation, so a script's old handle stops resolving; a
// slot whose generation is spent retires.
// Free slots are chained by offsets; all offsets start at 0, so the chain first runs 0, 1, 2 ....
// Main thread only.
class HandleSystem
{
public:
    static constexpr std::uint32_t InvalidHandle = 0xFFFFFFFFu;
    static constexpr std::uint32_t SlotCount = 65536;

    // InvalidHandle, with an error logged, once 65535 slots are held or retired.
    static std::uint32_t alloc(GUIWindow* window);
    static void release(std::uint32_t handle);
    // Null for InvalidHandle and for a handle whose slot was freed since.
    static GUIWindow* resolve(std::uint32_t handle);

};

// The handle a window holds from its construction to its destruction.
template <typename T>
class UseRestrictedHandle
{
public:
    std::uint32_t GetHandle() const { return m_handle; }

protected:
    UseRestrictedHandle() = default;
    ~UseRestrictedHandle() = default;

    std::uint32_t m_handle = HandleSystem::InvalidHandle;
};
}
