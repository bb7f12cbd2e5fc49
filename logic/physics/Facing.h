#pragma once

#include <array>
#include <cstdint>

namespace QUADRON
{
// The six faces of a block with their indices, axes and directions. The records exist between
// init and release (the game makes them once while it initialises); before init every entry
// is null.
struct Facing
{
    std::int32_t index;
    std::int32_t opposite;
    std::int32_t horizontalIndex;  // -1 for up and down
    std::int32_t axis;             // 0 x, 1 y, 2 z
    std::int32_t axisDirection;    // 1 negative, 0 positive
    std::int32_t sideIndex;        // the place in the order north, east, south, west, up, down
    std::int32_t directionX;
    std::int32_t directionY;
    std::int32_t directionZ;

    static inline const Facing* DOWN = nullptr;
    static inline const Facing* UP = nullptr;
    static inline const Facing* NORTH = nullptr;
    static inline const Facing* SOUTH = nullptr;
    static inline const Facing* WEST = nullptr;
    static inline const Facing* EAST = nullptr;
    // By index.
    static inline std::array<const Facing*, 6> VALUES{};
    // North, south, west, east.
    static inline std::array<const Facing*, 4> HORIZONTALS{};

    // A second init without release keeps the records it made first.
    static void init();
    static void release();
    // The face of index |i mod 6| (remainder with the sign of i); null before init.
    static const Facing* fromIndex(int i);

    const Facing* getOpposite() const { return VALUES[static_cast<std::size_t>(opposite)]; }
};
}
