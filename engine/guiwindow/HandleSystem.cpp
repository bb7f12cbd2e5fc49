#include "engine/guiwindow/HandleSystem.h"

#include "engine/log/Log.h"
#include "engine/script/HandleGeneration.h"

#include <array>

namespace ZEPH
{
namespace
{
struct Slot
{
    GUIWindow* object = nullptr;
    std::uint16_t generation = 0;
    std::int16_t nextFree = 0;
};

std::array<Slot, HandleSystem::SlotCount> s_slots{};
std::uint16_t s_freeHead = 0;
}

std::uint32_t HandleSystem::alloc(GUIWindow* window)
{
    if (s_freeHead > SlotCount - 2)
    {
        ZEPH_LOG_ERROR("exceeded the max handle num");
        return InvalidHandle;
    }
    const std::uint16_t index = s_freeHead;
    Slot& slot = s_slots[index];
    // The offsets wrap at 16 bits, so the sum finds the next free slot from any distance.
    s_freeHead = static_cast<std::uint16_t>(index + static_cast<std::uint16_t>(slot.nextFree) + 1);
    slot.object = window;
    return std::uint32_t(slot.generation) << 16 | index;
}

void HandleSystem::release(std::uint32_t handle)
{
    if (handle == InvalidHandle)
        return;
    // Only a live handle frees its slot: a stale one would free the newer window's, and chain the
    // slot twice.
    if (resolve(handle) == nullptr)
    {
        ZEPH_LOG_ERROR("release of a stale window handle %08x refused", handle);
        return;
    }
    const auto index = static_cast<std::uint16_t>(handle & 0xFFFFu);
    Slot& slot = s_slots[index];
    slot.object = nullptr;
    // A retired slot stays out of the chain.
    if (!LUA_REGISTER::raiseHandleGeneration(slot.generation))
        return;
    slot.nextFree = static_cast<std::int16_t>(static_cast<std::uint16_t>(s_freeHead - index - 1));
    s_freeHead = index;
}

GUIWindow* HandleSystem::resolve(std::uint32_t handle)
{
    if (handle == InvalidHandle)
        return nullptr;
    const Slot& slot = s_slots[handle & 0xFFFFu];
    return slot.generation == (handle >> 16) ? slot.object : nullptr;
}
}
