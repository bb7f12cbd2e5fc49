#include "logic/world/TileMapHandles.h"

#include <vector>

namespace QUADRON
{
namespace
{
struct TileMapSlot
{
    TileMap2d* map = nullptr;
    std::uint16_t generation = 0;
};

constexpr std::size_t kTileMapSlotLimit = 0xFFFF;

struct TileMapSlotTable
{
    std::vector<TileMapSlot> slots;
    std::vector<std::uint16_t> freeSlots;
};

// Never destroyed: maps that static objects own may go after the function-local statics.
TileMapSlotTable& tileMapSlots()
{
    static auto* table = new TileMapSlotTable;
    return *table;
}
}

std::uint32_t TileMapHandles::add(TileMap2d* map)
{
    TileMapSlotTable& table = tileMapSlots();
    std::uint16_t index;
    if (!table.freeSlots.empty())
    {
        index = table.freeSlots.back();
        table.freeSlots.pop_back();
    }
    else
    {
        if (table.slots.size() >= kTileMapSlotLimit)
            return InvalidHandle;
        index = static_cast<std::uint16_t>(table.slots.size());
        table.slots.emplace_back();
    }
    table.slots[index].map = map;
    return index | (std::uint32_t(table.slots[index].generation) << 16);
}

void TileMapHandles::remove(std::uint32_t handle)
{
    if (resolve(handle) == nullptr)
        return;
    TileMapSlotTable& table = tileMapSlots();
    TileMapSlot& slot = table.slots[handle & 0xFFFFu];
    slot.map = nullptr;
    ++slot.generation;
    table.freeSlots.push_back(static_cast<std::uint16_t>(handle & 0xFFFFu));
}

TileMap2d* TileMapHandles::resolve(std::uint32_t handle)
{
    const TileMapSlotTable& table = tileMapSlots();
    const std::size_t index = handle & 0xFFFFu;
    if (index >= table.slots.size() || table.slots[index].generation != (handle >> 16))
        return nullptr;
    return table.slots[index].map;
}
}
