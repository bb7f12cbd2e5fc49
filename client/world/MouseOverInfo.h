#pragma once

#include "engine/math/Vector3.h"

#include <cstdint>

namespace QUADRON
{
// What lies under the mouse, refreshed at most once a world tick. It names what it holds by
// object id (entity, dropped item) and runtime id (part) rather than by pointer: a reader looks
// them up again, so an object that went away in between reads as a miss.
struct MouseOverInfo
{
    enum Kind : std::int32_t
    {
        Nothing = -1,
        Block = 1,
        EntityKind = 2,
        Item = 3,
        Part = 4,
    };

    // Forgets what was hit; the part and the pick tick stay.
    void reset()
    {
        hit = false;
        kind = Nothing;
        for (std::int32_t& component : blockPos)
            component = 0;
        sideNormal = ZEPH::Vector3(0.0f, 0.0f, 0.0f);
        normal = ZEPH::Vector3(0.0f, 0.0f, 0.0f);
        worldPos = ZEPH::Vector3(0.0f, 0.0f, 0.0f);
        entityId = 0;
        itemId = 0;
    }

    bool hit = false;
    std::int32_t kind = Nothing;
    std::int32_t blockPos[3] = {0, 0, 0};
    ZEPH::Vector3 sideNormal{0.0f, 0.0f, 0.0f};
    ZEPH::Vector3 normal{0.0f, 0.0f, 0.0f};
    // The hit point, or the item's position for an item.
    ZEPH::Vector3 worldPos{0.0f, 0.0f, 0.0f};
    // Object ids; 0 for none.
    std::int32_t entityId = 0;
    std::int32_t itemId = 0;
    // Runtime id of the part; 0 for none.
    std::int64_t partId = 0;
    // The world's tick count when the record was last filled; -1 before the first pick.
    std::int64_t pickTick = -1;
    // How many refreshes ran (each reset the record), for the tick's observers.
    std::uint64_t refreshCount = 0;
};
}
